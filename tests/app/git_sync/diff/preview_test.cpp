/*
 * Checks the list of changes a sync would make, from comparing files on disk to the text shown for
 * a row. The fixture supplies a sample profile and a remote; tests open a working copy, push a
 * branch, edit the profile and compare the rows of the next preview. Rows for the workspace come
 * from its own branch and rows for settings from the `settings` branch. The last two tests need no
 * repository and cover the comparison of settings and the display of rows on plain values.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/git_sync/crypto.h"
#include "app/git_sync/diff/display.h"
#include "app/git_sync/diff/preview.h"
#include "app/git_sync/diff/settings_compare.h"
#include "app/git_sync/sync_support.h"
#include "app/git_sync/tree_commit.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace app::git_sync {
namespace {

using namespace testing;
using domain::sync::PendingChange;
using domain::sync::PendingChangeKind;
using domain::sync::SettingChange;
using domain::sync::SyncScope;

// The parts of a `PendingChange` that identify a row, with the category copied into a string of
// its own. The list of changed settings is left out and is checked separately.
struct RowView {
    std::string category;
    PendingChangeKind kind;
    std::optional<std::string> id, label, collection;
    bool operator==(RowView const&) const = default;
};

std::vector<RowView> view(std::vector<PendingChange> const& rows) {
    std::vector<RowView> out;
    for (auto const& r : rows) out.push_back({std::string(r.category), r.kind, r.id, r.label, r.collection});
    return out;
}

// GoogleTest finds this by argument-dependent lookup and uses it to print rows that differ. An
// absent field prints as `-`.
void PrintTo(RowView const& r, std::ostream* os) {
    *os << r.category << "/" << int(r.kind) << " id=" << r.id.value_or("-")
        << " label=" << r.label.value_or("-") << " coll=" << r.collection.value_or("-");
}

class SyncPreviewTest : public SampleMachine {
protected:
    // Describes a preview of workspace `w1`, stored in folder `work--w1`. The last member, the
    // environment key, stays empty here.
    PreviewJob job(SyncScope scope = SyncScope{}) {
        return PreviewJob{root, "w1", "work--w1", scope, std::nullopt};
    }
    // Commits the sample profile to branch `w1` and pushes it, after which profile and branch
    // agree and a preview is empty. The order matters: the checkout picks the branch that the
    // commit goes to, and the push sends that commit. It uses EXPECT because ASSERT doesn't
    // compile in a function that returns a value.
    fs::path open_and_push() {
        auto work = open_sync_repo(root, url, nullptr).value();
        EXPECT_TRUE(checkout_sync_branch(work, "w1"));
        EXPECT_TRUE(commit_sync_tree(work, profile, SyncScope{}, "work--w1", std::nullopt));
        EXPECT_TRUE(push_sync_branch(work, "w1", nullptr));
        return work;
    }
    // A failed preview also returns an empty list, but the expectation has failed the test by
    // then, so an error can't pass for "no changes".
    std::vector<RowView> preview(SyncScope scope = SyncScope{}) {
        auto rows = preview_sync_changes(job(scope));
        EXPECT_TRUE(rows) << (rows ? "" : rows.error().message);
        return rows ? view(*rows) : std::vector<RowView>{};
    }
    // Names what is left in this user's temporary sync folder. Tests expect it empty after a
    // preview, whether the preview succeeded or not.
    std::vector<std::string> temp_entries() {
        auto mine = box.path() / "tmp" / ("velmor-sync-" + std::to_string(::geteuid()));
        return names_in(mine);
    }
};

TEST_F(SyncPreviewTest, NeedsASavedProfileAndAWorkingCopy) {
    auto none = preview_sync_changes(job());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, "Nothing fetched yet \u2014 Pull once to compare");
    EXPECT_TRUE(temp_entries().empty());
    // The working copy is still absent here, yet the message changes, so the profile is checked
    // before the working copy.
    fs::remove(profile / "velmor.json");
    EXPECT_EQ(preview_sync_changes(job()).error().message, "The local profile has not been saved yet");
}

TEST_F(SyncPreviewTest, ABranchNeverPushedListsEveryFileAsAdded) {
    // Opens the working copy but pushes nothing, so there is no branch to compare with and every
    // sample file counts as new.
    ASSERT_TRUE(open_sync_repo(root, url, nullptr));
    auto rows = preview();
    std::vector<RowView> const expected = {
        {"Requests", PendingChangeKind::added, "r1", "get", std::nullopt},
        {"Requests", PendingChangeKind::added, "r2", "list", std::nullopt},
        {"Collections", PendingChangeKind::added, std::nullopt, "api", std::nullopt},
        {"Folders", PendingChangeKind::added, std::nullopt, "users", std::nullopt},
        {"Favorites", PendingChangeKind::added, "fav1", std::nullopt, std::nullopt},
        {"History", PendingChangeKind::added, "h1", std::nullopt, std::nullopt},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(temp_entries().empty());
}

TEST_F(SyncPreviewTest, ChangesSinceTheLastFetchWithoutTouchingTheWorkingCopy) {
    auto work = open_and_push();
    // HEAD, the refs and the raw index are recorded now and compared at the end, to prove that
    // previewing changed none of them.
    auto const head = git_out(work, {"rev-parse", "HEAD"});
    auto const refs = git_out(work, {"for-each-ref"});
    auto const index = text_of(work / ".git/index");
    EXPECT_TRUE(preview().empty());

    auto const velmor = ws / "collections/api--c1/.velmor";
    // Only the part before the id changes. The expected result is one modified row for `r1` with
    // the new label, not a deletion and an addition.
    fs::rename(velmor / "get--r1.yml", velmor / "fetch--r1.yml");
    // A name without `--` yields neither an id nor a label.
    put(velmor / "plain.yml", text_of(velmor / "users--f1/list--r2.yml"));
    // The split is at the last `--`, so `a--b--c` gives label `a--b` and id `c`.
    put(velmor / "a--b--c.yml", text_of(velmor / "users--f1/list--r2.yml"));
    auto list = text_of(velmor / "users--f1/list--r2.yml");
    // Replaces the six characters of `/users`. Were the text missing, `find` would return `npos`
    // and `replace` would throw.
    put(velmor / "users--f1/list--r2.yml", list.replace(list.find("/users"), 6, "/people"));
    fs::remove_all(ws / "history");
    // An added newline in `workspace.json` must not produce a row; none is expected below.
    put(ws / "workspace.json", text_of(ws / "workspace.json") + "\n");

    auto rows = preview();
    std::vector<RowView> const expected = {
        {"Requests", PendingChangeKind::added, "c", "a--b", std::nullopt},
        {"Requests", PendingChangeKind::added, std::nullopt, std::nullopt, std::nullopt},
        {"Requests", PendingChangeKind::modified, "r2", "list", std::nullopt},
        {"Requests", PendingChangeKind::modified, "r1", "fetch", std::nullopt},
        {"History", PendingChangeKind::deleted, "h1", std::nullopt, std::nullopt},
    };
    EXPECT_EQ(rows, expected);

    // Unticked parts show nothing, however they differ.
    SyncScope none_of_them;
    none_of_them.history = none_of_them.collections = none_of_them.favorites = false;
    fs::remove_all(ws / "favorites");
    EXPECT_TRUE(preview(none_of_them).empty());

    EXPECT_EQ(git_out(work, {"rev-parse", "HEAD"}), head);
    EXPECT_EQ(git_out(work, {"for-each-ref"}), refs);
    EXPECT_EQ(text_of(work / ".git/index"), index);
    EXPECT_EQ(git_out(work, {"status", "--porcelain"}), "");
    EXPECT_TRUE(temp_entries().empty());
}

TEST_F(SyncPreviewTest, EnvironmentRowsCarryTheirOwner) {
    ASSERT_TRUE(open_sync_repo(root, url, nullptr));
    auto const key = env_key(7);
    SyncScope scope;
    scope.environments = true;
    scope.history = scope.favorites = false;
    // Built by hand because `job()` passes no key.
    auto all = preview_sync_changes(PreviewJob{root, "w1", "work--w1", scope, key}).value();
    std::vector<PendingChange> rows;
    // Collections are still ticked in this scope, so their rows have to be filtered out.
    for (auto const& r : all)
        if (r.category == "Environments") rows.push_back(r);
    auto env_rows = view(rows);
    std::vector<RowView> expected = {
        {"Environments", PendingChangeKind::added, std::nullopt,
         "1479ce4d069856cbb8703933e51b2a553bd964555c59e9db57634a5457a888bf.yml", "c1"},
        {"Environments", PendingChangeKind::added, std::nullopt, "encryption.json", std::nullopt},
        {"Environments", PendingChangeKind::added, std::nullopt, "secrets.json", std::nullopt},
        {"Environments", PendingChangeKind::added, std::nullopt, "staging", std::nullopt},
        {"Environments", PendingChangeKind::added, std::nullopt, "Globals", std::nullopt},
    };
    EXPECT_EQ(env_rows, expected);
    std::vector<domain::collection::RequestCollection> collections(1);
    collections[0].id = "c1";
    collections[0].name = "api";
    // The row's collection id `c1` is looked up in the list given and becomes the name `api`. With
    // an empty list the group falls back to `Collection`, and a row with no owner goes under
    // `Workspace`.
    EXPECT_EQ(pending_change_group(rows[0], collections), "api");
    EXPECT_EQ(pending_change_group(rows[0], {}), "Collection");
    EXPECT_EQ(pending_change_group(rows[4], collections), "Workspace");
}

TEST_F(SyncPreviewTest, SettingsRowsComeFromTheSettingsBranch) {
    auto work = open_sync_repo(root, url, nullptr).value();
    ASSERT_TRUE(checkout_sync_branch(work, "settings"));
    // The settings commit names no workspace folder, where a commit to `w1` passes `work--w1`.
    ASSERT_TRUE(commit_sync_tree(work, profile, SyncScope{}, std::nullopt, std::nullopt));
    ASSERT_TRUE(push_sync_branch(work, "settings", nullptr));
    EXPECT_TRUE(preview_settings_branch(root, SyncScope{}).empty());

    // Re-formatting alone is no change; a changed value is.
    auto doc = platform::json::parse(text_of(profile / "settings.json")).value();
    // Besides testing the re-formatting, this sets up the edits below, which search for
    // `"animations":true` with no space after the colon.
    put(profile / "settings.json", platform::json::write_compact(doc));
    put(profile / "velmor.json", text_of(profile / "velmor.json") + " ");
    EXPECT_TRUE(preview_settings_branch(root, SyncScope{}).empty());
    auto text = text_of(profile / "settings.json");
    // 17 is the length of `"animations":true`, and 16 below is that of `"word_diff":true`. Both
    // lengths have to change along with the search text.
    text.replace(text.find("\"animations\":true"), 17, "\"animations\":false");
    text.replace(text.find("\"word_diff\":true"), 16, "\"word_diff\":false");
    put(profile / "settings.json", text);
    auto rows = preview_settings_branch(root, SyncScope{});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, "settings.json");
    EXPECT_EQ(rows[0].kind, PendingChangeKind::modified);
    // A nested setting is named by its dotted path, so `word_diff` inside `git_panel` becomes
    // `git_panel.word_diff`.
    EXPECT_EQ(rows[0].settings, (std::vector<SettingChange>{{"animations", "true", "false"},
                                                            {"git_panel.word_diff", "true", "false"}}));

    // The close check appends them after the workspace rows.
    ASSERT_TRUE(checkout_sync_branch(work, "w1"));
    ASSERT_TRUE(commit_sync_tree(work, profile, SyncScope{}, "work--w1", std::nullopt));
    ASSERT_TRUE(push_sync_branch(work, "w1", nullptr));
    // The one workspace difference, made after the push. Together with the settings row it gives
    // the two rows expected.
    fs::remove_all(ws / "favorites");
    auto all = close_preview_task(job()).value();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].category, "Favorites");
    EXPECT_EQ(all[1].category, "Settings");
    SyncScope no_settings;
    no_settings.settings = false;
    // With settings unticked only the Favorites row is left.
    EXPECT_EQ(close_preview_task(job(no_settings)).value().size(), 1u);
}

TEST_F(SyncPreviewTest, NoTickedPartRunsNoGitAndTwoPreviewsNeverOverlap) {
    SyncScope nothing;
    nothing.history = nothing.favorites = nothing.collections = nothing.environments = nothing.settings =
        false;
    {
        ScopedEnv env;
        // Points PATH at a folder without git, so starting git would fail and the preview would
        // return an error. The block ends before `open_and_push`, which needs git.
        env.set("PATH", (box.path() / "no-git-here").string());
        auto rows = pending_changes_task(job(nothing));
        ASSERT_TRUE(rows);
        EXPECT_TRUE(rows->empty());
    }
    open_and_push();
    fs::remove_all(ws / "favorites");
    // One slot for each thread. The vector keeps its size while they run, so each writes its own
    // element without a lock.
    std::vector<platform::Result<std::vector<PendingChange>>> results(4);
    std::vector<std::thread> threads;
    // Capturing `r` by reference binds to the vector element, not to the loop variable, so it
    // stays valid after the iteration ends. All four previews use the same root and must give the
    // same full result.
    for (auto& r : results) threads.emplace_back([&] { r = pending_changes_task(job()); });
    for (auto& t : threads) t.join();
    for (auto const& r : results) {
        ASSERT_TRUE(r) << r.error().message;
        // The settings branch was never pushed, so its settings all count.
        EXPECT_EQ(view(*r),
                  (std::vector<RowView>{
                      {"Favorites", PendingChangeKind::deleted, "fav1", std::nullopt, std::nullopt},
                      {"Settings", PendingChangeKind::added, std::nullopt, "settings.json", std::nullopt}}));
    }
}

TEST(SyncPreviewSettings, FlattenedComparisonAndShownValues) {
    auto doc = [](char const* text) { return read_settings_document(text).value(); };
    // The order of keys in the input doesn't matter; rows come out sorted by path. `1` against
    // `1.0` is a change, while the equal list `y` gives no row. `a.c` is new, so it has no old
    // value.
    EXPECT_EQ(
        compare_settings(doc(R"({"a": {"b": 1}, "x": 1, "y": [1]})"),
                         doc(R"({"y": [1], "x": 1.0, "a": {"b": 2, "c": true}})")),
        (std::vector<SettingChange>{{"a.b", "1", "2"}, {"a.c", std::nullopt, "true"}, {"x", "1", "1.0"}}));
    // Flattening goes one level down. The difference at `deep.k.z` is reported as `deep.k`, and
    // both values are left out because they are objects.
    EXPECT_EQ(compare_settings(doc(R"({"e": {}, "deep": {"k": {"z": 1}}})"),
                               doc(R"({"e": {}, "deep": {"k": {"z": 2}}})")),
              (std::vector<SettingChange>{{"deep.k", std::nullopt, std::nullopt}}));
    // Documents that aren't objects have no keys to compare, so they give no rows even when they
    // differ.
    EXPECT_TRUE(compare_settings(doc("[1]"), doc("[2]")).empty());
    EXPECT_FALSE(read_settings_document("{"));

    using platform::json::Value;
    std::string const forty(40, 'x');
    auto repeat = [](std::string_view piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += piece;
        return out;
    };
    // One, two, three and four bytes a character, ten of each: 100 bytes.
    std::string const mixed_forty = repeat("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 10);
    // `text` is what the row may show, and no text means the value is withheld. Strings show up to
    // 40 characters. The short strings under `gitHubToken`, `keymap_preset` and `AUTHOR` are
    // withheld because of their keys, and null and lists are withheld for their type.
    struct Case {
        std::string key;
        Value value;
        std::optional<std::string> text;
    } const cases[] = {
        {"theme", Value(std::string("One Dark")), "One Dark"},
        {"theme", Value(forty), forty},
        {"theme", Value(forty + "x"), std::nullopt},
        {"theme", Value(std::string(40, 'x').replace(0, 2, "\xC3\xA9")),
         std::string(40, 'x').replace(0, 2, "\xC3\xA9")},
        // Characters, not bytes: 40 two-byte letters (80 bytes) show, 41
        // do not; mixed widths and an emoji count one each.
        {"theme", Value(repeat("\xC3\xA9", 40)), repeat("\xC3\xA9", 40)},
        {"theme", Value(repeat("\xC3\xA9", 41)), std::nullopt},
        {"theme", Value(mixed_forty), mixed_forty},
        {"theme", Value(mixed_forty + "x"), std::nullopt},
        {"theme", Value(repeat("\xF0\x9F\x98\x80", 40)), repeat("\xF0\x9F\x98\x80", 40)},
        {"theme", Value(repeat("\xF0\x9F\x98\x80", 41)), std::nullopt},
        {"theme", Value(std::string(39, 'x') + "\xF0\x9F\x98\x80"),
         std::string(39, 'x') + "\xF0\x9F\x98\x80"},
        {"flag", Value(false), "false"},
        {"n", Value(std::uint64_t{3}), "3"},
        {"f", Value(0.5), "0.5"},
        {"gitHubToken", Value(std::string("abc")), std::nullopt},
        {"keymap_preset", Value(std::string("Velmor")), std::nullopt},
        {"AUTHOR", Value(std::string("me")), std::nullopt},
        {"none", Value(), std::nullopt},
        {"list", Value(platform::json::Array{}), std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(setting_value_text(c.key, c.value), c.text) << c.key;
}

TEST(SyncPreviewDisplay, TitlesMethodsAndWhatAClickOpens) {
    domain::collection::SavedRequest in_history;
    in_history.id = "h1";
    // The padding is deliberate: the title expected below is the trimmed address.
    in_history.request.url = "  https://api/h  ";
    in_history.request.method = "POST";
    domain::collection::SavedRequest unnamed;
    unnamed.id = "r1";
    // With neither a name nor an address, the title falls back to `(no URL)`, and the method shown
    // is the default `GET`.
    unnamed.name = "";
    domain::collection::SavedRequest named;
    named.id = "r2";
    named.name = "Get users";
    domain::collection::RequestCollection c;
    c.items = {domain::collection::CollectionItem(unnamed), domain::collection::CollectionItem(named)};
    domain::collection::EntryList history = {in_history};
    std::vector collections = {c};

    // Builds a Requests row with just the fields that the display depends on.
    auto row = [](std::optional<std::string> id, PendingChangeKind kind,
                  std::optional<std::string> label = {}) {
        PendingChange r;
        r.id = std::move(id);
        r.kind = kind;
        r.label = std::move(label);
        r.category = "Requests";
        return r;
    };
    // The third member is the id that a click opens. The deleted row below finds the same title
    // and method but has nothing to open.
    EXPECT_EQ(pending_change_display(row("h1", PendingChangeKind::modified), history, {}, collections),
              (PendingChangeDisplay{"https://api/h", "POST", "h1"}));
    EXPECT_EQ(pending_change_display(row("h1", PendingChangeKind::deleted), history, {}, collections),
              (PendingChangeDisplay{"https://api/h", "POST", std::nullopt}));
    EXPECT_EQ(pending_change_display(row("r1", PendingChangeKind::added), {}, {}, collections),
              (PendingChangeDisplay{"(no URL)", "GET", "r1"}));
    EXPECT_EQ(pending_change_display(row("r2", PendingChangeKind::added), {}, {}, collections).title,
              "Get users");
    // `zz` matches no saved request, so the title comes from the row itself: first its label, then
    // its id, then its category, as the next two checks show.
    EXPECT_EQ(pending_change_display(row("zz", PendingChangeKind::added, "a label"), {}, {}, collections),
              (PendingChangeDisplay{"a label", std::nullopt, std::nullopt}));
    EXPECT_EQ(pending_change_display(row("zz", PendingChangeKind::added), {}, {}, collections).title, "zz");
    EXPECT_EQ(pending_change_display(row(std::nullopt, PendingChangeKind::added), {}, {}, collections).title,
              "Requests");
    // A Requests row with no owner is grouped under its category, unlike an Environments row,
    // which goes under `Workspace`.
    EXPECT_EQ(pending_change_group(row("zz", PendingChangeKind::added), collections), "Requests");
}

}  // namespace
}  // namespace app::git_sync
