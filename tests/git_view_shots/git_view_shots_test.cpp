// The git panel in the real main window, drawn into PNGs to look at: the
// real start-up (the root view with the product's slots) on a profile that
// links collection folders made with real git, the panel opened and read,
// and one shot per state: Changes as a list and as a tree, History with a
// commit's hover card, each menu open, the expanded commit editor, the empty
// states, the panel docked right, the list again at scale 2, and the project
// diff page (unified, split, a commit's diff, no changes). The PNGs go to the build folder's
// git_view_shots/. Each test checks that the window drew the panel and the PNG was written; the look is for a
// person to judge.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/panel_state.h"
#include "journeys/journey_steps.h"
#include "platform/ui/image/image.h"
#include "support/git_fixture_repo.h"
#include "ui/git/project_diff/toolbar.h"

#ifndef VELMOR_SHOTS_DIR
#define VELMOR_SHOTS_DIR "git_view_shots"
#endif

namespace git_view_shots {
namespace git_panel = app::collection_git::panel;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using journeys::JourneyWindow;
using Ctx = platform::ui::Context<app::VelmorApp>;

// The application's own git runs see no user or system config either, and
// the shots go to one folder.
class ShotsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
        setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        setenv("GIT_TERMINAL_PROMPT", "0", 1);
        std::error_code ec;
        fs::create_directories(VELMOR_SHOTS_DIR, ec);
        setenv("VELMOR_JOURNEY_PNG_DIR", VELMOR_SHOTS_DIR, 1);
    }
};

[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ShotsEnvironment);

// A linked collection entry of a workspace.
std::string link(std::string const& id, std::string const& folder) {
    return R"({"id": ")" + id + R"(", "path": ")" + folder + R"("})";
}

// A temporary root with the repositories and the profile; the window opens
// on it.
struct Shots {
    git_fixture::TempFolder root{"velmor-git-shots"};
    std::unique_ptr<JourneyWindow> window;

    std::string folder(std::string const& name) const { return root / name; }

    // The profile links `links` (entries made by `link`); false when the
    // window did not come up.
    bool open(std::string const& links) {
        fs::path data = root / "data";
        app::storage::load_testing::put_manifest(data);
        app::storage::load_testing::put_file(
            app::storage::root::settings_file(data),
            "{" + app::storage::load_testing::header("velmor-settings") + R"(, "onboarding_done": true})");
        app::storage::load_testing::put_workspace(data, "work--w1", "w1", 1000, 1, links);
        app::storage::load_testing::put_local_session(data, "w1");
        window = std::make_unique<JourneyWindow>(data);
        return window->error.empty() && window->loaded();
    }
    JourneyWindow& j() { return *window; }
    app::VelmorApp const& model() { return j().model(); }

    template <class F>
    void edit(F&& f) {
        j().outcome->app.upgrade()->update(*j().ui, [&](app::VelmorApp& v, Ctx& cx) {
            f(v, cx);
            cx.notify();
        });
    }

    // Shows the panel on the target whose folder is `folder` (the first
    // when none) and waits for its read of that folder (with the history on
    // the History tab).
    bool show_panel(std::optional<std::string> const& target_folder = std::nullopt, bool history = false) {
        edit([&](app::VelmorApp& v, Ctx& cx) {
            v.layout.sidebar_collapsed = false;
            v.git_host->panel_shown = true;
            v.git.git_panel_open = true;
            v.git.history_tab = history;
            if (target_folder)
                for (auto const& t : git_panel::git_targets(v))
                    if (t.folder == *target_folder) git_panel::select_git_target(v, t.id, cx);
        });
        return read_now(history);
    }
    // A full read now, waited for.
    bool read_now(bool history) {
        j().wait_for([&] { return !model().git.refresh_in_flight; });
        edit([&](app::VelmorApp& v, Ctx& cx) {
            if (history) v.git.history_loaded = false;
            v.git.refresh_requested = true;
            git_panel::refresh_git_status(v, cx);
        });
        bool const done = j().wait_for([&] {
            auto const& g = model().git;
            if (g.refresh_in_flight || !git_panel::current_git_target(model())) return false;
            return (g.status || g.not_a_repository) && (!history || g.history_loaded || g.not_a_repository);
        });
        j().settle(300ms);
        return done;
    }

    // Writes "<name>.png" of the window as it is; false unless the panel
    // was drawn and the file holds an image.
    ::testing::AssertionResult shoot(std::string const& name) {
        auto panel = j().window().bounds_of(platform::ui::ElementId("collection-git-panel"));
        if (!panel || panel->size.width <= 0) return ::testing::AssertionFailure() << "no git panel drawn";
        if (j().window().frame_count() == 0) return ::testing::AssertionFailure() << "no frame drawn";
        if (!j().shoot(name)) return ::testing::AssertionFailure() << "the screenshot failed";
        return written(name);
    }
    // The same at twice the pixels of the window's size.
    ::testing::AssertionResult shoot_scaled(std::string const& name, float scale) {
        j().settle(120ms);
        j().window().draw();
        auto* r = j().runtime->offscreen_renderer();
        if (!r) return ::testing::AssertionFailure() << "no offscreen renderer";
        auto shot = r->render_to_image(j().window().scene(), j().window().viewport_size(), scale,
                                       j().runtime->clear_color);
        if (!shot) return ::testing::AssertionFailure() << shot.error().message;
        auto const size = j().window().viewport_size();
        if (shot->width != static_cast<int>(size.width * scale) ||
            shot->height != static_cast<int>(size.height * scale))
            return ::testing::AssertionFailure() << "the image is " << shot->width << "x" << shot->height;
        if (!platform::ui::image::write_png((fs::path(VELMOR_SHOTS_DIR) / (name + ".png")).string(), *shot))
            return ::testing::AssertionFailure() << "the PNG was not written";
        return written(name);
    }

private:
    static ::testing::AssertionResult written(std::string const& name) {
        std::error_code ec;
        auto size = fs::file_size(fs::path(VELMOR_SHOTS_DIR) / (name + ".png"), ec);
        if (ec || size < 1000) return ::testing::AssertionFailure() << name << ".png is missing or empty";
        return ::testing::AssertionSuccess();
    }
};

// The repository in every state, as the target.
struct StatesShots : Shots {
    std::string repo = folder("orders-api");
    bool made = git_fixture::make_panel_states_repo(repo, folder("remote.git"), folder("other"));
    // The window up with the panel read, on the History tab when asked;
    // `before` runs on the model first.
    ::testing::AssertionResult start(bool history = false, std::function<void(app::VelmorApp&)> before = {}) {
        if (!made) return ::testing::AssertionFailure() << "the repository was not made";
        if (!Shots::open(link("orders", repo))) return ::testing::AssertionFailure() << "no window";
        if (before) edit([&](app::VelmorApp& v, Ctx&) { before(v); });
        if (!show_panel(std::nullopt, history))
            return ::testing::AssertionFailure() << "the panel read no status";
        return ::testing::AssertionSuccess();
    }
};

std::string letters(app::VelmorApp const& v, std::string const& path) {
    for (auto const& e : v.git.status->entries)
        if (e.path == path) return std::string{e.index_status, e.worktree_status};
    return "";
}

#define SKIP_WITHOUT_DISPLAY() \
    if (auto why = JourneyWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why)

TEST(GitViewShots, ChangesAsListAndTree) {
    SKIP_WITHOUT_DISPLAY();
    StatesShots s;
    ASSERT_TRUE(s.start());
    auto const& v = s.model();
    ASSERT_TRUE(v.git.status);
    // The fixture's states, as the panel read them.
    EXPECT_EQ(v.git.status->branch, "main");
    EXPECT_EQ(v.git.status->ahead, 2u);
    EXPECT_EQ(v.git.status->behind, 1u);
    EXPECT_EQ(letters(v, "README.md"), "UU");
    EXPECT_EQ(letters(v, "orders/create.yml"), "M ");
    EXPECT_EQ(letters(v, "orders/list.yml"), " M");
    EXPECT_EQ(letters(v, "users/invite.yml"), "??");
    EXPECT_TRUE(s.shoot("git-changes-list"));

    s.edit([](app::VelmorApp& v, Ctx&) { v.settings.git_panel.tree_view = true; });
    s.j().settle(200ms);
    EXPECT_TRUE(s.shoot("git-changes-tree"));
}

TEST(GitViewShots, HistoryWithCommitCard) {
    SKIP_WITHOUT_DISPLAY();
    StatesShots s;
    ASSERT_TRUE(s.start(true));
    ASSERT_FALSE(s.model().git.history.empty());
    EXPECT_TRUE(s.shoot("git-history"));

    // The pointer rests on the tagged commit's row until its card shows.
    std::size_t row = 0;
    auto const& history = s.model().git.history;
    for (std::size_t i = 0; i < history.size(); ++i)
        if (!history[i].tags.empty()) {
            row = i;
            break;
        }
    auto at = s.j().centre_of("git-commit-" + std::to_string(row));
    ASSERT_TRUE(at) << "the history row is not drawn";
    s.j().push_pointer(*at);
    s.j().settle(1200ms);
    EXPECT_TRUE(s.shoot("git-history-card"));
}

// The previous commit's card after an amend made outside the window that
// kept the subject: the card shows the amended commit, not the one read
// before.
TEST(GitViewShots, PreviousCommitCardAfterAnAmend) {
    SKIP_WITHOUT_DISPLAY();
    Shots s;
    std::string const repo = s.folder("amended");
    git_fixture::put(repo, "opencollection.yml", "info:\n  name: amended\n");
    ASSERT_TRUE(git_fixture::git(repo, {"init", "-q", "-b", "main"}));
    ASSERT_TRUE(git_fixture::git(repo, {"add", "-A"}));
    ASSERT_TRUE(git_fixture::git(repo, {"commit", "-q", "-m", "Add the orders folder"}));
    ASSERT_TRUE(s.open(link("amended", repo)));
    ASSERT_TRUE(s.show_panel(repo));
    // The pointer leaves the bar and rests on it until the card shows.
    auto rest_on_bar = [&] {
        s.j().push_pointer({5, 5});
        s.j().settle(200ms);
        auto bar = s.j().centre_of("git-previous-commit");
        if (!bar) return false;
        s.j().push_pointer(*bar);
        s.j().settle(1200ms);
        return true;
    };
    auto short_head = [&] {
        return git_fixture::git_output(repo, {"rev-parse", "--short=7", "HEAD"}).value_or("");
    };
    std::string const first = short_head().substr(0, 7);
    ASSERT_TRUE(rest_on_bar());
    EXPECT_TRUE(s.j().shows_text(first));

    git_fixture::put(repo, "orders.yml", "name: orders\n");
    ASSERT_TRUE(git_fixture::git(repo, {"add", "-A"}));
    ASSERT_TRUE(git_fixture::git(repo, {"commit", "-q", "--amend", "--no-edit"}));
    ASSERT_TRUE(s.read_now(false));
    std::string const amended = short_head().substr(0, 7);
    ASSERT_NE(amended, first);
    ASSERT_TRUE(rest_on_bar());
    EXPECT_TRUE(s.j().shows_text(amended));
    EXPECT_FALSE(s.j().shows_text(first));
    EXPECT_TRUE(s.shoot("git-previous-commit-card-amended"));
}

TEST(GitViewShots, MenusAndExpandedEditor) {
    SKIP_WITHOUT_DISPLAY();
    StatesShots s;
    ASSERT_TRUE(s.start());
    namespace cg = app::collection_git;
    struct Shot {
        char const* name;
        void (*open)(app::VelmorApp&);
    } const shots[] = {
        {"git-menu-target", [](app::VelmorApp& v) { v.git.target_menu_open = true; }},
        {"git-menu-view-options", [](app::VelmorApp& v) { v.git.view_options_menu_open = true; }},
        {"git-menu-stage", [](app::VelmorApp& v) { v.git.stage_menu_open = true; }},
        {"git-menu-remote", [](app::VelmorApp& v) { v.git.remote_menu_open = true; }},
        {"git-menu-commit", [](app::VelmorApp& v) { v.git.commit_menu_open = true; }},
        {"git-menu-entry",
         [](app::VelmorApp& v) {
             v.git.entry_menu = cg::EntryMenu{"orders/list.yml", {140, 160}};
         }},
        {"git-menu-changes",
         [](app::VelmorApp& v) {
             v.git.changes_menu = cg::ChangesMenu{std::nullopt, {140, 300}};
         }},
        // A title over the limit, and the co-author picker open.
        {"git-editor-expanded",
         [](app::VelmorApp& v) {
             v.settings.git_panel.commit_title_max_length = 50;
             v.git.message =
                 "Add the order deletion request and explain the merge of the topic branch\n\n"
                 "The body says why.";
             v.git.commit_editor_expanded = true;
             v.git.coauthor_picker = std::vector<cg::CommitAuthor>{{"Ada Lovelace", "ada@example.com"},
                                                                   {"Grace Hopper", "grace@example.com"}};
         }},
    };
    for (auto const& shot : shots) {
        s.edit([&](app::VelmorApp& v, Ctx&) {
            v.git.clear_transient_ui();
            shot.open(v);
        });
        s.j().settle(200ms);
        EXPECT_TRUE(s.shoot(shot.name)) << shot.name;
    }
}

TEST(GitViewShots, EmptyStates) {
    SKIP_WITHOUT_DISPLAY();
    {
        // No collection from a folder at all: the starter collection a new
        // profile gets lives in a folder too, so it leaves the list.
        Shots s;
        ASSERT_TRUE(s.open(""));
        s.edit([](app::VelmorApp& v, Ctx&) {
            std::erase_if(v.profile.collections_mut(),
                          [](auto const& c) { return c.source_folder.has_value(); });
            v.layout.sidebar_collapsed = false;
            v.git_host->panel_shown = true;
            v.git.git_panel_open = true;
        });
        s.j().settle(300ms);
        EXPECT_TRUE(s.j().shows_text("Open a collection from a folder to use Git"));
        EXPECT_TRUE(s.shoot("git-empty-no-collection"));
    }
    Shots s;
    std::string const plain = s.folder("plain"), clean = s.folder("clean"), fresh = s.folder("fresh");
    for (auto const& f : {plain, clean, fresh})
        git_fixture::put(f, "opencollection.yml", "info:\n  name: " + fs::path(f).filename().string() + "\n");
    ASSERT_TRUE(git_fixture::git(clean, {"init", "-q", "-b", "main"}));
    ASSERT_TRUE(git_fixture::git(clean, {"add", "-A"}));
    ASSERT_TRUE(git_fixture::git(clean, {"commit", "-q", "-m", "Start"}));
    ASSERT_TRUE(git_fixture::git(fresh, {"init", "-q", "-b", "main"}));
    ASSERT_TRUE(s.open(link("plain", plain) + "," + link("clean", clean) + "," + link("fresh", fresh)));

    ASSERT_TRUE(s.show_panel(plain));
    EXPECT_TRUE(s.model().git.not_a_repository);
    EXPECT_TRUE(s.j().shows_text("No Git Repositories"));
    EXPECT_TRUE(s.shoot("git-empty-not-a-repository"));

    ASSERT_TRUE(s.show_panel(clean));
    EXPECT_TRUE(s.j().shows_text("No changes to commit"));
    EXPECT_TRUE(s.shoot("git-empty-no-changes"));

    ASSERT_TRUE(s.show_panel(fresh, true));
    EXPECT_TRUE(s.model().git.history.empty());
    EXPECT_TRUE(s.shoot("git-empty-no-commits"));
}

TEST(GitViewShots, DockedRight) {
    SKIP_WITHOUT_DISPLAY();
    StatesShots s;
    ASSERT_TRUE(s.start(false, [](app::VelmorApp& v) {
        v.settings.git_panel.dock = domain::persistence::GitPanelDock::right;
    }));
    auto panel = s.j().window().bounds_of(platform::ui::ElementId("collection-git-panel"));
    ASSERT_TRUE(panel);
    // Against the window's right edge, the sidebar on the left.
    EXPECT_GT(panel->origin.x, s.j().window().viewport_size().width / 2);
    EXPECT_TRUE(s.shoot("git-docked-right"));
}

TEST(GitViewShots, ChangesAtScaleTwo) {
    SKIP_WITHOUT_DISPLAY();
    StatesShots s;
    ASSERT_TRUE(s.start());
    EXPECT_TRUE(s.shoot_scaled("git-changes-list-scale2", 2));
}

// Waits until the project diff page has its files and hunks. A status
// refresh landing late can load the page once more, so callers wait again
// after each change.
bool diff_loaded(Shots& s) {
    bool const loaded = s.j().wait_for([&] {
        auto const& git = s.model().git;
        auto const& p = git.project_diff;
        return p && (p->files || p->diff_error) && !p->hunks_loading && !p->loading &&
               !git.refresh_in_flight && !git.refresh_requested;
    });
    s.j().settle(300ms);
    return loaded && s.j().window().bounds_of(platform::ui::ElementId("git-project-diff"));
}

// Opens the project diff page of `request` (a commit's when `sha` is set)
// and waits until its files and hunks are in.
bool open_diff_page(Shots& s, std::optional<std::string> const& sha = std::nullopt,
                    std::string const& subject = {}) {
    s.edit([&](app::VelmorApp& v, Ctx& cx) {
        if (sha)
            git_panel::open_commit_diff(v, *sha, subject, cx);
        else
            git_panel::open_project_diff(v, app::collection_git::ProjectDiffRequest{}, std::nullopt, cx);
    });
    return diff_loaded(s);
}

// Texts are looked for until they show, for the same reason.
bool comes_to_show(Shots& s, std::string_view text) {
    return s.j().wait_for([&] { return s.j().shows_text(text); }, 10s);
}

TEST(GitViewShots, ProjectDiffPage) {
    SKIP_WITHOUT_DISPLAY();
    StatesShots s;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(open_diff_page(s));
    s.edit([](app::VelmorApp& v, Ctx&) { (void)ui::git::project_diff::set_diff_layout(v, false); });
    ASSERT_TRUE(diff_loaded(s));
    EXPECT_FALSE(s.model().git.project_diff->split);
    ASSERT_TRUE(s.model().git.project_diff->files) << s.model().git.project_diff->diff_error.value_or("");
    EXPECT_FALSE(s.model().git.project_diff->files->empty());
    // The conflicted README leads with its block's buttons; a changed
    // request file's lines follow.
    EXPECT_TRUE(comes_to_show(s, "Use Both"));
    EXPECT_TRUE(comes_to_show(s, "Conflict 1"));
    EXPECT_TRUE(s.shoot("project-diff-unified"));

    s.edit([](app::VelmorApp& v, Ctx&) { (void)ui::git::project_diff::set_diff_layout(v, true); });
    ASSERT_TRUE(diff_loaded(s));
    EXPECT_TRUE(s.model().git.project_diff->split);
    EXPECT_TRUE(s.shoot("project-diff-split"));

    auto sha = git_fixture::git_output(s.repo, {"rev-parse", "HEAD~1"});
    ASSERT_TRUE(sha);
    while (!sha->empty() && sha->back() == '\n') sha->pop_back();
    ASSERT_TRUE(open_diff_page(s, *sha, "Explain the collection on main"));
    ASSERT_TRUE(s.model().git.project_diff->revision_header);
    EXPECT_TRUE(comes_to_show(s, "Commit SHA"));
    EXPECT_TRUE(comes_to_show(s, "Explain the collection on main"));
    EXPECT_TRUE(s.shoot("project-diff-commit"));
}

TEST(GitViewShots, ProjectDiffEmpty) {
    SKIP_WITHOUT_DISPLAY();
    Shots s;
    std::string const clean = s.folder("clean");
    git_fixture::put(clean, "opencollection.yml", "info:\n  name: clean\n");
    ASSERT_TRUE(git_fixture::git(clean, {"init", "-q", "-b", "main"}));
    ASSERT_TRUE(git_fixture::git(clean, {"add", "-A"}));
    ASSERT_TRUE(git_fixture::git(clean, {"commit", "-q", "-m", "Start"}));
    ASSERT_TRUE(s.open(link("clean", clean)));
    ASSERT_TRUE(s.show_panel(clean));
    ASSERT_TRUE(open_diff_page(s));
    EXPECT_TRUE(comes_to_show(s, "No uncommitted changes"));
    EXPECT_TRUE(s.shoot("project-diff-empty"));
}

}  // namespace
}  // namespace git_view_shots
