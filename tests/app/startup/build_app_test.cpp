/*
 * Checks how a stored state and the files under a data root become a running VelmorApp. Most tests
 * fill a StartupState, pass it through build() with a temporary root, and read the finished app
 * back; smaller steps, such as choosing the workspace or numbering the next tab, are called
 * directly with tables of cases. Files that construction reads, here the environment keys and the
 * keymap, must be in the root before the app is made. Trouble with them shows in the status line,
 * and the app is still built.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/startup/build_app.h"
#include "domain/sync/sealing.h"
#include "platform/records/write.h"
#include "startup_support.h"

namespace app::startup {
namespace {

using namespace testing;
namespace sync_testing = domain::sync::testing;

// Fills in just the id of each tab and leaves the other fields at their defaults. The list is
// taken by value, so the ids can be moved out while the caller's case table stays intact.
std::vector<model::RequestTab> tabs_with(std::vector<std::string> ids) {
    std::vector<model::RequestTab> out;
    for (auto& id : ids) out.push_back({std::move(id), {}, {}, {}, {}, {}});
    return out;
}

// The counter is one above the largest number that follows "request-tab-", so a new tab cannot
// repeat an id already in use: 3 and +7 give 8. One leading plus is accepted, but a second one, a
// trailing letter or a missing number rules the id out. 18446744073709551616 is 2^64, one more
// than the counter can hold, so that id is passed over and request-tab-2 gives 3. With no usable
// id the counter is 1.
TEST(startup_build, RequestTabCounter) {
    struct Case {
        char const* name;
        std::vector<std::string> ids;
        std::uint64_t counter;
    } const cases[] = {
        {"3, +7 and x", {"request-tab-3", "request-tab-+7", "request-tab-x"}, 8},
        {"no id of the form", {"tab-1", "runner-tab-4", "request-tab-"}, 1},
        {"a lone sign", {"request-tab-+"}, 1},
        {"a second sign", {"request-tab-++2"}, 1},
        {"a trailing letter", {"request-tab-12a"}, 1},
        {"an overflow", {"request-tab-18446744073709551616", "request-tab-2"}, 3},
        {"no tabs", {}, 1},
    };
    for (auto const& c : cases) EXPECT_EQ(request_tab_counter(tabs_with(c.ids)), c.counter) << c.name;
}

// The local session's choice comes first, then the stored one, then the first workspace in the
// list. A name that is not in the list counts as no choice.
TEST(startup_build, WorkspaceChoice) {
    std::vector<storage::WorkspaceSummary> const list = {{"a", "A"}, {"b", "B"}};
    struct Case {
        char const* name;
        std::optional<std::string> local, stored, chosen;
    } const cases[] = {
        {"the local session's", "b", "a", "b"},
        {"the local one is gone, the stored one wins", "gone", "b", "b"},
        {"both gone: the first", "gone", "gone too", "a"},
        {"nothing named", std::nullopt, std::nullopt, "a"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(choose_active_workspace(list, c.local, c.stored), c.chosen) << c.name;
    // With no workspaces there is nothing to fall back on, so even two matching names give no
    // result.
    EXPECT_EQ(choose_active_workspace({}, "a", "a"), std::nullopt);
}

// Members are destroyed in reverse order: the app handle first, then the writer, and the TestApp
// last. Keep app below ui, because the handle is read through the application that ui holds.
struct Built {
    platform::ui::TestApp ui;
    CountingWriter writer;
    platform::ui::Entity<VelmorApp> app;
    VelmorApp const& get() { return app.read(*ui.app); }
};

std::unique_ptr<Built> build(StartupState state, fs::path const& root) {
    auto b = std::make_unique<Built>();
    b->app = make_app(b->ui, std::move(state), environment(root, *b->writer.writer));
    return b;
}

TEST(startup_build, TabsOnAFreshStart) {
    TempDir root;
    StartupState state;
    state.profile.onboarding_done = true;
    auto b = build(state, root.path());
    auto const& app = b->get();
    // Finished onboarding is what brings the first tab. It takes number 1, which leaves the
    // counter at 2 for the next one.
    ASSERT_EQ(app.tabs.tabs.size(), 1u);
    EXPECT_EQ(app.tabs.tabs[0].id, "request-tab-1");
    EXPECT_EQ(app.tabs.active_id, "request-tab-1");
    EXPECT_EQ(app.tabs.counter, 2u);
    auto const& r = app.tabs.tabs[0].request;
    EXPECT_EQ(r.method, "GET");
    EXPECT_TRUE(r.url.starts_with("https://api.example.com/")) << r.url;
    ASSERT_EQ(r.headers.size(), 2u);
    EXPECT_EQ(r.headers[0].key, "Authorization");
    // Only the length of the token is checked: 7 characters for "Bearer " and 25 after it, 32 in
    // all.
    EXPECT_EQ(r.headers[0].value.size(), std::string("Bearer ").size() + 25);
    EXPECT_EQ(r.headers[1].value, "application/json");
    EXPECT_EQ(app.focus.focused_field, model::InputField(model::InputFieldTag::Url));

    // Onboarding not done: no tab at all.
    auto fresh = build(StartupState{}, root.path());
    EXPECT_TRUE(fresh->get().tabs.tabs.empty());
    EXPECT_FALSE(fresh->get().tabs.active_id);
}

TEST(startup_build, ActiveTabFallsBackToTheFirst) {
    TempDir root;
    StartupState state;
    state.profile.tabs = tabs_with({"request-tab-4", "request-tab-9"});
    state.profile.active_request_tab_id = "request-tab-77";
    auto b = build(state, root.path());
    // Tab 77 is not among the stored tabs, so the first tab becomes active, not the one with the
    // highest number. The lost id has no say in the counter either: 9 is the largest stored
    // number, which gives 10.
    EXPECT_EQ(b->get().tabs.active_id, "request-tab-4");
    EXPECT_EQ(b->get().tabs.counter, 10u);
}

TEST(startup_build, DefaultWorkspaceAndLayout) {
    TempDir root;
    auto b = build(StartupState{}, root.path());
    auto const& app = b->get();
    // A state without workspaces still ends with one, made during construction and set active, so
    // the rest of the app has a workspace to work in.
    ASSERT_EQ(app.profile.workspaces.size(), 1u);
    EXPECT_EQ(app.profile.workspaces[0].id, "workspace-1700000000123");
    EXPECT_EQ(app.profile.workspaces[0].name, "Default");
    EXPECT_EQ(app.profile.active_workspace, "workspace-1700000000123");
    EXPECT_EQ(app.layout.sidebar_width, 240);
    EXPECT_EQ(app.layout.code_panel_width, 420);
    EXPECT_EQ(app.layout.env_panel_width, 420);
    EXPECT_EQ(app.layout.sync_panel_width, 420);
    EXPECT_FLOAT_EQ(app.layout.response_split, 0.45f);
    EXPECT_EQ(app.layout.sidebar_view, domain::persistence::SidebarView::history);
    EXPECT_EQ(app.layout.env_panel_tab, domain::persistence::EnvPanelTab::collection);
    EXPECT_EQ(app.status.text, "Velmor v1.0");
    EXPECT_FALSE(app.status.is_error);
}

// A stored view wins, except that the project view also needs a project id; without one it falls
// back to history. With no view stored, the id alone decides between project and history.
TEST(startup_build, SidebarView) {
    using V = domain::persistence::SidebarView;
    struct Case {
        char const* name;
        std::optional<V> stored;
        std::optional<std::string> project;
        V view;
    } const cases[] = {
        {"stored collections", V::collections, std::nullopt, V::collections},
        {"none stored, a project named", std::nullopt, "p", V::project},
        {"none stored, no project", std::nullopt, std::nullopt, V::history},
        {"project stored without a project", V::project, std::nullopt, V::history},
        {"project stored with a project", V::project, "p", V::project},
    };
    for (auto const& c : cases) {
        storage::ProfileSnapshot s;
        s.sidebar_view = c.stored;
        s.project_collection_id = c.project;
        EXPECT_EQ(layout_from_snapshot(s).sidebar_view, c.view) << c.name;
    }
}

TEST(startup_build, LoadMessageIsTheFirstStatus) {
    TempDir root;
    StartupState state;
    state.load_message = "Velmor could not load /x: broken";
    auto b = build(state, root.path());
    // The load message takes the place of the version text that a start without one shows.
    EXPECT_EQ(b->get().status.text, "Velmor could not load /x: broken");
}

// Builds one workspace's entry by joining text, so the recovery key must hold no characters that
// JSON would escape. The result has to begin with its opening brace: the unknown-members case
// below cuts off that one character to slip another member in front.
std::string stored_key(std::string const& recovery, domain::sync::KeyFile const& file) {
    return R"({"recovery_key": ")" + recovery + R"(", "keyfile": )" +
           platform::records::write_json_compact(file) + "}";
}

TEST(startup_build, StoredEnvironmentKeys) {
    auto const good = sync_testing::key_of(1), other = sync_testing::key_of(2);
    auto const file = sync_testing::key_file_for(good);
    auto const valid = stored_key(sync_testing::recovery_key_text(good), file);
    // Well formed but unable to open anything: the recovery key belongs to one key and the key
    // file to another.
    auto const wrong = stored_key(sync_testing::recovery_key_text(other), file);
    struct Case {
        char const* name;
        std::string text;
        std::vector<std::string> unlocked;
    } const cases[] = {
        {"one valid and one wrong key", R"({"w1": )" + valid + R"(, "w2": )" + wrong + "}", {"w1"}},
        {"a recovery key that does not decode", R"({"w1": )" + stored_key("VR-nope", file) + "}", {}},
        {"a member without keyfile", R"({"w1": )" + valid + R"(, "w2": {"recovery_key": "x"}})", {}},
        {"a repeated workspace", R"({"w1": )" + valid + R"(, "w1": )" + valid + "}", {}},
        {"text after the object", R"({"w1": )" + valid + "} x", {}},
        {"not JSON", "keys", {}},
        {"unknown members are passed over", R"({"w1": {"note": 1, )" + valid.substr(1) + "}", {"w1"}},
    };
    // Two kinds of failure differ in reach. A recovery key that does not fit its key file costs
    // only its own workspace, so w1 still unlocks beside a wrong w2. A fault in the shape of the
    // text, such as a missing keyfile, a repeated workspace or text after the object, costs the
    // whole store, and the valid w1 is lost with it.
    for (auto const& c : cases) {
        auto keys = restore_env_keys(c.text);
        std::vector<std::string> names;
        for (auto const& [name, key] : keys) names.push_back(name);
        EXPECT_EQ(names, c.unlocked) << c.name;
    }
    // Read from the data root at construction.
    TempDir root;
    put_file(env_keys_path(root.path()), R"({"w1": )" + valid + "}");
    auto b = build(StartupState{}, root.path());
    ASSERT_EQ(b->get().sync.env_keys.size(), 1u);
    EXPECT_EQ(b->get().sync.env_keys.at("w1").key, good);
}

// A file is moved away only if it holds something and still gives no key. An empty file or an
// empty object has nothing to keep, so it stays where it is.
TEST(startup_build, AKeyStoreThatGivesNoKeyIsSetAsideAndNamed) {
    struct Case {
        char const* name;
        std::string text;
        bool set_aside;
    } const cases[] = {
        {"not JSON", "keys", true},
        {"truncated", R"({"w1": {"recovery_key": "VR-)", true},
        {"no key opens",
         R"({"w1": )" + stored_key("VR-nope", sync_testing::key_file_for(sync_testing::key_of(1))) + "}",
         true},
        {"an empty object", "{ }\n", false},
        {"an empty file", "", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        auto const file = env_keys_path(root.path());
        put_file(file, c.text);
        auto b = build(StartupState{}, root.path());
        auto aside = file;
        // Appended to the full file name, so the original extension stays in front of the new
        // ending.
        aside += ".unreadable";
        auto const& status = b->get().status;
        if (c.set_aside) {
            EXPECT_FALSE(fs::exists(file));
            std::ifstream in(aside);
            std::stringstream kept;
            // If the moved file were missing, this would stay empty and the comparison below would
            // fail, since each case that is set aside has some text.
            kept << in.rdbuf();
            EXPECT_EQ(kept.str(), c.text);
            EXPECT_TRUE(status.is_error);
            // The message has to name both places: where the file was, and where its content is
            // now.
            EXPECT_NE(status.text.find(file.string()), std::string::npos) << status.text;
            EXPECT_NE(status.text.find("kept as " + aside.string()), std::string::npos) << status.text;
        } else {
            EXPECT_TRUE(fs::exists(file));
            EXPECT_FALSE(fs::exists(aside));
        }
    }
}

TEST(startup_build, KeymapErrorsReachTheStatusLine) {
    TempDir root;
    put_file(storage::root::keymap_file(root.path()),
             R"([{"bindings": {"ctrl-1": "velmor::NoSuch", "ctrl-2": "velmor::Nope", "ctrl-3": "x::Y"}}])");
    auto b = build(StartupState{}, root.path());
    auto const& status = b->get().status.text;
    EXPECT_TRUE(status.starts_with("Keymap: ")) << status;
    // Three bindings are wrong but the status line shows one error, so the other two appear only
    // as a count.
    EXPECT_TRUE(status.ends_with(" (and 2 more)")) << status;
    // The built-in bindings still work.
    EXPECT_FALSE(b->get().shortcut_label(keymap::KeymapCommand::SendRequest).empty());
}

TEST(startup_build, WithoutAKeymapFileAPresetWritesIt) {
    TempDir root;
    // Uses a real writer in place of the counting one in build(), because the test reads the
    // keymap file from disk. It is declared before the app and so outlives it.
    auto writer = real_writer();
    StartupState state;
    state.profile.keymap_preset = keymap::KeymapPreset::Bruno;
    platform::ui::TestApp ui;
    auto app = make_app(ui, std::move(state), environment(root.path(), *writer));
    // Writes are queued, so the file can be relied on only after the flush.
    writer->flush();
    auto const text = storage::testing::file_text(storage::root::keymap_file(root.path()));
    EXPECT_TRUE(text.starts_with("// Velmor keymap.")) << text;
    // Bound for the Bruno preset: ctrl-enter sends.
    auto const label = app.read(*ui.app).shortcut_label(keymap::KeymapCommand::SendRequest);
    EXPECT_NE(label.find("Enter"), std::string::npos) << label;
}

}  // namespace
}  // namespace app::startup
