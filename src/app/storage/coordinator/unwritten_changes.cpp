/*
 * Puts a copy of each linked collection that a failed save could not write on disk, with a record
 * beside it, and reads, drops or moves such copies. `keep_unwritten` writes the copy's files first
 * and the record last, so a record that reads back stands beside a copy that was written in full.
 * The digest in the record and the one `folder_digest` gives both come from `read_folder`, so the
 * two can be compared. The `KeptUnwritten` map, updated by both keeping and forgetting, spares a
 * save that fails again from rewriting the same copy.
 */
#include "app/storage/coordinator/unwritten_changes.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <system_error>

#include "app/storage/coordinator/unwritten_words.h"
#include "app/storage/root/apply_plan.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/read_only_roots.h"
#include "app/storage/root/segments.h"
#include "app/storage/tree_write/collection_tree.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_collection.h"
#include "platform/crypto/digest.h"

namespace app::storage::coordinator {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRecordName = ".velmor-unwritten";
constexpr std::string_view kRecordHeader = "velmor-unwritten 2";
// Without the change's words.
constexpr std::string_view kFirstRecordHeader = "velmor-unwritten 1";

// Up to the next line break, which it takes; none at the end of the text.
std::optional<std::string_view> next_line(std::string_view& text) {
    // Text without a break is left untaken, so a line cut short counts as missing, and what
    // remains after the last call can be used whole.
    auto const end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    auto line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return line;
}

}  // namespace

namespace {

namespace oc = domain::opencollection;

// A folder read as a load reads it, with a note of each file the read took.
struct FolderRead {
    std::string digest;
    std::optional<domain::collection::RequestCollection> collection;
};

// The reader passed to the load notes each file as it is taken, so the digest covers just the
// files the load asked for. Two files give "read", then "a.yml" with its hash, then "b.yml" with
// its hash, and that list is hashed again.
FolderRead read_folder(fs::path const& folder) {
    std::mutex read_files_mutex;  // guards files: the read parses on threads
    std::map<std::string, std::string> files;
    oc::RequestFileReader reader = [&](fs::path const& path) {
        auto text = oc::files::read_text(path);
        std::lock_guard lock(read_files_mutex);
        // Paths relative to the folder keep its own location out of the digest. A file that could
        // not be read is noted as "-", so one that becomes readable later changes the digest.
        files.insert_or_assign(path.lexically_relative(folder).generic_string(),
                               text ? platform::crypto::sha256_hex(*text) : std::string("-"));
        return text;
    };
    auto read = oc::read_collection(folder, oc::EmptyCollection::allowed, oc::FolderPlaces::as_stored, reader,
                                    oc::DerivedTexts::left_to_caller);
    FolderRead out;
    // The outcome goes first, so a failed read and a good one over the same files give different
    // digests.
    std::string listed = read ? "read\n" : "failed\n";
    // The map gives the files sorted by path, so the order in which the threads finished does not
    // reach the digest.
    for (auto const& [path, fingerprint] : files) listed += path + '\0' + fingerprint + '\n';
    out.digest = platform::crypto::sha256_hex(listed);
    if (read && !read->collections.empty()) out.collection = std::move(read->collections.front());
    return out;
}

// The record's lines may not hold a line break of their own.
std::string one_line(std::string text) {
    // Names of items end up in the change's words and may bring a break with them, which would
    // push the rest of the words into `why`.
    std::ranges::replace(text, '\n', ' ');
    return text;
}

}  // namespace

std::string folder_digest(fs::path const& folder) { return read_folder(folder).digest; }

fs::path unwritten_record_file(fs::path const& kept) { return kept / kRecordName; }

// `why` comes last and without a closing break, since the reader takes all that remains as its
// text; a message of several lines survives that way.
std::string unwritten_record_text(UnwrittenRecord const& record) {
    return std::string(kRecordHeader) + "\n" + record.collection_id + "\n" + record.folder.string() + "\n" +
           record.folder_digest + "\n" + one_line(record.change) + "\n" + record.why;
}

std::optional<UnwrittenRecord> read_unwritten_record(fs::path const& kept) {
    auto bytes = root::read_profile_file(unwritten_record_file(kept));
    if (!bytes) return std::nullopt;
    std::string_view text = *bytes;
    auto header = next_line(text);
    // The first form has no line for the change: reading one anyway would take the first line of
    // `why` for it.
    bool const first_form = header && *header == kFirstRecordHeader;
    auto id = next_line(text);
    auto folder = next_line(text);
    auto digest = next_line(text);
    if (!header || (*header != kRecordHeader && !first_form) || !id || id->empty() || !folder ||
        folder->empty() || !digest || digest->empty())
        return std::nullopt;
    std::optional<std::string_view> change;
    // A missing line refuses the record, while an empty one is accepted and means that the change
    // is not known.
    if (!first_form && !(change = next_line(text))) return std::nullopt;
    return UnwrittenRecord{std::string(*id), fs::path(std::string(*folder)), std::string(*digest),
                           std::string(change.value_or("")), std::string(text)};
}

void keep_unwritten(fs::path const& root, std::string_view workspace, ProfileSnapshot const& snapshot,
                    std::set<std::string> const& refused, std::string const& why, KeptUnwritten& last) {
    if (!snapshot.collections) return;
    auto const dir = root::unwritten_dir(root, workspace);
    for (auto const& c : *snapshot.collections) {
        if (!c.source_folder || c.unreachable || !refused.contains(c.id)) continue;
        // A line break would end the record's line early.
        if (c.id.find('\n') != std::string::npos || c.source_folder->native().find('\n') != std::string::npos)
            continue;
        auto const key = std::pair{std::string(workspace), c.id};
        auto const kept = dir / root::safe_path_segment(c.id);
        std::error_code ec;
        // Skipped only while the record is still on disk, so a copy deleted in the meantime is
        // written again. The digest and reason of the earlier failure then stay as they are.
        if (auto it = last.find(key);
            it != last.end() && it->second == c && fs::exists(unwritten_record_file(kept), ec))
            continue;
        // The old copy goes first, record included: files of requests deleted since would
        // otherwise stay among the new ones, and an old record could vouch for a half-written
        // copy.
        fs::remove_all(kept, ec);
        root::TreeWritePlan plan;
        // Secret values and device paths stay in the profile's overlays.
        tree_write::SaveOverlays overlays;
        // Follows the linked folder: if it holds its items in a sub-folder of that name, so does
        // the copy, otherwise they lie directly in it.
        auto const items = fs::is_directory(*c.source_folder / tree_write::kItemsFolderName, ec)
                               ? kept / tree_write::kItemsFolderName
                               : kept;
        tree_write::write_collection_tree(plan, c, c.order, {kept, items, true}, overlays);
        // Read after the save has failed, so whatever part of it did reach the folder counts as
        // the folder's state.
        auto const folder = read_folder(*c.source_folder);
        bool written = static_cast<bool>(root::apply_tree_writes(plan));
        if (written) {
            // Both as read back, without the values the overlays hold.
            auto const copy = read_folder(kept).collection;
            auto const change =
                folder.collection && copy ? held_change_words(*folder.collection, *copy) : std::string();
            // A plan of its own, applied after the copy's: a process killed between the two leaves
            // a copy without a record, which `read_unwritten_record` answers with nothing.
            root::TreeWritePlan record;
            record.write(unwritten_record_file(kept),
                         unwritten_record_text({c.id, *c.source_folder, folder.digest, change, why}));
            written = static_cast<bool>(root::apply_tree_writes(record));
        }
        if (written) {
            last.insert_or_assign(key, c);
        } else {
            // Half a copy is of no use to a later start, and without the entry in `last` the next
            // failed save tries again.
            fs::remove_all(kept, ec);
            last.erase(key);
        }
    }
}

void forget_unwritten(fs::path const& root, std::string_view workspace,
                      std::optional<std::string_view> collection_id, KeptUnwritten* last) {
    // Without a collection id, every entry of the workspace goes, as its whole directory does
    // below.
    if (last)
        std::erase_if(*last, [&](auto const& entry) {
            return entry.first.first == workspace && (!collection_id || entry.first.second == *collection_id);
        });
    auto target = root::unwritten_dir(root, workspace);
    // Has to be the same segment `keep_unwritten` made from the id, or the copy would not be
    // found.
    if (collection_id) target /= root::safe_path_segment(*collection_id);
    std::error_code ec;
    if (fs::exists(target, ec)) fs::remove_all(target, ec);
}

fs::path set_not_put_back_aside(fs::path const& root, std::string_view workspace, fs::path const& kept) {
    // Asked before the directory is made, so a read-only root gets no new folder either.
    if (root::read_only_root_holding(kept)) return kept;
    auto const dir = root::not_put_back_dir(root, workspace);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return kept;
    auto const name = kept.filename().string();
    constexpr int kTries = 1000;
    // For a copy named "api" the names tried are "api", "api-2", "api-3" and so on up to
    // "api-1000".
    for (int n = 1; n <= kTries; ++n) {
        auto const target = dir / (n == 1 ? name : name + "-" + std::to_string(n));
        // The status of the link itself is asked for, so a link that points nowhere still counts
        // as a taken name.
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        fs::rename(kept, target, ec);
        // Only the first free name is tried; if the move fails, the copy is still at its old place
        // and that path is given.
        return ec ? kept : target;
    }
    return kept;
}

}  // namespace app::storage::coordinator
