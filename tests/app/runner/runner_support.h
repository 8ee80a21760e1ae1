// The runner tests' fixture: a shell application holding the collection
// A, F(B, G(C)), D whose requests go to a loopback peer, an open runner
// tab on it, and the script-phases double that scripts the outcomes.
#pragma once

#include <httplib.h>

#include <thread>

#include "../shell/shell_support.h"
#include "../transport/execute_phases_double.h"
#include "app/runner/runner_ops.h"

namespace app::runner::testing {

using namespace app::shell::testing;
using app::transport::testing::InstalledPhases;
using app::transport::testing::PreRequestOutcome;

struct Peer {
    httplib::Server server;
    int port = 0;
    std::thread thread;
    Peer() {
        server.Get(".*", [](httplib::Request const& req, httplib::Response& res) {
            if (req.path == "/missing") {
                res.status = 404;
                res.set_content("gone", "text/plain");
                return;
            }
            res.set_content(std::string(req.path == "/big" ? 1024 : 2, 'x'), "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Peer() {
        server.stop();
        thread.join();
    }
    std::string url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
    }
};

inline SavedRequest request_to(std::string id, std::string url) {
    auto r = saved(id, id);
    r.request.url = std::move(url);
    // A before-request script on every request, so the double is asked.
    r.request.runtime = app::transport::testing::with_before_request_script();
    return r;
}

// A, F(B, G(C)), D in collection "Coll".
inline RequestCollection tree_collection(Peer const& peer) {
    RequestCollection c;
    c.id = "c1";
    c.name = "Coll";
    c.items.emplace_back(request_to("A", peer.url("/a")));
    c.items.emplace_back(folder(
        "F", "F", {request_to("B", peer.url("/b")), folder("G", "G", {request_to("C", peer.url("/c"))})}));
    c.items.emplace_back(request_to("D", peer.url("/d")));
    return c;
}

struct RunnerFixture {
    Peer peer;
    Shell shell;
    InstalledPhases phases;

    explicit RunnerFixture(std::optional<std::string> folder_id = std::nullopt) {
        shell.with([&](VelmorApp& v) {
            set_collections(v, {tree_collection(peer)});
            runner::open_runner_tab(v, "c1", folder_id);
        });
    }
    runner::RunState const& run() { return *runner::active_runner_tab(shell.get())->run; }
    std::vector<std::string> result_ids() {
        std::vector<std::string> out;
        for (auto const& r : run().results) out.push_back(r.request_id);
        return out;
    }
    void run_all() {
        shell.with([](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) { runner::run_collection(v, cx); });
        shell.ui.run_until_parked();
    }
};

}  // namespace app::runner::testing
