#include "app/shell/quit_save.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/library/app_state.h"
#include "app/library/refused_changes.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/tab_versions.h"
#include "app/storage/coordinator/save_app_state.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/seen_files.h"
#include "app/storage/root/paths.h"
#include "domain/opencollection/read_collection.h"

namespace app::shell {

namespace {

namespace coordinator = storage::coordinator;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Task;
using platform::ui::WeakEntity;

// Why the session was not written, from the save's notice (taken here, so
// it is shown here) or the status line that shows it already.
std::string refusal_reason(VelmorApp& app) {
    if (auto notice = coordinator::take_save_notice(app.env.data_root); notice && notice->failed) {
        app.set_status(notice->text, true);
        return save_failure_reason(notice->text);
    }
    if (app.status.is_error && app.status.text.starts_with(coordinator::kSaveFailedNotice))
        return save_failure_reason(app.status.text);
    // Refused in a workspace left since, or said long ago.
    if (auto standing = coordinator::standing_failure(app.env.data_root))
        return save_failure_reason(*standing);
    return {};
}

// A held-back write of a request file whose open tab holds the edit: the
// session keeps it with the tab, and the next start asks about it again.
// A rename kept over the file is no tab's.
bool tab_keeps(VelmorApp const& v, std::filesystem::path const& file) {
    auto const held = file.lexically_normal();
    for (auto const& c : v.profile.collection_list()) {
        if (!c.source_folder) continue;
        if (std::ranges::any_of(library::linked_state(v).kept, [&](linked_watcher::KeptChange const& k) {
                return k.collection_id == c.id && k.file == held;
            }))
            return false;
        auto const items = linked_watcher::linked_items_root(*c.source_folder).lexically_normal();
        auto const relative = held.lexically_relative(items);
        if (relative.empty() || *relative.begin() == "..") continue;
        auto const id = domain::opencollection::request_id_at(items, held);
        for (auto const& t : v.tabs.tabs)
            if (t.collection_id == c.id && t.saved_request_id == id &&
                (t.unconfirmed || !t.saved_base || *t.saved_base != t.request))
                return true;
    }
    return false;
}

// The changes the last save held back, as other programs had changed their
// files, that nothing keeps once the window is gone: a rename, a folder's or
// the collection's settings, a removal or move.
std::vector<std::filesystem::path> changes_held_back(VelmorApp const& v) {
    std::vector<std::filesystem::path> out;
    for (auto& path : coordinator::held_back_now(v.env.data_root).paths)
        if (!tab_keeps(v, path)) out.push_back(std::move(path));
    return out;
}

// Whether what the disk refused is more than the open tabs' own edits,
// which the session keeps with them: a change of a workspace left, a file
// the last failed save left as it was that is no tab's request (a rename,
// a removal, a folder's or the collection's settings), or a failure whose
// files are not known.
bool refused_beyond_tabs(VelmorApp const& v) {
    auto const& root = v.env.data_root;
    auto const active = library::saved_workspace(v);
    for (auto const& workspace : coordinator::failing_workspaces(root)) {
        if (workspace != active) return true;
        auto const files = coordinator::unwritten_files(root, workspace);
        if (!files) return true;
        auto const session = storage::root::session_file_path(root, workspace).lexically_normal();
        for (auto const& file : *files)
            if (file.lexically_normal() != session && !tab_keeps(v, file)) return true;
    }
    return false;
}

// The lambdas handed to the executor hold only pointers and numbers: the
// frame keeps what they point at.
Task<void> quit_check(WeakEntity<VelmorApp> app, App& ui, coordinator::StorageWriter* writer,
                      std::filesystem::path root, std::uint64_t posted) {
    auto const* at = &root;
    auto const [kept_now, refused] = co_await ui.background([writer, at, posted] {
        writer->flush();
        return std::pair{coordinator::last_written_save(*at) >= posted, coordinator::last_save_failed(*at)};
    });
    bool beyond_tabs = false;
    std::vector<std::filesystem::path> held;
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>&) {
        if (refused) beyond_tabs = refused_beyond_tabs(v);
        held = changes_held_back(v);
    });
    // A save with nothing new to write leaves what an earlier one held back
    // unwritten all the same, and one of another workspace what the disk
    // refused of the workspace left.
    bool kept = kept_now && held.empty() && !refused;
    // A save that held a tab's own edit back as another program changed its
    // file, or was refused it, may still have written the session, which
    // keeps that edit with the tab: the tabs as they are now, against the
    // file. Any other change refused or held back (a rename, an
    // environment, a folder's settings) is not covered by the session,
    // whatever tab edit waits beside it.
    bool session = false;
    if (!kept) {
        std::optional<storage::ProfileSnapshot> now;
        (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>&) {
            now = v.snapshot_for_save();
            coordinator::prepare_snapshot_for_save(*now);
        });
        if (!now) co_return;
        auto const* state = &*now;
        session = co_await ui.background([at, state] { return coordinator::session_written(*at, *state); });
        if (!beyond_tabs && held.empty()) kept = session;
    }
    // With the tabs kept, what the question is about is the other change.
    bool const change = (beyond_tabs || !held.empty()) && session;
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        v.saves.quit_checking = false;
        if (ui.is_quitting()) return;
        if (kept) {
            ui.quit();
            return;
        }
        v.saves.quit_refused = refusal_reason(v);
        if (v.saves.quit_refused->empty() && !held.empty()) v.saves.quit_refused = held_back_reason(held);
        v.saves.quit_refused_change = change;
        if (v.status.text == kSavingBeforeQuit)
            v.set_status(std::string(v.saves.quit_refused_change ? kChangeNotSaved : kSessionNotSaved), true);
        cx.notify();
    });
}

}  // namespace

void quit_when_saved(VelmorApp& app, Context<VelmorApp>& cx) {
    auto& saves = app.saves;
    if (saves.quit_checking || cx.app().is_quitting()) return;
    saves.quit_refused.reset();
    saves.quit_checking = true;
    // An edit typed within autosave's delay goes with this save.
    (void)linked_watcher::write_pending_edits(app);
    app.save();
    app.set_status(std::string(kSavingBeforeQuit), false);
    cx.notify();
    auto const root = app.env.data_root;
    cx.app()
        .spawn(quit_check(cx.weak_entity(), cx.app(), &app.env.storage(), root,
                          coordinator::last_posted_save(root)))
        .detach();
}

void quit_without_session(VelmorApp& app, Context<VelmorApp>& cx) {
    app.saves.quit_refused.reset();
    cx.app().quit();
}

void stay_after_refused_quit(VelmorApp& app) { app.saves.quit_refused.reset(); }

std::string held_back_reason(std::span<std::filesystem::path const> files) {
    if (files.empty()) return {};
    auto text = files.front().string() + std::string(kHeldBackReason);
    if (files.size() > 1) text += " (and " + std::to_string(files.size() - 1) + " more)";
    return text;
}

std::string save_failure_reason(std::string_view notice) {
    auto text = notice;
    if (text.starts_with(coordinator::kSaveFailedNotice))
        text.remove_prefix(coordinator::kSaveFailedNotice.size());
    if (text.ends_with(coordinator::kSaveFailedKept)) text.remove_suffix(coordinator::kSaveFailedKept.size());
    return std::string(text);
}

}  // namespace app::shell
