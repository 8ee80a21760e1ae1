/*
 * Checks how the velmor program acts as an askpass client, at three depths: picking the mode from
 * arguments and an environment value, running it in this process over pipes, and starting the
 * built program as a child. Where an answer is expected, a session from prepare_askpass listens on
 * the socket and a second thread takes the request from the channel and replies. That thread must
 * run before the client is called, because the client blocks until the reply, and it is joined
 * before the prompt it stored is read.
 */
#include "app/askpass_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "app/collection_git/askpass.h"
#include "platform/process/process.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using collection_git::AskpassRequest;

TEST(AskpassMode, ChosenFromEnvironmentThenArgument) {
    struct Case {
        char const* name;
        std::vector<std::string> args;
        char const* env;
        // Absent means the mode is not chosen at all. An empty path is different: it still chooses
        // the mode, which then fails when it connects.
        std::optional<std::string> socket;
        std::optional<std::string> prompt;  // absent: read from standard input
    };
    // The source of the path also decides the prompt. With the environment value the arguments are
    // the prompt, so "first" and "second" become 5 + 1 + 6 = 12 bytes, and the length is spelled
    // out because the NUL would end the literal early. With --askpass= the prompt stays absent.
    Case const cases[] = {
        {"normal start", {"velmor"}, nullptr, std::nullopt, std::nullopt},
        {"env, no arguments", {"velmor"}, "/s", "/s", ""},
        {"env joins with NUL", {"velmor", "first", "second"}, "/s", "/s", std::string("first\0second", 12)},
        {"env wins over argument", {"velmor", "--askpass=/x"}, "/s", "/s", "--askpass=/x"},
        {"empty env value counts", {"velmor", "p"}, "", "", "p"},
        {"argument", {"velmor", "a", "--askpass=/sock", "--askpass=/other"}, nullptr, "/sock", std::nullopt},
        {"empty argument path", {"velmor", "--askpass="}, nullptr, "", std::nullopt},
        {"only at the start", {"velmor", "x--askpass=/s"}, nullptr, std::nullopt, std::nullopt},
        {"non-text env is unset", {"velmor", "--askpass=/a"}, "\xFF", "/a", std::nullopt},
    };
    for (auto const& c : cases) {
        auto mode = askpass_mode(c.args, c.env);
        ASSERT_EQ(mode.has_value(), c.socket.has_value()) << c.name;
        if (!mode) continue;
        EXPECT_EQ(mode->socket_path, *c.socket) << c.name;
        EXPECT_EQ(mode->prompt, c.prompt) << c.name;
    }
}

struct Captured {
    int status = -1;
    std::string out, err;
};

// Runs the mode with `input` on standard input, capturing both outputs.
Captured run_mode(AskpassMode const& mode, std::string const& input) {
    int in[2], out[2], err[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    // All input is written before anyone reads it, so it must fit in the pipe's buffer. Closing
    // the write end afterwards gives the client the end of input it reads up to.
    EXPECT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(in[1]);
    Captured c;
    // Nothing drains the two output pipes during this call, so this suits only short output.
    c.status = run_askpass(mode, in[0], out[1], err[1]);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // Both write ends are closed by now; with one still open, its read loop would never see the
    // end of the data.
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) c.out.append(buf, static_cast<std::size_t>(n));
    while ((n = ::read(err[0], buf, sizeof buf)) > 0) c.err.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::close(err[0]);
    return c;
}

TEST(AskpassClient, FailuresAreOneLineAndStatusOne) {
    auto c = run_mode({"/nonexistent/velmor.sock", "p"}, "");
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.err, "velmor askpass: connecting to /nonexistent/velmor.sock: No such file or directory\n");
    c = run_mode({"", std::nullopt}, "prompt");
    EXPECT_EQ(c.status, 1);
    EXPECT_TRUE(c.err.starts_with("velmor askpass: connecting to : ")) << c.err;
    c = run_mode({std::string(200, 'p'), "x"}, "");
    EXPECT_EQ(c.err, "velmor askpass: connecting to " + std::string(200, 'p') +
                         ": path must be shorter than SUN_LEN\n");
    // The prompt is read and checked before connecting, so the error names the prompt and not the
    // socket /s.
    c = run_mode({"/s", std::nullopt}, "bad \xFF input");
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.err, "velmor askpass: reading prompt: stream did not contain valid UTF-8\n");
}

TEST(AskpassClient, PromptFromStandardInput) {
    auto [tx, rx] = platform::thread::make_channel<AskpassRequest>();
    auto session = collection_git::prepare_askpass(std::move(tx));
    ASSERT_TRUE(session);
    std::string seen;
    std::thread ui([&, rx = std::move(rx)]() mutable {
        auto req = rx.recv();
        ASSERT_TRUE(req);
        seen = req->prompt;
        (void)std::move(req->reply).send("answer");
    });
    auto c = run_mode({session->socket_path, std::nullopt}, "Passphrase for key: \n");
    ui.join();
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, "answer");
    EXPECT_EQ(seen, "Passphrase for key: ");
}

// The real program, started the way git starts its askpass helper.
TEST(AskpassClient, ProgramAnswersGitsPrompt) {
    auto self = platform::process::current_executable();
    ASSERT_TRUE(self);
    // The program is looked for one folder above this test's own: /b/tests/t gives /b/velmor.
    std::string velmor = (fs::path(*self).parent_path().parent_path() / "velmor").string();
    ASSERT_TRUE(fs::exists(velmor)) << velmor;
    auto [tx, rx] = platform::thread::make_channel<AskpassRequest>();
    auto session = collection_git::prepare_askpass(std::move(tx));
    ASSERT_TRUE(session);
    std::string seen;
    std::thread ui([&, rx = std::move(rx)]() mutable {
        auto req = rx.recv();
        ASSERT_TRUE(req);
        seen = req->prompt;
        (void)std::move(req->reply).send("s3cret");
    });
    platform::process::Command cmd;
    cmd.program = velmor;
    cmd.args = {"first", "second\n"};
    cmd.env = platform::process::environment_with({{"VELMOR_ASKPASS_SOCKET", session->socket_path}});
    auto out = platform::process::run(cmd);
    ui.join();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->exit_code, 0) << out->err;
    EXPECT_EQ(out->out, "s3cret");
    // The arguments travel joined by NUL, and the listener keeps what comes
    // before the first NUL: git and ssh pass their prompt as one argument.
    EXPECT_EQ(seen, "first");

    cmd.args = {"--askpass="};
    cmd.env = platform::process::environment_with({});
    // The variable wins over the argument, so one inherited from the caller's environment would
    // hide the case tested here.
    std::erase_if(cmd.env, [](std::string const& e) { return e.starts_with("VELMOR_ASKPASS_SOCKET="); });
    out = platform::process::run(cmd);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->exit_code, 1);
    EXPECT_TRUE(out->err.starts_with("velmor askpass: connecting to : ")) << out->err;
}

}  // namespace
}  // namespace app
