/*
 * Drives the changed-files list of the git panel through its operations on a test repository and
 * checks what the user and git end up with. A test writes files, calls read so the panel lists
 * them, runs an operation on the app, then looks at the panel state, the notice, git's status
 * letters or the files on disk. Staging, opening and discarding work on listed entries, so a read
 * comes between a change on disk and the use of an entry. Table cases build a fresh repository per
 * case, which keeps one case's changes out of the next.
 */
#include <filesystem>
#include <functional>

#include "app/collection_git/panel/panel_ops.h"
#include "app/storage/root/paths.h"
#include "domain/persistence/response.h"
#include "domain/response/stored.h"
#include "panel_support.h"

namespace app::collection_git::panel_testing {
namespace {

// Three changed files a, b, c (and the committed a.yml untouched).
struct ThreeFiles : RepoPanel {
    ThreeFiles() {
        for (auto name : {"f1.yml", "f2.yml", "f3.yml"}) write_file(repo / name, "x\n");
        read();
    }
    void click(std::string path, bool shift = false) {
        run([&](VelmorApp& v, Context<VelmorApp>& cx) {
            // The click takes no shift argument; the held key is panel state, set on every click
            // so that a shift click does not carry over to the next one.
            v.git.shift_held = shift;
            collection_git::panel::click_entry_stage_box(v, path, cx);
        });
        read();
    }
};

TEST(GitPanelEntries, RangeClicks) {
    ThreeFiles p;
    p.click("f1.yml");
    EXPECT_EQ(p.letters("f1.yml"), "A ");
    EXPECT_EQ(p.state().selection_anchor, "e:f1.yml");
    // The range runs from the anchor f1.yml to the clicked f3.yml and takes in f2.yml between
    // them. The anchor stays put, so a later shift click measures from the same row.
    p.click("f3.yml", true);
    for (auto f : {"f1.yml", "f2.yml", "f3.yml"}) EXPECT_EQ(p.letters(f), "A ") << f;
    EXPECT_EQ(p.state().selected_paths, (std::vector<std::string>{"f1.yml", "f2.yml", "f3.yml"}));
    EXPECT_EQ(p.state().selection_anchor, "e:f1.yml");
    // A range only stages: the anchor row itself stays staged.
    p.click("f1.yml", true);
    EXPECT_EQ(p.letters("f1.yml"), "A ");
    // A single click toggles.
    p.click("f2.yml");
    EXPECT_EQ(p.letters("f2.yml"), "??");
    // An anchor that left the list: a single click.
    p.with([](VelmorApp& v) { v.git.selection_anchor = "e:gone.yml"; });
    p.click("f3.yml", true);
    EXPECT_EQ(p.letters("f3.yml"), "??");
    EXPECT_EQ(p.state().selection_anchor, "e:f3.yml");
    // A resolved conflict's box does nothing.
    p.with([](VelmorApp& v) { v.git.resolved_conflicts = {"f1.yml"}; });
    p.click("f1.yml");
    EXPECT_EQ(p.letters("f1.yml"), "A ");
    // A path that is not listed changes nothing.
    p.click("not-listed.yml");
    EXPECT_FALSE(p.state().busy_label);
}

TEST(GitPanelEntries, StagingQueueRunsInOrder) {
    ThreeFiles p;
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        // Three requests in one turn: the first starts and the other two wait in
        // pending_stage_requests, hence the 2 below.
        collection_git::panel::stage_paths(v, {"f1.yml"}, true, cx);
        collection_git::panel::stage_paths(v, {"f1.yml"}, false, cx);
        collection_git::panel::stage_paths(v, {"f2.yml"}, true, cx);
        // The letters change at once, before git has run.
        auto const& e = v.git.status->entries;
        EXPECT_EQ(std::string({e[0].index_status, e[0].worktree_status}), "??");
        EXPECT_EQ(std::string({e[1].index_status, e[1].worktree_status}), "A ");
        EXPECT_EQ(v.git.busy_label, "Staging");
        EXPECT_EQ(v.git.pending_stage_requests.size(), 2u);
        // Another operation is refused while staging runs.
        collection_git::panel::git_fetch(v, cx);
        EXPECT_EQ(v.git.busy_label, "Staging");
    });
    // Two ticks do not finish the queue, and the label has to stay up until the last request is
    // done.
    p.ui.dispatcher->tick();
    p.ui.dispatcher->tick();
    EXPECT_EQ(p.state().busy_label, "Staging");
    p.settle();
    EXPECT_FALSE(p.state().busy_label);
    EXPECT_FALSE(p.state().staging_in_flight);
    // Order matters for f1.yml: if its unstage ran before its stage, it would end as "A ".
    EXPECT_EQ(p.letters("f1.yml"), "??");
    EXPECT_EQ(p.letters("f2.yml"), "A ");
    EXPECT_EQ(p.state().last_refresh_at, p.now());
}

TEST(GitPanelEntries, EntryClickModes) {
    using domain::persistence::GitEntryClick;
    struct Case {
        char const* name;
        GitEntryClick mode;
        bool modifier;
        std::string file;
        std::optional<std::string> page_path;  // absent: the whole tree; "tab": an item opened
    };
    // The modifier swaps the two diff modes: project diff then opens the one file and file diff
    // the whole tree. In view file mode it also gives the whole tree, and without it a path that
    // has no matching item falls back to that file's diff.
    Case const cases[] = {
        {"project diff", GitEntryClick::project_diff, false, "f1.yml", std::nullopt},
        {"project diff flipped", GitEntryClick::project_diff, true, "f1.yml", "f1.yml"},
        {"file diff", GitEntryClick::file_diff, false, "f1.yml", "f1.yml"},
        {"file diff flipped", GitEntryClick::file_diff, true, "f1.yml", std::nullopt},
        {"view file without an item", GitEntryClick::view_file, false, "f1.yml", "f1.yml"},
        {"view file flipped", GitEntryClick::view_file, true, "items/get.yml", std::nullopt},
        {"view file with an item", GitEntryClick::view_file, false, "items/get.yml", "tab"},
    };
    for (auto const& c : cases) {
        ThreeFiles p;
        write_file(p.repo / "items/get.yml", "x\n");
        p.with([](VelmorApp& v) {
            auto& col = v.profile.collections_mut()[0];
            // The id oc-get.yml is what links this item to the file items/get.yml.
            col.items.push_back(domain::collection::SavedRequest::make("oc-get.yml", "Get", {}, 0));
        });
        p.read();
        p.with([&](VelmorApp& v) { v.settings.git_panel.entry_click = c.mode; });
        p.run([&](VelmorApp& v, Context<VelmorApp>& cx) {
            collection_git::panel::open_entry(v, c.file, c.modifier, cx);
        });
        if (c.page_path == "tab") {
            EXPECT_FALSE(p.state().project_diff) << c.name;
            ASSERT_EQ(p.get().tabs.tabs.size() > 0, true) << c.name;
            EXPECT_EQ(p.get().active_tab().saved_request_id, "oc-get.yml") << c.name;
            // Opening a tab leaves project_diff empty, so the page checks below must not run for
            // this case.
            continue;
        }
        ASSERT_TRUE(p.state().project_diff) << c.name;
        EXPECT_EQ(p.state().project_diff->path, c.page_path) << c.name;
        EXPECT_TRUE(p.get().pages.project_diff_page_active) << c.name;
        ASSERT_TRUE(p.state().project_diff->files) << c.name;
    }
}

// A changed request opened from the list: the target's own request (path
// ids repeat across collections), with its stored response in the response
// panel; a second open selects the tab it is in.
TEST(GitPanelEntries, ViewFileOpensTheTargetsRequestWithItsStoredResponse) {
    ThreeFiles p;
    write_file(p.repo / "items/get.yml", "x\n");
    domain::response::ParkedResponse stored;
    stored.status = 200;
    stored.status_text = "OK";
    stored.ok = true;
    stored.body = "stored body";
    // The body may be kept outside the record. When it is, the record's body field holds the id
    // from which the blob file's path is made, so both files must be written for the response to
    // load.
    auto written = domain::persistence::write_blob(stored);
    write_file(storage::root::stored_response_path(p.data.path, written.record.id).string(),
               domain::response::stored_response_file(written.record));
    if (written.blob)
        write_file(storage::root::blob_file_path(p.data.path, *written.record.body).string(), *written.blob);
    TempDir other;
    p.with([&](VelmorApp& v) {
        auto& list = v.profile.collections_mut();
        domain::request::RequestState own_request, other_request;
        own_request.url = "https://own.test/get";
        other_request.url = "https://other.test/get";
        auto own = domain::collection::SavedRequest::make("oc-get.yml", "Get", own_request, 0);
        // Ties the saved request to the record written above; without the id there would be no
        // stored response to find.
        own.response_id = written.record.id;
        list[0].items.push_back(std::move(own));
        domain::collection::RequestCollection c;
        c.id = "c0";
        c.name = "Other";
        c.source_folder = other.path;
        c.items.push_back(
            domain::collection::SavedRequest::make("oc-get.yml", "Other get", other_request, 0));
        // Placed before the target's collection and holding the same request id, so a search by id
        // alone would stop at the wrong request.
        list.insert(list.begin(), std::move(c));
        v.git.selected_target_id = "c1";
        // An older tab with its own response is showing first, so the open has to replace what the
        // response panel displays, not just fill an empty one.
        v.open_request_tab();
        domain::response::ParkedResponse old;
        old.status = 500;
        old.body = "old tab body";
        v.active_tab_mut().response = old;
        v.on_active_tab_shown();
        v.settings.git_panel.entry_click = domain::persistence::GitEntryClick::view_file;
    });
    p.read();
    auto open = [&] {
        p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
            collection_git::panel::open_entry(v, "items/get.yml", false, cx);
        });
    };
    open();
    auto const first = p.get().tabs.active_id;
    EXPECT_EQ(p.get().active_tab().collection_id, "c1");
    EXPECT_EQ(p.get().active_tab().request.url, "https://own.test/get");
    ASSERT_TRUE(p.get().active_tab().response);
    EXPECT_EQ(p.get().active_tab().response->body, "stored body");
    // The tab's response and the view on screen are separate state, so both are checked.
    ASSERT_TRUE(p.get().active_response_view);
    EXPECT_EQ(p.get().active_response_view->body, "stored body");

    // The front tab is the one opened during setup. Going back to it puts the old body in the
    // view, so the second open has to bring the stored body back as well as select the tab.
    p.with([](VelmorApp& v) { v.select_request_tab(v.tabs.tabs.front().id); });
    EXPECT_EQ(p.get().active_response_view->body, "old tab body");
    auto const count = p.get().tabs.tabs.size();
    open();
    EXPECT_EQ(p.get().tabs.tabs.size(), count);
    EXPECT_EQ(p.get().tabs.active_id, first);
    ASSERT_TRUE(p.get().active_response_view);
    EXPECT_EQ(p.get().active_response_view->body, "stored body");
}

TEST(GitPanelEntries, OpeningTheSameRequestOnlyShowsThePage) {
    ThreeFiles p;
    p.run(
        [](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::open_file_diff(v, "f2.yml", cx); });
    // Kept to compare with the value after the second open: an unchanged generation shows that the
    // page was not loaded again.
    auto generation = p.state().project_diff->load_generation;
    p.run(
        [](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::open_file_diff(v, "f2.yml", cx); });
    EXPECT_EQ(p.state().project_diff->load_generation, generation);
    p.run(
        [](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::open_file_diff(v, "f3.yml", cx); });
    EXPECT_EQ(p.state().project_diff->path, "f3.yml");
    ASSERT_EQ(p.state().project_diff->files->size(), 1u);
    EXPECT_EQ(p.state().project_diff->files->front().path, "f3.yml");
    // Without a default branch there is no branch diff.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::open_branch_diff(v, cx); });
    EXPECT_EQ(p.notice(), "No default branch to compare with.");
    // The refused branch diff leaves the page that was open as it is.
    EXPECT_EQ(p.state().project_diff->path, "f3.yml");
}

TEST(GitPanelEntries, OddNamesAndManyFiles) {
    RepoPanel p;
    // Byte E9 is an accented e in Latin-1 but not valid UTF-8 on its own, so the name on disk and
    // the name the panel shows differ.
    std::string const latin1 = "caf\xe9.yml";
    write_file(p.repo / latin1, "x\n");
    for (int i = 0; i < 450; ++i) write_file(p.repo / ("n" + std::to_string(1000 + i) + ".yml"), "x\n");
    p.read();
    // A name that is not UTF-8 arrives with U+FFFD in it; staging that name
    // finds no such file and stages nothing else.
    std::string const shown = "caf\xef\xbf\xbd.yml";
    ASSERT_EQ(p.letters(shown), "??");
    p.run([&](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::stage_paths(v, {shown}, true, cx);
    });
    p.read();
    EXPECT_EQ(p.letters(shown), "??");
    EXPECT_FALSE(p.state().busy_label);
    // The letters above cover one name only; git's own list of staged files shows that no other
    // file was staged in its place.
    EXPECT_TRUE(git(p.repo.path, {"diff", "--cached", "--name-only"}).empty());
    // The page cannot read the file under that name, and says so.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::show_project_diff(v, std::nullopt, cx);
    });
    ASSERT_TRUE(p.state().project_diff->diff_error);
    // rfind from position 0 is a prefix test, so the rest of the message is left open.
    EXPECT_EQ(p.state().project_diff->diff_error->rfind("Could not read caf", 0), 0u);

    // The page reads the first 400 files and counts the rest.
    std::filesystem::remove(p.repo / latin1);
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        // Closing drops the page that holds the error, so the next show starts with a new load.
        collection_git::panel::close_project_diff(v);
        collection_git::panel::show_project_diff(v, std::nullopt, cx);
    });
    auto const& page = *p.state().project_diff;
    ASSERT_TRUE(page.files);
    EXPECT_EQ(page.files->size(), 400u);
    EXPECT_EQ(page.more_files, 50u);
    EXPECT_TRUE(std::holds_alternative<diff_row::MoreFiles>(page.rows.back()));
}

TEST(GitPanelEntries, DiscardTextsAndConfirmation) {
    struct Case {
        char const* name;
        std::vector<std::string> paths;
        bool dialog;
        std::string notice;
        // a.yml holds "one" in the last commit and "changed" on disk, so it goes back only in the
        // case that names it.
        std::string a_after;
    };
    Case const cases[] = {
        {"one new file, no dialog", {"f1.yml"}, false, "Moved 1 file to the trash", "changed\n"},
        {"two new files", {"f1.yml", "f2.yml"}, true, "Moved 2 files to the trash", "changed\n"},
        {"one new, one modified", {"f1.yml", "a.yml"}, true, "Discarded changes to 2 file(s)", "one\n"},
    };
    for (auto const& c : cases) {
        ThreeFiles p;
        write_file(p.repo / "a.yml", "changed\n");
        p.read();
        p.run([&](VelmorApp& v, Context<VelmorApp>& cx) {
            // The paths go in twice: as the files the prompt is about, and inside the action that
            // is to run once the user confirms.
            collection_git::panel::request_discard(v, c.paths, confirm_action::DiscardFiles{c.paths}, cx);
        });
        EXPECT_EQ(p.state().pending_confirmation.has_value(), c.dialog) << c.name;
        if (c.dialog)
            p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
                collection_git::panel::confirm_git_action(v, cx);
            });
        EXPECT_EQ(p.notice(), c.notice) << c.name;
        // No letters means the path has left the list, whether the file went to the trash or was
        // restored.
        for (auto const& path : c.paths) EXPECT_EQ(p.letters(path), "") << c.name << " " << path;
        EXPECT_EQ(read_file(p.repo / "a.yml"), c.a_after) << c.name;
    }
    // With the setting off, the dialog never waits.
    ThreeFiles p;
    write_file(p.repo / "a.yml", "changed\n");
    p.read();
    p.with([](VelmorApp& v) { v.settings.git_confirm_discard = false; });
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        // A single modified file would normally ask first, so the empty pending_confirmation below
        // comes from the setting.
        collection_git::panel::request_discard(v, {"a.yml"}, confirm_action::DiscardFiles{{"a.yml"}}, cx);
    });
    EXPECT_FALSE(p.state().pending_confirmation);
    EXPECT_EQ(read_file(p.repo / "a.yml"), "one\n");
}

TEST(GitPanelEntries, IgnoreRules) {
    ThreeFiles p;
    std::filesystem::create_directories(p.repo / "docs");
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        // True writes the rule to the repository's local exclude file, which git does not commit;
        // false, as further down, writes it to .gitignore.
        collection_git::panel::ignore_path(v, "docs/", true, cx);
    });
    EXPECT_EQ(p.notice(), "Added docs/ to .git/info/exclude");
    // The leading slash ties the rule to the repository root. The text is searched for the rule,
    // not compared whole, as git may put comment lines of its own in this file.
    EXPECT_NE(read_file(p.repo / ".git/info/exclude").find("/docs/"), std::string::npos);
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::ignore_path(v, "f1.yml", false, cx);
    });
    EXPECT_EQ(p.notice(), "Added f1.yml to .gitignore");
    // A repeated request finds the rule already there and says so in the notice.
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::ignore_path(v, "f1.yml", false, cx);
    });
    EXPECT_EQ(p.notice(), "f1.yml is already in .gitignore");
}

// Git lists some folders without the closing slash; the rule still names a
// folder. A link to a folder is a file to git, so its rule names a file.
TEST(GitPanelEntries, IgnoreRulesOfPathsListedWithoutASlash) {
    struct Case {
        char const* name;
        std::function<void(std::string const& repo)> make;
        char const* path;
        char const* letters;
        char const* rule;
    } const cases[] = {
        {"a repository inside, staged",
         [](std::string const& repo) {
             write_file(repo + "/vendor/lib.yml", "x\n");
             init_local_repo(repo + "/vendor");
             // git refuses to add an inner repository that has no commit, so it gets one first.
             // The add then stages vendor as a single entry, not its files one by one.
             commit_all(repo + "/vendor", "inner");
             git(repo, {"add", "vendor"});
         },
         "vendor", "A ", "/vendor/"},
        {"a link to a folder",
         [](std::string const& repo) {
             write_file(repo + "/docs/readme.yml", "x\n");
             // With docs committed, the link is what remains as a new path to ignore.
             commit_all(repo, "docs");
             // The target is relative to the folder holding the link, so it points at docs in the
             // same repository.
             std::filesystem::create_directory_symlink("docs", repo + "/shortcut");
         },
         "shortcut", "??", "/shortcut"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        RepoPanel p;
        c.make(p.repo.path);
        p.read();
        ASSERT_EQ(p.letters(c.path), c.letters);
        p.run([&](VelmorApp& v, Context<VelmorApp>& cx) {
            // Neither path ends in a slash, so the folder and the link can only be told apart by
            // looking further than the name.
            collection_git::panel::ignore_path(v, c.path, false, cx);
        });
        EXPECT_EQ(p.notice(), std::string("Added ") + c.path + " to .gitignore");
        // The whole file is compared, so one rule and nothing else may be written. A rule that
        // ends in a slash matches folders only and would miss the link.
        EXPECT_EQ(read_file(p.repo / ".gitignore"), std::string(c.rule) + "\n");
    }
}

}  // namespace
}  // namespace app::collection_git::panel_testing
