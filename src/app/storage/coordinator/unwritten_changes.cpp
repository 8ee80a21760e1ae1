#include "app/storage/coordinator/unwritten_changes.h"

#include <map>
#include <system_error>

#include "app/storage/root/apply_plan.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/segments.h"
#include "app/storage/tree_write/collection_tree.h"
#include "platform/crypto/digest.h"

namespace app::storage::coordinator {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRecordName = ".velmor-unwritten";
constexpr std::string_view kRecordHeader = "velmor-unwritten 1";

// Up to the next line break, which it takes; none at the end of the text.
std::optional<std::string_view> next_line(std::string_view& text) {
    auto const end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    auto line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return line;
}

}  // namespace

std::string folder_digest(fs::path const& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().filename() == ".git") {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        if (auto bytes = root::read_profile_file(it->path()))
            files.emplace(it->path().lexically_relative(folder).string(),
                          platform::crypto::sha256_hex(*bytes));
    }
    std::string listed;
    for (auto const& [path, fingerprint] : files) listed += path + '\0' + fingerprint + '\n';
    return platform::crypto::sha256_hex(listed);
}

fs::path unwritten_record_file(fs::path const& kept) { return kept / kRecordName; }

std::string unwritten_record_text(UnwrittenRecord const& record) {
    return std::string(kRecordHeader) + "\n" + record.collection_id + "\n" + record.folder.string() + "\n" +
           record.folder_digest + "\n" + record.why;
}

std::optional<UnwrittenRecord> read_unwritten_record(fs::path const& kept) {
    auto bytes = root::read_profile_file(unwritten_record_file(kept));
    if (!bytes) return std::nullopt;
    std::string_view text = *bytes;
    auto header = next_line(text);
    auto id = next_line(text);
    auto folder = next_line(text);
    auto digest = next_line(text);
    if (!header || *header != kRecordHeader || !id || id->empty() || !folder || folder->empty() || !digest ||
        digest->empty())
        return std::nullopt;
    return UnwrittenRecord{std::string(*id), fs::path(std::string(*folder)), std::string(*digest),
                           std::string(text)};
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
        if (auto it = last.find(key);
            it != last.end() && it->second == c && fs::exists(unwritten_record_file(kept), ec))
            continue;
        fs::remove_all(kept, ec);
        root::TreeWritePlan plan;
        // Secret values and device paths stay in the profile's overlays.
        tree_write::SaveOverlays overlays;
        auto const items = fs::is_directory(*c.source_folder / tree_write::kItemsFolderName, ec)
                               ? kept / tree_write::kItemsFolderName
                               : kept;
        tree_write::write_collection_tree(plan, c, c.order, {kept, items, true}, overlays);
        plan.write(unwritten_record_file(kept),
                   unwritten_record_text({c.id, *c.source_folder, folder_digest(*c.source_folder), why}));
        if (root::apply_tree_writes(plan)) {
            last.insert_or_assign(key, c);
        } else {
            fs::remove_all(kept, ec);
            last.erase(key);
        }
    }
}

void forget_unwritten(fs::path const& root, std::string_view workspace,
                      std::optional<std::string_view> collection_id, KeptUnwritten* last) {
    if (last)
        std::erase_if(*last, [&](auto const& entry) {
            return entry.first.first == workspace && (!collection_id || entry.first.second == *collection_id);
        });
    auto target = root::unwritten_dir(root, workspace);
    if (collection_id) target /= root::safe_path_segment(*collection_id);
    std::error_code ec;
    if (fs::exists(target, ec)) fs::remove_all(target, ec);
}

}  // namespace app::storage::coordinator
