// Imports dropped on the window while "No Environment" is picked in a
// workspace that has the environment "Dev": a collection leaves the pick as
// it was, so its request goes out without Dev's values; an environment file
// (nothing picked yet) becomes the pick, and the next send carries its
// values. The switcher ticks what the sends use, each time.
#include <functional>
#include <mutex>

#include "app/storage/root/paths.h"
#include "send_steps.h"

namespace real_input {
namespace {

// Answers every GET and keeps the last `who` of its query.
class WhoServer : public journeys::LoopbackServer {
public:
    WhoServer() {
        http.Get(".*", [this](httplib::Request const& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                who_ = req.has_param("who") ? req.get_param_value("who") : "(none)";
            }
            ++received;
            res.set_content("{}", "application/json");
        });
        start();
    }
    ~WhoServer() { stop(); }
    std::string who() {
        std::lock_guard lock(mutex_);
        return who_;
    }
    std::atomic<int> received{0};

private:
    std::mutex mutex_;
    std::string who_;
};

std::string collection_export(WhoServer const& server) {
    return R"({"info": {"name": "Shop", "schema": )"
           R"("https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},)"
           R"( "item": [{"name": "List orders", "request": {"method": "GET", "url": {"raw": ")" +
           server.url("/orders?who={{who}}") + R"(", "protocol": "http", "host": ["127", "0", "0", "1"],)" +
           R"( "port": ")" + std::to_string(server.port) +
           R"(", "path": ["orders"], "query": [{"key": "who", "value": "{{who}}"}]}}}]})";
}

constexpr char kStagingExport[] =
    R"({"name": "Staging", "values": [{"key": "who", "value": "staging", "enabled": true}],)"
    R"( "_postman_variable_scope": "environment"})";

class RealInputImportPick : public ::testing::Test {
protected:
    void SetUp() override {
        journeys::put_profile(root.path());
        // "Dev" is there, and no session picks it.
        put_file(app::storage::root::environments_dir(root.path(), "w1") / "dev.yml",
                 "name: Dev\nvariables:\n  - name: who\n    value: dev\n"
                 "extensions:\n  velmor:\n    id: e1\n    order: 0\n");
    }
    // The switcher opened on the rows, its frame saved as "<name>.png", and
    // closed again.
    void look_at_switcher(RealWindow& w, std::string const& name) {
        if (!w.bounds("env-switcher-button")) {
            ASSERT_TRUE(w.click("env-manager-button") &&
                        w.wait_for([&] { return w.bounds("env-switcher-button").has_value(); }));
        }
        ASSERT_TRUE(w.click("env-switcher-button"));
        ASSERT_TRUE(w.wait_for([&] { return w.bounds("env-switcher-list").has_value(); }));
        // The search box's caret blinks: the frame as it is.
        if (auto img = w.read_back()) RealWindow::save_png(name, *img);
        ASSERT_TRUE(w.tap("Escape"));
        ASSERT_TRUE(w.wait_for([&] { return !w.model().environment_switcher.open; }));
    }
    // The imported request sent by a press on Send; the `who` it carried.
    std::string send_list_orders(RealWindow& w) {
        auto const before = server.received.load();
        if (!open_request(w, "List orders") || !press_send(w)) return "(not sent)";
        if (!w.wait_for([&] { return server.received.load() == before + 1; }, 20s) || !send_done(w))
            return "(no answer)";
        return server.who();
    }
    // The file dropped on the window as a file manager drops it, until the
    // import is in.
    ::testing::AssertionResult drop(RealWindow& w, fs::path const& file, std::function<bool()> const& in) {
        Point const at{400, 300};
        w.hover(at);
        auto drag = XdndDrag::start(w.x->window(), at, {file.string()});
        if (!drag) return ::testing::AssertionFailure() << "the window takes no drops";
        if (!w.wait_for([&] { return drag->step(); }))
            return ::testing::AssertionFailure() << "the drop hung";
        if (!w.wait_for(in, 30s))
            return ::testing::AssertionFailure() << "not imported; status: " << w.model().status.text;
        auto const& imports = app::library::library_state(w.model()).imports;
        if (imports.import_report_open &&
            !(w.click("import-report-done") && w.wait_for([&] { return !imports.import_report_open; })))
            return ::testing::AssertionFailure() << "the report stays open";
        return ::testing::AssertionSuccess();
    }

    WhoServer server;
    TempDir root;
};

TEST_F(RealInputImportPick, AnImportPicksOnlyAnEnvironmentItBrought) {
    auto const shop = root.path() / "exports" / "shop.postman_collection.json";
    auto const staging = root.path() / "exports" / "staging.postman_environment.json";
    put_file(shop, collection_export(server));
    put_file(staging, kStagingExport);
    SEND_WINDOW(w, root.path());
    ASSERT_EQ(w.model().profile.environments.environments.size(), 1u);
    ASSERT_FALSE(w.model().active_environment_name());

    // A collection: "No Environment" stays ticked, and Dev's `who` is not sent.
    ASSERT_TRUE(drop(w, shop, [&] { return find_request(w.app, "List orders") != nullptr; }));
    EXPECT_FALSE(w.model().profile.environments.active_environment_id);
    EXPECT_EQ(w.model().active_environment_name(), std::nullopt);
    EXPECT_EQ(w.model().active_environment_label(), "No environment");
    look_at_switcher(w, "real-input-import-keeps-no-environment");
    EXPECT_EQ(send_list_orders(w), "{{who}}");

    // An environment, nothing picked: it becomes the pick and is sent.
    ASSERT_TRUE(drop(w, staging, [&] { return w.model().profile.environments.environments.size() == 2; }));
    EXPECT_EQ(w.model().active_environment_name(), "Staging");
    look_at_switcher(w, "real-input-import-picks-its-environment");
    EXPECT_EQ(send_list_orders(w), "staging");
}

}  // namespace
}  // namespace real_input
