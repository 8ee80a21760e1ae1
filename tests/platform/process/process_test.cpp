/*
 * Starts real child processes, mostly short shell scripts made by sh(), and checks what run()
 * returns: both output streams, the exit code, whether a signal ended the child, or an error if it
 * could not start. spawn_detached() gives no output to the caller, so its child reports through a
 * file. The tests need the usual shell tools and a Linux /proc.
 */
#include "platform/process/process.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace platform::process {
namespace {

// After "-c" and the script, the shell takes the next argument as $0. The fixed "sh" fills that
// place, so the extra arguments begin at $1; without it the first of them would be missing from
// "$@".
Command sh(std::string script, std::vector<std::string> extra = {}) {
    Command c;
    c.program = "sh";
    c.args = {"-c", std::move(script), "sh"};
    c.args.insert(c.args.end(), extra.begin(), extra.end());
    c.env = environment_with({});
    return c;
}

TEST(Process, ArgumentsArriveWholeWithoutAShell) {
    std::vector<std::string> args{"two words", "it's", "\"q\"", "$HOME", "a;b|c", "", "*"};
    // The script puts brackets round each argument, so the empty one shows as [] and a split "two
    // words" would show as two pairs.
    auto out = run(sh("for a in \"$@\"; do printf '[%s]' \"$a\"; done", args));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->out, "[two words][it's][\"q\"][$HOME][a;b|c][][*]");
    EXPECT_EQ(out->exit_code, 0);
}

TEST(Process, EnvironmentIsExactlyTheOneGiven) {
    // The form ${VELMOR_B-unset} gives "unset" only if the variable does not exist; one passed on
    // with an empty value would print nothing.
    auto c = sh("printf '%s|%s' \"$VELMOR_A\" \"${VELMOR_B-unset}\"");
    c.env = {"VELMOR_A=given", "PATH=/usr/bin:/bin"};
    // Set in the parent but left out of c.env, so a child that inherited the parent's environment
    // would print "parent".
    setenv("VELMOR_B", "parent", 1);
    auto out = run(c);
    unsetenv("VELMOR_B");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->out, "given|unset");
}

TEST(Process, EnvironmentWithReplacesAndAdds) {
    // The old value has to be in place before environment_with() runs, or the test would show only
    // adding and not replacing.
    setenv("VELMOR_REPLACED", "old", 1);
    auto env = environment_with({{"VELMOR_REPLACED", "new"}, {"VELMOR_ADDED", "x"}});
    unsetenv("VELMOR_REPLACED");
    int replaced = 0;
    for (auto const& e : env) {
        EXPECT_NE(e, "VELMOR_REPLACED=old");
        if (e == "VELMOR_REPLACED=new") ++replaced;
    }
    // Exactly one entry may carry the name, since with duplicates the child's choice between them
    // would be uncertain.
    EXPECT_EQ(replaced, 1);
    EXPECT_NE(std::find(env.begin(), env.end(), "VELMOR_ADDED=x"), env.end());
}

TEST(Process, WorkingFolderExitCodeAndStreams) {
    auto c = sh("pwd; echo err >&2; exit 7");
    c.cwd = "/";
    auto out = run(c);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->out, "/\n");
    EXPECT_EQ(out->err, "err\n");
    EXPECT_EQ(out->exit_code, 7);
    EXPECT_FALSE(out->signaled);
}

TEST(Process, NoInputMeansEndOfInputAtOnce) {
    // No stdin_data is set. cat ends only at end of input, so an input left open would make this
    // run hang.
    auto out = run(sh("cat; echo done"));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->out, "done\n");
}

// Input and both outputs far beyond a pipe's buffer: a runner that wrote all
// input before reading would stall here.
TEST(Process, LargeInputAndOutputsDoNotDeadlock) {
    std::string input(4 * 1024 * 1024, 'x');
    for (std::size_t i = 0; i < input.size(); i += 100) input[i] = '\n';
    // tee copies its input to standard output and to standard error, so both pipes fill while
    // input is still being sent.
    auto c = sh("tee /dev/stderr");
    c.stdin_data = input;
    auto out = run(c);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->out, input);
    EXPECT_EQ(out->err, input);
}

TEST(Process, ChildThatIgnoresInputStillEnds) {
    auto c = sh("exit 3");
    // The child exits without reading this 1 MiB, so writing it can fail with a broken pipe. That
    // must neither end the caller through SIGPIPE nor hide the exit code.
    c.stdin_data = std::string(1 << 20, 'y');
    auto out = run(c);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->exit_code, 3);
}

TEST(Process, SignalIsReported) {
    auto out = run(sh("kill -TERM $$"));
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->signaled);
    // SIGTERM is 15, so the code is 143, as shells report it. The signaled flag tells this apart
    // from a child that itself exits with 143.
    EXPECT_EQ(out->exit_code, 128 + 15);
}

TEST(Process, StartFailuresCarryTheSystemText) {
    Command missing;
    missing.program = "velmor-no-such-program";
    missing.env = environment_with({});
    auto r = run(missing);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "No such file or directory");

    auto c = sh("true");
    // The program exists here and only the folder is missing, yet the text is the same, so the
    // message does not tell which of the two was absent.
    c.cwd = "/nonexistent/velmor";
    r = run(c);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "No such file or directory");
}

TEST(Process, DetachedChildRunsInItsOwnSessionWithStreamsClosed) {
    auto const dir =
        std::filesystem::temp_directory_path() / ("velmor-detached-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto const marker = dir / "marker";
    // The child writes its session id and where its streams lead, then ends.
    auto c =
        sh("s=$(ps -o sid= -p $$); a=$(readlink /proc/$$/fd/0); b=$(readlink /proc/$$/fd/1); "
           "e=$(readlink /proc/$$/fd/2); echo $s $a $b $e > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"",
           {marker.string()});
    ASSERT_TRUE(spawn_detached(c));
    // Waits at most 200 times 10 ms, about two seconds. The child renames a finished file to the
    // marker's name, so once the marker exists its content is complete.
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(marker);
    long sid = 0;
    in >> sid;
    EXPECT_NE(sid, static_cast<long>(::getsid(0)));
    std::string stream;
    for (int i = 0; i < 3; ++i) {
        in >> stream;
        // The three streams lead to /dev/null and are not closed descriptors. If the marker never
        // appeared, the name would stay empty and fail here.
        EXPECT_EQ(stream, "/dev/null");
    }
    std::filesystem::remove_all(dir);

    Command missing;
    missing.program = "velmor-no-such-program";
    missing.env = environment_with({});
    auto r = spawn_detached(missing);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "No such file or directory");
}

TEST(Process, NulBytesAreRefusedNotCut) {
    struct Case {
        char const* name;
        Command command;
    };
    // The length is given so that the NUL and the "b" are kept; the literal alone would end at
    // "a".
    auto with_nul = std::string("a\0b", 3);
    Case cases[] = {
        {"argument", sh("echo ran", {with_nul})},
        {"program", sh("echo ran")},
        {"folder", sh("echo ran")},
        {"environment", sh("echo ran")},
    };
    // These lines change the cases by index, so they must stay in step with the order of the table
    // above.
    cases[1].command.program = "sh" + with_nul;
    cases[2].command.cwd = "/" + with_nul;
    cases[3].command.env.push_back("VELMOR_X=" + with_nul);
    for (auto const& c : cases) {
        auto r = run(c.command);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().message, kNulInCommand) << c.name;
    }
}

TEST(Process, CurrentExecutableIsAbsolute) {
    auto exe = current_executable();
    ASSERT_TRUE(exe);
    EXPECT_TRUE(std::filesystem::path(*exe).is_absolute());
    // Ties the test to the name of its own executable; a renamed build target needs this text
    // changed too.
    EXPECT_TRUE(exe->ends_with("platform_process_test"));
}

}  // namespace
}  // namespace platform::process
