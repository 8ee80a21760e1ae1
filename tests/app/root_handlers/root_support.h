// The root handler tests' application: the keyboard fixture (the root view
// open in a test window) with a root host that stands in for the response
// viewer, the library, import and sync, recording what the handlers ask of
// them.
#pragma once

#include <string>
#include <vector>

#include "../keymap_runtime/key_support.h"
#include "app/root_handlers/root_handlers.h"
#include "keymap/actions/catalogue.h"

namespace app::root_handlers::testing {

using namespace app::keymap_runtime::testing;
using platform::ui::Bounds;
using platform::ui::Point;

// A response body of one row per 20 px from y = 100, one character per
// 10 px from x = 0, inside the list bounds (0, 100) to (400, 400) that
// `Root` gives the body list.
struct FakeRootHost : RootHost {
    std::vector<std::string> calls;
    bool push_starts = false;
    std::vector<std::size_t> scans_done;

    void note(std::string call) { calls.push_back(std::move(call)); }

    bool pointer_in_response_body(VelmorApp const&, Point p) const override {
        return p.x >= 0 && p.x < 400 && p.y >= 100 && p.y <= 400;
    }
    std::optional<BodyHit> response_body_hit(VelmorApp const&, Point p) const override {
        if (p.y < 100 || p.y > 400) return std::nullopt;
        return BodyHit{static_cast<std::size_t>((p.y - 100) / 20), p.x};
    }
    std::optional<std::size_t> response_body_char_at(VelmorApp const&, std::size_t line, float x,
                                                     platform::ui::TextSystem&) const override {
        if (x < 0) return std::nullopt;
        return line * 40 + static_cast<std::size_t>(x / 10);
    }
    void autoscroll_response_selection(VelmorApp&, AppContext&) override { note("autoscroll"); }
    bool select_all_response(VelmorApp&) override {
        note("select all");
        return false;
    }
    void save_response_body(VelmorApp&, AppContext&) override { note("save body"); }
    void open_collection_folder(VelmorApp&, AppContext&) override { note("open folder"); }
    void begin_rename_request(VelmorApp&, std::string_view id) override {
        note("begin rename " + std::string(id));
    }
    void rename_request(VelmorApp&, std::string_view id, std::string_view name) override {
        note("rename " + std::string(id) + " to '" + std::string(name) + "'");
    }
    void delete_collection(VelmorApp& app, std::string_view id) override {
        note("delete " + std::string(id));
        RootHost::delete_collection(app, id);
    }
    void unlink_collection(VelmorApp& app, std::string_view id, AppContext& cx) override {
        note("unlink " + std::string(id));
        RootHost::unlink_collection(app, id, cx);
    }
    void import_collection(VelmorApp&, AppContext&) override { note("import"); }
    void open_dropped_path(VelmorApp& app, std::filesystem::path const& path, AppContext&) override {
        note("dropped " + path.string());
        app.set_status("Importing " + path.filename().string());
    }
    void import_selected(VelmorApp&, AppContext&) override { note("import selected"); }
    bool import_scan_done_or_running(VelmorApp const&, std::size_t source) const override {
        return std::find(scans_done.begin(), scans_done.end(), source) != scans_done.end();
    }
    void start_import_scan(VelmorApp&, std::size_t source, AppContext&) override {
        note("scan " + std::to_string(source));
        scans_done.push_back(source);
    }
    bool sync_push(VelmorApp&, AppContext&) override {
        note("push");
        return push_starts;
    }
    void cancel_sync_operation(VelmorApp&) override { note("cancel sync"); }
};

struct Root : Keys {
    std::shared_ptr<FakeRootHost> host = std::make_shared<FakeRootHost>();
    Root() {
        with([&](VelmorApp& a) {
            a.root_host = host;
            a.response_ui.body_scroll.state().bounds = Bounds{{0, 100}, {400, 300}};
        });
    }
    std::vector<std::string> host_calls() { return std::exchange(host->calls, {}); }
    platform::ui::Window& win() { return window->window(); }
    // Dispatched through the window, as a bound keystroke would be.
    bool dispatch_command(keymap::KeymapCommand command) {
        window->draw();
        return window->dispatch(keymap::actions::command_action(command));
    }
    // Once a quit asked for has checked that its last save is on disk.
    bool quit() {
        ui.run_until_parked();
        return ui.app->is_quitting() || ui.platform->quit_called;
    }
};

}  // namespace app::root_handlers::testing
