// Steps the journeys share: a loopback server whose handlers a journey
// sets, a profile whose workspace links a collection folder, opening the
// first request of the sidebar and typing a URL, all through the window.
#pragma once

#include <httplib.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "app/import/app_host.h"
#include "app/import/flow.h"
#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/runner/run_state.h"
#include "app/storage/load_support.h"
#include "app/storage/root/paths.h"
#include "journey_window.h"

namespace journeys {

using app::storage::load_testing::put_file;
using app::storage::load_testing::TempDir;

inline std::string file_text(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under the folder with its bytes, by path relative to it.
inline std::map<std::string, std::string> folder_files(fs::path const& folder) {
    std::map<std::string, std::string> out;
    for (auto const& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = file_text(e.path());
    return out;
}

// A loopback HTTP server; the journey adds its handlers before `start`.
class LoopbackServer {
public:
    void start() {
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~LoopbackServer() { stop(); }
    // Servers whose handlers use members of their own call this first.
    void stop() {
        if (before_stop) std::exchange(before_stop, nullptr)();
        http.stop();
        if (thread.joinable()) thread.join();
    }
    std::string url(std::string const& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    httplib::Server http;
    int port = 0;
    std::thread thread;
    // Lets handlers that wait go before the server stops.
    std::function<void()> before_stop;
};

// A profile past its first run whose one workspace links the folder, when
// one is given, as a collection.
inline void put_profile(fs::path const& root, std::optional<fs::path> const& folder = std::nullopt) {
    app::storage::load_testing::put_manifest(root);
    put_file(app::storage::root::settings_file(root),
             "{" + app::storage::load_testing::header("velmor-settings") + R"(, "onboarding_done": true})");
    app::storage::load_testing::put_workspace(
        root, "work--w1", "w1", 1000, 1,
        folder ? R"({"id": "orders", "path": ")" + folder->string() + R"("})" : std::string());
    app::storage::load_testing::put_local_session(root, "w1");
}

// The request of the first collection whose name is the given one, found
// depth first through its folders.
inline domain::collection::SavedRequest const* find_request(JourneyWindow& j, std::string const& name) {
    std::function<domain::collection::SavedRequest const*(
        std::vector<domain::collection::CollectionItem> const&)>
        walk = [&](auto const& items) -> domain::collection::SavedRequest const* {
        for (auto const& item : items) {
            if (auto const* r = item.request(); r && r->name == name) return r;
            if (auto const* f = item.folder())
                if (auto const* r = walk(f->children)) return r;
        }
        return nullptr;
    };
    for (auto const& c : j.model().profile.collection_list())
        if (auto const* r = walk(c.items)) return r;
    return nullptr;
}

// The Collections view, the collection opened when it is closed, and a
// click on its first request; the request's id, or empty when no row drew.
inline std::string open_first_request(JourneyWindow& j) {
    auto const& collections = j.model().profile.collection_list();
    if (collections.empty() || collections[0].items.empty() || !collections[0].items[0].request()) return "";
    std::string const id = collections[0].items[0].request()->id;
    std::string const row = "collection-item-main-" + id;
    if (!j.click("segment-1")) return "";
    if (!j.centre_of(row) && !j.click("collection-header-" + collections[0].id)) return "";
    return j.click(row) ? id : "";
}

// A click in the URL field between the method and Send, everything
// selected, the new URL typed; whether the tab took it.
inline bool type_url(JourneyWindow& j, std::string const& url) {
    auto method = j.window().bounds_of(platform::ui::ElementId("method-selector"));
    auto send = j.window().bounds_of(platform::ui::ElementId("send-button"));
    if (!method || !send) return false;
    j.click_at({(method->origin.x + method->size.width + send->origin.x) / 2,
                method->origin.y + method->size.height / 2});
    j.key(SDLK_a, KMOD_LCTRL);
    j.type(url);
    return j.wait_for([&] { return j.model().active_tab().request.url == url; });
}

// Autosave writes edits (and says so on the status line) at a moment of
// its own; journeys that check files or the status line save with Ctrl+S.
inline void autosave_off(JourneyWindow& j) {
    j.outcome->app.upgrade()->update(*j.ui, [](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>&) {
        v.settings.autosave_requests = false;
    });
}

// The Collections view, the collection's run button, then Run on the
// runner page; the run once it has ended, or null when a step found
// nothing to press or the run did not end within the limit.
inline app::runner::RunState const* run_from_runner_page(JourneyWindow& j, std::string const& collection_id,
                                                         std::chrono::milliseconds limit = 60s) {
    if (!j.click("segment-1")) return nullptr;
    if (!j.wait_for([&] { return j.centre_of("run-collection-" + collection_id).has_value(); }))
        return nullptr;
    if (!j.click("run-collection-" + collection_id)) return nullptr;
    if (!j.wait_for([&] { return j.centre_of("runner-start").has_value(); })) return nullptr;
    if (!j.click("runner-start")) return nullptr;
    auto finished = [&]() -> app::runner::RunState const* {
        for (auto const& t : j.model().runners.tabs)
            if (t.run && !t.run->in_progress()) return &*t.run;
        return nullptr;
    };
    if (!j.wait_for([&] { return finished() != nullptr; }, limit)) return nullptr;
    return finished();
}

// Whether the active tab's newest send has come back with a status.
inline bool has_response(JourneyWindow& j) {
    auto const& r = j.model().active_tab().response;
    return r && r->status.has_value() && !j.model().active_tab_sending();
}

// Ctrl+Shift+I asks the portal for a file; the flow takes the file where
// the portal's answer arrives. A report of what was imported may stand in
// front; Enter closes it.
inline bool import_file(JourneyWindow& j, fs::path const& file) {
    j.key(SDLK_i, KMOD_LCTRL | KMOD_LSHIFT);
    j.outcome->app.upgrade()->update(*j.ui, [&](app::VelmorApp& v,
                                                platform::ui::Context<app::VelmorApp>& cx) {
        app::import::AppImportHost host(v);
        app::import::begin_import(host, app::import::app_import_context(v, cx.app(), cx.weak_entity()), file);
    });
    if (!j.wait_for([&] { return !app::library::library_state(j.model()).imports.import_flow; }, 30s))
        return false;
    if (app::library::library_state(j.model()).imports.import_report_open) {
        j.key(SDLK_RETURN);
        return j.wait_for([&] { return !app::library::library_state(j.model()).imports.import_report_open; });
    }
    return true;
}

// The request opened in a tab of its own as its sidebar row opens it (the
// rows of a long tree lie past the sidebar's end).
inline bool open_request(JourneyWindow& j, std::string const& collection_id, std::string const& name) {
    auto const* request = find_request(j, name);
    if (!request) return false;
    std::string const id = request->id;
    j.outcome->app.upgrade()->update(
        *j.ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
            // Away from the runner page, as a click on a request tab goes.
            v.runners.active_id.reset();
            app::library::open_request_in_tab(v, std::string_view(collection_id), id, v.tabs.tabs.size());
            cx.notify();
        });
    return j.wait_for([&] {
        return j.model().active_tab().saved_request_id == id && j.centre_of("send-button").has_value();
    });
}

}  // namespace journeys
