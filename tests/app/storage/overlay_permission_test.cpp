// A secrets overlay the user has no right to read (left root-owned by one
// `sudo velmor`, say): the load says so and how to get the values back, the
// file stays where it is, and no save of that run writes over it, even once
// it can be read again; the next start has every value.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/tree_read/overlay_files.h"
#include "load_support.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;

constexpr uid_t kNobody = 65534;

ProfileSnapshot with_secret() {
    auto c = my_api();
    c.items.emplace_back(saved("r1", "Get user", request_with_secrets("SECRET-1")));
    auto s = linked_snapshot(std::move(c));
    s.active_workspace = "w1";
    return s;
}

std::string token_of(ProfileSnapshot const& s) {
    if (!s.collections || s.collections->empty() || s.collections->front().items.empty()) return "<none>";
    return s.collections->front().items.front().request()->request.auth.token;
}

// What a process of a user without the right to the overlay finds wrong,
// one line each; it loads, saves, is given the right back and saves again.
std::string run_as_a_user_without_the_right(fs::path const& root) {
    coordinator::flush_storage();
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return "no pipe";
    pid_t const pid = ::fork();
    if (pid == 0) {
        std::string wrong;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            wrong += "setuid failed\n";
        auto const overlay = root::request_secrets_file(root);
        tree_read::LoadErrors errors;
        auto loaded = load_testing::load_for_save(root, errors);
        auto const message = tree_read::load_errors_message(errors).value_or("");
        if (message.find(overlay.string() + ": Permission denied") == std::string::npos ||
            message.find(tree_read::kOverlayNotRead) == std::string::npos)
            wrong += "load said: " + message + "\n";
        if (fs::exists(overlay.string() + ".unreadable")) wrong += "set aside\n";
        if (token_of(loaded) != "") wrong += "token read: " + token_of(loaded) + "\n";
        if (!coordinator::save_profile(root, loaded)) wrong += "first save failed\n";
        ::chmod(overlay.c_str(), 0600);
        if (!coordinator::save_profile(root, loaded)) wrong += "second save failed\n";
        (void)!::write(pipe_ends[1], wrong.data(), wrong.size());
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

TEST(OverlayPermission, AnOverlayThatCannotBeReadKeepsItsValuesThroughTheSaves) {
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(), with_secret()));
    auto const overlay = root::request_secrets_file(root.path());
    auto const before = text_of(overlay);
    ASSERT_NE(before.find("SECRET-1"), std::string::npos);
    // Owned by the user who runs the program, but for the overlay.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(root.path().c_str(), kNobody, kNobody), 0);
        for (auto const& e : fs::recursive_directory_iterator(root.path()))
            ASSERT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0);
    }
    ::chmod(overlay.c_str(), 0);

    EXPECT_EQ(run_as_a_user_without_the_right(root.path()), "");
    EXPECT_EQ(text_of(overlay), before);
    EXPECT_FALSE(fs::exists(overlay.string() + ".unreadable"));
    tree_read::LoadErrors errors;
    auto const next_start = load_testing::load_for_save(root.path(), errors);
    EXPECT_EQ(token_of(next_start), "SECRET-1");
}

}  // namespace
}  // namespace app::storage
