// The rows of the root's pickers and reports and the open-collection
// chooser, drawn in the headless harness and pressed there.
#include <gtest/gtest.h>

#include "../chrome/chrome_support.h"
#include "app/library/app_state.h"
#include "app/root_handlers/open_collection.h"
#include "app/workspaces/workspace_ops.h"
#include "ui/dialogs/open_collection_select.h"
#include "ui/dialogs/switcher_rows.h"

namespace ui::dialogs {
namespace {

namespace pui = platform::ui;
using namespace ui::chrome::testing;
using ui::chrome::ViewContext;
using Tag = app::model::InputFieldTag;

// Lists the texts of the last drawn frame, so call draw() after a change and before reading them.
std::vector<std::string> texts(pui::TestWindow& w) {
    std::vector<std::string> out;
    for (auto const* t : w.scene().all<pui::TextPrimitive>()) out.push_back(t->text);
    return out;
}

// Matches a whole text, not a part of one: "3 of 3" is not found inside a longer label.
bool shows(pui::TestWindow& w, std::string_view text) {
    auto const all = texts(w);
    return std::find(all.begin(), all.end(), text) != all.end();
}

// Stacks the rows in a column 400 px wide. The rows are taken by value and moved into the list, so
// the caller's vector is used up.
AnyElement column(std::vector<AnyElement> rows) {
    auto list = pui::div().w(400).flex_col();
    for (auto& r : rows) list.child(std::move(r));
    return list.into_any();
}

// Adds workspace set-up and a window of switcher rows to the shared fixture.
struct Rows : ChromeFixture {
    pui::TestWindow workspace_window() {
        // The entries are worked out inside the view, so each time it is built it reads the
        // current workspaces and search text.
        return open({600, 400}, [](ViewContext const& cx) {
            auto const rows = app::workspaces::workspace_picker_entries(cx.app);
            return column(render_workspace_switcher_rows(cx, rows));
        });
    }
    // Replaces the list, giving every workspace the id "id-" plus its name. The active one is
    // passed by id, so for "One" pass "id-One"; nullopt leaves none active.
    void workspaces(std::vector<std::string> names, std::optional<std::string> active) {
        auto& m = model();
        m.profile.workspaces.clear();
        for (auto const& n : names) m.profile.workspaces.push_back({"id-" + n, n});
        m.profile.active_workspace = active;
    }
};

TEST(DialogsWorkspaceRows, DeleteButtonsChecksAndCounts) {
    {
        SCOPED_TRACE("one workspace, not active: no delete button");
        Rows r;
        r.workspaces({"Solo"}, std::nullopt);
        auto w = r.workspace_window();
        w.draw();
        // Being inactive is not enough for a delete button: the last workspace left must not be
        // deletable.
        EXPECT_FALSE(w.bounds(pui::ElementId("workspace-delete-id-Solo")));
    }
    {
        SCOPED_TRACE("the active row: check and counts, no delete; the others: delete");
        Rows r;
        r.workspaces({"One", "Two"}, "id-One");
        // Two tabs are opened so that the counts line has a known ending, "2 tabs".
        r.open_tab();
        r.open_tab();
        auto w = r.workspace_window();
        w.draw();
        EXPECT_FALSE(w.bounds(pui::ElementId("workspace-delete-id-One")));
        EXPECT_TRUE(w.bounds(pui::ElementId("workspace-delete-id-Two")));
        // The fixture's own collections decide this number, so it is read from the model. A null
        // list counts as 0, which gives "0 collections · 2 tabs".
        std::size_t const collections =
            r.read().profile.collections ? r.read().profile.collections->size() : 0;
        std::string const counts =
            std::to_string(collections) + (collections == 1 ? " collection" : " collections") + " · 2 tabs";
        EXPECT_TRUE(shows(w, counts)) << counts;
        bool check = false;
        for (auto const* s : w.scene().all<pui::SvgPrimitive>()) check |= s->path == "icons/check.svg";
        EXPECT_TRUE(check);
    }
    {
        SCOPED_TRACE("no active workspace: every row has a delete button");
        Rows r;
        r.workspaces({"One", "Two"}, std::nullopt);
        auto w = r.workspace_window();
        w.draw();
        EXPECT_TRUE(w.bounds(pui::ElementId("workspace-delete-id-One")));
        EXPECT_TRUE(w.bounds(pui::ElementId("workspace-delete-id-Two")));
        ASSERT_TRUE(w.click_on(pui::ElementId("workspace-delete-id-One")));
        // The press leaves a request with the workspace's id and name. It is not armed yet, as the
        // empty armed_at shows.
        auto const& pending = r.read().pending_delete;
        EXPECT_EQ(pending.pending,
                  (app::model::PendingDelete{app::model::PendingWorkspaceDelete{"id-One", "One"}}));
        EXPECT_FALSE(pending.armed_at);
        // The button sits on a row that has a press of its own. Had the press gone on to that row,
        // "id-One" would now be active.
        EXPECT_EQ(r.read().profile.active_workspace, std::nullopt) << "the row's own press did not run";
    }
}

TEST(DialogsWorkspaceRows, TheCreateRowByTheSearchText) {
    // The 34 px row has just the create label. The 44 px row names the new workspace and adds a
    // second line, "Create New Workspace". Three spaces count as an empty search, while "Sta" is
    // offered as a name although "Staging" contains it.
    struct Case {
        char const* query;
        char const* label;
        float height;
    } const cases[] = {
        {"", "Create Workspace", 34},
        {"   ", "Create Workspace", 34},
        {"Sta", "Sta", 44},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.query);
        Rows r;
        r.workspaces({"Staging"}, "id-Staging");
        r.model().boxes.workspace_search = c.query;
        auto w = r.workspace_window();
        w.draw();
        auto const row = w.bounds(pui::ElementId("workspace-create-row"));
        ASSERT_TRUE(row);
        EXPECT_FLOAT_EQ(row->size.height, c.height);
        EXPECT_TRUE(shows(w, c.label));
        // Tests both ways: the second line must be there at 44 px and absent at 34 px.
        EXPECT_EQ(shows(w, "Create New Workspace"), c.height == 44);
    }
    // Only spaces: a press asks for the name instead of creating.
    Rows r;
    r.workspaces({"Staging"}, "id-Staging");
    r.model().boxes.workspace_search = "  ";
    auto w = r.workspace_window();
    w.draw();
    ASSERT_TRUE(w.click_on(pui::ElementId("workspace-create-row")));
    // The switcher turns to asking for a name, and the list still holds the one workspace it began
    // with.
    EXPECT_TRUE(r.read().workspace_switcher.naming);
    EXPECT_EQ(r.read().status.text, "Type a name for the new workspace");
    EXPECT_EQ(r.read().profile.workspaces.size(), 1u);
}

TEST(DialogsEnvironmentRows, TiersIdsByPositionAndTheCheckIgnoringCase) {
    Rows r;
    auto& m = r.model();
    // No collection is set up here, so both names come from the Global tier. The rows are then 0
    // for "No Environment", 1 for "Staging", which is active, and 2 for "Prod".
    m.profile.environments.environments = {{"g1", "Staging"}, {"g2", "Prod"}};
    m.profile.environments.active_environment_id = "g1";
    auto w = r.open({600, 400}, [](ViewContext const& cx) {
        auto const rows = cx.app.environment_switcher_rows();
        return column(render_environment_switcher_rows(cx, rows));
    });
    w.draw();
    EXPECT_TRUE(shows(w, "No Environment"));
    EXPECT_TRUE(shows(w, "Global"));
    EXPECT_TRUE(w.bounds(pui::ElementId("env-switcher-row-0")));
    EXPECT_FALSE(w.bounds(pui::ElementId("env-switcher-delete-0"))) << "No Environment has none";
    EXPECT_FALSE(w.bounds(pui::ElementId("env-switcher-delete-1"))) << "the environment in effect has none";
    EXPECT_TRUE(w.bounds(pui::ElementId("env-switcher-delete-2")));
    ASSERT_TRUE(w.click_on(pui::ElementId("env-switcher-delete-2")));
    // The id's number is the row's position, so button 2 must lead to "Prod". Unlike a workspace's
    // request, this one carries a name and no id.
    EXPECT_EQ(r.read().pending_delete.pending,
              (app::model::PendingDelete{app::model::PendingEnvironmentDelete{"Prod"}}));
}

// A name is listed once with the tiers that hold it, in the collection's
// spelling; without a collection only the Global tier can hold it.
TEST(DialogsEnvironmentRows, TiersNameTheCollectionAndTheWorkspace) {
    Rows r;
    auto& m = r.model();
    domain::collection::RequestCollection c;
    c.id = "c1";
    c.name = "Shop";
    c.environments = {{"c-staging", "Staging"}, {"c-local", "Local"}};
    // The model holds the collections as a shared pointer to a const list, so a new list is put in
    // its place instead of changing the old one.
    m.profile.collections = std::make_shared<app::model::CollectionList const>(
        std::vector<domain::collection::RequestCollection>{c});
    m.profile.environments.environments = {{"g-staging", "STAGING"}, {"g-prod", "Prod"}};
    r.open_tab();
    // The active tab's collection decides which collection tier applies. Without this link "Local"
    // would have no tier.
    m.active_tab_mut().collection_id = "c1";
    struct Case {
        char const* name;
        char const* tiers;
    };
    // Names are compared without regard to case: "staging" finds "Staging" in the collection and
    // "STAGING" in the Global tier. A name that no tier holds gives an empty string.
    for (auto const& t : {Case{"Staging", "Collection · Global"}, Case{"staging", "Collection · Global"},
                          Case{"Local", "Collection"}, Case{"Prod", "Global"}, Case{"Nowhere", ""}})
        EXPECT_EQ(environment_tiers(m, t.name), t.tiers) << t.name;
    auto w = r.open({600, 400}, [](ViewContext const& cx) {
        auto const rows = cx.app.environment_switcher_rows();
        return column(render_environment_switcher_rows(cx, rows));
    });
    w.draw();
    auto const all = texts(w);
    // The two spellings merge into one row. It takes the collection's spelling, and it is the one
    // row here that belongs to both tiers.
    EXPECT_EQ(std::count(all.begin(), all.end(), "Staging"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "STAGING"), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), "Collection · Global"), 1);

    // The tab leaves the collection: only the workspace's tier is left.
    r.model().active_tab_mut().collection_id.reset();
    // "Staging" now matches just the global "STAGING", while "Local" lived in the collection alone
    // and loses its last tier.
    EXPECT_EQ(environment_tiers(r.read(), "Staging"), "Global");
    EXPECT_EQ(environment_tiers(r.read(), "Local"), "");
}

TEST(DialogsImportReport, TabsFilterTheIssueRows) {
    // The flag sorts the notes: the two set to true are the skipped ones, and the one set to false
    // is a warning.
    std::vector<domain::import::ImportNote> const issues = {{"a.json", "Skipped a script", true},
                                                            {"b.json", "Renamed a header", false},
                                                            {"c.json", "Dropped", true}};
    for (std::uint8_t mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Rows r;
        auto w = r.open({600, 400}, [&](ViewContext const& cx) {
            return column(render_flagged_line_rows(cx.roles, issues, mode));
        });
        w.draw();
        // Indexed by the mode: 0 shows all three notes, 1 the two skipped, 2 the one warning and 3
        // none of them.
        std::size_t const expected[] = {3, 2, 1, 0};
        auto const all = texts(w);
        // A row has one of two marks, so the marks are added up to count rows whichever kind they
        // are.
        EXPECT_EQ(std::count(all.begin(), all.end(), "●") + std::count(all.begin(), all.end(), "○"),
                  static_cast<long>(expected[mode]));
        if (mode == 2) {
            EXPECT_TRUE(shows(w, "Renamed a header"));
        }
    }
    Rows r;
    // The labels are handed in ready made, numbers included, so the tabs do not count the notes
    // themselves.
    std::vector<std::pair<std::uint8_t, std::string>> const tabs = {
        {0, "All 3"}, {1, "Skipped 2"}, {2, "Warnings 1"}, {3, "Scripts 0"}};
    auto w = r.open({600, 400}, [&](ViewContext const& cx) {
        auto row = pui::div().flex_row();
        for (auto& t : render_import_report_tabs(
                 cx, tabs,
                 static_cast<std::uint8_t>(app::library::library_state(cx.app).imports.import_report_tab)))
            row.child(std::move(t));
        return row.into_any();
    });
    w.draw();
    // The tab's id carries its number, and pressing number 2 must store ReportTab::Warnings in the
    // library state.
    ASSERT_TRUE(w.click_on(pui::ElementId("import-report-tab", 2)));
    EXPECT_EQ(app::library::library_state(r.read()).imports.import_report_tab,
              app::import::ReportTab::Warnings);
}

TEST(DialogsThemeRows, HoverPreviewsAndTheCheckStaysOnTheRememberedTheme) {
    Rows r;
    auto& m = r.model();
    m.themes.themes.resize(3);
    // Themes 0 and 2 share a name on purpose. The check goes by name, so both rows get one.
    m.themes.themes[0].name = "One Dark";
    m.themes.themes[1].name = "Ayu";
    m.themes.themes[2].name = "One Dark";
    m.themes.active = 0;
    // Opened while theme 0 is active, which makes "One Dark" the remembered theme. The active
    // index has to be set first.
    m.open_theme_selector(std::optional<std::vector<std::string>>{});
    auto w = r.open({600, 400},
                    [](ViewContext const& cx) { return column(render_theme_selector_rows(cx, 0, 10)); });
    w.draw();
    // Counts the check icons in the last drawn frame.
    auto checks = [&] {
        int n = 0;
        for (auto const* s : w.scene().all<pui::SvgPrimitive>()) n += s->path == "icons/zed/check.svg";
        return n;
    };
    EXPECT_EQ(checks(), 2) << "both themes of the remembered name";
    auto const row = w.center(pui::ElementId("theme-row-1"));
    ASSERT_TRUE(row);
    w.mouse_move(*row);
    // Hovering is enough to switch the active theme to number 1, before any press.
    EXPECT_EQ(r.read().themes.active, 1u) << "previewed";
    w.draw();
    // The preview must not move the check. If it followed the active theme, "Ayu" alone would
    // match and the count would drop from 2 to 1.
    EXPECT_EQ(checks(), 2);
    // The press makes the preview final: the selector closes and the status names the theme.
    ASSERT_TRUE(w.click_on(pui::ElementId("theme-row-1")));
    EXPECT_FALSE(r.read().theme_selector.open);
    EXPECT_EQ(r.read().status.text, "Theme: Ayu");
}

// ---- the open-collection chooser ----

app::root_handlers::OpenCollectionPicker picker(std::size_t skipped) {
    app::root_handlers::OpenCollectionPicker p;
    p.root = "/work/apis";
    // One candidate has a display name, one has none and has to fall back on its folder, and the
    // last is the root folder itself.
    p.candidates = {{"/work/apis/billing", 1, "Billing"},
                    {"/work/apis/users", 1, std::nullopt},
                    {"/work/apis", 2, "Root"}};
    // Runs parallel to the candidates: entry i is the tick of candidate i, so the two lists must
    // keep the same length.
    p.ticked = {true, true, true};
    p.skipped = skipped;
    return p;
}

// Opens and draws the chooser over the three candidates, all ticked. The window is an optional
// because it can be opened only after the constructor has put the picker into the model.
struct Chooser : ChromeFixture {
    std::optional<pui::TestWindow> w;
    explicit Chooser(std::size_t skipped = 0) {
        auto& m = model();
        m.root_host->open_collection_picker = picker(skipped);
        m.boxes.open_collection_search = "";
        w.emplace(open({900, 700}, [](ViewContext const& cx) { return render_open_collection_select(cx); }));
        w->draw();
    }
    // Valid only while the chooser is open. Confirming or cancelling may empty the optional, so
    // tests that close it look at the optional itself.
    app::root_handlers::OpenCollectionPicker const& p() { return *read().root_host->open_collection_picker; }
    // Sets the search text as an app update with a notify, then redraws, so that the next press or
    // lookup meets the filtered rows.
    void filter(std::string text) {
        t.app->update(app, [&](app::VelmorApp& a, pui::Context<app::VelmorApp>& cx) {
            a.boxes.open_collection_search = text;
            cx.notify();
        });
        w->draw();
    }
};

TEST(DialogsOpenCollection, RowsNamesPathsAndTheCount) {
    Chooser c;
    EXPECT_TRUE(shows(*c.w, "Billing"));
    EXPECT_TRUE(shows(*c.w, "users")) << "no display name: the folder's name";
    EXPECT_TRUE(shows(*c.w, ".")) << "the root itself";
    EXPECT_TRUE(shows(*c.w, "apis"));
    EXPECT_TRUE(shows(*c.w, "3 of 3"));
    auto const row = c.w->bounds(pui::ElementId("open-collection-row-1"));
    ASSERT_TRUE(row);
    EXPECT_FLOAT_EQ(row->size.height, 40);
    // Row 1 is the "users" candidate. A press anywhere on the row flips its tick and leaves the
    // other two alone.
    ASSERT_TRUE(c.w->click_on(pui::ElementId("open-collection-row-1")));
    EXPECT_EQ(c.p().ticked, (std::vector<bool>{true, false, true}));
}

TEST(DialogsOpenCollection, NoMatchesAndClearOnVisibleRowsOnly) {
    Chooser c;
    c.filter("zzz");
    EXPECT_TRUE(shows(*c.w, "No matches"));
    ASSERT_TRUE(c.w->click_on(pui::ElementId("open-collection-select-clear")));
    EXPECT_EQ(c.p().ticked, (std::vector<bool>{true, true, true})) << "nothing shown, nothing cleared";

    // The spaces are trimmed and case is ignored, so this matches just "Billing", candidate 0.
    // Clear then unticks that one and spares the two hidden candidates.
    c.filter(" BILL ");
    ASSERT_TRUE(c.w->click_on(pui::ElementId("open-collection-select-clear")));
    EXPECT_EQ(c.p().ticked, (std::vector<bool>{false, true, true}));
    // The press changed the ticks after the last draw, so the count on screen is refreshed before
    // it is read.
    c.w->draw();
    // The filter still shows a single row, yet the count covers every candidate: two of the three
    // remain ticked.
    EXPECT_TRUE(shows(*c.w, "2 of 3")) << "hidden ticks count";
}

TEST(DialogsOpenCollection, NothingTickedDisablesOpenAndEnterRefuses) {
    Chooser c;
    c.t.app->update(c.app, [](app::VelmorApp& a, pui::Context<app::VelmorApp>& cx) {
        a.root_host->open_collection_picker->ticked = {false, false, false};
        cx.notify();
    });
    c.w->draw();
    EXPECT_TRUE(shows(*c.w, "0 of 3"));
    // A marker text: if the press below did anything that sets a status, the marker would be gone.
    c.t.app->update(c.app, [](app::VelmorApp& a, auto&) { a.set_status("before"); });
    // The press does land on the button even though it is disabled; what is tested is that nothing
    // comes of it.
    ASSERT_TRUE(c.w->click_on(pui::ElementId("open-collection-select-confirm")));
    EXPECT_EQ(c.read().status.text, "before") << "a disabled button does nothing";
    // Calling the handler directly goes around the disabled button, as a key press would. So the
    // handler needs its own check for an empty choice.
    c.t.app->update(c.app, [](app::VelmorApp& a, pui::Context<app::VelmorApp>& cx) {
        app::root_handlers::confirm_open_collection(a, cx);
    });
    EXPECT_EQ(c.read().status.text, "Select at least one collection to open");
    EXPECT_TRUE(c.read().status.is_error);
    // The refusal leaves the chooser open, so the user can tick something and try again.
    EXPECT_TRUE(c.read().root_host->open_collection_picker);
}

TEST(DialogsOpenCollection, SkippedNoticeAndTheBackdrop) {
    for (std::size_t skipped : {0u, 1u, 2u}) {
        SCOPED_TRACE(skipped);
        Chooser c(skipped);
        // Comparing two truth values checks presence and absence together: 0 must show neither
        // notice, 1 the singular one and 2 the plural one.
        EXPECT_EQ(shows(*c.w, "1 folder had an unreadable manifest and was skipped."), skipped == 1);
        EXPECT_EQ(shows(*c.w, "2 folders had unreadable manifests and were skipped."), skipped == 2);
    }
    Chooser c;
    auto const window = c.w->bounds(pui::ElementId("open-collection-select-window"));
    ASSERT_TRUE(window);
    // The point is taken from the window's own corner, so it stays inside wherever the window is
    // placed.
    c.w->click({window->origin.x + 540, window->origin.y + 39});
    EXPECT_TRUE(c.read().root_host->open_collection_picker) << "a press inside the window stays there";
    // Near the bottom left corner of the 900 by 700 view, outside the chooser's window, so the
    // press falls on the backdrop and cancels.
    c.w->click({10, 680});
    EXPECT_FALSE(c.read().root_host->open_collection_picker);
    EXPECT_EQ(c.read().status.text, "Open collection cancelled");
}

// The wheel over the dimmed backdrop goes no further than the overlay.
TEST(DialogsOpenCollection, TheWheelOverTheBackdropStaysThere) {
    Chooser c;
    int beneath = 0;
    // A second window on the same app wraps the chooser in a view with its own wheel listener.
    // This gives the event somewhere to go if the overlay lets it through.
    auto w = c.open({900, 700}, [&](ViewContext const& cx) {
        return pui::div()
            .size_full()
            .relative_position()
            .on_scroll_wheel([&](pui::ScrollWheelEvent const&, pui::Window&, pui::App&) { ++beneath; })
            .child(render_open_collection_select(cx))
            .into_any();
    });
    w.draw();
    ASSERT_TRUE(w.bounds(pui::ElementId("open-collection-select-window")));
    w.scroll({10, 680}, {0, -40});
    EXPECT_EQ(beneath, 0);
    // Removes the chooser without a press. The same view is then built with no picker, so
    // rendering the chooser must cope with that.
    c.model().root_host->open_collection_picker.reset();
    c.t.app->notify(c.app.id());
    w.draw();
    // The same point and the same wheel step as before, so the overlay is the one thing that
    // differs between the two counts.
    w.scroll({10, 680}, {0, -40});
    EXPECT_EQ(beneath, 1) << "without the overlay the wheel reaches the view";
}

TEST(DialogsOpenCollection, DisplayPathKeepsLinuxPathsAndDropsSafeVerbatimPrefixes) {
    struct Case {
        char const* in;
        char const* out;
    } const cases[] = {
        {"/home/me/apis", "/home/me/apis"},
        {R"(\\?\C:\work\apis)", R"(C:\work\apis)"},
        {R"(\\?\C:\work\NUL)", R"(\\?\C:\work\NUL)"},
        {R"(\\?\C:\work\com1.txt)", R"(\\?\C:\work\com1.txt)"},
        {R"(\\?\C:\work\..\x)", R"(\\?\C:\work\..\x)"},
        {R"(\\?\C:\work\trailing.)", R"(\\?\C:\work\trailing.)"},
        {R"(\\?\UNC\server\share)", R"(\\?\UNC\server\share)"},
    };
    for (auto const& c : cases) EXPECT_EQ(app::root_handlers::display_path(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace ui::dialogs
