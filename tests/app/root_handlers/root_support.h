// The root handler tests' application: the keyboard fixture (the root view
// open in a test window) with a root host that stands in for the response
// viewer, the library, import and sync, recording what the handlers ask of
// them.
#pragma once

#include <string>
#include <vector>

#include "../keymap_runtime/key_support.h"
#include "app/response/body_rows.h"
#include "app/root_handlers/root_handlers.h"
#include "keymap/actions/catalogue.h"

namespace app::root_handlers::testing {

using namespace app::keymap_runtime::testing;
using platform::ui::Bounds;
using platform::ui::Point;

// Records what the handlers ask of the library, import and sync.
struct FakeRootHost : RootHost {
    std::vector<std::string> calls;
    bool push_starts = false;
    std::vector<std::size_t> scans_done;

    void note(std::string call) { calls.push_back(std::move(call)); }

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
        with([&](VelmorApp& a) { a.root_host = host; });
    }
    // The active tab answered with `lines` lines of 40 characters, shown in
    // a body list at (0, 100) to (400, 400) with rows of 20 px. The test
    // text system gives a character 6.75 px and the gutter of a body of
    // fewer than 10 lines takes 38.5 px, of 10 to 99 lines 47 px.
    void show_body(std::size_t lines) {
        with([&](VelmorApp& a) {
            domain::response::ParkedResponse r;
            r.status = 200;
            std::string body;
            for (std::size_t i = 0; i < lines; ++i) {
                if (i) body += '\n';
                body += std::string(40, static_cast<char>('a' + i % 26));
            }
            r.size = body.size();
            r.body = std::move(body);
            a.active_tab_mut().response = std::move(r);
            a.on_active_tab_shown();
            auto& s = a.response_ui.body_scroll.state();
            s.bounds = Bounds{{0, 100}, {400, 300}};
            s.item_height = 20;
            s.count = app::response::visible_response_rows(a)->size();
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
