/*
 * Drives a self-update from check to restart target as a chain of coroutines that push blocking
 * work to background threads. `check_for_updates` marks the start in the app's `updates` state and
 * spawns a task, which goes straight on to download and install when the check yields a release.
 * The generation number taken at the start is handed to each later state change, and a step that
 * gets nothing back from its `finish_` function shows no status and requests no repaint. Tasks
 * hold the app through a weak handle, so the polling and hourly loops end once it is gone.
 */
#include "app/update.h"

#include <cstdlib>
#include <memory>

#include "app/release_channel.h"
#include "app/update/check.h"
#include "app/update/download.h"
#include "app/update/installer.h"
#include "app/update/state.h"
#include "app/velmor_app.h"

namespace app::update {

namespace {

using platform::ui::App;
using platform::ui::Context;
using platform::ui::Task;
using AppHandle = platform::ui::WeakEntity<VelmorApp>;

void show(VelmorApp& v, std::optional<StatusMessage> const& status) {
    if (status) v.set_status(status->text, status->is_error);
}

// Copies the download's counter into the UI state at each poll. The counter is shared because this
// task and the background download can each end before the other.
Task<void> download_progress_task(AppHandle app, App& ui,
                                  std::shared_ptr<std::atomic<std::uint64_t>> progress,
                                  std::uint64_t generation) {
    for (;;) {
        co_await ui.timer(kProgressPoll);
        auto const value = progress->load(std::memory_order_relaxed);
        auto going = app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
            if (!apply_progress(v.updates, generation, value)) return false;
            cx.notify();
            return true;
        });
        // Two separate reasons to stop: the outer value is empty when the app could not be
        // reached, the inner one is false when `apply_progress` turned the value down.
        if (!going || !*going) co_return;
    }
}

Task<void> download_chain(AppHandle app, App& ui, AvailableUpdate found, std::uint64_t generation) {
    auto const version = found.version.text();
    auto progress = std::make_shared<std::atomic<std::uint64_t>>(kProgressUnknown);
    ui.spawn(download_progress_task(app, ui, progress, generation)).detach();
    auto downloaded = co_await ui.background([found, progress]() -> platform::Result<std::filesystem::path> {
        auto const dir = TRY(install_dir());
        return download_update(found, *progress, {dir, {}, {}});
    });
    // Stays false if the app is gone, if `finish_download` returns nothing or if the download
    // failed, so the installer runs only after a download the UI state accepted.
    bool go_on = false;
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        auto error = downloaded ? std::nullopt : std::optional<std::string>(downloaded.error().message);
        auto status = finish_download(v.updates, generation, version, error);
        if (!status) return;
        show(v, status);
        go_on = downloaded.has_value();
        cx.notify();
    });
    if (!go_on) co_return;
    auto installed =
        co_await ui.background([path = *downloaded]() -> platform::Result<std::filesystem::path> {
            auto const dir = TRY(install_dir());
            return run_installer(path, dir);
        });
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        auto error = installed ? std::nullopt : std::optional<std::string>(installed.error().message);
        auto status = finish_install(v.updates, generation, version, error);
        if (!status) return;
        // Points the next restart at the helper. This happens only after a successful installer
        // run that `finish_install` accepted.
        if (installed) cx.app().set_restart_path(installed->string());
        show(v, status);
        cx.notify();
    });
}

Task<void> update_check_task(AppHandle app, App& ui, StartedCheck started, bool manual) {
    auto outcome =
        co_await ui.background([settings = current_check_settings()] { return fetch_update_info(settings); });
    std::optional<AvailableUpdate> found;
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        auto applied = finish_check(v.updates, started.generation, started.previous, manual, outcome);
        if (!applied) return;
        show(v, applied->status);
        found = applied->download;
        cx.notify();
    });
    // The release is carried out of the callback in `found` because the long chain has to be
    // awaited here, in the coroutine, with the same generation.
    if (found) co_await download_chain(app, ui, std::move(*found), started.generation);
}

Task<void> hourly_update_task(AppHandle app, App& ui) {
    for (;;) {
        // Waits before checking, since `start_auto_update` has already made the first check
        // itself.
        co_await ui.timer(kHourlyCheck);
        auto alive =
            app.update(ui, [](VelmorApp& v, Context<VelmorApp>& cx) { check_for_updates(v, false, cx); });
        if (!alive) co_return;
    }
}

Task<void> quit_hand_off(App& ui) {
    auto const dir = install_dir();
    if (!dir) co_return;
    auto const helper = hand_off_on_quit(*dir);
    if (!helper) co_return;
    co_await ui.background([pid = *helper] { wait_for_helper_exit(pid); });
}

}  // namespace

void check_for_updates(VelmorApp& app, bool manual, Context<VelmorApp>& cx) {
    auto started = begin_check(app.updates, manual);
    if (!started) return;
    show(app, started->status);
    cx.notify();
    cx.app().spawn(update_check_task(cx.weak_entity(), cx.app(), std::move(*started), manual)).detach();
}

// The quit hook is registered before the early returns, so an already staged update is still
// handed off when checks are disabled or this is a dev build.
void start_auto_update(VelmorApp& app, Context<VelmorApp>& cx) {
    App& ui = cx.app();
    // A restart into the helper must not also hand off on quit.
    auto quit_hook =
        std::make_shared<platform::ui::Subscription>(ui.on_quit([](App& a) { return quit_hand_off(a); }));
    // The restart closure holds the last reference to the subscription once this function returns.
    // It therefore keeps the quit hook alive as well as dropping it on restart.
    ui.on_restart([quit_hook](App&) { quit_hook->reset(); }).detach();
    // Only the variable's presence counts: an empty value or "0" disables checks too.
    if (std::getenv("VELMOR_DISABLE_UPDATE")) return;
    if (current_release_channel() == ReleaseChannel::dev) return;
    ui.foreground().run_in_background([] {
        if (auto dir = install_dir()) remove_update_leftovers(*dir);
    });
    check_for_updates(app, false, cx);
    ui.spawn(hourly_update_task(cx.weak_entity(), ui)).detach();
}

}  // namespace app::update
