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
#include "git_fixture.h"
#include "platform/encoding/base64.h"
#include "platform/process/process.h"
#include "platform/unix_socket/unix_socket.h"

namespace app::collection_git {
namespace {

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
    EXPECT_TRUE(us::write_all(*s, bytes));
    ::shutdown(s->fd(), SHUT_WR);
    auto answer = us::read_to_end(*s, 1 << 20);
    return answer ? *answer : "<read failed>";
}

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
    EXPECT_EQ(prompts, (std::vector<std::string>{"", "", "Us\xEF\xBF\xBDr"}));
}

TEST(Askpass, WithoutSenderEveryPromptGetsNothing) {
    auto session = prepare_askpass(std::nullopt);
    ASSERT_TRUE(session);
    auto r = ask(session->socket_path, "Username: ");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.out, "");
}

TEST(Askpass, OversizedPromptIsDropped) {
    auto [tx, rx] = platform::thread::make_channel<AskpassRequest>();
    auto session = prepare_askpass(std::move(tx));
    ASSERT_TRUE(session);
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
    auto session = prepare_askpass(std::move(tx), AskpassOptions{::getuid() + 1});
    ASSERT_TRUE(session);
    auto r = ask(session->socket_path, "Password: ");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(rx.try_recv().has_value());
}

// As root the test also tries as a real second user: the private folder
// keeps it from even reaching the socket.
TEST(Askpass, RealSecondUserCannotConnect) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    auto [tx, rx] = platform::thread::make_channel<AskpassRequest>();
    auto session = prepare_askpass(std::move(tx));
    ASSERT_TRUE(session);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, session->socket_path.c_str());
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) _exit(3);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            (void)::write(fd, "stolen", 7);
            _exit(1);
        }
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
    EXPECT_EQ(counter_of(second->dir), counter_of(first->dir) + 1);
    EXPECT_EQ(first->socket_path, first->dir + "/askpass.sock");
    EXPECT_EQ(first->exe, *platform::process::current_executable());
    struct stat st {};
    ASSERT_EQ(::stat(first->dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A folder of the next name that already exists is never reused.
    std::string taken = prefix + std::to_string(counter_of(second->dir) + 1);
    ASSERT_EQ(::mkdir(taken.c_str(), 0777), 0);
    auto refused = prepare_askpass(std::nullopt);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "askpass dir: File exists");
    EXPECT_TRUE(testing::exists(taken));

    std::string dir = first->dir;
    first->release();
    EXPECT_FALSE(testing::exists(dir));
}

TEST(Askpass, SocketPathTooLong) {
    TempDir base;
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
    if (!self) return {};
    return (fs::path(*self).parent_path().parent_path() / "velmor").string();
}

constexpr char const* kRefs = "0123456789abcdef0123456789abcdef01234567\trefs/heads/main\n";

// A loopback HTTP peer that wants Basic credentials: 401 without the right
// ones, else git's dumb-protocol reference list. Written here on plain
// sockets, since the test programs do not link cpp-httplib's library.
struct CredentialServer {
    int listener = -1;
    int port = 0;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::mutex seen_mutex;
    std::vector<std::string> authorizations;
    std::string want;

    CredentialServer(std::string const& user, std::string const& password)
        : want("Basic " + platform::encoding::base64_encode(user + ":" + password)) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(listener, 16), 0);
        socklen_t len = sizeof addr;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        thread = std::thread([this] { serve(); });
    }
    ~CredentialServer() {
        stopping = true;
        ::shutdown(listener, SHUT_RDWR);
        thread.join();
        ::close(listener);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/repo.git"; }

    void serve() {
        while (!stopping) {
            int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            std::string response = answer(request);
            (void)::send(c, response.data(), response.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    std::string answer(std::string const& request) {
        std::string auth;
        for (auto line : split(request)) {
            constexpr std::string_view kHeader = "authorization: ";
            std::string lower = line.substr(0, std::min(line.size(), kHeader.size()));
            for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (lower == kHeader) auth = line.substr(kHeader.size());
        }
        std::string target = request.substr(0, request.find("\r\n"));
        bool refs = target.starts_with("GET /repo.git/info/refs");
        if (refs) {
            std::lock_guard lock(seen_mutex);
            authorizations.push_back(auth);
        }
        if (auth != want)
            return "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"velmor test\"\r\n"
                   "Content-Length: 0\r\nConnection: close\r\n\r\n";
        std::string body = refs ? kRefs : "ref: refs/heads/main\n";
        return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    static std::vector<std::string> split(std::string const& text) {
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < text.size()) {
            auto end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
};

struct AnsweringUi {
    std::vector<std::string> prompts;
    std::thread thread;
    AnsweringUi(platform::thread::Receiver<AskpassRequest> rx, std::string user, std::string password) {
        thread = std::thread([this, rx = std::move(rx), user, password]() mutable {
            while (auto req = rx.recv()) {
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
    CredentialServer server("alice", "pa ss:word");
    TempDir dir;
    testing::init_repo_with_commit(dir.path);

    auto [tx, rx] = platform::thread::make_channel<AskpassRequest>();
    auto session = prepare_askpass(std::move(tx));
    ASSERT_TRUE(session) << session.error().message;
    session->exe = exe;
    AnsweringUi ui(std::move(rx), "alice", "pa ss:word");
    auto out = git_repo::run_git_remote(dir.path, {"ls-remote", server.url()}, &*session);
    session->release();
    ui.join();

    ASSERT_TRUE(out) << out.error().message;
    EXPECT_NE(out->find("refs/heads/main"), std::string::npos) << *out;
    ASSERT_EQ(ui.prompts.size(), 2u);
    EXPECT_TRUE(ui.prompts[0].starts_with("Username for 'http://127.0.0.1:")) << ui.prompts[0];
    EXPECT_TRUE(ui.prompts[1].starts_with("Password for 'http://alice@127.0.0.1:")) << ui.prompts[1];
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
