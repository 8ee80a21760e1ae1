// A collection whose values sit under its request defaults, run from the
// runner page by the pointer: the value a script set changes that one line
// of the collection file, and no request file changes. A run that clears
// the values takes them off the disk, so the next start does not bring the
// old ones back.
#include "app/runner/run_files_support.h"
#include "app/runner/run_state.h"
#include "app/startup/collection_load.h"
#include "send_steps.h"

namespace real_input {
namespace {

class OkServer : public journeys::LoopbackServer {
public:
    OkServer() {
        http.Get("/one", [](httplib::Request const&, httplib::Response& res) {
            res.set_content("{}", "application/json");
        });
        start();
    }
    ~OkServer() { stop(); }
};

app::runner::RunState const* ended_run(RealWindow& w) {
    for (auto const& t : w.model().runners.tabs)
        if (t.run && !t.run->in_progress()) return &*t.run;
    return nullptr;
}

// The named collection run once from its runner page by the pointer, until
// the run ends; its id.
::testing::AssertionResult run_from_its_page(RealWindow& w, std::string const& name) {
    std::string collection_id;
    for (auto const& col : w.model().profile.collection_list())
        if (col.name == name) collection_id = col.id;
    if (collection_id.empty()) return ::testing::AssertionFailure() << "no collection " << name;
    if (!w.click("segment-1")) return ::testing::AssertionFailure() << "no collections view";
    auto const header = w.centre("collection-header-" + collection_id);
    if (!header) return ::testing::AssertionFailure() << "no header of " << name;
    w.hover(*header);
    if (!w.click("run-collection-" + collection_id) ||
        !w.wait_for([&] { return w.bounds("runner-start").has_value(); }))
        return ::testing::AssertionFailure() << "no runner page";
    if (!w.click("runner-start") || !w.wait_for([&] { return ended_run(w) != nullptr; }, 60s))
        return ::testing::AssertionFailure() << "the run did not end; status: " << w.model().status.text;
    return ::testing::AssertionSuccess();
}

std::string file_text(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RealInputRunnerFiles, AScriptsValueChangesItsLineAndNoOtherFile) {
    struct Case {
        char const* name;
        char const* code;
        std::string collection_after;
        std::vector<std::string> kept;  // the values the next start reads
    };
    std::string const head = "info:\n  name: Scripted\n# the counter\n";
    std::string const rows = "request:\n  variables:\n    - name: count\n      value: \"0\"\n";
    Case const cases[] = {
        {"a value set",
         "pm.collectionVariables.set(\"count\", \"1\");",
         head + "request:\n  variables:\n    - name: count\n      value: \"1\"\n",
         {"count=1"}},
        {"the values cleared", "pm.collectionVariables.clear();", head, {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        OkServer peer;
        TempDir root;
        auto const folder = root.path() / "user" / "scripted";
        put_file(folder / "opencollection.yml", head + rows);
        std::string const request =
            "# kept by hand\ninfo:\n  name: One\n  type: http\n  seq: 1\nhttp:\n"
            "  method: GET\n  url: " +
            peer.url("/one") +
            "\nruntime:\n  scripts:\n    - type: after-response\n      syntax: postman\n"
            "      code: |\n        " +
            c.code + "\n";
        put_file(folder / "one.yml", request);
        journeys::put_profile(root.path(), folder);
        {
            SEND_WINDOW(w, root.path());
            ASSERT_TRUE(run_from_its_page(w, "Scripted"));
            ASSERT_EQ(ended_run(w)->results.size(), 1u);
            EXPECT_TRUE(w.wait_for([&] { return drawn(w, "1/1 passed"); }, 5s)) << w.model().status.text;
            EXPECT_TRUE(
                on_screen(w, std::string("real-input-runner-files-") + (c.kept.empty() ? "clear" : "set")));
            ASSERT_TRUE(w.x->tap("ctrl+q"));
            ASSERT_TRUE(w.wait_for([&] { return w.app.ui->has_quit(); }, 30s));
        }
        EXPECT_EQ(file_text(folder / "opencollection.yml"), c.collection_after);
        EXPECT_EQ(file_text(folder / "one.yml"), request);
        auto const load = app::startup::load_collections(root.path(), "w1");
        std::vector<std::string> kept;
        for (auto const& col : load.collections)
            if (col.name == "Scripted")
                for (auto const& var : col.variables) kept.push_back(var.key + "=" + var.value);
        EXPECT_EQ(kept, c.kept);
    }
}

// The collection's environment picked in the switcher, then a run whose
// script sets one of its values: that value's line of the environment file
// changes, and nothing else of it.
TEST(RealInputRunnerFiles, AnEnvironmentValueChangesItsLineOfTheEnvironmentFile) {
    OkServer peer;
    TempDir root;
    auto const folder = root.path() / "user" / "enved";
    auto const enved = run_files_support::put_enved(folder, peer.url(""), "one", "bruno",
                                                    "bru.setEnvVar(\"token\", \"new\");");
    journeys::put_profile(root.path(), folder);
    {
        SEND_WINDOW(w, root.path());
        ASSERT_TRUE(open_request(w, "One"));
        // Row 0 is "No Environment".
        ASSERT_TRUE(pick_environment_row(w, 1));
        ASSERT_TRUE(w.wait_for([&] { return w.model().active_environment_name() == "dev"; }))
            << w.model().active_environment_name().value_or("(none)");
        ASSERT_TRUE(run_from_its_page(w, "Enved"));
        EXPECT_TRUE(w.wait_for([&] { return drawn(w, "1/1 passed"); }, 5s)) << w.model().status.text;
        EXPECT_TRUE(on_screen(w, "real-input-runner-files-environment"));
        ASSERT_TRUE(w.x->tap("ctrl+q"));
        ASSERT_TRUE(w.wait_for([&] { return w.app.ui->has_quit(); }, 30s));
    }
    auto expected = enved.environment;
    expected.replace(expected.find("value: old"), 10, "value: new");
    EXPECT_EQ(file_text(folder / "environments" / "dev.yml"), expected);
    EXPECT_EQ(file_text(folder / "one.yml"), enved.request);
    EXPECT_EQ(file_text(folder / "opencollection.yml"), "info:\n  name: Enved\n");
}

}  // namespace
}  // namespace real_input
