// The settings window in the root view's harness, with a recording stand-in
// for the sync operations that the pages call: it records each call and
// moves the step only as a test asks it to.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/settings/catalogue.h"
#include "app/settings/sync_steps.h"
#include "app/shell/settings_ops.h"
#include "ui/root/root_support.h"

namespace ui::settings::testing {

namespace pui = platform::ui;

struct RecordingSync : app::shell::GitHost {
    // In call order, with the name as first word. Some entries carry a suffix for an argument or a
    // flag, so tests can compare the whole list at once.
    std::vector<std::string> calls;
    // The step a call moves to; none leaves the step as it is.
    std::optional<std::uint8_t> pull_settings_moves_to;
    // The same for sync_pull(). A test that sets neither sees calls that started nothing.
    std::optional<std::uint8_t> pull_moves_to;

    void record(std::string name) { calls.push_back(std::move(name)); }
    // Besides recording, this one always changes the state the page reads: the step goes to 0 and
    // the message is set. It does not touch the app it is given, so a waiting operation in the
    // model is not cleared here.
    void cancel_sync_operation(app::VelmorApp&) override {
        record("cancel_sync_operation");
        sync_state = 0;
        sync_message = "Cancelled";
    }
    void check_sync_branch(app::VelmorApp&, app::shell::AppContext&) override { record("check_sync_branch"); }
    void encrypt_sync_environments(app::VelmorApp&, app::shell::AppContext&) override {
        record("encrypt_sync_environments");
    }
    void unlock_sync_environments(app::VelmorApp&, app::shell::AppContext&) override {
        record("unlock_sync_environments");
    }
    void change_env_password(app::VelmorApp&, app::shell::AppContext&) override {
        record("change_env_password");
    }
    void make_env_key(app::VelmorApp&, app::shell::AppContext&) override { record("make_env_key"); }
    void show_recovery_key(app::VelmorApp&) override { record("show_recovery_key"); }
    void open_env_encryption_dialog(app::VelmorApp&) override { record("open_env_encryption_dialog"); }
    void ask_turn_off_env_sync(app::VelmorApp&) override { record("ask_turn_off_env_sync"); }
    void turn_off_env_sync(app::VelmorApp&) override { record("turn_off_env_sync"); }
    // The scope number becomes part of the entry, as in "toggle_sync_scope 1". The scope itself
    // stays as it was, so a second click records the same call again.
    void toggle_sync_scope(app::VelmorApp&, std::uint8_t scope) override {
        record("toggle_sync_scope " + std::to_string(scope));
    }
    // " chained" notes the flag as it stood during the call. The caller may clear it afterwards,
    // when the call started nothing, and the field alone would no longer tell.
    void pull_sync_settings(app::VelmorApp&, app::shell::AppContext&) override {
        record(std::string("pull_sync_settings") + (pull_after_settings ? " chained" : ""));
        if (pull_settings_moves_to) sync_state = *pull_settings_moves_to;
    }
    // The same for the push that is to follow the pull: the suffix holds the flag at the time of
    // the call, the field what became of it.
    void sync_pull(app::VelmorApp&, app::shell::AppContext&) override {
        record(std::string("sync_pull") + (sync_push_after_pull ? " then push" : ""));
        if (pull_moves_to) sync_state = *pull_moves_to;
    }
};

struct SettingsFixture : root::testing::RootFixture {
    // Shared with the model as its git host, so a test can script the steps and read the calls of
    // the very object the pages use.
    std::shared_ptr<RecordingSync> sync = std::make_shared<RecordingSync>();

    SettingsFixture() {
        model().git_host = sync;
        // One workspace, already active. Its name appears in the Sync page's text, and connect()
        // stores the key under the same id.
        model().profile.workspaces = {{"ws-1", "Work"}};
        model().profile.active_workspace = "ws-1";
    }
    // The toggle would close a window that is already open, so it runs only when the window is
    // closed. That lets a test call this again just to change the page.
    void open_settings(std::size_t page = 0) {
        if (!read().settings_window.open) app::shell::toggle_settings(model());
        model().settings_window.category = page;
        redraw();
    }
    // Replaces the whole remote, so changes to its scope must come after this call. Without
    // with_key no key is added, but one stored earlier stays. Nothing is redrawn here.
    void connect(bool with_key, bool environments = true) {
        domain::sync::SyncRemote remote;
        remote.url = "git@example.com:ana/velmor-sync.git";
        remote.scope.environments = environments;
        model().sync.remote = remote;
        // An empty value is enough: the tests need an entry for the workspace, not a usable key.
        if (with_key) model().sync.env_keys["ws-1"] = {};
    }
    // Takes effect on the page at the next redraw.
    void step(std::uint8_t s) { sync->sync_state = s; }

    // Texts of the last drawn scene, one entry per primitive, so a wrapped paragraph may come in
    // pieces.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (auto const* p : w.scene().all<pui::TextPrimitive>()) out.push_back(p->text);
        return out;
    }
    // Matches a complete text in the current view. For the beginning of a longer text, tests
    // search texts() themselves.
    bool shows(std::string_view text) {
        auto all = texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // The texts of the whole settings page, scrolled through from the top.
    std::vector<std::string> page_texts() {
        // Each round collects the texts and scrolls on by 200 px. Views overlap, so a text can be
        // listed several times and the result does not suit counting.
        model().settings_window.scroll.set_offset({0, 0});
        redraw();
        std::vector<std::string> out;
        auto page = w.bounds("settings-page");
        for (int i = 0; i < 30; ++i) {
            auto now = texts();
            out.insert(out.end(), now.begin(), now.end());
            // With no settings page on screen there is nothing to scroll, and the texts of the
            // current view are the answer.
            if (!page) break;
            auto before = read().settings_window.scroll.offset();
            w.scroll({page->origin.x + 20, page->origin.y + 20}, {0, -200.f});
            redraw();
            // An offset that no longer changes means the end was reached; the limit of 30 rounds
            // bounds the loop otherwise.
            if (read().settings_window.scroll.offset() == before) break;
        }
        // Leaves the page at the top, whatever its position was before the call.
        model().settings_window.scroll.set_offset({0, 0});
        redraw();
        return out;
    }
    bool page_shows(std::string_view text) {
        auto all = page_texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    int count_of(std::string_view text) {
        auto all = texts();
        return static_cast<int>(std::count(all.begin(), all.end(), text));
    }
    // Scrolls the settings page until the element lies inside it.
    void reveal(pui::ElementId const& id) {
        auto page = w.bounds("settings-page");
        if (!page) return;
        for (int i = 0; i < 40; ++i) {
            auto b = w.bounds(id);
            // An element without bounds cannot be scrolled to; click() then reports the result of
            // click_on().
            if (!b) return;
            float const top = page->origin.y, bottom = page->origin.y + page->size.height;
            // The middle of the element decides, with 4 px to spare. For a page from 100 to 500 it
            // must lie between 104 and 496.
            float const mid = b->origin.y + b->size.height / 2;
            if (mid >= top + 4 && mid <= bottom - 4) return;
            // A negative step moves further down the page, a positive one back up. At 120 px a
            // round, 40 rounds cover 4800 px.
            w.scroll({page->origin.x + 20, top + 20}, {0, mid > bottom ? -120.f : 120.f});
            redraw();
        }
    }
    // The redraw comes after the click, so the caller can check the scene at once. The result says
    // whether the element could be clicked, not whether the click changed anything.
    bool click(pui::ElementId const& id) {
        reveal(id);
        bool ok = w.click_on(id);
        redraw();
        return ok;
    }
    // Tells whether the element has bounds, without scrolling to it first.
    bool has(pui::ElementId const& id) { return w.bounds(id).has_value(); }
};

}  // namespace ui::settings::testing
