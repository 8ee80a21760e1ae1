/*
 * Decides which writes and removals of a save may touch the linked folders, by comparing what each
 * path holds now with a record of what was last read or written there. Loads fill the record; a
 * save thins its plan with `hold_back`, may check single files again through the `still_as_`
 * methods, and ends in `remember`, which turns the plan into the new record. `hold_back` also
 * stores the folders and the unseen files those later calls work from, so it has to come first.
 * The class takes no lock itself, while the per-root lists at the end share one mutex.
 */
#include "app/storage/coordinator/seen_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/root/io_error.h"
#include "domain/opencollection/folder_files.h"
#include "platform/json/scan.h"

namespace app::storage::coordinator {

namespace fs = std::filesystem;

namespace {

// Hashes the path as it is spelled, without normalizing it: `a/b` and `a/./b` give separate
// entries, so a load and a save must name a file the same way.
std::uint64_t path_fingerprint(fs::path const& path) { return text_fingerprint(path.native()); }

bool below_any(fs::path const& path, std::span<fs::path const> folders) {
    return below_any_folder(path.native(), folders);
}

}  // namespace

std::uint64_t text_fingerprint(std::string_view text) { return std::hash<std::string_view>{}(text); }

void SeenFiles::saw(fs::path const& path, std::uint64_t fingerprint, std::uint64_t size,
                    std::uint64_t place) {
    auto const key = path_fingerprint(path);
    // The whole entry is replaced, so a text tried by an earlier failed apply no longer counts as
    // the application's own.
    files_.insert_or_assign(key,
                            Seen{.fingerprint = fingerprint, .size = size, .read = reads_, .place = place});
    // With the told state forgotten, the next outside change is told even if it looks just like
    // one told before this read.
    told_.erase(key);
}

void SeenFiles::saw_loaded(std::span<LoadedFile const> files, std::span<fs::path const> gone,
                           std::span<fs::path const> read_whole) {
    // Gone paths go first, so a path that is also among `files` ends up as seen.
    for (auto const& path : gone) {
        files_.erase(path_fingerprint(path));
        told_.erase(path_fingerprint(path));
    }
    // Raised before the files are recorded, so they carry the new count. With the count going from
    // 4 to 5, the folder is marked 5 and its files get 5; a file below it still at 4 was not found
    // by this read, and `find` treats it as gone.
    if (!read_whole.empty()) ++reads_;
    for (auto const& folder : read_whole) {
        auto key = path_key(folder);
        auto const known = std::ranges::find(folder_reads_, key, &decltype(folder_reads_)::value_type::first);
        if (known == folder_reads_.end())
            folder_reads_.emplace_back(std::move(key), reads_);
        else
            known->second = reads_;
    }
    for (auto const& f : files)
        saw(f.path, f.fingerprint, static_cast<std::uint64_t>(f.before.st_size), f.place);
}

// Stale entries stay in `files_` and are only passed over here. An entry a failed apply made with
// `existed` false is still returned, which is why `saw_file` tests that flag as well.
SeenFiles::Seen const* SeenFiles::find(fs::path const& path) const {
    auto const found = files_.find(path_fingerprint(path));
    if (found == files_.end()) return nullptr;
    // Only a read of a folder above the path counts: reading another folder raises `reads_` too
    // but leaves this file known.
    for (auto const& [folder, read] : folder_reads_)
        if (read > found->second.read && below_any(path, std::span(&folder, 1))) return nullptr;
    return &found->second;
}

// Without a `seen` entry there is no size to compare, so a regular file is always read.
SeenFiles::Now SeenFiles::look(fs::path const& path, Seen const* seen) const {
    Now now;
    now.place = file_place_in(path, folders_);
    struct stat st {};
    // `stat` follows links, so size and type are those of the target; how the path is reached is
    // judged apart, through `place`.
    if (::stat(path.c_str(), &st) != 0) {
        // Anything but absence leaves the file as it is. A name too long for
        // the file system names no file: the write fails on its own, and
        // says why.
        now.exists = errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG;
        // A failure such as EACCES leaves `exists` true and `text` false, which `same` never
        // accepts. The errno is kept so a refused move can give the reason.
        if (now.exists) now.error = errno;
        return now;
    }
    now.exists = true;
    now.size = static_cast<std::uint64_t>(st.st_size);
    if (!S_ISREG(st.st_mode)) return now;
    // A size the file was not seen with tells enough without reading it.
    if (seen && now.size != seen->size && !(seen->tried && now.size == seen->tried_size)) {
        // The modification time stands in for the fingerprint, so that `told` can tell one outside
        // change from the next: 5 s and 7 ns becomes 5000000007. It is never taken for a text's
        // fingerprint, as `text` stays false.
        now.fingerprint = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1'000'000'000u +
                          static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
        return now;
    }
    auto text = domain::opencollection::files::read_text(path);
    if (!text) return now;
    now.text = true;
    now.fingerprint = text_fingerprint(*text);
    return now;
}

bool SeenFiles::same(Seen const& seen, Now const& now) {
    if (now.place.unread || now.place.through_link != seen.place) return false;
    // A file that was seen and has since been removed is not the same, so a save does not bring it
    // back. Absence matches only an entry for a file that was not there before a failed apply.
    if (!now.exists) return !seen.existed;
    if (!now.text) return false;
    if (now.size == seen.size && now.fingerprint == seen.fingerprint) return true;
    // After a failed apply either text is the application's own: with 100 bytes seen and 120
    // tried, both pass if their fingerprints match.
    return seen.tried && now.size == seen.tried_size && now.fingerprint == seen.tried_fingerprint;
}

// Answers whether the path was last told in exactly this state, and otherwise stores the state. A
// file going from A to B and back to A is told three times, since only the latest state is kept.
bool SeenFiles::told(fs::path const& path, Now const& now) {
    auto [it, added] = told_.try_emplace(path_fingerprint(path), now);
    if (added) return false;
    if (it->second == now) return true;
    it->second = now;
    return false;
}

// Goes through the writes, then the removals. An entry stays in the plan, or is taken out and
// listed in the result; a write new at a move makes the plan refuse instead.
HeldBackFiles SeenFiles::hold_back(root::TreeWritePlan& plan, std::span<fs::path const> folders) {
    HeldBackFiles held;
    held_any_ = false;
    planned_unseen_.clear();
    folders_.assign(folders.begin(), folders.end());
    auto keep = [&](fs::path const& path, Now const& now) {
        held_any_ = true;
        held.all.push_back(path);
        if (!told(path, now)) held.told.push_back(path);
    };
    // Walked in place: a copy of every planned path would hold as much
    // again as the plan's own keys.
    for (auto it = plan.writes.begin(); it != plan.writes.end();) {
        auto const& path = it->first;
        // Staged writes and those outside the linked folders pass unchecked.
        if (plan.staged.contains(path) || !below_any(path, folders)) {
            ++it;
            continue;
        }
        // A file a folder rename moves, whose old place the app saw and
        // another program emptied since (it moved or removed the folder):
        // made again here, it would be a second copy or undo the removal.
        if (auto const gone = moved_away(it->second); gone) {
            plan.after_staged.erase(path);
            plan.after_checks.erase(path);
            // Told under the old place, where the outside change happened, not under the new one
            // the plan meant to write.
            keep(*gone, look(*gone, nullptr));
            it = plan.writes.erase(it);
            continue;
        }
        Seen const* seen = find(path);
        auto const now = look(path, seen);
        // A file never seen: a new one, or one whose text the merge has read.
        if ((!seen && !now.place.unread && (!now.exists || now.text)) || (seen && same(*seen, now))) {
            // There is no `Seen` entry to compare with later, so what was found now is kept for
            // `still_as_planned` and `planned_place`.
            if (!seen) planned_unseen_.insert_or_assign(path_fingerprint(path), now);
            ++it;
            continue;
        }
        // A moved file's old place goes only once its new copy is on disk:
        // held back, its old copy would be the one removed. The save fails
        // instead, and the rename is taken back whole.
        if (it->second.new_at_move()) {
            auto why =
                now.error != 0 ? root::io_error_from_errno(now.error).message : std::string(kInTheWayOfMove);
            auto const refused = path;
            ++it;
            plan.refuse(refused, std::move(why));
            continue;
        }
        // If the disk has "b" and the plan only repeats the "a" last seen, nothing of the
        // application's is lost. A planned "c" is a change of its own that the disk did not take.
        if (!seen || text_fingerprint(it->second.bytes) != seen->fingerprint)
            held.own_changes.push_back(path);
        // `path` refers to the key inside the entry, so everything that uses it comes before the
        // erase.
        plan.after_staged.erase(path);
        plan.after_checks.erase(path);
        keep(path, now);
        it = plan.writes.erase(it);
    }
    std::vector<fs::path> removals;
    for (auto const& path : plan.removals)
        if (below_any(path, folders)) removals.push_back(path);
    std::vector<fs::path> kept_removals;
    for (auto const& path : removals) {
        Seen const* seen = find(path);
        auto const now = look(path, seen);
        // A file already absent keeps its removal in the plan: nothing of another program's can be
        // lost by it.
        if (!now.exists || (seen && same(*seen, now))) continue;
        kept_removals.push_back(path);
        // One never seen is another program's new file, not one the
        // application removed.
        if (seen) held.removals.push_back(path);
        // `keep` adds to `told` only what was not told before in this state, so a longer list
        // means this path was told just now.
        auto const told_before = held.told.size();
        keep(path, now);
        if (!seen && held.told.size() > told_before) held.appeared.push_back(path);
    }
    if (!kept_removals.empty()) {
        std::set<fs::path> const drop(kept_removals.begin(), kept_removals.end());
        std::erase_if(plan.removals, [&](fs::path const& p) { return drop.contains(p); });
        for (auto const& p : drop) plan.removal_index.erase(p);
    }
    return held;
}

std::optional<fs::path> SeenFiles::moved_away(root::PlannedFile const& file) const {
    for (auto const& before : file.moved_sources) {
        if (!find(before)) continue;
        struct stat st {};
        // `lstat` counts a dangling link as still there. Only ENOENT means gone; with other errors
        // the write goes on to the usual checks.
        if (::lstat(before.c_str(), &st) != 0 && errno == ENOENT) return before;
    }
    return std::nullopt;
}

// Builds from bytes already read the same state `look` would, so the two can be compared. Bytes
// over the size limit or not valid UTF-8 leave `text` false, and `same` then refuses them.
SeenFiles::Now SeenFiles::now_of(fs::path const& path, std::string_view const* bytes) const {
    Now now;
    now.place = file_place_in(path, folders_);
    if (!bytes) return now;
    now.exists = true;
    now.size = bytes->size();
    now.text =
        bytes->size() <= domain::opencollection::files::kMaxFileBytes && platform::json::valid_utf8(*bytes);
    if (now.text) now.fingerprint = text_fingerprint(*bytes);
    return now;
}

bool SeenFiles::still_as_seen(fs::path const& path, std::string_view bytes) const {
    Seen const* seen = find(path);
    return seen && same(*seen, now_of(path, &bytes));
}

bool SeenFiles::saw_file(fs::path const& path) const {
    Seen const* seen = find(path);
    return seen && seen->existed;
}

bool SeenFiles::still_as_planned(fs::path const& path, std::string_view const* bytes) const {
    auto const now = now_of(path, bytes);
    // The record decides when it has an entry. Otherwise the state must equal the one `hold_back`
    // found in every field, place included.
    if (Seen const* seen = find(path)) return same(*seen, now);
    auto const planned = planned_unseen_.find(path_fingerprint(path));
    return planned != planned_unseen_.end() && planned->second == now;
}

std::uint64_t SeenFiles::planned_place(std::uint64_t key) const {
    // A write keeps a link a link, and goes only where the place was as seen.
    if (auto const unseen = planned_unseen_.find(key); unseen != planned_unseen_.end())
        return unseen->second.place.through_link;
    auto const seen = files_.find(key);
    return seen == files_.end() ? 0 : seen->second.place;
}

HeldBackFiles SeenFiles::kept_at_removal(std::span<fs::path const> kept) {
    HeldBackFiles held;
    for (auto const& path : kept) {
        held.all.push_back(path);
        if (!told(path, look(path, find(path)))) held.told.push_back(path);
    }
    return held;
}

HeldBackFiles SeenFiles::kept_at_write(root::TreeWritePlan& plan, std::span<fs::path const> kept) {
    HeldBackFiles held;
    for (auto const& path : kept) {
        auto const planned = plan.writes.find(path);
        // A path the plan does not write is skipped and not reported.
        if (planned == plan.writes.end()) continue;
        Seen const* seen = find(path);
        if (!seen || text_fingerprint(planned->second.bytes) != seen->fingerprint)
            held.own_changes.push_back(path);
        held.all.push_back(path);
        if (!told(path, look(path, seen))) held.told.push_back(path);
        plan.after_staged.erase(path);
        plan.after_checks.erase(path);
        plan.writes.erase(planned);
    }
    // Only ever set here, never cleared, so what `hold_back` took out earlier still counts.
    if (!held.all.empty()) held_any_ = true;
    return held;
}

void SeenFiles::remember(root::TreeWritePlan const& plan, std::span<fs::path const> folders, bool applied,
                         std::span<fs::path const> not_removed) {
    for (auto const& [path, file] : plan.writes) {
        if (!below_any(path, folders)) continue;
        auto const fingerprint = text_fingerprint(file.bytes);
        auto const size = static_cast<std::uint64_t>(file.bytes.size());
        auto const key = path_fingerprint(path);
        told_.erase(key);
        auto const place = planned_place(key);
        if (applied) {
            files_.insert_or_assign(
                key, Seen{.fingerprint = fingerprint, .size = size, .read = reads_, .place = place});
            continue;
        }
        // One a read found gone counts as never seen but for the text tried.
        if (!find(path)) files_.insert_or_assign(key, Seen{.existed = false, .read = reads_, .place = place});
        auto& seen = files_.at(key);
        // The text seen before stays in the entry beside the tried one, as a failed apply may have
        // left either.
        seen.tried = true;
        seen.tried_fingerprint = fingerprint;
        seen.tried_size = size;
    }
    // After a failure the removals keep their entries: the files may still be there, and the next
    // save can then remove them as seen.
    if (!applied) return;
    std::set<fs::path> const stayed(not_removed.begin(), not_removed.end());
    for (auto const& path : plan.removals)
        if (below_any(path, folders) && !stayed.contains(path)) {
            // Once forgotten, a file that turns up here later counts as another program's new one.
            files_.erase(path_fingerprint(path));
            told_.erase(path_fingerprint(path));
        }
}

namespace {

struct HeldBack {
    std::mutex held_back_mutex;  // guards by_root, changes_by_root, removals_by_root and now_by_root
    std::map<fs::path, std::vector<fs::path>> by_root;
    std::map<fs::path, std::vector<fs::path>> changes_by_root;
    std::map<fs::path, std::vector<fs::path>> removals_by_root;
    std::map<fs::path, HeldNow> now_by_root;
};

HeldBack& held_back() {
    // Never freed, so a call late in the exit still finds the mutex and the maps.
    static auto* state = new HeldBack();
    return *state;
}

void add_paths(std::map<fs::path, std::vector<fs::path>>& by_root, fs::path const& root,
               std::vector<fs::path> paths) {
    if (paths.empty()) return;
    // Appended, so the paths of several saves pile up until they are taken. An empty list returned
    // above and made no entry.
    auto& list = by_root[path_key(root)];
    list.insert(list.end(), std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
}

std::vector<fs::path> take_paths(std::map<fs::path, std::vector<fs::path>>& by_root, fs::path const& root) {
    auto it = by_root.find(path_key(root));
    if (it == by_root.end()) return {};
    // Moved out and erased, so a second call gets nothing until a save notes more.
    auto out = std::move(it->second);
    by_root.erase(it);
    return out;
}

}  // namespace

void note_held_back(fs::path const& root, HeldBackFiles files) {
    auto& all = held_back();
    std::lock_guard lock(all.held_back_mutex);
    add_paths(all.by_root, root, std::move(files.told));
    add_paths(all.changes_by_root, root, std::move(files.own_changes));
    add_paths(all.removals_by_root, root, std::move(files.removals));
    // Replaced by each note, unlike the lists above. A save that held nothing back still raises
    // the count and leaves the paths empty, which shows that earlier ones are no longer held.
    auto& now = all.now_by_root[path_key(root)];
    ++now.saves;
    now.paths = std::move(files.all);
}

std::vector<fs::path> take_held_back(fs::path const& root) {
    auto& all = held_back();
    std::lock_guard lock(all.held_back_mutex);
    return take_paths(all.by_root, root);
}

std::vector<fs::path> take_held_back_changes(fs::path const& root) {
    auto& all = held_back();
    std::lock_guard lock(all.held_back_mutex);
    return take_paths(all.changes_by_root, root);
}

std::vector<fs::path> take_held_back_removals(fs::path const& root) {
    auto& all = held_back();
    std::lock_guard lock(all.held_back_mutex);
    return take_paths(all.removals_by_root, root);
}

HeldNow held_back_now(fs::path const& root) {
    auto& all = held_back();
    std::lock_guard lock(all.held_back_mutex);
    auto it = all.now_by_root.find(path_key(root));
    // A copy that takes nothing away, so it can be asked repeatedly; a root never noted gives a
    // count of 0.
    return it == all.now_by_root.end() ? HeldNow{} : it->second;
}

}  // namespace app::storage::coordinator
