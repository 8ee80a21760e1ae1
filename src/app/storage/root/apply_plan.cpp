#include "app/storage/root/apply_plan.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/storage/root/atomic_write.h"
#include "app/storage/root/file_faults.h"
#include "app/storage/root/file_hooks.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/folder_moves.h"
#include "app/storage/root/guarded_removal.h"
#include "app/storage/root/trash.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_collection.h"

namespace app::storage::root {

namespace {

constexpr char kRemoveThreadName[] = "velmor-remove";
constexpr char kReadBackThreadName[] = "velmor-readback";
constexpr std::string_view kNotReadBack = "the moved file does not read back as it was written";

}  // namespace

namespace {

// What a failed save wrote into the folders it made for moved collections,
// and those folders once empty, deepest first.
void remove_new_folders(TreeWritePlan const& plan) {
    for (auto const& folder : plan.new_folders) {
        std::set<std::filesystem::path> folders{folder};
        for (auto it = plan.writes.lower_bound(folder); it != plan.writes.end(); ++it) {
            auto const relative = it->first.lexically_relative(folder);
            if (relative.empty() || *relative.begin() == "..") break;
            (void)::unlink(it->first.c_str());
            for (auto up = it->first.parent_path(); up != folder && up.has_relative_path();
                 up = up.parent_path())
                folders.insert(up);
        }
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) (void)::rmdir(it->c_str());
    }
}

// Below the scope, the collection folders whose every file the plan
// removes and into which it writes nothing, each of many files, go aside
// whole; which removals that took. One that cannot go has its files
// removed one by one.
std::vector<char> take_whole_folders_aside(TreeWritePlan const& plan) {
    auto const& removals = plan.removals;
    std::vector<char> gone(removals.size(), 0);
    if (plan.trash_folder.empty() || removals.size() < kRemoveWholeFrom) return gone;
    auto const scope = plan.trash_scope.native() + "/";
    std::vector<std::string> candidates;
    std::unordered_map<std::string_view, std::size_t> index;
    index.reserve(removals.size());
    for (std::size_t i = 0; i < removals.size(); ++i) {
        auto const& path = removals[i].native();
        index.emplace(path, i);
        if (name_in_folder(removals[i]) == domain::opencollection::kRootFileName && path.starts_with(scope))
            candidates.push_back(folder_of(removals[i]).native());
    }
    std::ranges::sort(candidates);
    std::string last;
    for (auto const& folder : candidates) {
        // One inside another that goes goes with it.
        if (!last.empty() && folder.starts_with(last + "/")) continue;
        std::filesystem::path const path(folder);
        if (plan.in_shared_folder(path)) continue;
        auto const write = plan.writes.lower_bound(path);
        if (write != plan.writes.end() && write->first.native().starts_with(folder + "/")) continue;
        auto const inside = removed_files_below(path, index);
        if (!inside || inside->size() < kRemoveWholeFrom) continue;
        if (!move_to_trash(path, plan.trash_folder)) continue;
        file_operation_done();
        for (auto const i : *inside) gone[i] = 1;
        last = folder;
    }
    return gone;
}

}  // namespace

IoResult<void> apply_tree_writes(TreeWritePlan const& plan,
                                 std::function<IoResult<void>()> const& before_tree,
                                 TreeApplyReport* report) {
    std::optional<IoError> first;
    auto remember = [&](std::filesystem::path const& path, IoError const& error) {
        if (!first) first = IoError{error.kind, path.string() + ": " + error.message};
    };
    // The rest is still written; what the refused file held stays, and so
    // does every file a removal would take.
    if (!plan.refused.empty()) {
        auto const& [path, why] = *plan.refused.begin();
        remember(path, IoError{IoErrorKind::invalid_data, why});
    }
    // Writes many files at once; each failure is remembered in list order.
    auto write_all_of = [&](std::vector<ManagedWrite> const& list) {
        auto const results = write_managed_files(list);
        bool all = true;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (results[i]) continue;
            remember(*list[i].target, results[i].error());
            all = false;
        }
        return all;
    };
    std::vector<ManagedWrite> staged;
    for (auto const& [path, file] : plan.staged) staged.push_back({&path, file.bytes, file.access});
    bool const staged_in_place = write_all_of(staged);
    if (before_tree)
        if (auto ready = before_tree(); !ready) return ready;
    // Without the staged files the files that depend on them stay as they
    // are, and so does everything a removal would take: an item's new file
    // may be among those held back while its old one is not.
    // Collection and folder files first, outer ones before inner ones.
    std::vector<std::pair<std::filesystem::path const*, PlannedFile const*>> order;
    order.reserve(plan.writes.size());
    for (auto const& [path, file] : plan.writes)
        if (file.container) order.emplace_back(&path, &file);
    auto depth = [](std::filesystem::path const& p) { return std::distance(p.begin(), p.end()); };
    std::stable_sort(order.begin(), order.end(),
                     [&](auto const& a, auto const& b) { return depth(*a.first) < depth(*b.first); });
    for (auto const& [path, file] : plan.writes)
        if (!file.container) order.emplace_back(&path, &file);
    // What the writes make in the shared folders, for taking it back.
    auto const made_folders = folders_made_by(plan);
    // What each write made where no file was (a zero inode for none).
    std::vector<struct stat> created(order.size());
    struct Made {
        std::filesystem::path const* path;
        PlannedFile const* file;
        struct stat const* placed;
    };
    std::vector<Made> made_files;
    std::vector<ManagedWrite> writes, last;
    writes.reserve(order.size());
    // Each set by the write's own thread.
    auto const held = std::make_unique<bool[]>(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        auto const& [path, file] = order[k];
        if (plan.staged.contains(*path)) continue;
        if (!staged_in_place && plan.after_staged.contains(*path)) continue;
        bool const shared = plan.in_shared_folder(*path);
        bool const guarded = shared && plan.still_as_planned && !file->new_at_move();
        (plan.after_checks.contains(*path) ? last : writes)
            .push_back({path, file->bytes, file->access, file->may_arrive_with_folder, &file->moved_from,
                        file->new_at_move(), shared ? &created[k] : nullptr,
                        guarded ? &plan.still_as_planned : nullptr, guarded ? &held[k] : nullptr});
    }
    auto tell_held = [&] {
        if (!report) return;
        for (std::size_t k = 0; k < order.size(); ++k)
            if (held[k]) report->held.push_back(*order[k].first);
    };
    (void)write_all_of(writes);
    auto made_in_shared = [&] {
        made_files.clear();
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (created[k].st_ino == 0) continue;
            auto const& [path, file] = order[k];
            bool const in_made = std::ranges::any_of(made_folders, [&](std::filesystem::path const& f) {
                return path->native().starts_with(f.native() + "/");
            });
            if (file->new_at_move() || in_made) made_files.push_back({path, file, &created[k]});
        }
    };
    // Each file the save made for a folder rename, or in a folder it made,
    // goes again while it holds what was written, unless it is the only
    // copy of its item.
    auto take_back_made = [&](std::function<bool(std::filesystem::path const&)> const& goes, bool only_copy,
                              bool back = false) {
        made_in_shared();
        std::vector<MadeFile> going;
        for (auto const& [path, file, placed] : made_files) {
            if (!goes(file->moved_from)) continue;
            going.push_back(
                {path, [bytes = std::string_view(file->bytes)](std::string_view now) { return now == bytes; },
                 only_copy && !file->moved_from.empty() ? &file->moved_from : nullptr, back, placed});
        }
        return take_back(going, made_folders);
    };
    // Once removals began, a file new in a folder the save made may be the
    // only copy (a collection moved into a folder of its own): then only
    // the moved files whose old place is there go.
    auto take_back_failed = [&](bool removals_began) {
        auto const taken = take_back_made(
            [&](std::filesystem::path const& from) { return !removals_began || !from.empty(); }, true,
            removals_began);
        if (report && !taken.whole) report->moves_unsettled = true;
    };
    // A removal may take the only copy of what a write that failed was to
    // put elsewhere (an item's old file, a moved collection's profile
    // copy): after any failure every old file stays, for the next save.
    for (auto const& check : plan.checks) {
        if (first) break;
        if (auto held = check(); !held) first = std::move(held).error();
    }
    // A folder rename's new copies read back as written before any old file
    // goes: a disk that took a file and lost it takes nothing more away.
    if (!first) {
        made_in_shared();
        std::vector<char> read_back(made_files.size(), 1);
        domain::opencollection::files::run_parallel(made_files.size(), kReadBackThreadName,
                                                    [&](std::size_t i) {
                                                        auto const& made = made_files[i];
                                                        if (!made.file->new_at_move()) return;
                                                        auto const bytes = read_profile_file(*made.path);
                                                        read_back[i] = bytes && *bytes == made.file->bytes;
                                                    });
        for (std::size_t i = 0; i < made_files.size() && !first; ++i)
            if (!read_back[i])
                remember(*made_files[i].path, IoError{IoErrorKind::other, std::string(kNotReadBack)});
    }
    if (!first) (void)write_all_of(last);
    tell_held();
    if (first) {
        remove_new_folders(plan);
        take_back_failed(false);
        return platform::unexpected(std::move(*first));
    }
    // A folder's own collection or folder file comes after what it holds in
    // the list: the other files go first, side by side on a few threads, and
    // the collection and folder files then in list order. Stopping at the
    // first failure keeps every folder's file, so a load and the next save
    // still find the rest.
    auto const& removals = plan.removals;
    auto const gone = take_whole_folders_aside(plan);
    std::vector<std::size_t> containers, others;
    for (std::size_t i = 0; i < removals.size(); ++i)
        if (!gone[i]) (is_container_file(removals[i]) ? containers : others).push_back(i);
    // Of the removals in shared folders, those that found another
    // program's file, and the folder files kept for what their folder
    // still holds; each slot written by one thread.
    std::vector<char> kept(removals.size(), 0), left(removals.size(), 0), absent(removals.size(), 0);
    auto remove_one = [&](std::size_t i) -> std::optional<IoError> {
        auto const& path = removals[i];
        removal_about_to_act(path);
        if (plan.still_as_read && plan.in_shared_folder(path)) {
            if (injected_fault(FileStep::remove, path)) return io_error_from_errno(errno);
            auto const as_read = [&](std::string_view bytes) { return plan.still_as_read(path, bytes); };
            if (is_container_file(path) && folder_holds_a_file(folder_of(path), path)) {
                (file_still_as_read(path, as_read) ? left : kept)[i] = 1;
                return std::nullopt;
            }
            auto const done = remove_if_still_as_read(path, as_read);
            if (!done) return done.error();
            if (*done == GuardedRemoval::kept) kept[i] = 1;
            if (*done == GuardedRemoval::absent) absent[i] = 1;
            if (*done == GuardedRemoval::removed) file_operation_done();
            return std::nullopt;
        }
        if (!injected_fault(FileStep::remove, path) && ::unlink(path.c_str()) == 0) {
            file_operation_done();
            return std::nullopt;
        }
        if (errno == ENOENT) return std::nullopt;
        return io_error_from_errno(errno);
    };
    {
        std::vector<std::optional<IoError>> failed(others.size());
        std::atomic<bool> stop{false};
        domain::opencollection::files::run_parallel(others.size(), kRemoveThreadName, [&](std::size_t k) {
            if (stop.load()) return;
            if ((failed[k] = remove_one(others[k]))) stop = true;
        });
        for (std::size_t k = 0; k < failed.size() && !first; ++k)
            if (failed[k]) remember(removals[others[k]], *failed[k]);
    }
    for (auto const i : containers) {
        if (first) break;
        if (auto failed = remove_one(i)) remember(removals[i], *failed);
    }
    if (report) {
        for (std::size_t i = 0; i < removals.size(); ++i) {
            if (kept[i]) report->kept.push_back(removals[i]);
            if (left[i]) report->left.push_back(removals[i]);
        }
        std::ranges::sort(report->kept);
    }
    if (first) {
        // The removals stopped: what was not moved yet goes back to its old place.
        take_back_failed(true);
    } else {
        // A renamed folder's file that another program moved or removed
        // while the save made its new copy: the new copy would be a second
        // one, or bring back what the other program removed.
        std::unordered_map<std::string_view, std::size_t> at;
        for (std::size_t i = 0; i < removals.size(); ++i) at.emplace(removals[i].native(), i);
        auto const taken = take_back_made(
            [&](std::filesystem::path const& from) {
                auto const it = at.find(from.native());
                return !from.empty() && it != at.end() && absent[it->second];
            },
            false);
        if (report) {
            made_in_shared();
            for (auto const& path : taken.files)
                for (auto const& made : made_files)
                    if (*made.path == path) report->taken_back.push_back(made.file->moved_from);
            std::ranges::sort(report->taken_back);
        }
        remove_emptied_folders(plan.emptied_folders);
    }
    // A failure above leaves the staged files as they are, so a load still
    // finds both saves' values for what did not land.
    if (!first) {
        std::vector<ManagedWrite> finals;
        for (auto const& [path, file] : plan.staged) {
            auto final_file = plan.writes.find(path);
            if (final_file == plan.writes.end()) continue;
            finals.push_back({&final_file->first, final_file->second.bytes, final_file->second.access});
        }
        (void)write_all_of(finals);
    }
    if (first) return platform::unexpected(std::move(*first));
    return {};
}

}  // namespace app::storage::root
