#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "app/cookies/jar_file.h"
#include "app/git_sync/sync_remote.h"
#include "app/startup/loader.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/tree_read/overlay_files.h"
#include "startup_support.h"

namespace app::startup {
namespace {

using namespace testing;

TEST(startup_loader, LayoutValuesAreRaisedRoundedAndClamped) {
    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        char const* name;
        std::optional<float> in, out;
        std::optional<float> storage::ProfileSnapshot::*field;
    } const cases[] = {
        {"narrow sidebar", 100.0f, 240.0f, &storage::ProfileSnapshot::sidebar_width},
        {"half rounds away from zero", 260.5f, 261.0f, &storage::ProfileSnapshot::sidebar_width},
        {"absent stays absent", std::nullopt, std::nullopt, &storage::ProfileSnapshot::sidebar_width},
        {"code panel", 300.0f, 320.0f, &storage::ProfileSnapshot::code_panel_width},
        {"environment panel", 100.4f, 280.0f, &storage::ProfileSnapshot::env_panel_width},
        {"sync panel", 500.49f, 500.0f, &storage::ProfileSnapshot::sync_panel_width},
        {"an endless width is capped", inf, std::numeric_limits<float>::max(),
         &storage::ProfileSnapshot::sync_panel_width},
        {"split above one", 1.7f, 1.0f, &storage::ProfileSnapshot::response_split_fraction},
        {"split below zero", -0.2f, 0.0f, &storage::ProfileSnapshot::response_split_fraction},
        {"split kept", 0.3f, 0.3f, &storage::ProfileSnapshot::response_split_fraction},
        {"split not a number", nan, std::nullopt, &storage::ProfileSnapshot::response_split_fraction},
        {"split endless", inf, std::nullopt, &storage::ProfileSnapshot::response_split_fraction},
    };
    for (auto const& c : cases) {
        storage::ProfileSnapshot s;
        s.*c.field = c.in;
        clamp_layout_values(s);
        EXPECT_EQ(s.*c.field, c.out) << c.name;
    }
}

theme::ThemeRegistry registry_of(std::vector<std::string> names) {
    theme::ThemeRegistry r;
    for (auto& n : names) {
        auto t = theme::Theme::builtin_light();
        t.name = std::move(n);
        r.themes.push_back(std::move(t));
    }
    return r;
}

TEST(startup_loader, ThemeChoice) {
    struct Case {
        char const* name;
        std::vector<std::string> themes;
        std::optional<std::string> stored;
        std::size_t active;
        std::optional<std::string> stored_after;
    } const cases[] = {
        {"a stored theme that exists", {"Ayu Dark", "One Dark"}, "Ayu Dark", 0, "Ayu Dark"},
        {"a stored theme that is gone", {"Ayu Dark", "One Dark"}, "Gone", 1, "One Dark"},
        {"nothing stored, One Dark listed", {"Ayu Dark", "One Dark"}, std::nullopt, 1, std::nullopt},
        {"nothing stored, no One Dark", {"Ayu Dark", "Ayu Light"}, std::nullopt, 0, "Ayu Dark"},
        {"neither the stored one nor One Dark", {"Ayu Dark", "Ayu Light"}, "Gone", 0, "Ayu Dark"},
        {"an empty list", {}, "Gone", 0, "One Dark"},
        {"an empty list, nothing stored", {}, std::nullopt, 0, std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = registry_of(c.themes);
        auto stored = c.stored;
        choose_theme(r, stored);
        EXPECT_EQ(r.active, c.active);
        EXPECT_EQ(stored, c.stored_after);
    }
}

TEST(startup_loader, WithoutALocalSessionTheLoaderReadsTheCollections) {
    TempDir root;
    put_profile(root.path(), false);
    put_profile_collection(root.path(), "w1", "c", "c1", 1);
    auto state = load_state(root.path());
    EXPECT_FALSE(state.collections_loading);
    EXPECT_FALSE(state.local_active_workspace);
    ASSERT_EQ(state.profile.collections->size(), 1u);
    EXPECT_EQ(state.profile.collections->front().id, "c1");
    EXPECT_FALSE(state.load_message);
    // The themes are there with the default active.
    EXPECT_EQ(state.themes.active_name(), "One Dark");
}

TEST(startup_loader, WithALocalSessionTheCollectionsLoadLater) {
    TempDir root;
    put_profile(root.path(), true);
    put_profile_collection(root.path(), "w1", "c", "c1", 1);
    auto state = load_state(root.path());
    EXPECT_TRUE(state.collections_loading);
    EXPECT_EQ(state.local_active_workspace, "w1");
    EXPECT_TRUE(state.profile.collections->empty());
}

// The loader's own thread gives what the loader gives, and with a local
// session the collection loads it started read what the later loads read.
TEST(startup_loader, TheLoaderThreadAndItsCollectionLoadsGiveWhatTheLoadsGive) {
    for (bool const local_session : {false, true}) {
        TempDir root;
        put_profile(root.path(), local_session);
        put_profile_collection(root.path(), "w1", "c", "c1", 1);
        put_profile_collection(root.path(), "w1", "d", "c2", 0);
        LoaderOptions o;
        o.data_root = root.path();
        auto loader = LoaderThread::start(o);
        auto state = loader->take();
        auto const direct = load_state(root.path());
        EXPECT_EQ(state.collections_loading, direct.collections_loading);
        EXPECT_EQ(state.local_active_workspace, direct.local_active_workspace);
        EXPECT_EQ(state.profile.collections->size(), direct.profile.collections->size());
        auto prefetch = loader->take_prefetch();
        if (!local_session) {
            EXPECT_FALSE(prefetch);
            continue;
        }
        ASSERT_TRUE(prefetch);
        EXPECT_EQ(prefetch->workspace(), "w1");
        auto ids = [](CollectionLoad const& load) {
            std::vector<std::string> out;
            for (auto const& c : load.collections) out.push_back(c.id);
            return out;
        };
        auto const headers = prefetch->take_headers();
        auto const full = prefetch->take_full();
        ASSERT_TRUE(headers && full);
        EXPECT_EQ(ids(*headers), ids(load_collection_headers(root.path(), "w1")));
        EXPECT_EQ(ids(*full), ids(load_collections(root.path(), "w1")));
        EXPECT_EQ(ids(*full), (std::vector<std::string>{"c2", "c1"}));
        EXPECT_EQ(full->collections.back().name, load_collections(root.path(), "w1").collections.back().name);
    }
}

// A start reads each overlay file once: the profile's load, the session's
// tabs and the collection loads the loader starts share that read, and get
// what each would have read itself, a damaged file included (it is set
// aside and reported once).
TEST(startup_loader, TheStartReadsEachOverlayFileOnce) {
    struct Case {
        char const* name;
        char const* request_secrets;
        std::size_t reads;  // three, and the session's and the full load's look at a file set aside
    } const cases[] = {{"sound files", R"({"values": {"session/w1/tab/t1.auth.token": "tok1"}})", 3},
                       {"a damaged request secrets file", "{not json", 5}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        put_profile(root.path(), true);
        put_profile_collection(root.path(), "w1", "c", "c1", 1);
        put_file(storage::root::session_file_path(root.path(), "w1"),
                 R"({"kind": "velmor-session", "schema_version": 1, "tabs": [)"
                 R"({"id": "t1", "request": {"request": {"url": "https://x/t1"}}}]})");
        put_file(storage::root::request_secrets_file(root.path()), c.request_secrets);
        LoaderOptions o;
        o.data_root = root.path();
        auto const before = storage::tree_read::overlay_reads_so_far();
        auto loader = LoaderThread::start(o);
        auto state = loader->take();
        auto prefetch = loader->take_prefetch();
        ASSERT_TRUE(prefetch);
        auto const headers = prefetch->take_headers();
        auto const full = prefetch->take_full();
        EXPECT_EQ(storage::tree_read::overlay_reads_so_far() - before, c.reads);
        ASSERT_TRUE(headers && full);
        ASSERT_EQ(state.profile.tabs.size(), 1u);
        bool const sound = c.reads == 3;
        EXPECT_EQ(state.profile.tabs[0].request.auth.token, sound ? "tok1" : "");
        EXPECT_EQ(state.load_message.has_value(), !sound);
        EXPECT_TRUE(headers->errors.empty());
        EXPECT_TRUE(full->errors.empty());
        // Read again now, with the damaged file set aside, as the loads did.
        auto const again = load_state(root.path());
        EXPECT_EQ(state.profile.tabs, again.profile.tabs);
        EXPECT_FALSE(again.load_message);
        EXPECT_EQ(full->collections.size(), load_collections(root.path(), "w1").collections.size());
    }
}

// The loader's own thread also does the start's other work, once its state
// is handed over; the state taken is the loader's all the same.
TEST(startup_loader, TheLoaderThreadAlsoDoesTheOtherWorkItIsGiven) {
    TempDir root;
    put_profile(root.path(), false);
    put_profile_collection(root.path(), "w1", "c", "c1", 1);
    LoaderOptions o;
    o.data_root = root.path();
    std::atomic<int> runs{0};
    std::thread::id worker;
    o.meanwhile = [&] {
        worker = std::this_thread::get_id();
        ++runs;
    };
    auto loader = LoaderThread::start(o);
    auto const state = loader->take();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(state.profile.collections->size(), load_state(root.path()).profile.collections->size());
}

TEST(startup_loader, DamagedDocumentsBecomeTheLoadMessage) {
    TempDir root;
    put_profile(root.path(), false);
    put_file(storage::root::settings_file(root.path()), "{ not json");
    put_file(storage::root::ui_file(root.path()), "[]");
    auto state = load_state(root.path());
    ASSERT_TRUE(state.load_message);
    EXPECT_TRUE(state.load_message->starts_with("Velmor could not load ")) << *state.load_message;
    EXPECT_NE(state.load_message->find("settings.json"), std::string::npos);
    EXPECT_NE(state.load_message->find("; "), std::string::npos);
    // The rest of the start goes on with defaults.
    EXPECT_EQ(state.profile.workspaces.size(), 1u);
}

TEST(startup_loader, DamagedSideFilesOfSecretsAreKeptAsideAndNamedInTheLoadMessage) {
    TempDir root;
    put_profile(root.path(), false);
    auto const jar = cookies::cookie_jar_path(root.path());
    auto const remote = git_sync::sync_remote_path(root.path());
    // Each cut short inside the one string that holds its secret.
    std::string const jar_bytes = R"({"cookies": [{"name": "sid", "value": "COOKIE-SECRET)";
    std::string const remote_bytes = R"({"url": "https://me:REMOTE-SECRET@example.com/p.git)";
    put_file(jar, jar_bytes);
    put_file(remote, remote_bytes);

    auto state = load_state(root.path());
    EXPECT_TRUE(state.cookie_jar.cookies.empty());
    EXPECT_FALSE(state.sync_remote);
    ASSERT_TRUE(state.load_message);
    auto const& message = *state.load_message;
    for (auto const& file : {jar, remote}) {
        auto aside = file;
        aside += ".unreadable";
        EXPECT_NE(message.find(file.string() + ": "), std::string::npos) << message;
        EXPECT_NE(message.find("kept as " + aside.string()), std::string::npos) << message;
    }
    EXPECT_EQ(message.find("COOKIE-SECRET"), std::string::npos) << message;
    EXPECT_EQ(message.find("REMOTE-SECRET"), std::string::npos) << message;

    // The next saves write fresh files beside the kept copies.
    cookies::save_cookie_jar({}, jar);
    git_sync::save_sync_remote(root.path(), std::nullopt);
    storage::coordinator::flush_storage();
    EXPECT_EQ(storage::testing::file_text(jar.string() + ".unreadable"), jar_bytes);
    EXPECT_EQ(storage::testing::file_text(remote.string() + ".unreadable"), remote_bytes);
    EXPECT_EQ(storage::testing::file_text(remote), "null\n");
    // "null" is no remote, not damage.
    EXPECT_FALSE(load_state(root.path()).load_message);
}

// The start reads the cookie jar at its own clock: what expired before it
// is gone, live and session cookies stay in file order, keys left out take
// their defaults; a jar that does not read starts empty and is named. The
// application starts with the jar read.
TEST(startup_loader, TheStartReadsTheCookieJarAtItsClock) {
    using domain::cookies::Cookie;
    constexpr std::uint64_t kLongAgo = 1'000;                // in 1970
    constexpr std::uint64_t kFarAhead = 32'503'680'000'000;  // in 3000
    Cookie const expired{"old", "1", "example.com", "/", true, false, false, "", kLongAgo, 5};
    Cookie const live{"sid", "2", "example.com", "/app", false, true, true, "Lax", kFarAhead, 6};
    Cookie const session{"tmp", "3", "api.example.com", "/", true, false, false, "", std::nullopt, 7};
    auto jar_text = [](std::vector<Cookie> const& cookies) {
        return cookies::serialize_cookie_jar(cookies).value();
    };
    struct Case {
        char const* name;
        std::optional<std::string> file;
        std::vector<Cookie> jar;
        bool named;
    } const cases[] = {
        {"no file", std::nullopt, {}, false},
        {"an expired cookie between live ones", jar_text({live, expired, session}), {live, session}, false},
        {"expired only", jar_text({expired, expired}), {}, false},
        {"live only, in file order", jar_text({session, live}), {session, live}, false},
        {"keys left out",
         R"({"cookies":[{"name":"a","value":"1","domain":"d","path":"/"}]})",
         {Cookie{"a", "1", "d", "/", false, false, false, "", std::nullopt, 0}},
         false},
        {"a second cookie without its path",
         R"({"cookies":[{"name":"a","value":"1","domain":"d","path":"/"},{"name":"b","value":"1","domain":"d"}]})",
         {},
         true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        put_profile(root.path(), false);
        auto const jar = cookies::cookie_jar_path(root.path());
        if (c.file) put_file(jar, *c.file);
        auto state = load_state(root.path());
        EXPECT_EQ(state.cookie_jar.cookies, c.jar);
        bool const named = state.load_message && state.load_message->find(jar.string()) != std::string::npos;
        EXPECT_EQ(named, c.named) << state.load_message.value_or("");
        // The application starts with that jar.
        platform::ui::TestApp ui;
        CountingWriter writer;
        auto app = make_app(ui, std::move(state), environment(root.path(), *writer.writer));
        EXPECT_EQ(app.read(*ui.app).profile.cookie_jar.cookies, c.jar);
    }
}

TEST(startup_loader, ASideFileThreadThatFailsIsDoneAgainByTheLoader) {
    TempDir root, trace;
    put_profile(root.path(), false);
    auto const trace_file = trace.path() / "trace.txt";
    ::setenv("VELMOR_STARTUP_TRACE", trace_file.c_str(), 1);
    std::atomic<int> calls{0};
    LoaderOptions o;
    o.data_root = root.path();
    o.side_files = [&](LoaderOptions const& opts) {
        if (calls++ == 0) throw std::runtime_error("side files failed");
        return LoaderOptions::read_side_files_of(opts);
    };
    auto state = run_startup_loader(o);
    ::unsetenv("VELMOR_STARTUP_TRACE");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(state.themes.themes.size(), 11u);
    auto const text = storage::testing::file_text(trace_file);
    EXPECT_EQ(text.find("side files ready"), std::string::npos) << text;
    EXPECT_NE(text.find("storage sanitized"), std::string::npos) << text;
    EXPECT_LT(text.find("storage sanitized"), text.find("themes ready"));
}

}  // namespace
}  // namespace app::startup
