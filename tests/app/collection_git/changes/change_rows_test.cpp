/*
 * Follows a git status list on its way to the rows of a changes view: entries are sorted into
 * groups, laid out as headings, folders, files and notes, then given keys and parents, and the
 * built view is cached. Further tests cover the state kept about conflicts, the letters shown
 * after staging, and ranges between two rows. Small helpers turn short specs into entries and rows
 * back into text, so a case reads as plain strings. File rows refer to entries by index, so a view
 * has to be read with the same list it was built from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/collection_git/changes/change_groups.h"
#include "app/collection_git/changes/change_rows.h"
#include "app/collection_git/changes/changes_memo.h"

namespace app::collection_git::git_changes {
namespace {

using domain::persistence::GitGroupBy;
using domain::persistence::GitPanelPrefs;
using domain::persistence::GitSortBy;

// "XY path" or "XY path<-old".
GitStatusEntry entry(std::string spec) {
    // The two letters sit at positions 0 and 1, a space at 2, and the path starts at 3. "RM
    // new.yml<-old.yml" gives R, M, path new.yml and orig_path old.yml. A spec needs at least
    // three characters, because substr throws when its start lies past the end.
    GitStatusEntry e;
    e.index_status = spec[0];
    e.worktree_status = spec[1];
    auto rest = spec.substr(3);
    if (auto arrow = rest.find("<-"); arrow != std::string::npos) {
        // The old path is cut out first, since arrow is a position in the text before it is
        // shortened.
        e.orig_path = rest.substr(arrow + 2);
        rest = rest.substr(0, arrow);
    }
    e.path = rest;
    return e;
}

std::vector<GitStatusEntry> entries(std::vector<std::string> const& specs) {
    std::vector<GitStatusEntry> out;
    for (auto const& s : specs) out.push_back(entry(s));
    return out;
}

// One line per row: "H <group>", "D <name> @<depth>[ folded]", "F <path> @<depth>", "N <note>".
std::vector<std::string> lines(ChangesView const& rows, std::vector<GitStatusEntry> const& es) {
    std::vector<std::string> out;
    // A row holds one alternative at a time, so at most one of the four checks matches and a row
    // adds at most one line.
    for (auto const& row : rows) {
        if (auto const* h = std::get_if<GroupHeader>(&row)) out.push_back("H " + std::string(h->name));
        if (auto const* d = std::get_if<FolderRow>(&row))
            out.push_back("D " + d->name + " @" + std::to_string(d->depth) + (d->collapsed ? " folded" : ""));
        // The full path is printed even in a tree, so a file's folder can be checked against the
        // folder rows above it.
        if (auto const* f = std::get_if<FileRow>(&row))
            out.push_back("F " + es[f->entry].path + " @" + std::to_string(f->depth));
        if (auto const* n = std::get_if<EmptyNote>(&row)) out.push_back("N " + std::string(n->text));
    }
    return out;
}

GitPanelPrefs prefs(GitGroupBy group, bool tree = false, GitSortBy sort = GitSortBy::path) {
    GitPanelPrefs p;
    // Just these three fields are set; the rest of the preferences keep their defaults.
    p.group_by = group;
    p.tree_view = tree;
    p.sort_by = sort;
    return p;
}

TEST(ChangeRowsGroups, LettersByMode) {
    struct Case {
        char const* letters;
        std::string_view status, staging;
    };
    // Conflict pairs win in both modes. Under staging, a change left in the work tree outweighs a
    // staged one, so MM is unstaged and only a blank second letter gives staged. Under status, "A
    // " and " A" count as untracked, but AM and AD, which changed again after the add, count as
    // tracked.
    Case const cases[] = {
        {"UU", kConflicts, kConflicts}, {"AA", kConflicts, kConflicts}, {"DD", kConflicts, kConflicts},
        {"AU", kConflicts, kConflicts}, {"UD", kConflicts, kConflicts}, {"A ", kUntracked, kStaged},
        {"AM", kTracked, kUnstaged},    {"AD", kTracked, kUnstaged},    {" A", kUntracked, kUnstaged},
        {"M ", kTracked, kStaged},      {" M", kTracked, kUnstaged},    {"MM", kTracked, kUnstaged},
        {"??", kUntracked, kUnstaged},  {"D ", kTracked, kStaged},      {" D", kTracked, kUnstaged},
        {"R ", kTracked, kStaged},      {"RM", kTracked, kUnstaged},
    };
    for (auto const& c : cases) {
        auto e = entry(std::string(c.letters) + " f.yml");
        EXPECT_EQ(group_name(e, GitGroupBy::status), c.status) << c.letters;
        EXPECT_EQ(group_name(e, GitGroupBy::staging), c.staging) << c.letters;
        EXPECT_EQ(group_name(e, GitGroupBy::none), "") << c.letters;
    }
}

TEST(ChangeRowsGroups, FolderGroupKeepsATopFolderTogether) {
    auto es =
        entries({" M docs/a.yml", "?? docs/new/b.yml", "?? c.yml", "?? api/x.yml", "UU api/deep/y.yml"});
    FolderGroups const groups(es, GitGroupBy::status);
    std::vector<std::string_view> got;
    for (auto const& e : es) got.push_back(groups.of(e));
    EXPECT_EQ(got, (std::vector<std::string_view>{kTracked, kTracked, kUntracked, kConflicts, kConflicts}));
    // The other modes use the entry's own group.
    EXPECT_EQ(FolderGroups(es, GitGroupBy::staging).of(es[1]), kUnstaged);

    auto in_docs = folder_entries(es, GitGroupBy::status, kTracked, "docs");
    ASSERT_EQ(in_docs.size(), 2u);
    EXPECT_EQ(in_docs[1]->path, "docs/new/b.yml");
    // "doc" is a prefix of the name, not a folder.
    EXPECT_TRUE(folder_entries(es, GitGroupBy::status, kTracked, "doc").empty());
    EXPECT_TRUE(entries_in_group(es, GitGroupBy::status, kStaged).empty());
    EXPECT_EQ(entries_in_group(es, GitGroupBy::status, kUntracked).size(), 3u);
}

// The one-pass index finds for every folder and group what a search of
// that folder finds, in every mode.
TEST(ChangeRowsGroups, FolderIndexAgreesWithFolderEntries) {
    auto es = entries({" M docs/a.yml", "?? docs/new/b.yml", "M  docs/new/c.yml", "?? c.yml", "?? api/x.yml",
                       "UU api/deep/y.yml", "A  api/deep/z/w.yml", "R  api/moved.yml<-old/api.yml"});
    // Besides real folders at several depths, the list has a mere name prefix (doc), a folder
    // found only in the old path of a rename (old), an empty path and a plain file. The index has
    // to agree with folder_entries on these too.
    std::vector<std::string> const folders = {"docs", "docs/new", "api", "api/deep", "api/deep/z",
                                              "doc",  "old",      "",    "c.yml"};
    for (auto mode : {GitGroupBy::status, GitGroupBy::staging, GitGroupBy::none}) {
        FolderIndex const index(es, mode);
        for (auto group : groups_of(mode))
            for (auto const& f : folders) {
                auto const want = folder_entries(es, mode, group, f);
                auto const got = index.entries(group, f);
                // The range is copied into a vector so that the order of the entries is compared
                // as well as their number.
                EXPECT_EQ(std::vector(got.begin(), got.end()), want)
                    << f << " in " << group << " mode " << static_cast<int>(mode);
            }
        // An unknown group gives an empty range and not an error.
        EXPECT_TRUE(index.entries("No such group", "docs").empty());
    }
}

struct ViewCase {
    char const* name;
    std::vector<std::string> status;
    GitPanelPrefs prefs;
    // Folding a group leaves its heading and hides what is under it, including the note of an
    // empty group.
    std::vector<std::string> collapsed_groups;
    // Each key is the group name, a NUL and the folder path. The group is part of it so that
    // folding d under Staged leaves d under Unstaged open.
    std::vector<std::string> collapsed_folders;
    std::vector<std::string> rows;
};

TEST(ChangeRowsView, Table) {
    auto const staging = prefs(GitGroupBy::staging);
    auto const status_tree = prefs(GitGroupBy::status, true);
    // Staging shows both headings as soon as there is one entry, with a note in the empty group,
    // while status leaves empty groups out. Path sort compares part by part: a/b.txt comes before
    // a-c.txt because "a" is shorter than "a-c.txt", though '-' is a lower byte than '/'. Name
    // sort looks at the last part first, so z/a.txt precedes a/b.txt. In a tree, a/b/c is joined
    // into one row when it leads to a single file.
    ViewCase const cases[] = {
        {"no entries", {}, staging, {}, {}, {}},
        {"staging with only work-tree changes",
         {" M b.yml", "?? a.yml", "MM c.yml"},
         staging,
         {},
         {},
         {"H Staged", "N No staged changes yet", "H Unstaged", "F a.yml @0", "F b.yml @0", "F c.yml @0"}},
        {"a folded empty group keeps its heading",
         {" M b.yml"},
         staging,
         {"Staged"},
         {},
         {"H Staged", "H Unstaged", "F b.yml @0"}},
        {"staged only",
         {"M  b.yml"},
         staging,
         {},
         {},
         {"H Staged", "F b.yml @0", "H Unstaged", "N No unstaged changes"}},
        {"status flat splits a folder",
         {" M docs/a.yml", "?? docs/b.yml"},
         prefs(GitGroupBy::status),
         {},
         {},
         {"H Tracked", "F docs/a.yml @0", "H Untracked", "F docs/b.yml @0"}},
        {"status tree keeps a folder together",
         {" M docs/a.yml", "?? docs/b.yml"},
         status_tree,
         {},
         {},
         {"H Tracked", "D docs @0", "F docs/a.yml @1", "F docs/b.yml @1"}},
        {"a conflict below takes the whole folder",
         {" M docs/a.yml", "?? docs/b.yml", "UU docs/x/c.yml"},
         status_tree,
         {},
         {},
         {"H Conflicts", "D docs @0", "D x @1", "F docs/x/c.yml @2", "F docs/a.yml @1", "F docs/b.yml @1"}},
        {"none grouping",
         {"?? b.yml", " M a.yml"},
         prefs(GitGroupBy::none),
         {},
         {},
         {"F a.yml @0", "F b.yml @0"}},
        {"a chain to one file is one row",
         {" M a/b/c/f.txt"},
         status_tree,
         {},
         {},
         {"H Tracked", "D a/b/c @0", "F a/b/c/f.txt @1"}},
        {"a chain to two files is shown level by level",
         {" M a/b/c/f.txt", " M a/b/c/g.txt"},
         status_tree,
         {},
         {},
         {"H Tracked", "D a @0", "D b @1", "D c @2", "F a/b/c/f.txt @3", "F a/b/c/g.txt @3"}},
        {"folders by lower case, before files",
         {" M Zeta/z.yml", " M a.yml", " M alpha/x.yml"},
         status_tree,
         {},
         {},
         {"H Tracked", "D alpha @0", "F alpha/x.yml @1", "D Zeta @0", "F Zeta/z.yml @1", "F a.yml @0"}},
        {"name sort",
         {" M a/b.txt", " M z/a.txt"},
         prefs(GitGroupBy::none, false, GitSortBy::name),
         {},
         {},
         {"F z/a.txt @0", "F a/b.txt @0"}},
        {"path sort by components",
         {" M a-c.txt", " M a/b.txt", " M Z.txt"},
         prefs(GitGroupBy::none),
         {},
         {},
         {"F a/b.txt @0", "F a-c.txt @0", "F Z.txt @0"}},
        {"unicode lower case",
         {" M éb.txt", " M Éa.txt"},
         prefs(GitGroupBy::none),
         {},
         {},
         {"F Éa.txt @0", "F éb.txt @0"}},
        {"a folded group keeps only its heading",
         {" M a.yml", "?? b.yml"},
         prefs(GitGroupBy::status),
         {"Tracked"},
         {},
         {"H Tracked", "H Untracked", "F b.yml @0"}},
        {"a folded folder keeps its row, in its group only",
         {"M  d/a.yml", "M  d/b.yml", " M d/c.yml", " M d/e.yml"},
         prefs(GitGroupBy::staging, true),
         {},
         {std::string("Staged") + '\0' + "d"},
         {"H Staged", "D d @0 folded", "H Unstaged", "D d @0", "F d/c.yml @1", "F d/e.yml @1"}},
    };
    for (auto const& c : cases) {
        auto es = entries(c.status);
        EXPECT_EQ(lines(build_view(es, c.prefs, c.collapsed_groups, c.collapsed_folders), es), c.rows)
            << c.name;
    }
}

TEST(ChangeRowsView, KeysAndParents) {
    auto es = entries({" M d/x/a.yml", " M d/x/b.yml", " M top.yml", " M e/f/g.yml"});
    auto rows = build_view(es, prefs(GitGroupBy::status, true), {}, {});
    ASSERT_EQ(lines(rows, es),
              (std::vector<std::string>{"H Tracked", "D d @0", "D x @1", "F d/x/a.yml @2", "F d/x/b.yml @2",
                                        "D e/f @0", "F e/f/g.yml @1", "F top.yml @0"}));
    // The NUL is added as a char, because a string literal holding it would be cut short there
    // when turned into a std::string. After "d:" the key has the same form as an entry of the
    // folded folders.
    auto folder = [](std::string path) { return std::string("d:Tracked") + '\0' + path; };
    std::vector<std::string> keys;
    for (auto const& r : rows) keys.push_back(row_key(r, es));
    EXPECT_EQ(keys, (std::vector<std::string>{"h:Tracked", folder("d"), folder("d/x"), "e:d/x/a.yml",
                                              "e:d/x/b.yml", folder("e/f"), "e:e/f/g.yml", "e:top.yml"}));
    std::vector<std::optional<std::size_t>> parents;
    for (std::size_t i = 0; i < rows.size(); ++i) parents.push_back(parent_row(rows, i));
    // Each value is the index of the row one level up: x at 2 points to d at 1, its two files
    // point to 2, and top.yml goes straight back to the heading at 0. A heading has no parent.
    EXPECT_EQ(parents, (std::vector<std::optional<std::size_t>>{std::nullopt, 0, 1, 2, 2, 0, 5, 0}));
    EXPECT_EQ(row_key(ChangeRow(EmptyNote{kNoUnstagedChanges}), es), "p:No unstaged changes");

    // Without grouping there are no headings, so a file at depth 0 has no parent either.
    auto flat = build_view(es, prefs(GitGroupBy::none), {}, {});
    EXPECT_EQ(parent_row(flat, 0), std::nullopt);
}

TEST(ChangeRowsMemo, SharesTheBuiltViewUntilAnInputChanges) {
    auto es = entries({" M a.yml", "?? b.yml"});
    GitPanelPrefs p;
    std::vector<std::string> groups, folders;
    ChangesViewCache cache;
    std::uint64_t gen = 1;
    // Each result stays in a local until the end. That keeps the old views alive, so a new one
    // can't land on a freed address and upset the pointer comparisons below.
    auto first = cached_view(cache, gen, es, p, groups, folders);
    EXPECT_EQ(cached_view(cache, gen, es, p, groups, folders).get(), first.get());

    auto changed_pref = p;
    // This preference leaves the rows as they were, yet changing it still gives a new view object,
    // equal in content to the first.
    changed_pref.word_diff = false;
    auto second = cached_view(cache, gen, es, changed_pref, groups, folders);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(*second, *first);

    groups.push_back("Tracked");
    auto third = cached_view(cache, gen, es, changed_pref, groups, folders);
    EXPECT_NE(third.get(), second.get());
    folders.push_back("d");
    auto fourth = cached_view(cache, gen, es, changed_pref, groups, folders);
    EXPECT_NE(fourth.get(), third.get());
    // An in-place edit shows once the generation moves.
    es[0].worktree_status = 'D';
    // The edit leaves the list at the same address and size, so the higher generation is what
    // tells the cache to build again. The next call with the same number shares the result.
    auto fifth = cached_view(cache, ++gen, es, changed_pref, groups, folders);
    EXPECT_NE(fifth.get(), fourth.get());
    EXPECT_EQ(cached_view(cache, gen, es, changed_pref, groups, folders).get(), fifth.get());
    // A replaced list shows even when its writer missed the bump.
    auto replaced = entries({" M a.yml", "?? b.yml", " M c.yml"});
    EXPECT_NE(cached_view(cache, gen, replaced, changed_pref, groups, folders).get(), fifth.get());
}

TEST(ChangeRowsConflicts, ResolvedUntilCommitted) {
    // Carries the known conflicts from call to call, so the steps below depend on their order.
    // track_conflicts adds new conflict paths, drops those no longer in the status list, and
    // returns the ones that are now fully staged.
    std::vector<std::string> paths;
    EXPECT_TRUE(track_conflicts(paths, entries({"UU a.yml", "AA b.yml", " M c.yml"})).empty());
    EXPECT_EQ(paths, (std::vector<std::string>{"a.yml", "b.yml"}));
    EXPECT_EQ(track_conflicts(paths, entries({"M  a.yml", "AA b.yml"})), (std::vector<std::string>{"a.yml"}));
    // Staged but edited again is not resolved yet.
    EXPECT_TRUE(track_conflicts(paths, entries({"MM a.yml", "A  b.yml"})).size() == 1);
    // a.yml has left the status list, as it does after a commit, so it is forgotten, while b.yml
    // is still staged and still counts as resolved.
    EXPECT_TRUE(track_conflicts(paths, entries({"A  b.yml"})).size() == 1);
    EXPECT_EQ(paths, (std::vector<std::string>{"b.yml"}));
    EXPECT_TRUE(track_conflicts(paths, {}).empty());
    EXPECT_TRUE(paths.empty());
}

TEST(ChangeRowsStaging, OptimisticLetters) {
    struct Case {
        char const* before;
        char const* staged;
        char const* unstaged;
    };
    Case const cases[] = {
        {" M", "M ", " M"}, {"MM", "M ", " M"}, {"M ", "M ", " M"}, {"??", "A ", "??"},
        {" A", "A ", " A"}, {"AM", "M ", "??"}, {" D", "D ", " D"}, {"D ", "D ", " D"},
        {"AD", "D ", "??"}, {"A ", "A ", "??"}, {"UU", "UU", "UU"}, {"MD", "D ", " D"},
    };
    for (auto const& c : cases) {
        auto e = entry(std::string(c.before) + " f.yml");
        apply_staging_letters(e, true);
        EXPECT_EQ(std::string({e.index_status, e.worktree_status}), c.staged) << c.before;
        // The entry is built afresh because the first call rewrote its letters in place.
        e = entry(std::string(c.before) + " f.yml");
        apply_staging_letters(e, false);
        EXPECT_EQ(std::string({e.index_status, e.worktree_status}), c.unstaged) << c.before;
    }
    // A rename with further edits keeps both letters when staged, unlike MM or AM.
    auto rename = entry("RM new.yml<-old.yml");
    apply_staging_letters(rename, true);
    EXPECT_EQ(rename.index_status, 'R');
    EXPECT_EQ(rename.worktree_status, 'M');
    // A rename gives two paths, the new one before the old one.
    EXPECT_EQ(entry_paths(std::vector<GitStatusEntry>{rename, entry(" M a.yml")}),
              (std::vector<std::string>{"new.yml", "old.yml", "a.yml"}));
}

TEST(ChangeRowsRange, BetweenTwoKeys) {
    std::vector<std::pair<std::string, std::string>> rows = {{"e:a", "a"}, {"e:b", "b"}, {"e:c", "c"}};
    // Both ends are included, and the result follows the order of the rows even when the first key
    // lies below the second, as with c to b. A key that isn't in the list, at either end, gives an
    // empty range.
    EXPECT_EQ(row_range(rows, "e:a", "e:c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(row_range(rows, "e:c", "e:b"), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(row_range(rows, "e:b", "e:b"), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(row_range(rows, "e:gone", "e:b").empty());
    EXPECT_TRUE(row_range(rows, "e:a", "e:gone").empty());
}

}  // namespace
}  // namespace app::collection_git::git_changes
