/*
 * Runs validate_branch_name over a table of names, each paired with the exact message wanted, or
 * nullopt for a name that passes. A name can break several rules at once but gets a single
 * message, so the table also pins which rule wins.
 */
#include "app/collection_git/branch_name.h"

#include <gtest/gtest.h>

namespace app::collection_git {
namespace {

TEST(BranchName, FirstFailedRuleNamesTheProblem) {
    struct Case {
        std::string name;
        std::optional<std::string_view> want;
    };
    std::string_view const slash = "A branch name can't start or end with a slash";
    std::string_view const dot = "A branch name can't start or end with a dot";
    std::string_view const chars = "A branch name can't contain ~ ^ : ? * [ \\";
    std::string_view const part = "A branch name can't have a part starting with a dot or ending in .lock";
    // The last two rows fix the order of the rules: "-." breaks both the dash and the dot rule and
    // reports the dash, and "/." reports the slash. Control characters share the message for ~ and
    // ^, even as the two-byte UTF-8 form \xC2\x85, while the no-break space \xC2\xA0 passes.
    Case const cases[] = {
        {"", "A branch name can't be empty"},
        {"@", "A branch can't be called @"},
        {"a@b", std::nullopt},
        {"a@{b", "A branch name can't contain \"@{\""},
        {"-x", "A branch name can't start with a dash"},
        {"x-", std::nullopt},
        {"/x", slash},
        {"release/", slash},
        {"a//b", slash},
        {".x", dot},
        {"x.", dot},
        {"a..b", "A branch name can't contain \"..\""},
        {"a.b.c", std::nullopt},
        {"feature/x.lock", part},
        {"feature/.hidden", part},
        {"x.lock", part},
        {"tab\there", chars},
        {"with space", std::nullopt},
        {"a~b", chars},
        {"a^b", chars},
        {"a:b", chars},
        {"a?b", chars},
        {"a*b", chars},
        {"a[b", chars},
        {"a\\b", chars},
        {"del\x7F", chars},
        {"c1\xC2\x85", chars},
        {"nbsp\xC2\xA0ok", std::nullopt},
        {"caf\xC3\xA9", std::nullopt},
        {"-.", "A branch name can't start with a dash"},
        {"/.", slash},
    };
    for (auto const& c : cases) EXPECT_EQ(validate_branch_name(c.name), c.want) << c.name;
}

}  // namespace
}  // namespace app::collection_git
