/*
 * Tests the bridge that carries a credential prompt from git to the user interface and the answer
 * back. prepare_askpass listens on a socket in a private folder, turns each accepted prompt into
 * an AskpassRequest on a channel, and sends the reply to the waiting client. The tests reach it
 * through the client function, raw bytes, a forked process with another uid, and git itself
 * talking to a local credential server. A thread plays the user interface; what it records is read
 * only after it has been joined.
 */
#include "app/collection_git/askpass.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/askpass_client.h"
#include "app/collection_git/git_errors.h"
#include "app/collection_git/git_runner.h"
#include "credential_server.h"
#include "git_fixture.h"
#include "platform/encoding/base64.h"
#include "platform/process/process.h"
#include "platform/unix_socket/unix_socket.h"

namespace app::collection_git {
namespace {

using testing::CredentialServer;

namespace fs = std::filesystem;
namespace us = platform::unix_socket;
using testing::ScopedEnv;
using testing::TempDir;

// What a client gets back: the answer bytes, or the error line.
struct ClientResult {
    bool ok = false;
    std::string out;
    std::string error;
};

// Runs the client in this process with a pipe as its output. The answer is read after the client
// has returned, so it must fit in the pipe's buffer, and the write end is closed first so that the
// loop meets the end of the data.
ClientResult ask(std::string const& socket, std::string const& prompt) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    auto r = run_askpass_client(socket, prompt, fds[1]);
    ::close(fds[1]);
    ClientResult result;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) result.out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    result.ok = r.has_value();
    if (!r) result.error = r.error().message;
    return result;
}

// Connects, sends `bytes`, closes the writing side and reads to the end.
std::string raw_exchange(std::string const& socket, std::string const& bytes) {
    auto s = us::connect_to(socket);
    EXPECT_TRUE(s) << (s ? "" : s.error().message);
    if (!s) return {};
    // Closing only the writing side, next, tells the listener that the prompt is complete and
    // leaves the socket open for the answer.
    EXPECT_TRUE(us::write_all(*s, bytes));
    ::shutdown(s->fd(), SHUT_WR);
    auto answer = us::read_to_end(*s, 1 << 20);
    // A failed read gets a text of its own, because an empty answer is a result the tests expect.
    return answer ? *answer : "<read failed>";
}

// Takes the number after the last dash of the folder's name: velmor-askpass-4321-7 gives 7.
std::size_t counter_of(std::string const& dir) {
    auto name = fs::path(dir).filename().string();
    return std::stoul(name.substr(name.rfind('-') + 1));
}

TEST(Askpass, PromptLosesLineBreaksAndAnswerComesBackExactly) {
    auto [tx, rx] = platform::thread::make_channel<AskpassRequest>();
    auto session = prepare_askpass(std::move(tx));
    ASSERT_TRUE(session) << session.error().message;
    std::string seen;
    std::thread ui([&, rx = std::move(rx)]() mutable {
        auto req = rx.recv();
        ASSERT_TRUE(req);
        seen = req->prompt;
        EXPECT_TRUE(std::move(req->reply).send("s3 cr\xC3\xA9t"));
    });
    // The carriage return and both line feeds go, but the blank before them is part of the prompt
    // and stays.
    auto r = ask(session->socket_path, "Password for 'https://h': \r\n\n");
    ui.join();
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(seen, "Password for 'https://h': ");
    EXPECT_EQ(r.out, "s3 cr\xC3\xA9t");
}

TEST(Askpass, EmptyConnectionsAndDroppedRepliesGiveNothing) {
    auto [tx, rx] = platform::thread::make_channel<AskpassRequest>();
    auto session = prepare_askpass(std::move(tx));
    ASSERT_TRUE(session);
    std::vector<std::string> prompts;
    std::thread ui([&, rx = std::move(rx)]() mutable {
        // The three connections below each raise one request. With a higher count the thread would
        // wait in recv and the join would hang.
        for (int i = 0; i < 3; ++i) {
            auto req = rx.recv();
            ASSERT_TRUE(req);
            prompts.push_back(req->prompt);
            // Dropping the reply unanswered is the cancelled modal.
        }
    });
    EXPECT_EQ(raw_exchange(session->socket_path, ""), "");
    auto empty = ask(session->socket_path, "");
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.out, "");
    // Bytes after the NUL are ignored; an invalid byte is replaced.
    EXPECT_EQ(raw_exchange(session->socket_path, std::string("Us\xFFr\0ignored", 12)), "");
    ui.join();
    // A connection that sends nothing still raises a request with an empty prompt. Of the 12 bytes
    // sent last only the 4 before the NUL count, and FF turns into EF BF BD, the replacement
    // character U+FFFD.
    EXPECT_EQ(prompts, (std::vector<std::string>{"", "", "Us\xEF\xBF\xBDr"}));
}

TEST(Askpass, WithoutSenderEveryPromptGetsNothing) {
    auto session = prepare_askpass(std::nullopt);
    ASSERT_TRUE(session);
    auto r = ask(session->socket_path, "Username: ");
    // Having nobody to ask is not an error for the client: it succeeds with an empty answer, just
    // as when a reply is dropped.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.out, "");
}

TEST(Askpass, OversizedPromptIsDropped) {
    auto [tx, rx] = platform::thread::make_channel<AskpassRequest>();
    auto session = prepare_askpass(std::move(tx));
    ASSERT_TRUE(session);
    // One byte over the limit. Nobody reads the channel yet, so this call returns only because the
    // listener closes the connection without waiting for a reply. Had the prompt been passed on,
    // the thread below would receive it ahead of "next".
    EXPECT_EQ(raw_exchange(session->socket_path, std::string(kMaxPromptBytes + 1, 'x')), "");
    // The listener goes on with the next connection.
    std::thread ui([rx = std::move(rx)]() mutable {
        auto req = rx.recv();
        ASSERT_TRUE(req);
        EXPECT_EQ(req->prompt, "next");
        (void)std::move(req->reply).send("ok");
    });
    EXPECT_EQ(ask(session->socket_path, "next").out, "ok");
    ui.join();
}

// A peer of another user is closed before its prompt is read. The listener
// is told to expect another uid, since the test cannot always switch users.
TEST(Askpass, PeerOfAnotherUserIsRefused) {
    auto [tx, rx] = platform::thread::make_channel<AskpassRequest>();
    // Expecting a uid one higher than the real one makes this test's own connection look like a
    // stranger's.
    auto session = prepare_askpass(std::move(tx), AskpassOptions{::getuid() + 1});
    ASSERT_TRUE(session);
    auto r = ask(session->socket_path, "Password: ");
    EXPECT_EQ(r.out, "");
    // No answer alone would not prove the refusal, since a cancelled prompt looks the same; the
    // empty channel shows that no request was raised.
    EXPECT_FALSE(rx.try_recv().has_value());
}

// As root the test also tries as a real second user: the private folder
// keeps it from even reaching the socket.
TEST(Askpass, RealSecondUserCannotConnect) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    auto [tx, rx] = platform::thread::make_channel<AskpassRequest>();
    auto session = prepare_askpass(std::move(tx));
    ASSERT_TRUE(session);
    // Filled in before the fork: other threads are running, so the child should do no more than
    // make plain system calls. The path fits, as prepare_askpass refuses one that is too long.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, session->socket_path.c_str());
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group has to change first, because after setuid the process no longer has the right
        // to do it. The exit codes tell the outcomes apart: 2 is a failed switch, 3 no socket, 1 a
        // connection that got through and 0 the wanted refusal.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) _exit(3);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            (void)::write(fd, "stolen", 7);
            _exit(1);
        }
        // _exit skips the exit handlers and buffered output the child inherited from the test
        // process.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user reached the socket";
    EXPECT_FALSE(rx.try_recv().has_value());
}

TEST(Askpass, FreshPrivateFolderPerBridge) {
    TempDir runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path);
    auto first = prepare_askpass(std::nullopt);
    ASSERT_TRUE(first);
    auto second = prepare_askpass(std::nullopt);
    ASSERT_TRUE(second);
    std::string prefix = runtime.path + "/velmor-askpass-" + std::to_string(::getpid()) + "-";
    EXPECT_TRUE(first->dir.starts_with(prefix)) << first->dir;
    // Compared with the first folder's number and not a fixed one, since earlier sessions in this
    // process may have advanced the counter.
    EXPECT_EQ(counter_of(second->dir), counter_of(first->dir) + 1);
    EXPECT_EQ(first->socket_path, first->dir + "/askpass.sock");
    EXPECT_EQ(first->exe, *platform::process::current_executable());
    struct stat st {};
    ASSERT_EQ(::stat(first->dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A folder of the next name that already exists is never reused.
    std::string taken = prefix + std::to_string(counter_of(second->dir) + 1);
    // If the second folder ends in 8, this one ends in 9, the name the next session will try. It
    // is open to everyone, so a session that accepted it would lose the privacy its socket depends
    // on.
    ASSERT_EQ(::mkdir(taken.c_str(), 0777), 0);
    auto refused = prepare_askpass(std::nullopt);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "askpass dir: File exists");
    // The refusal must not clean up a folder the session did not create.
    EXPECT_TRUE(testing::exists(taken));

    // Copied first so that the check does not depend on what release leaves in the session.
    std::string dir = first->dir;
    first->release();
    EXPECT_FALSE(testing::exists(dir));
}

TEST(Askpass, SocketPathTooLong) {
    TempDir base;
    // 100 characters are fine for a folder name, but on Linux a socket path has room for 108 bytes
    // with its NUL, and "/askpass.sock" alone adds 13.
    std::string deep = base.path + "/" + std::string(100, 'd');
    fs::create_directories(deep);
    ScopedEnv env("XDG_RUNTIME_DIR", deep);
    auto session = prepare_askpass(std::nullopt);
    ASSERT_FALSE(session);
    EXPECT_EQ(session.error().message, "askpass socket: path must be shorter than SUN_LEN");
    // Nothing is left behind.
    EXPECT_TRUE(fs::is_empty(deep));
}

// The built program next to the test programs serves as git's askpass.
std::string velmor_binary() {
    auto self = platform::process::current_executable();
    // The empty path makes the callers' exists check fail, which ends the test there.
    if (!self) return {};
    return (fs::path(*self).parent_path().parent_path() / "velmor").string();
}

// Answers prompts until the channel closes. The thread holds a pointer to this object, so it must
// stay in place until join, and the session has to be released before join or recv would go on
// waiting.
struct AnsweringUi {
    std::vector<std::string> prompts;
    std::thread thread;
    AnsweringUi(platform::thread::Receiver<AskpassRequest> rx, std::string user, std::string password) {
        thread = std::thread([this, rx = std::move(rx), user, password]() mutable {
            while (auto req = rx.recv()) {
                // Each prompt is recorded before it is answered. Only one that starts with
                // "Username" gets the user name; anything else gets the password.
                prompts.push_back(req->prompt);
                (void)std::move(req->reply).send(req->prompt.starts_with("Username") ? user : password);
            }
        });
    }
    // The channel closes once the released bridge's listener has ended.
    void join() { thread.join(); }
};

TEST(Askpass, GitGetsCredentialsThroughTheBridge) {
    std::string exe = velmor_binary();
    ASSERT_TRUE(fs::exists(exe)) << exe;
    // The blank and the colon in the password check that it crosses the bridge whole: in Basic
    // authentication only the first colon separates name and password.
    CredentialServer server("alice", "pa ss:word");
    TempDir dir;
    testing::init_repo_with_commit(dir.path);

    auto [tx, rx] = platform::thread::make_channel<AskpassRequest>();
    auto session = prepare_askpass(std::move(tx));
    ASSERT_TRUE(session) << session.error().message;
    // prepare_askpass fills in the running executable, which is the test program here; git has to
    // start the built velmor instead.
    session->exe = exe;
    AnsweringUi ui(std::move(rx), "alice", "pa ss:word");
    auto out = git_repo::run_git_remote(dir.path, {"ls-remote", server.url()}, &*session);
    // Release and join come before the asserts: an assert that left the test early would destroy a
    // thread still joinable, and that ends the whole process.
    session->release();
    ui.join();

    ASSERT_TRUE(out) << out.error().message;
    EXPECT_NE(out->find("refs/heads/main"), std::string::npos) << *out;
    ASSERT_EQ(ui.prompts.size(), 2u);
    EXPECT_TRUE(ui.prompts[0].starts_with("Username for 'http://127.0.0.1:")) << ui.prompts[0];
    // Git puts the name it was just given into the second prompt, so this also shows that the
    // first answer arrived.
    EXPECT_TRUE(ui.prompts[1].starts_with("Password for 'http://alice@127.0.0.1:")) << ui.prompts[1];
    // The server records requests on its own thread, so its list is read under its lock.
    std::lock_guard lock(server.seen_mutex);
    EXPECT_EQ(server.authorizations.back(), "Basic " + platform::encoding::base64_encode("alice:pa ss:word"));
}

TEST(Askpass, WrongCredentialsAndNoBridgeAreAuthenticationFailures) {
    std::string exe = velmor_binary();
    ASSERT_TRUE(fs::exists(exe)) << exe;
    CredentialServer server("alice", "right");
    TempDir dir;
    testing::init_repo_with_commit(dir.path);

    auto [tx, rx] = platform::thread::make_channel<AskpassRequest>();
    auto session = prepare_askpass(std::move(tx));
    ASSERT_TRUE(session);
    session->exe = exe;
    AnsweringUi ui(std::move(rx), "alice", "wrong");
    auto out = git_repo::run_git_remote(dir.path, {"ls-remote", server.url()}, &*session);
    session->release();
    ui.join();
    ASSERT_FALSE(out);
    EXPECT_EQ(classify_git_error(out.error().message), kAuthFailedMessage) << out.error().message;

    // Without a bridge git may not prompt at all.
    auto bare = run_git(dir.path, {"ls-remote", server.url()});
    ASSERT_FALSE(bare);
    EXPECT_NE(bare.error().message.find("terminal prompts disabled"), std::string::npos)
        << bare.error().message;
    EXPECT_EQ(classify_git_error(bare.error().message), kAuthFailedMessage);
}

}  // namespace
}  // namespace app::collection_git
