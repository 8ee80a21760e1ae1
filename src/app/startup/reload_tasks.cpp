/*
 * Keeps themes and the keymap in step with their files while the application runs. Each watch
 * turns file events into empty signals on a channel; a reload task waits for a signal, lets the
 * burst settle, reads the files afresh and applies them through the app handle. The reload tasks
 * end when the channel closes or the application is gone, and a separate one-shot task merges
 * themes loaded elsewhere.
 */
#include "app/startup/reload_tasks.h"

#include <system_error>

#include "app/startup/trace.h"
#include "app/storage/root/file_read.h"
#include "platform/fs/watcher.h"
#include "platform/json/scan.h"

namespace app::startup {

namespace {

using platform::ui::App;
using platform::ui::Context;
using platform::ui::Task;

// Waits out the burst and drops what else queued meanwhile.
Task<void> settle(App& ui, ChangeReceiver& changes) {
    co_await ui.timer(kReloadSettle);
    // Signals carry no detail and the reload that follows reads the current files, so one reload
    // answers for all those dropped here.
    while (changes.try_next()) {}
}

// `symlink_status` does not follow links, so a link to a folder gives false, as does a missing
// path.
bool is_real_folder(std::filesystem::path const& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() == std::filesystem::file_type::directory;
}

}  // namespace

// `watcher` is unused in the body, but as a parameter it lives in the coroutine's frame and keeps
// the watch running as long as the task.
Task<void> theme_reload_task(AppHandle app, App& ui, ChangeReceiver changes, std::shared_ptr<void> watcher,
                             std::vector<std::filesystem::path> folders) {
    (void)watcher;
    for (;;) {
        if (!co_await changes.next()) co_return;
        co_await settle(ui, changes);
        auto const* dirs = &folders;
        auto fresh = co_await ui.background([dirs] { return theme::ThemeRegistry::load(*dirs); });
        auto alive = app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
            auto const remembered = v.themes.active_name();
            v.themes.replace_themes(std::move(fresh.themes));
            v.themes.select(remembered);
            // Saved only when the remembered theme is no longer available and the selection fell
            // to another one.
            if (v.themes.active_name() != remembered) v.save();
            cx.notify();
        });
        if (!alive) co_return;
    }
}

Task<void> theme_merge_task(AppHandle app, App& ui,
                            platform::ui::TaskHandle<std::shared_ptr<theme::ThemeRegistry>> load) {
    auto loaded = co_await load;
    // Either the task gave no result or it gave a null registry; the current themes then stay.
    if (!loaded || !*loaded) co_return;
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        if (v.themes.merge_themes(std::move((*loaded)->themes))) cx.notify();
        startup_trace(kThemesMergedMark);
    });
}

Task<void> keymap_reload_task(AppHandle app, App& ui, ChangeReceiver changes, std::shared_ptr<void> watcher,
                              std::filesystem::path keymap_file) {
    (void)watcher;
    for (;;) {
        if (!co_await changes.next()) co_return;
        co_await settle(ui, changes);
        // Stays empty when the file cannot be read or is not valid UTF-8, and the overrides are
        // then cleared. Deleting the keymap file thus removes its bindings without a restart.
        std::optional<std::string> text;
        if (auto bytes = storage::root::read_profile_file(keymap_file);
            bytes && platform::json::valid_utf8(*bytes))
            text = std::move(*bytes);
        auto alive = app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
            if (text)
                v.apply_keymap(*text);
            else
                v.keymap.table.overrides.clear();
            v.apply_user_keymap(text, ui);
            cx.notify();
        });
        if (!alive) co_return;
    }
}

std::optional<Watch> watch_theme_folders(std::vector<std::filesystem::path> const& folders) {
    auto channel = platform::ui::make_async_channel<FileChange>();
    auto watcher = platform::fs::Watcher::create(
        [tx = std::move(channel.first)](platform::fs::WatchEvent const&) mutable { tx.send({}); });
    if (!watcher) return std::nullopt;
    // One watched folder is enough; those that are missing, are links or cannot be watched are
    // passed over.
    bool any = false;
    for (auto const& f : folders)
        if (is_real_folder(f) && (*watcher)->watch(f, true)) any = true;
    if (!any) return std::nullopt;
    return Watch{std::shared_ptr<platform::fs::Watcher>(std::move(*watcher)), std::move(channel.second)};
}

// Watches the parent folder and filters by file name, so the watch survives an editor that saves
// by replacing the file, and also notices a file created later.
std::optional<Watch> watch_keymap_file(std::filesystem::path const& keymap_file) {
    auto channel = platform::ui::make_async_channel<FileChange>();
    auto watcher =
        platform::fs::Watcher::create([tx = std::move(channel.first), name = keymap_file.filename()](
                                          platform::fs::WatchEvent const& e) mutable {
            if (e.path.filename() == name) tx.send({});
        });
    if (!watcher || !(*watcher)->watch(keymap_file.parent_path(), false)) return std::nullopt;
    return Watch{std::shared_ptr<platform::fs::Watcher>(std::move(*watcher)), std::move(channel.second)};
}

}  // namespace app::startup
