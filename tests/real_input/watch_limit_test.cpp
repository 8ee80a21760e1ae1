// The user's inotify instances used up: the window says once that it could
// not watch the linked folders, and finds another program's change all the
// same. The limit is lowered for this test alone, without root: the test
// runs itself again in a user namespace of its own, whose limit of inotify
// instances it sets to none.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/linked_watcher/linked_messages.h"
#include "real_steps.h"

extern char** environ;

namespace real_input {
namespace {

constexpr char kInsideVariable[] = "VELMOR_TEST_IN_OWN_USER_NAMESPACE";
// The run inside says it could not make its namespace.
constexpr int kNoNamespace = 77;

bool write_file(char const* path, std::string const& text) {
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool const ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && ok;
}

// A user namespace whose user and group are this process's own, with no
// inotify instance allowed in it; why not, when it cannot be made.
std::string enter_namespace_without_watches() {
    auto const uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
    if (::unshare(CLONE_NEWUSER) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (!write_file("/proc/self/setgroups", "deny") ||
        !write_file("/proc/self/uid_map", uid + " " + uid + " 1") ||
        !write_file("/proc/self/gid_map", gid + " " + gid + " 1"))
        return "the namespace's user could not be mapped";
    if (!write_file("/proc/sys/user/max_inotify_instances", "0")) return "the limit could not be set";
    return "";
}

// This test, run by the program again with the variable set; its exit status.
int run_inside() {
    std::string const self = "/proc/self/exe";
    std::string const filter = "--gtest_filter=RealInputWatchLimit.*";
    std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    std::vector<std::string> env_text{std::string(kInsideVariable) + "=1"};
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with(std::string(kInsideVariable) + "=") &&
            !std::string_view(*e).starts_with("GTEST_"))
            env_text.emplace_back(*e);
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), env.data()) != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(RealInputWatchLimit, NoWatchLeftIsSaidOnceAndChangesAreStillFound) {
    if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    if (!std::getenv(kInsideVariable)) {
        int const status = run_inside();
        if (status == kNoNamespace) GTEST_SKIP() << "no user namespace of its own here";
        EXPECT_EQ(status, 0) << "the run in its own user namespace failed (its output is above)";
        return;
    }
    if (auto why = enter_namespace_without_watches(); !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::_Exit(kNoNamespace);
    }
    TempDir root;
    auto const folder = put_orders_collection(root.path());
    RealWindow w(root.path());
    if (!w.error.empty()) VELMOR_NO_WINDOW(w.error);
    ASSERT_TRUE(w.loaded()) << w.error;
    auto const said = [&] {
        auto const& s = w.model().status;
        return s.is_error && s.text.starts_with("Velmor cannot watch linked folders for changes (") &&
               s.text.ends_with("they are checked every 2 seconds instead");
    };
    ASSERT_TRUE(w.wait_for(said, 10s)) << "status: " << w.model().status.text;
    if (auto img = w.read_back()) RealWindow::save_png("real-input-watch-limit", *img);

    // Another program's change is found by the scan, and the failure is not
    // said again.
    std::string const url = "http://127.0.0.1:9/orders?outside=1";
    (void)w.wait_for([] { return false; }, 1500ms);
    put_request(folder, "list-orders.yml", "List orders", url, 1);
    EXPECT_TRUE(w.wait_for(
        [&] {
            auto const* r = find_request(w.app, "List orders");
            return r && r->request.url == url;
        },
        20s))
        << "the change was not found";
    EXPECT_EQ(w.model().status.text, app::linked_watcher::kCollectionUpdated);
    EXPECT_FALSE(w.wait_for(said, 3s)) << "said again";
}

}  // namespace
}  // namespace real_input
