// The end of a program that made the application, while its last saves are
// still queued or under way.
#include <gtest/gtest.h>
#include <openssl/crypto.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/storage/write_support.h"
#include "app/velmor_app.h"
#include "startup_support.h"

namespace app::startup {
namespace {

using namespace testing;

constexpr char kVariable[] = "VELMOR_EXIT_TEST_FOLDER";

// The folder the parent made: a re-run of the test in the child finds it
// in the environment instead of making its own.
fs::path shared_folder(std::optional<TempDir>& made) {
    if (char const* given = std::getenv(kVariable)) return given;
    made.emplace();
    ::setenv(kVariable, made->path().c_str(), 1);
    return made->path();
}

domain::collection::RequestCollection collection(int requests, std::string const& mark) {
    domain::collection::RequestCollection c;
    c.id = "c1";
    c.name = "Exit";
    for (int i = 0; i < requests; ++i) {
        auto r = storage::write_testing::request_with_secrets("token-" + mark);
        r.url = "https://exit.example/" + std::to_string(i) + "?" + mark;
        c.items.emplace_back(
            storage::write_testing::saved("r" + std::to_string(i), "Request " + std::to_string(i), r, i));
    }
    return c;
}

// Built as a program builds it, on the process-wide writer: a first save
// written, then `saves` more posted one after the other, the last one's mark
// "last", and the process ends at once. The library the saves hash with is
// torn down at exit by a hook registered after the writer started, as it is
// in a program where nothing set it up before the first save.
[[noreturn]] void save_and_exit(fs::path const& root, int requests, int saves) {
    // A writer stuck in a torn-down library fails the case instead of
    // holding the exit.
    ::alarm(120);
    AppEnvironment env;
    env.data_root = root;
    VelmorApp app(env);
    app.profile.workspaces = {{"w1", "Work"}};
    app.profile.active_workspace = "w1";
    app.profile.collections_mut() = {collection(requests, "first")};
    app.save();
    storage::coordinator::flush_storage();
    std::atexit([] { OPENSSL_cleanup(); });
    for (int s = 1; s <= saves; ++s) {
        app.profile.collections_mut() = {collection(requests, s == saves ? "last" : std::to_string(s))};
        app.save();
    }
    std::exit(0);
}

// Exits right after the posts, with the writer idle, in a save or with a
// save queued behind the one under way: each time, the process ends with
// status 0 and the last save is on disk whole.
TEST(AppExit, TheLastSaveIsWrittenWholeBeforeTheProgramEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<TempDir> made;
    auto const folder = shared_folder(made);
    struct Case {
        char const* name;
        int requests;
        int saves;
    } const cases[] = {
        {"one small save", 3, 1},
        {"a save of many files", 400, 1},
        {"a save queued behind another", 400, 3},
    };
    for (auto const& c : cases) {
        for (int run = 0; run < 4; ++run) {
            auto const root = folder / (std::string(c.name) + " " + std::to_string(run));
            EXPECT_EXIT(save_and_exit(root, c.requests, c.saves), ::testing::ExitedWithCode(0), "")
                << c.name << ", run " << run;
            auto const files = storage::write_testing::tree_of(root);
            int requests = 0;
            for (auto const& [path, text] : files)
                if (path.ends_with(".yml") && path.find("/request-") != std::string::npos) {
                    ++requests;
                    EXPECT_NE(text.find("?last"), std::string::npos) << c.name << ": " << path;
                }
            EXPECT_EQ(requests, c.requests) << c.name << ", run " << run;
            auto const secrets = files.find("local/secrets/requests.json");
            ASSERT_NE(secrets, files.end()) << c.name;
            EXPECT_NE(secrets->second.find("token-last"), std::string::npos) << c.name;
            EXPECT_EQ(secrets->second.find("\"pending\""), std::string::npos) << c.name;
        }
    }
    ::unsetenv(kVariable);
}

}  // namespace
}  // namespace app::startup
