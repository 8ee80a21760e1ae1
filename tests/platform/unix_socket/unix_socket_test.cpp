/*
 * Exercises the socket helpers over real sockets in a temporary directory: path checks, a full
 * exchange between two threads, the read limit and an accept that finds no client. Helpers return
 * a result that is tested before its value is used.
 */
#include "platform/unix_socket/unix_socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

namespace platform::unix_socket {
namespace {

struct Dir {
    std::string path;
    Dir() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/velmor-sock-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~Dir() { std::filesystem::remove_all(path); }
};

TEST(UnixSocket, PathRules) {
    struct Case {
        std::string path;
        std::string error;
    };
    // 107 bytes is the longest path accepted. The explicit length 3 keeps the NUL and the b, which
    // a plain literal would lose.
    Case const cases[] = {
        {std::string(107, 'p'), ""},
        {std::string(108, 'p'), std::string(kPathTooLong)},
        {std::string("a\0b", 3), std::string(kInteriorNul)},
        {"bad\xFF", std::string(kPathNotUtf8)},
        {"/tmp/caf\xC3\xA9.sock", ""},
    };
    for (auto const& c : cases) {
        auto r = check_path(c.path);
        EXPECT_EQ(r ? std::string() : r.error().message, c.error) << c.path.size();
    }
}

TEST(UnixSocket, ExchangeAndPeerUser) {
    Dir dir;
    std::string path = dir.path + "/s.sock";
    auto listener = listen_at(path);
    ASSERT_TRUE(listener) << listener.error().message;
    // Not inherited by children.
    EXPECT_TRUE(::fcntl(listener->fd(), F_GETFD) & FD_CLOEXEC);
    // The client shuts down its sending side after writing; without that the server's read_to_end
    // would see no end of input and both sides would wait.
    std::thread client([&] {
        auto c = connect_to(path);
        ASSERT_TRUE(c);
        ASSERT_TRUE(write_all(*c, "hello"));
        ::shutdown(c->fd(), SHUT_WR);
        auto back = read_to_end(*c, 100);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, "world");
    });
    Socket conn;
    // An accept that times out succeeds with an empty socket, so try again until a client is
    // there.
    while (!conn) {
        auto a = accept_within(*listener, 1000);
        ASSERT_TRUE(a);
        conn = std::move(*a);
    }
    EXPECT_EQ(*peer_uid(conn), ::getuid());
    auto got = read_to_end(conn, 100);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, "hello");
    ASSERT_TRUE(write_all(conn, "world"));
    // Closing ends the client's read_to_end; joining first would deadlock.
    conn.close();
    client.join();
}

TEST(UnixSocket, ReadLimitAndRefusedConnect) {
    Dir dir;
    std::string path = dir.path + "/s.sock";
    auto refused = connect_to(path);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "No such file or directory");
    auto listener = listen_at(path);
    ASSERT_TRUE(listener);
    EXPECT_FALSE(listen_at(path));  // already bound
    // The kernel queues the connection on the listener, so connecting before the accept works in
    // one thread.
    auto c = connect_to(path);
    ASSERT_TRUE(c);
    ASSERT_TRUE(set_nonblocking(*listener, true));
    auto conn = accept_within(*listener, 1000);
    ASSERT_TRUE(conn && *conn);
    // One byte over the limit of 10 used below, which must give an error and not a shortened
    // result.
    ASSERT_TRUE(write_all(*c, std::string(11, 'x')));
    c->close();
    auto r = read_to_end(*conn, 10);
    EXPECT_FALSE(r);
}

TEST(UnixSocket, IdleAcceptGivesEmptySocket) {
    Dir dir;
    auto listener = listen_at(dir.path + "/s.sock");
    ASSERT_TRUE(listener);
    ASSERT_TRUE(set_nonblocking(*listener, true));
    auto a = accept_within(*listener, 0);
    ASSERT_TRUE(a);
    EXPECT_FALSE(*a);
}

}  // namespace
}  // namespace platform::unix_socket
