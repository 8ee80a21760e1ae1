/*
 * Checks two small lookups: whether a host may serve avatars, and which status entry belongs to a
 * path. Both compare text exactly, case included.
 */
#include "app/collection_git/lookups.h"

#include <gtest/gtest.h>

namespace app::collection_git {
namespace {

TEST(GitLookups, AvatarHosts) {
    struct Case {
        char const* host;
        bool accepted;
    };
    // Subdomains match at a dot boundary: avatars.githubusercontent.com and even .gitlab.com pass,
    // evilgitlab.com does not.
    Case const cases[] = {
        {"githubusercontent.com", true}, {"avatars.githubusercontent.com", true},
        {"secure.gravatar.com", true},   {"gitlab.com", true},
        {"evilgitlab.com", false},       {"gitlab.com.evil.test", false},
        {"GitLab.com", false},           {"", false},
        {".gitlab.com", true},           {"codeberg.org", true},
    };
    for (auto const& c : cases) EXPECT_EQ(is_avatar_host(c.host), c.accepted) << c.host;
}

TEST(GitLookups, StatusEntryByExactPath) {
    std::vector<GitStatusEntry> entries{
        {.path = "a.txt", .index_status = 'M'},
        {.path = "b/a.txt", .index_status = 'A'},
        {.path = "a.txt", .index_status = 'D'},
    };
    ASSERT_NE(find_status_entry(entries, "a.txt"), nullptr);
    // With a duplicate path the first entry wins: 'M' at index 0, not 'D' at index 2.
    EXPECT_EQ(find_status_entry(entries, "a.txt")->index_status, 'M');
    EXPECT_EQ(find_status_entry(entries, "A.txt"), nullptr);
    EXPECT_EQ(find_status_entry(entries, "b"), nullptr);
}

}  // namespace
}  // namespace app::collection_git
