#include "app/collection_git/picker_match.h"

#include <gtest/gtest.h>

#include "app/collection_git/picker_state.h"

namespace app::collection_git {
namespace {

using picker_match::fuzzy_match;
using Positions = std::vector<std::size_t>;

GitBranchInfo local(std::string name, std::int64_t at = 100, std::string upstream = "") {
    GitBranchInfo b;
    b.name = std::move(name);
    b.committed_at = at;
    b.upstream = std::move(upstream);
    return b;
}

GitBranchInfo remote(std::string name, std::int64_t at = 100) {
    auto b = local(std::move(name), at);
    b.is_remote = true;
    return b;
}

std::vector<std::string> keys(std::vector<BranchPickerRow> const& rows) {
    std::vector<std::string> out;
    for (auto const& r : rows) out.push_back(picker_state::branch_row_key(r));
    return out;
}

TEST(GitPickerFuzzyMatch, WorkedScoresAndPositions) {
    struct Case {
        std::string_view query, text;
        std::int64_t score;
        Positions positions;
    };
    Case const cases[] = {
        {"ma", "main", 4092, {0, 1}},
        {"ma", "feature/main", 4084, {8, 9}},
        {"fm", "feature/main", 3060, {0, 8}},
        {"feat log", "feature/login", 15091, {0, 1, 2, 3, 8, 9, 10}},
        {"\xC3\xA9", "caf\xC3\xA9", 1020, {3}},
        {"ma", "Main", 4092, {0, 1}},
        // Both words claim the same characters: positions are not repeated.
        {"ab ab", "ab", (64 + 64) * 64 - 2, {0, 1}},
    };
    for (auto const& c : cases) {
        auto m = fuzzy_match(c.query, c.text, true);
        ASSERT_TRUE(m) << c.query << " in " << c.text;
        EXPECT_EQ(m->score, c.score) << c.query << " in " << c.text;
        EXPECT_EQ(m->positions, c.positions) << c.query << " in " << c.text;
    }
}

TEST(GitPickerFuzzyMatch, CaseBlanksAndMisses) {
    EXPECT_FALSE(fuzzy_match("Ma", "main", true));
    EXPECT_TRUE(fuzzy_match("Ma", "main", false));
    EXPECT_TRUE(fuzzy_match("Ma", "Main", true));
    // The Kelvin sign lower-cases to k.
    EXPECT_TRUE(fuzzy_match("k", "\xE2\x84\xAA", false));
    for (std::string_view blank : {"", "  ", "\t\xE2\x80\x83"}) {
        auto m = fuzzy_match(blank, "anything", true);
        ASSERT_TRUE(m);
        EXPECT_EQ(*m, FuzzyMatch{});
    }
    EXPECT_FALSE(fuzzy_match("a", "", true));
    EXPECT_FALSE(fuzzy_match("mx", "main", true));
    EXPECT_FALSE(fuzzy_match("main login", "main", true));
    // Invalid UTF-8 in a branch name matches only itself and never crashes.
    EXPECT_TRUE(fuzzy_match("\xff", "a\xff", true));
    EXPECT_FALSE(fuzzy_match("\xfe", "a\xff", true));
    // The backward pass keeps the match tight: the latest start before the
    // forward pass's end.
    auto m = fuzzy_match("ab", "a-a-ab", true);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->positions, (Positions{4, 5}));
}

TEST(GitPickerFuzzyMatch, VisibleBranchesHideTrackedRemotesAndSortNewestFirst) {
    auto current = local("current", 10);
    current.is_current = true;
    std::vector<GitBranchInfo> entries = {
        local("old", 50),           local("main", 300, "origin/main"),
        remote("origin/main", 300), remote("origin/x", 400),
        local("undated", 0),        current,
        local("negative", -5),      local("new", 500),
    };
    std::vector<std::string> names;
    for (auto const& b : picker_match::visible_branches(entries)) names.push_back(b.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"current", "undated", "negative", "new", "origin/x", "main", "old"}));
}

TEST(GitPickerFuzzyMatch, BranchRowsAndTrailingRow) {
    std::vector<GitBranchInfo> entries = {local("main", 300, "origin/main"), remote("origin/main", 300),
                                          local("feature/login", 200), remote("origin/feature/main", 100),
                                          remote("upstream/release", 50)};
    struct Case {
        std::string_view query;
        BranchFilter filter;
        std::vector<std::string> want;
    };
    Case const cases[] = {
        // Blank: every visible branch, local first, no trailing row.
        {"  ",
         BranchFilter::All,
         {"L:main", "L:feature/login", "R:origin/feature/main", "R:upstream/release"}},
        {"", BranchFilter::Remote, {"R:origin/feature/main", "R:upstream/release"}},
        // A local main exists: no create row; remote matches follow local ones.
        {"main", BranchFilter::All, {"L:main", "R:origin/feature/main"}},
        {"new feature", BranchFilter::All, {"N:new-feature"}},
        {"git@github.com:org/repo.git", BranchFilter::All, {"U:git@github.com:org/repo.git"}},
        {"upstream:foo", BranchFilter::All, {"U:upstream:foo"}},
        // Only the remote is named exactly so: no create row either.
        {"upstream/release", BranchFilter::Local, {}},
        {"fl", BranchFilter::Local, {"L:feature/login", "N:fl"}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(keys(picker_match::branch_rows(entries, c.filter, c.query)), c.want) << "query " << c.query;

    auto rows = picker_match::branch_rows(entries, BranchFilter::All, " .x ");
    ASSERT_EQ(rows.size(), 1u);
    auto const* create = std::get_if<picker_row::CreateBranch>(&rows[0]);
    ASSERT_TRUE(create);
    EXPECT_EQ(create->name, ".x");
    EXPECT_EQ(create->error, "A branch name can't start or end with a dot");
    rows = picker_match::branch_rows(entries, BranchFilter::All, "new feature");
    EXPECT_FALSE(std::get<picker_row::CreateBranch>(rows[0]).error);

    // Matched rows carry their positions; better scores rank first.
    rows = picker_match::branch_rows({local("xmxaxin", 1), local("main", 1), local("Main", 1)},
                                     BranchFilter::All, "M");
    EXPECT_EQ(keys(rows), (std::vector<std::string>{"L:Main", "N:M"}));
    rows = picker_match::branch_rows({local("xmxaxin", 1), local("main", 1)}, BranchFilter::All, "ma");
    EXPECT_EQ(keys(rows), (std::vector<std::string>{"L:main", "L:xmxaxin", "N:ma"}));
    EXPECT_EQ(std::get<picker_row::Branch>(rows[0]).positions, (Positions{0, 1}));
}

TEST(GitPickerFuzzyMatch, RemoteNamingAndStashRows) {
    EXPECT_TRUE(picker_match::add_remote_rows("https://h/r.git", "  ").empty());
    auto rows = picker_match::add_remote_rows("https://h/r.git", " up stream ");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<picker_row::AddRemote>(rows[0]),
              (picker_row::AddRemote{"up-stream", "https://h/r.git"}));

    std::vector<GitStashInfo> stashes = {
        {"WIP on main: fix", "main", 0, 30}, {"Mainly docs", "docs", 1, 20}, {"other", "x", 2, 10}};
    EXPECT_EQ(picker_match::filter_stashes(stashes, " ").size(), 3u);
    auto found = picker_match::filter_stashes(stashes, "M");
    ASSERT_EQ(found.size(), 2u);  // case-insensitive even for an upper-case query
    EXPECT_EQ(found[0].stash.index, 1u);
    EXPECT_EQ(found[0].positions, (Positions{4}));
    EXPECT_EQ(picker_match::stash_label(stashes[2]), "#2: other");
    EXPECT_EQ(picker_match::filter_stashes(stashes, "#2")[0].positions, (Positions{0, 1}));
}

TEST(GitPickerFuzzyMatch, DisplayRowsGroupLocalAndRemote) {
    using Kind = BranchDisplayItem::Kind;
    std::vector<BranchPickerRow> rows = {
        picker_row::Branch{local("a"), {}}, picker_row::Branch{local("b"), {}},
        picker_row::Branch{remote("origin/x"), {}}, picker_row::CreateBranch{"new", std::nullopt}};
    std::vector<BranchDisplayItem> want = {{Kind::Header, false, false, 0}, {Kind::Entry, false, false, 0},
                                           {Kind::Entry, false, false, 1},  {Kind::Header, true, true, 0},
                                           {Kind::Entry, false, false, 2},  {Kind::Entry, false, false, 3}};
    EXPECT_EQ(picker_match::branch_display_rows(rows, false), want);
    auto flat = picker_match::branch_display_rows(rows, true);
    ASSERT_EQ(flat.size(), 4u);
    for (std::size_t i = 0; i < flat.size(); ++i)
        EXPECT_EQ(flat[i], (BranchDisplayItem{Kind::Entry, false, false, i}));
    // Only remote rows: their header has no gap.
    EXPECT_EQ(picker_match::branch_display_rows({picker_row::Branch{remote("origin/x"), {}}}, false)[0],
              (BranchDisplayItem{Kind::Header, true, false, 0}));
    EXPECT_EQ(picker_match::branch_display_rows({picker_row::CreateBranch{"x", std::nullopt}}, false).size(),
              1u);
}

TEST(GitPickerFuzzyMatch, LooksLikeRemoteUrl) {
    struct Case {
        std::string_view text;
        bool want;
    };
    Case const cases[] = {
        {"https://github.com/o/r.git", true},
        {"git@github.com:o/r.git", true},
        {"git@git@host:o/r", true},
        {"ssh://git@host/r", true},
        {"upstream:foo", true},
        {"feature/x", false},
        {"main", false},
        {"", false},
        {"git@", false},
        {"git@git@", false},
        {"1abc:x", false},
    };
    for (auto const& c : cases) EXPECT_EQ(picker_match::looks_like_remote_url(c.text), c.want) << c.text;
}

TEST(GitPickerFuzzyMatch, KeyHintsAndDefaultBranch) {
    using picker_state::key_hint_label;
    EXPECT_EQ(key_hint_label(true, false, true, false, "enter"), "Ctrl-Shift-Enter");
    EXPECT_EQ(key_hint_label(true, false, true, true, "enter"), "Ctrl-Super-Shift-Enter");
    EXPECT_EQ(key_hint_label(true, true, false, false, "backspace"), "Ctrl-Alt-Backspace");
    EXPECT_EQ(key_hint_label(true, false, false, false, ""), "Ctrl-");
    EXPECT_EQ(key_hint_label(false, false, false, false, "\xC3\x9F"), "SS");  // full upper-case mapping

    using picker_state::preferred_default_branch;
    DefaultBranchHints hints{{"develop", "main"}, std::string("trunk")};
    EXPECT_EQ(preferred_default_branch({local("main"), remote("upstream/develop")}, hints),
              (DefaultBranchChoice{"develop", "upstream/develop"}));
    EXPECT_EQ(preferred_default_branch({remote("origin/main"), local("main")}, hints),
              (DefaultBranchChoice{"main", "main"}));
    EXPECT_EQ(preferred_default_branch({local("master")}, {}), (DefaultBranchChoice{"master", "master"}));
    EXPECT_EQ(preferred_default_branch({local("trunk")}, hints), (DefaultBranchChoice{"trunk", "trunk"}));
    EXPECT_FALSE(preferred_default_branch({local("feature"), remote("origin/mainline")}, hints));
}

}  // namespace
}  // namespace app::collection_git
