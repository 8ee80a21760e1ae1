/*
 * Keeps in memory, per data root and under one mutex, how the saves went. The writer's side
 * reports outcomes and generations; the window's side asks which workspaces still fail and takes
 * each waiting notice once. A failure stands until a later save of the same workspace goes through
 * or the workspace is forgotten, whether or not its notice was taken. Generations are tracked
 * apart from failures, as marks that only rise.
 */
#include "app/storage/coordinator/save_notices.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "app/storage/coordinator/pending_saves.h"

namespace app::storage::coordinator {

namespace {

// What is known of one root. `failing` decides whether a workspace counts as failed; `refused` and
// `unwritten` only add detail. A failing workspace without an `unwritten` entry means that its
// files are not known, which differs from an empty list.
struct RootNotices {
    // The workspaces whose last save failed, with its notice: once none is
    // left, the save that made the last one good says so.
    std::map<std::string, std::string, std::less<>> failing;
    // By workspace: the collections whose files the failed save was to change.
    std::map<std::string, std::set<std::string>, std::less<>> refused;
    // By workspace: the files its failed save left as they were.
    std::map<std::string, std::vector<std::filesystem::path>, std::less<>> unwritten;
    // A single slot: a newer notice takes the place of one not yet taken, except where
    // `note_save_kept` gives way to a failure.
    std::optional<SaveNotice> unseen;
    // What loads did not put back and no notice has told yet, and where the
    // last of them is kept.
    std::vector<std::string> not_put_back;
    std::optional<std::filesystem::path> kept_aside;
    std::uint64_t posted = 0;
    std::uint64_t written = 0;
    std::uint64_t finished = 0;
    // The save being written held something back.
    bool partial = false;
};

struct SaveNotices {
    std::mutex save_notices_mutex;  // guards by_root
    std::map<std::filesystem::path, RootNotices> by_root;
};

// The state is created on first use and never destroyed, so a thread that still runs while the
// process exits finds the mutex alive.
SaveNotices& notices() {
    static auto* state = new SaveNotices();
    return *state;
}

}  // namespace

// A success clears the workspace's three entries and speaks up only when it ends the root's last
// failure. With A and B failing, a good save of A stays silent and the next good save of B sets
// the notice. A failure adds to the refused collections but replaces the list of unwritten files.
void note_save_outcome(std::filesystem::path const& root, std::string_view workspace,
                       std::optional<std::string> error, std::set<std::string> refused,
                       std::optional<std::vector<std::filesystem::path>> unwritten) {
    auto& all = notices();
    std::lock_guard lock(all.save_notices_mutex);
    auto const key = path_key(root);
    if (!error) {
        auto it = all.by_root.find(key);
        if (it == all.by_root.end()) return;
        auto& of_root = it->second;
        if (auto r = of_root.refused.find(workspace); r != of_root.refused.end()) of_root.refused.erase(r);
        if (auto u = of_root.unwritten.find(workspace); u != of_root.unwritten.end())
            of_root.unwritten.erase(u);
        auto f = of_root.failing.find(workspace);
        // The workspace had not failed, so an ordinary good save leaves no notice.
        if (f == of_root.failing.end()) return;
        of_root.failing.erase(f);
        // Another workspace's change still waits for the disk.
        if (!of_root.failing.empty()) return;
        // `kept_aside` is not cleared here, so each later recovery names that place again.
        of_root.unseen = SaveNotice{of_root.kept_aside
                                        ? std::string(kSavedAgainButNotPutBack) + of_root.kept_aside->string()
                                        : std::string(kSavedAgainNotice),
                                    false};
        return;
    }
    auto& of_root = all.by_root[key];
    auto text = std::string(kSaveFailedNotice) + *error + std::string(kSaveFailedKept);
    of_root.failing.insert_or_assign(std::string(workspace), text);
    // Collections add up over failures: a save refused for `a` and then one refused for `b` leave
    // both in the set, until a save goes through.
    auto& kept = of_root.refused[std::string(workspace)];
    // What an earlier failure left unwritten is still not on disk.
    kept.merge(refused);
    // Each failed save plans every change not yet on disk again.
    if (unwritten)
        of_root.unwritten.insert_or_assign(std::string(workspace), std::move(*unwritten));
    else if (auto u = of_root.unwritten.find(workspace); u != of_root.unwritten.end())
        of_root.unwritten.erase(u);
    // Moves the text away, so the copy for `failing` has to be made first.
    of_root.unseen = SaveNotice{std::move(text), true};
}

// The texts pile up until they are told, but only the latest place is kept.
void note_not_put_back(std::filesystem::path const& root, std::string text, std::filesystem::path kept) {
    auto& all = notices();
    std::lock_guard lock(all.save_notices_mutex);
    auto& of_root = all.by_root[path_key(root)];
    of_root.not_put_back.push_back(std::move(text));
    of_root.kept_aside = std::move(kept);
}

void note_save_kept(std::filesystem::path const& root, std::string text) {
    auto& all = notices();
    std::lock_guard lock(all.save_notices_mutex);
    auto& of_root = all.by_root[path_key(root)];
    if (of_root.unseen && of_root.unseen->failed) return;
    of_root.unseen = SaveNotice{std::move(text), false};
}

namespace {

// `f` over the root's notices under the lock; `none` when there are none.
template <class T, class F>
T of_root(std::filesystem::path const& root, T none, F&& f) {
    // `f` runs with the mutex held, and the mutex is not recursive, so `f` must not call the
    // functions of this file that lock it. Results leave as copies. A root without an entry gets
    // none made for it.
    auto& all = notices();
    std::lock_guard lock(all.save_notices_mutex);
    auto it = all.by_root.find(path_key(root));
    return it == all.by_root.end() ? none : f(it->second);
}

}  // namespace

bool last_save_failed(std::filesystem::path const& root) {
    return of_root(root, false, [](RootNotices const& n) { return !n.failing.empty(); });
}

bool workspace_save_failed(std::filesystem::path const& root, std::string_view workspace) {
    return of_root(root, false, [&](RootNotices const& n) { return n.failing.contains(workspace); });
}

std::set<std::string> failing_workspaces(std::filesystem::path const& root) {
    return of_root(root, std::set<std::string>{}, [](RootNotices const& n) {
        std::set<std::string> out;
        for (auto const& [workspace, text] : n.failing) out.insert(workspace);
        return out;
    });
}

std::optional<std::vector<std::filesystem::path>> unwritten_files(std::filesystem::path const& root,
                                                                  std::string_view workspace) {
    using Files = std::optional<std::vector<std::filesystem::path>>;
    return of_root(root, Files{}, [&](RootNotices const& n) -> Files {
        // Not failing gives an empty list, nothing left unwritten; failing without a list gives
        // none, as does a root with no entry at all.
        if (!n.failing.contains(workspace)) return std::vector<std::filesystem::path>{};
        auto it = n.unwritten.find(workspace);
        return it == n.unwritten.end() ? Files{} : Files{it->second};
    });
}

std::set<std::string> refused_collections(std::filesystem::path const& root, std::string_view workspace) {
    return of_root(root, std::set<std::string>{}, [&](RootNotices const& n) {
        auto it = n.refused.find(workspace);
        return it == n.refused.end() ? std::set<std::string>{} : it->second;
    });
}

// With several failures this is the notice of the first workspace in id order, not the newest.
std::optional<std::string> standing_failure(std::filesystem::path const& root) {
    return of_root(root, std::optional<std::string>{}, [](RootNotices const& n) {
        return n.failing.empty() ? std::optional<std::string>{} : n.failing.begin()->second;
    });
}

// Only the set of refused collections shrinks; the workspace still counts as failing until a save
// goes through.
void drop_refused_collection(std::filesystem::path const& root, std::string_view workspace,
                             std::string_view collection_id) {
    (void)of_root(root, false, [&](RootNotices& n) {
        if (auto it = n.refused.find(workspace); it != n.refused.end())
            (void)it->second.erase(std::string(collection_id));
        return true;
    });
}

// Ends the workspace's failure without a "saved again" notice, even when it was the root's last. A
// notice already waiting in `unseen` stays.
void forget_workspace_saves(std::filesystem::path const& root, std::string_view workspace) {
    (void)of_root(root, false, [&](RootNotices& n) {
        if (auto it = n.refused.find(workspace); it != n.refused.end()) n.refused.erase(it);
        if (auto it = n.failing.find(workspace); it != n.failing.end()) n.failing.erase(it);
        if (auto it = n.unwritten.find(workspace); it != n.unwritten.end()) n.unwritten.erase(it);
        return true;
    });
}

std::optional<SaveNotice> take_save_notice(std::filesystem::path const& root) {
    auto& all = notices();
    std::lock_guard lock(all.save_notices_mutex);
    auto it = all.by_root.find(path_key(root));
    if (it == all.by_root.end()) return std::nullopt;
    auto& of_root = it->second;
    // The exchange empties the slot, so each notice is handed out once. What was not put back
    // waits for a later call that finds the slot empty.
    if (of_root.unseen) return std::exchange(of_root.unseen, std::nullopt);
    if (of_root.not_put_back.empty()) return std::nullopt;
    std::string text;
    // Joins the texts into one warning: "a" and "b" become "a; b".
    for (auto const& told : of_root.not_put_back) text += (text.empty() ? "" : "; ") + told;
    of_root.not_put_back.clear();
    return SaveNotice{std::move(text), false, true};
}

namespace {

// Unlike `of_root`, makes the root's entry when there is none, so even a query may add one, with
// its marks at 0. The same lock rule holds for `f`.
template <class F>
std::uint64_t with_notices(std::filesystem::path const& root, F&& f) {
    auto& all = notices();
    std::lock_guard lock(all.save_notices_mutex);
    return f(all.by_root[path_key(root)]);
}

}  // namespace

// The larger number wins, so notes that arrive out of order cannot lower the mark: 7 and then 6
// leaves 7.
void note_save_posted(std::filesystem::path const& root, std::uint64_t generation) {
    (void)with_notices(root, [&](RootNotices& n) { return n.posted = std::max(n.posted, generation); });
}

void note_save_partial(std::filesystem::path const& root) {
    (void)with_notices(root, [](RootNotices& n) { return n.partial = true; });
}

// With 4 written, a partial save 5 raises `finished` to 5 and leaves `written` at 4; a whole save
// 6 then raises both to 6. The partial flag belongs to the root and is used up here, so one save's
// notes must not mix with another's.
void note_save_written(std::filesystem::path const& root, std::uint64_t generation) {
    (void)with_notices(root, [&](RootNotices& n) {
        n.finished = std::max(n.finished, generation);
        if (std::exchange(n.partial, false)) return n.written;
        return n.written = std::max(n.written, generation);
    });
}

std::uint64_t last_posted_save(std::filesystem::path const& root) {
    return with_notices(root, [](RootNotices const& n) { return n.posted; });
}

std::uint64_t last_written_save(std::filesystem::path const& root) {
    return with_notices(root, [](RootNotices const& n) { return n.written; });
}

std::uint64_t last_finished_save(std::filesystem::path const& root) {
    return with_notices(root, [](RootNotices const& n) { return n.finished; });
}

}  // namespace app::storage::coordinator
