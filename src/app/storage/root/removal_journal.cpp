/*
 * Writes, reads and queries a journal of NUL-ended fields: a mark, then records of copies (owner,
 * digest, path) and of removals. Before a save, `journal_for_save` reads the old journal, drops
 * entries the disk no longer bears out and appends the plan's own; `journal_after_save` then keeps
 * what concerns other folders. The two lookups need the index that `read_removal_journal` builds.
 * A copy's place in `copies` is its age, so entries may be erased or appended but not reordered.
 */
#include "app/storage/root/removal_journal.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/plan.h"
#include "app/storage/root/record_fields.h"
#include "domain/opencollection/folder_files.h"
#include "platform/crypto/digest.h"

namespace app::storage::root {

namespace {

namespace fs = std::filesystem;

constexpr char kDigestThreadName[] = "velmor-digest";

constexpr std::string_view kMark = "velmor journal 2";
constexpr std::string_view kCopy = "copy";
constexpr std::string_view kRemoval = "removal";

// With root `/data`, `/data/w/a` is stored as `w/a`. The byte after the root's text must be a
// slash, so `/database/x` does not pass as below; its relative form starts with `..`, and it is
// stored whole.
std::string stored_path(fs::path const& path, fs::path const& data_root) {
    // A plain path below a plain root is its text past the root's.
    std::string_view const text = path.native(), root = data_root.native();
    if (root.size() > 1 && !root.ends_with('/') && text.size() > root.size() + 1 && text.starts_with(root) &&
        text[root.size()] == '/' && is_lexically_normal(text) && is_lexically_normal(root))
        return std::string(text.substr(root.size() + 1));
    auto const relative = path.lexically_relative(data_root);
    bool const below = !relative.empty() && *relative.begin() != "..";
    return (below ? relative : path).native();
}

// Undoes `stored_path`: relative text is joined to the root given now, so a data folder moved as a
// whole can still read its journal.
fs::path read_path(std::string_view text, fs::path const& data_root) {
    fs::path path{std::string(text)};
    return (path.is_absolute() ? path : data_root / path).lexically_normal();
}

// Digests of the files a lookup reads, each read once.
struct Digests {
    std::map<fs::path, std::optional<std::string>> by_path;
    // The reference stays good while more files are looked up, since map nodes do not move. A file
    // that could not be read is remembered as none, so use a new object once files may have
    // changed.
    std::optional<std::string> const& of(fs::path const& path) {
        auto it = by_path.find(path);
        if (it == by_path.end()) it = by_path.emplace(path, file_digest(path)).first;
        return it->second;
    }
    bool holds(JournalCopy const& copy) {
        auto const& digest = of(copy.path);
        return digest && *digest == copy.sha256;
    }
};

// The path as `lexically_normal` gives it, only copied when it is so already.
fs::path normal_form(fs::path const& path) {
    return is_lexically_normal(path.native()) ? path : path.lexically_normal();
}

// Links are not followed, so a dangling one counts as there, and so does a path whose state cannot
// be told: only a clear "not found" answers no.
bool on_disk(fs::path const& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

bool below(fs::path const& path, fs::path const& folder) {
    if (auto const part = plain_part_below(path.native(), folder.native())) return !part->empty();
    auto const relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

}  // namespace

// Positions go stale once `copies` is erased from, so this must run again before a lookup. Walking
// from the front leaves each list ascending, which lets the lookups take the newest from the back.
void RemovalJournal::index() {
    at_path.clear();
    of_owner.clear();
    for (std::size_t i = 0; i < copies.size(); ++i) {
        at_path[copies[i].path.native()].push_back(i);
        of_owner[copies[i].owner].push_back(i);
    }
}

std::filesystem::path removal_journal_file(std::filesystem::path const& data_root) {
    return local_dir(data_root) / "removing.journal";
}

std::string removal_journal_text(RemovalJournal const& journal, std::filesystem::path const& data_root) {
    std::string out;
    append_field(out, kMark);
    for (auto const& copy : journal.copies) {
        append_field(out, kCopy);
        append_field(out, copy.owner);
        append_field(out, copy.sha256);
        append_field(out, stored_path(copy.path, data_root));
    }
    for (auto const& path : journal.removals) {
        append_field(out, kRemoval);
        append_field(out, stored_path(path, data_root));
    }
    return out;
}

std::string removal_journal_text(std::span<std::filesystem::path const> removals) {
    std::string out;
    for (auto const& path : removals) append_field(out, path.native());
    return out;
}

RemovalJournal read_removal_journal(std::filesystem::path const& data_root) {
    RemovalJournal out;
    auto bytes = read_profile_file(removal_journal_file(data_root));
    if (!bytes) return out;
    auto const fields = record_fields(*bytes);
    if (fields.empty() || fields.front() != kMark) {
        // An older build's journal: the paths it was removing.
        for (auto const& path : fields)
            if (!path.empty()) out.removals.insert(fs::path(std::string(path)).lexically_normal());
        return out;
    }
    for (std::size_t i = 1; i < fields.size();) {
        // A copy takes four fields, the path last on file but second in `JournalCopy`. A journal
        // cut short after its first copy's digest has 4 fields: 1 + 3 < 4 fails, and reading ends
        // with the records before it.
        if (fields[i] == kCopy && i + 3 < fields.size()) {
            out.copies.push_back({std::string(fields[i + 1]), read_path(fields[i + 3], data_root),
                                  std::string(fields[i + 2])});
            i += 4;
        } else if (fields[i] == kRemoval && i + 1 < fields.size()) {
            out.removals.insert(read_path(fields[i + 1], data_root));
            i += 2;
        } else {
            // An unknown word has no known length, so nothing after it can be split into records.
            break;
        }
    }
    out.index();
    return out;
}

std::optional<std::size_t> newest_held_copy(RemovalJournal const& journal,
                                            std::filesystem::path const& path) {
    auto const normal = path.lexically_normal();
    auto const at = journal.at_path.find(normal.native());
    if (at == journal.at_path.end()) return std::nullopt;
    auto const digest = file_digest(normal);
    if (!digest) return std::nullopt;
    // From the back: when the same bytes were recorded here at positions 2 and 5, the answer is 5.
    for (auto i = at->second.rbegin(); i != at->second.rend(); ++i)
        if (journal.copies[*i].sha256 == *digest) return *i;
    return std::nullopt;
}

std::optional<std::filesystem::path> newest_copy_of(RemovalJournal const& journal, std::string_view owner) {
    auto const of = journal.of_owner.find(std::string(owner));
    if (of == journal.of_owner.end()) return std::nullopt;
    Digests digests;
    // An older copy answers when the newest one's file is gone or has changed since.
    for (auto i = of->second.rbegin(); i != of->second.rend(); ++i)
        if (digests.holds(journal.copies[*i])) return journal.copies[*i].path;
    return std::nullopt;
}

RemovalJournal journal_for_save(std::filesystem::path const& data_root, TreeWritePlan const& plan) {
    auto journal = read_removal_journal(data_root);
    // What a save cut short recorded and no longer stands tells nothing.
    Digests digests;
    std::erase_if(journal.copies, [&](JournalCopy const& copy) { return !digests.holds(copy); });
    std::erase_if(journal.removals, [](fs::path const& path) { return !on_disk(path); });
    // In order of their text, so that each lands next to the one before.
    std::vector<fs::path> removed;
    removed.reserve(plan.removals.size());
    for (auto const& path : plan.removals) removed.push_back(normal_form(path));
    std::ranges::sort(removed, {}, [](fs::path const& path) -> std::string const& { return path.native(); });
    // The hint only saves time: the set orders by component, not by text, and a wrong hint still
    // inserts in the right place.
    auto hint = journal.removals.end();
    for (auto& path : removed) hint = std::next(journal.removals.insert(hint, std::move(path)));
    // A file that holds the new bytes already (a name that came back with
    // its old bytes) is this save's copy too: left unranked, it would lose
    // to an older copy once this save removes the newer ones. Each written
    // file is digested once, on a few threads.
    std::unordered_map<std::string_view, PlannedFile const*> written;
    written.reserve(plan.writes.size());
    for (auto const& [path, file] : plan.writes) written.emplace(path.native(), &file);
    struct Digested {
        fs::path const* path;
        std::string_view bytes;
        fs::path normal;
        std::string sha256;
    };
    std::vector<Digested> digested;
    std::unordered_map<std::string_view, std::size_t> slot_of;
    // `max_size()` marks an owner whose file this plan does not write. With two owners in one
    // written file and a third in an unwritten one, the slots become 0, 0 and the mark: the file
    // is digested once and two copies are recorded.
    std::vector<std::size_t> slots(plan.owners.size(), digested.max_size());
    for (std::size_t k = 0; k < plan.owners.size(); ++k) {
        auto const& file = plan.owners[k].second;
        auto const at = slot_of.find(file.native());
        if (at != slot_of.end()) {
            slots[k] = at->second;
            continue;
        }
        PlannedFile const* planned = nullptr;
        // By text first, which is quick; the plan's own map also finds a path that is spelled
        // otherwise but equal by component, such as one with a doubled slash.
        if (auto const w = written.find(file.native()); w != written.end())
            planned = w->second;
        else if (auto const m = plan.writes.find(file); m != plan.writes.end())
            planned = &m->second;
        if (!planned) continue;
        slots[k] = digested.size();
        slot_of.emplace(file.native(), digested.size());
        digested.push_back({&file, planned->bytes, {}, {}});
    }
    // `digested` has its full size by now and each call fills only its own element, so the threads
    // need no lock.
    domain::opencollection::files::run_parallel(digested.size(), kDigestThreadName, [&](std::size_t i) {
        digested[i].normal = normal_form(*digested[i].path);
        digested[i].sha256 = platform::crypto::sha256_hex(digested[i].bytes);
    });
    // Appended after what was kept from before, so these rank as the newest.
    journal.copies.reserve(journal.copies.size() + plan.owners.size());
    for (std::size_t k = 0; k < plan.owners.size(); ++k)
        if (slots[k] < digested.size())
            journal.copies.push_back(
                {plan.owners[k].first, digested[slots[k]].normal, digested[slots[k]].sha256});
    return journal;
}

RemovalJournal journal_after_save(RemovalJournal journal, std::filesystem::path const& data_root,
                                  std::filesystem::path const& saved_folder) {
    auto const folder = saved_folder.lexically_normal();
    auto const workspaces = workspaces_dir(data_root).lexically_normal();
    // With the workspaces folder at `ws`, saving `ws/a` drops entries below it and those outside
    // `ws`; one in `ws/b` stays while the disk bears it out. Asked first in both tests below, it
    // spares reading files whose entries go anyway.
    auto gone = [&](fs::path const& path) { return !below(path, workspaces) || below(path, folder); };
    Digests digests;
    std::erase_if(journal.copies,
                  [&](JournalCopy const& copy) { return gone(copy.path) || !digests.holds(copy); });
    std::erase_if(journal.removals, [&](fs::path const& path) { return gone(path) || !on_disk(path); });
    return journal;
}

}  // namespace app::storage::root
