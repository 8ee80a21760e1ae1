#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string_view>
#include <vector>

#include "support/window_required.h"
#include "update_helper/close_copies.h"
#include "update_helper/helper_args.h"
#include "update_helper/helper_log.h"
#include "update_helper/run_helper.h"
#include "update_helper/temp_tree.h"

extern char** environ;

namespace update_helper {
namespace {

namespace fs = std::filesystem;

TEST(update_helper_args, FirstArgumentOnly) {
    struct Case {
        std::vector<std::string> args;
        bool launch;
        std::vector<std::string> passed;
    };
    Case const cases[] = {
        {{}, true, {}},
        {{"--launch", "false", "a", "b"}, false, {"a", "b"}},
        {{"--launch", "FALSE", "a"}, true, {"a"}},
        {{"--launch", "true"}, true, {}},
        {{"--launch"}, true, {}},
        {{"--launch=false", "x"}, false, {"x"}},
        {{"--launch=0"}, true, {}},
        {{"--launch=FALSE"}, true, {}},
        {{"--launch="}, true, {}},
        {{"--launched", "false"}, true, {"--launched", "false"}},
        {{"a", "--launch", "false"}, true, {"a", "--launch", "false"}},
        {{"--launch=\xff"}, true, {"--launch=\xff"}},
        {{"\xc3\x28", "x"}, true, {"\xc3\x28", "x"}},
    };
    for (auto const& c : cases) {
        auto parsed = parse_helper_args(c.args);
        std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(parsed.launch, c.launch) << shown;
        EXPECT_EQ(parsed.pass_through, c.passed) << shown;
    }
}

TEST(update_helper_log, OneStampedLinePerCall) {
    TempTree t;
    auto log = t.path / "velmor-update-helper.log";
    append_helper_log(log, "first");
    append_helper_log(log, "second line");
    std::ifstream in(log);
    std::string all(std::istreambuf_iterator<char>(in), {});
    EXPECT_TRUE(std::regex_match(all, std::regex(R"(\[\d+\] first\n\[\d+\] second line\n)"))) << all;
    append_helper_log(t.path / "missing" / "x.log", "ignored");  // never fails
}

TEST(update_helper_errors, BoxTextIsCutAtACharacterBoundary) {
    EXPECT_EQ(error_box_text("short"), "Error: short");
    auto cut = error_box_text(std::string(700, 'x'));
    EXPECT_EQ(cut, "Error: " + std::string(593, 'x') + "...\n");
    // "é" is two bytes; the 600th byte falls inside one, which is dropped whole.
    std::string accents;
    for (int i = 0; i < 400; ++i) accents += "\xc3\xa9";
    auto text = error_box_text("ab" + accents);
    EXPECT_EQ(text.size(), 599u + 4u);
    EXPECT_TRUE(text.ends_with("\xc3\xa9...\n"));
}

TEST(update_helper_errors, FoldersThatCannotHoldAnInstall) {
    std::string shown;
    auto capture = [&](std::string const& t) { shown = t; };
    run_update_helper({fs::path("velmor-update-helper"), {}, capture});
    EXPECT_EQ(shown, "Error: the update helper has no parent directory");
    run_update_helper({fs::path("/velmor-update-helper"), {}, capture});
    EXPECT_EQ(shown, "Error: the update helper is not inside Velmor's install folder");
}

// A copy of sleep(1) under the installed name, so it looks like a running Velmor.
pid_t start_copy(fs::path const& program) {
    std::string p = program.string(), seconds = "30";
    char* argv[] = {p.data(), seconds.data(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, p.c_str(), nullptr, nullptr, argv, environ), 0);
    return pid;
}

// Polls until `done` holds; the limit only keeps a failure from hanging.
bool eventually(std::function<bool()> const& done) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        usleep(10'000);
    }
    return true;
}

TEST(update_helper_close, RunningCopiesAreAskedToEnd) {
    TempTree t;
    auto velmor = t.path / "velmor";
    auto other = t.path / "other";
    fs::copy_file("/bin/sleep", velmor);
    fs::copy_file("/bin/sleep", other);
    pid_t copy = start_copy(velmor);
    pid_t unrelated = start_copy(other);
    // Let exec finish so /proc shows the new executable.
    ASSERT_TRUE(eventually([&] {
        std::error_code ec;
        return fs::read_symlink("/proc/" + std::to_string(copy) + "/exe", ec) == velmor;
    })) << "the copy never ran";
    CloseOptions options;
    // Only a copy that never ends waits this out.
    options.wait = std::chrono::seconds(30);
    EXPECT_EQ(close_running_copies(velmor, options), std::nullopt);
    int status = 0;
    ASSERT_EQ(waitpid(copy, &status, 0), copy);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(waitpid(unrelated, &status, WNOHANG), 0) << "another program keeps running";
    kill(unrelated, SIGKILL);
    waitpid(unrelated, &status, 0);

    // The process that started the helper is spared.
    pid_t starter = start_copy(velmor);
    EXPECT_TRUE(eventually([&] {
        std::error_code ec;
        return fs::read_symlink("/proc/" + std::to_string(starter) + "/exe", ec) == velmor;
    }));
    options.spare = starter;
    EXPECT_EQ(close_running_copies(velmor, options), std::nullopt);
    EXPECT_EQ(waitpid(starter, &status, WNOHANG), 0);
    kill(starter, SIGKILL);
    waitpid(starter, &status, 0);
}

bool has_display() { return std::getenv("DISPLAY") && *std::getenv("DISPLAY"); }

fs::path helper_program() {
    // Beside the test programs' folder in the same build tree.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "velmor-update-helper";
}

// The real program on an install tree, as the application starts it.
TEST(update_helper_run, SwapsAndStartsVelmorAgain) {
    if (!has_display()) VELMOR_NO_WINDOW("needs a display for the progress window");
    TempTree t;
    fs::create_directories(t.path / "tools");
    fs::copy_file(helper_program(), t.path / "tools" / "velmor-update-helper");
    std::ofstream(t.path / "velmor") << "#!/bin/sh\necho old\n";
    fs::create_directories(t.path / "install");
    auto marker = t.path / "launched";
    std::ofstream(t.path / "install" / "velmor") << "#!/bin/sh\necho \"$@\" > '" << marker.string() << "'\n";
    fs::permissions(t.path / "install" / "velmor", fs::perms::owner_all, fs::perm_options::add);
    fs::create_directories(t.path / "updates");
    std::ofstream(t.path / "updates" / "versions.txt") << "1";

    std::string program = (t.path / "tools" / "velmor-update-helper").string();
    std::string a1 = "--from-update", a2 = "two words";
    char* argv[] = {program.data(), a1.data(), a2.data(), nullptr};
    // Under the sanitizers the window system's own allocations would count as leaks.
    std::vector<std::string> env_copy;
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("ASAN_OPTIONS=")) env_copy.emplace_back(*e);
    env_copy.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (auto& e : env_copy) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The new program runs after the helper has ended; its line is whole
    // once it ends in a line feed.
    std::string launched;
    EXPECT_TRUE(eventually([&] {
        std::ifstream in(marker);
        launched.assign(std::istreambuf_iterator<char>(in), {});
        return launched.ends_with('\n');
    })) << "the new program was not started";
    EXPECT_EQ(launched, "--from-update two words\n");
    for (auto const* gone : {"old", "install", "updates"}) EXPECT_FALSE(fs::exists(t.path / gone)) << gone;
    std::ifstream log(t.path / "tools" / "velmor-update-helper.log");
    std::string all(std::istreambuf_iterator<char>(log), {});
    EXPECT_NE(all.find("] ======= Starting Velmor update =======\n"), std::string::npos) << all;
    EXPECT_NE(all.find("] Update completed successfully\n"), std::string::npos) << all;
}

TEST(update_helper_run, AFailedSwapEndsInTheErrorBox) {
    if (!has_display()) VELMOR_NO_WINDOW("needs a display for the progress window");
    TempTree t;
    fs::create_directories(t.path / "tools");
    std::ofstream(t.path / "velmor") << "old";
    std::string shown;
    run_update_helper({t.path / "tools" / "velmor-update-helper",
                       {"--launch", "false"},
                       [&](std::string const& text) { shown = text; }});
    EXPECT_TRUE(
        shown.starts_with("Error: Update failed, rolled back: No such file or directory (os error 2)"))
        << shown;
    std::ifstream in(t.path / "velmor");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    std::ifstream log(t.path / "tools" / "velmor-update-helper.log");
    std::string all(std::istreambuf_iterator<char>(log), {});
    EXPECT_NE(all.find("] Update failed, rolled back: "), std::string::npos) << all;
}

}  // namespace
}  // namespace update_helper
