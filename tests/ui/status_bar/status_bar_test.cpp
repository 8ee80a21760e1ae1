// The status bar: badges, chip and update texts, which items show in which
// state, and every handler with the save it posts.
#include <gtest/gtest.h>

#include "app/library/app_state.h"
#include "ui/chrome/chrome_support.h"
#include "ui/status_bar/status_bar.h"

namespace ui::status_bar {
namespace {

namespace pui = platform::ui;
namespace st = app::update::state;
using chrome::testing::ChromeFixture;

// The window draws only the left group, reading `inputs` and the model anew through the captured
// `this`. A test changes either one, calls `redraw`, then looks at what was laid out. `inputs`
// must stay declared above `w`: members are built in declaration order, and the draw callback
// handed to `open` refers to it.
struct Bar : ChromeFixture {
    StatusBarInputs inputs;
    pui::TestWindow w = open({1200, 60}, [this](chrome::ViewContext const& cx) {
        return pui::div()
            .size_full()
            .flex_col()
            .justify_end()
            .child(render_status_bar_left(cx, inputs))
            .into_any();
    });
    Bar() { open_tab(); }
    // Tests write to the model directly, so the notify stands in for the change signal. Call this
    // after each such write or click, because `has` and `paints` look at what was last drawn, not
    // at the model.
    void redraw() {
        t.app->notify(app.id());
        w.draw();
        w.draw();
    }
    // An item counts as shown when its id has bounds in the window, so a hidden item is one that
    // was not laid out at all.
    bool has(pui::ElementId const& id) { return w.bounds(id).has_value(); }
    // A counter to compare before and after a press. Tests check only that it rose or stood still,
    // never by how much.
    std::uint64_t saves() { return read().saves.save_revision; }
};

TEST(StatusBarTexts, Badges) {
    EXPECT_EQ(badge_text(0), "");
    EXPECT_EQ(badge_text(7), "7");
    // 99 is the last count printed exactly; from 100 on the text stays "99+", which bounds the
    // badge's width.
    EXPECT_EQ(badge_text(99), "99");
    EXPECT_EQ(badge_text(100), "99+");
    EXPECT_EQ(badge_text(1234), "99+");
}

TEST(StatusBarTexts, ImportChip) {
    app::import::ImportReport r;
    EXPECT_FALSE(import_chip_texts(r));
    // An entry with zero counts still gives a chip: it is the presence of an entry that matters,
    // not its total.
    r.scripts.push_back({"a", 0, 0});
    EXPECT_EQ(import_chip_texts(r)->second, "0 scripts");
    r.scripts.push_back({"b", 1, 0});
    EXPECT_EQ(import_chip_texts(r)->second, "1 script");
    // The number is the sum over the entries, here 0 + 1 + 4 = 5, and not the three entries
    // themselves.
    r.scripts.push_back({"c", 4, 0});
    EXPECT_EQ(import_chip_texts(r)->first, "\u24D8");
    EXPECT_EQ(import_chip_texts(r)->second, "5 scripts");
    // A single note takes over both icon and text. The five scripts are still in the report but
    // are no longer mentioned.
    r.notes.resize(1);
    EXPECT_EQ(import_chip_texts(r)->first, "\u26A0");
    EXPECT_EQ(import_chip_texts(r)->second, "1 issue");
    r.notes.resize(3);
    EXPECT_EQ(import_chip_texts(r)->second, "3 issues");
}

TEST(StatusBarTexts, UpdateCases) {
    app::update::UpdateModel m;
    EXPECT_FALSE(update_indicator(m));
    m.state = st::Checking{};
    EXPECT_FALSE(update_indicator(m));
    // A check shows up only when it was asked for by hand. The flag stays set for all the cases
    // below.
    m.manual = true;
    EXPECT_EQ(update_indicator(m)->label, "Checking for Velmor Updates\u2026");
    // The fraction is rounded, not cut: 0.456 is 45.6 percent and reads "46%".
    m.state = st::Downloading{"1.2.0", 0.456f};
    auto d = update_indicator(m);
    EXPECT_EQ(d->percent, "46%");
    EXPECT_EQ(d->tooltip, "Update to Velmor 1.2.0 (46% downloaded)");
    EXPECT_FALSE(d->clickable);
    // Fractions outside 0 to 1 are clamped, so 1.7 gives "100%" and -1 gives "0%".
    m.state = st::Downloading{"1.2.0", 1.7f};
    EXPECT_EQ(update_indicator(m)->percent, "100%");
    m.state = st::Downloading{"1.2.0", -1.f};
    EXPECT_EQ(update_indicator(m)->percent, "0%");
    // With no known fraction there is no percent at all, and the tooltip drops its bracketed part
    // instead of claiming 0%.
    m.state = st::Downloading{"1.2.0", std::nullopt};
    EXPECT_FALSE(update_indicator(m)->percent);
    EXPECT_EQ(update_indicator(m)->tooltip, "Update to Velmor 1.2.0");
    m.state = st::Ready{"1.2.0"};
    EXPECT_EQ(update_indicator(m)->id, "restart-to-update");
    EXPECT_TRUE(update_indicator(m)->clickable);
    m.state = st::UpdateFailed{"1.2.0", "disk full"};
    EXPECT_EQ(
        update_indicator(m)->tooltip,
        "Velmor 1.2.0 is available, but the automatic update failed (disk full). Click to download it.");
    // A failed check still returns an indicator, but one marked as an empty slot, unlike the idle
    // model at the top, which returns none.
    m.state = st::CheckFailed{"offline"};
    EXPECT_TRUE(update_indicator(m)->empty_slot);
}

TEST(StatusBarView, LeftGroupItemsByState) {
    Bar b;
    b.model().settings.git_panel.status_bar_button = false;
    b.redraw();
    EXPECT_TRUE(b.has("sidebar-toggle-button"));
    EXPECT_FALSE(b.has("collection-git-toggle-button"));
    EXPECT_TRUE(b.has("status-accent-dot"));
    EXPECT_FALSE(b.has("copy-status-message-button"));
    // An id that matches no collection must draw no name and must not break the bar.
    b.inputs.selected_collection_id = "nothing";
    b.redraw();
    EXPECT_FALSE(b.has("status-collection-name"));
    b.model().settings.git_panel.status_bar_button = true;
    b.model().set_error_status("Could not save request");
    b.redraw();
    EXPECT_TRUE(b.has("collection-git-toggle-button"));
    EXPECT_TRUE(b.has("copy-status-message-button"));
}

TEST(StatusBarView, GitBadgeFollowsPrefsAndStatus) {
    Bar b;
    auto& m = b.model();
    m.settings.git_panel.status_bar_button = true;
    m.settings.git_panel.show_count_badge = true;
    b.redraw();
    // The preference alone is not enough: without a git status there is nothing to count.
    EXPECT_FALSE(b.has("collection-git-toggle-button-badge"));
    app::collection_git::GitStatus s;
    s.entries.resize(7);
    m.git.status = s;
    b.redraw();
    EXPECT_TRUE(b.has("collection-git-toggle-button-badge"));
    // The seven entries are still there, so only the preference can have removed the badge.
    m.settings.git_panel.show_count_badge = false;
    b.redraw();
    EXPECT_FALSE(b.has("collection-git-toggle-button-badge"));
}

TEST(StatusBarHandlers, SidebarAndGitToggles) {
    Bar b;
    auto& m = b.model();
    using domain::persistence::GitPanelDock;
    m.settings.git_panel.dock = GitPanelDock::left;
    m.git.git_panel_open = true;
    m.layout.sidebar_collapsed = false;
    auto s0 = b.saves();
    // With the git panel open in the left dock, the first press only closes that panel. The
    // sidebar stays unfolded and the saved layout is unchanged, so no save is posted; it takes a
    // second press to fold the sidebar.
    press_sidebar_toggle(m);
    EXPECT_FALSE(m.git.git_panel_open);
    EXPECT_FALSE(m.layout.sidebar_collapsed);
    EXPECT_EQ(b.saves(), s0);
    press_sidebar_toggle(m);
    EXPECT_TRUE(m.layout.sidebar_collapsed);
    EXPECT_GT(b.saves(), s0);
    // Docked left with the sidebar collapsed: the git toggle opens both.
    press_git_toggle(m);
    EXPECT_TRUE(m.git.git_panel_open);
    EXPECT_FALSE(m.layout.sidebar_collapsed);
    EXPECT_TRUE(m.git.refresh_requested);
    // This git panel had unfolded a collapsed sidebar, so closing it folds the sidebar again.
    // Compare the next case, where the sidebar was already open: the result of closing depends on
    // how the pane stood before opening.
    press_git_toggle(m);
    EXPECT_FALSE(m.git.git_panel_open);
    EXPECT_TRUE(m.layout.sidebar_collapsed);
    // Opened over the collection list, closing gives the list back; the
    // saved layout is the same, so nothing is saved.
    m.layout.sidebar_collapsed = false;
    auto const s1 = b.saves();
    press_git_toggle(m);
    EXPECT_TRUE(m.git.git_panel_open);
    press_git_toggle(m);
    EXPECT_FALSE(m.git.git_panel_open);
    EXPECT_FALSE(m.layout.sidebar_collapsed) << "Hide Git hid the whole left pane";
    EXPECT_EQ(b.saves(), s1);
    m.layout.sidebar_collapsed = true;
    m.settings.git_panel.dock = GitPanelDock::right;
    // Earlier presses left this flag set; clearing it makes the check below prove that this press
    // asked for the refresh.
    m.git.refresh_requested = false;
    press_git_toggle(m);
    EXPECT_TRUE(m.git.git_panel_open);
    EXPECT_TRUE(m.layout.sidebar_collapsed);
    EXPECT_TRUE(m.git.refresh_requested);
    press_git_toggle(m);
    EXPECT_FALSE(m.git.git_panel_open);
    EXPECT_EQ(b.saves(), s1) << "a dock on the right changes no saved layout";
}

TEST(StatusBarHandlers, PressesThroughTheBar) {
    Bar b;
    b.redraw();
    auto s0 = b.saves();
    // Presses here go through the drawn buttons, not the handler functions, so they also cover the
    // wiring. The asserts end the test at a missed click, since the later checks rest on it.
    ASSERT_TRUE(b.w.click_on("response-panel-toggle-button"));
    b.redraw();
    EXPECT_TRUE(b.read().layout.response_hidden);
    EXPECT_GT(b.saves(), s0);
    ASSERT_TRUE(b.w.click_on("code-panel-toggle-button"));
    b.redraw();
    EXPECT_TRUE(b.read().layout.code_panel_open);
    ASSERT_TRUE(b.w.click_on("env-manager-button"));
    b.redraw();
    EXPECT_TRUE(b.read().layout.env_panel_open);
    ASSERT_TRUE(b.w.click_on("shared-scripts-chip"));
    b.redraw();
    EXPECT_TRUE(b.read().layout.scripts_panel_open);
    // The sidebar's mark of a picked request goes with the fold.
    b.model().sidebar_highlight = "r1";
    ASSERT_TRUE(b.w.click_on("sidebar-toggle-button"));
    b.redraw();
    EXPECT_TRUE(b.read().layout.sidebar_collapsed);
    EXPECT_FALSE(b.read().sidebar_highlight) << "the fold kept the mark";
    // A right press does nothing.
    auto at = *b.w.center("sidebar-toggle-button");
    b.w.click(at, pui::MouseButton::Right);
    b.redraw();
    EXPECT_TRUE(b.read().layout.sidebar_collapsed);
}

TEST(StatusBarHandlers, CopyStatusMessage) {
    Bar b;
    b.model().set_error_status("Could not save request");
    b.redraw();
    ASSERT_TRUE(b.w.click_on("copy-status-message-button"));
    b.redraw();
    EXPECT_EQ(b.t.platform->clipboard, "Could not save request");
    // The success message replaces the error and is itself no error, which is why the copy button
    // then disappears.
    EXPECT_EQ(b.read().status.text, "Copied error message");
    EXPECT_FALSE(b.read().status.is_error);
    EXPECT_FALSE(b.has("copy-status-message-button"));
    b.model().set_error_status("boom");
    b.t.platform->clipboard_fails = true;
    // Called directly to see the returned result. On failure the old error gives way to a new one,
    // still flagged as an error.
    EXPECT_FALSE(press_copy_status(b.model(), *b.t.app));
    EXPECT_EQ(b.read().status.text, "Could not copy to the clipboard");
    EXPECT_TRUE(b.read().status.is_error);
}

TEST(StatusBarHandlers, ImportChipOpensReport) {
    Bar b;
    app::import::ImportState state;
    state.import_report = app::import::ImportReport{};
    state.import_report->notes.resize(2);
    b.model().status.import_report = true;
    // The test supplies its own state and open callback here, so the press changes this local
    // object.
    b.inputs.import = &state;
    b.inputs.open_import_report = [&](app::VelmorApp&) { state.import_report_open = true; };
    b.redraw();
    ASSERT_TRUE(b.w.click_on("import-report-chip"));
    b.redraw();
    EXPECT_TRUE(state.import_report_open);
    // The chip is hidden while its report is open.
    EXPECT_FALSE(b.has("import-report-chip"));
}

// The bar as the root view draws it: the chip reads the application's own
// import state and a press opens the application's report dialog.
TEST(StatusBarHandlers, ImportChipOfTheLastImport) {
    struct Case {
        std::size_t notes, script_entries;
        bool shown;
    };
    // Notes alone or a script entry alone bring up the chip; an empty report does not, even with
    // the status flag set.
    for (auto const& c : {Case{2, 0, true}, Case{0, 1, true}, Case{0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.notes << " notes, " << c.script_entries << " script entries");
        Bar b;
        auto& state = app::library::library_state(b.model()).imports;
        state.import_report = app::import::ImportReport{};
        state.import_report->notes.resize(c.notes);
        state.import_report->scripts.resize(c.script_entries);
        // Set the message before the flag: a new message drops the chip, as the end of this loop
        // shows, so the reverse order would lose it.
        b.model().set_status("Imported 1 collection(s)");
        b.model().status.import_report = true;
        b.redraw();
        ASSERT_EQ(b.has("import-report-chip"), c.shown);
        if (!c.shown) continue;
        ASSERT_TRUE(b.w.click_on("import-report-chip"));
        b.redraw();
        EXPECT_TRUE(state.import_report_open);
        EXPECT_FALSE(b.has("import-report-chip"));
        // Closing the report brings the chip back, so opening it does not use it up.
        state.import_report_open = false;
        b.redraw();
        EXPECT_TRUE(b.has("import-report-chip"));
        // The next message takes the chip with the import's.
        b.model().set_status("Saved");
        b.redraw();
        EXPECT_FALSE(b.has("import-report-chip"));
    }
}

TEST(StatusBarHandlers, UpdateIndicatorPresses) {
    Bar b;
    auto& m = b.model();
    m.updates.state = st::UpdateFailed{"1.2.0", "x"};
    b.redraw();
    ASSERT_TRUE(b.w.click_on("update-available"));
    // A reference to the live log, so later presses appear in it without fetching it again.
    auto const& calls = b.t.platform->calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), std::string("open_url ") + std::string(kDownloadPage)),
              calls.end());
    m.updates.state = st::Installing{"1.2.0"};
    b.redraw();
    // Marks the log's length. While installing, the indicator can be clicked but must add no
    // platform call.
    auto const n = calls.size();
    ASSERT_TRUE(b.w.click_on("update-status"));
    EXPECT_EQ(calls.size(), n);

    // Ready: the state is saved first, then the application restarts into
    // the update helper once it has quit.
    m.updates.state = st::Ready{"1.2.0"};
    b.redraw();
    auto const saves = b.saves();
    ASSERT_TRUE(b.w.click_on("restart-to-update"));
    // Runs the queued work, so that the save and the restart have happened before the log is
    // searched.
    b.t.run_until_parked();
    EXPECT_GT(b.saves(), saves);
    // Built from the saved length only now, because an iterator taken before the log grew might no
    // longer be valid. Starting here leaves out calls made by the earlier presses.
    auto const from = calls.begin() + static_cast<std::ptrdiff_t>(n);
    auto restart =
        std::find_if(from, calls.end(), [](std::string const& c) { return c.starts_with("restart"); });
    auto quit = std::find(from, calls.end(), std::string("quit"));
    ASSERT_NE(restart, calls.end());
    ASSERT_NE(quit, calls.end());
    // The restart has to be requested before the quit, so it must come first in the log.
    EXPECT_LT(restart, quit);
}

// Compares the whole text of each drawn piece, so "Saved" is not found inside a longer label.
bool paints(pui::TestWindow& w, std::string_view text) {
    for (auto const* t : w.scene().all<pui::TextPrimitive>())
        if (t->text == text) return true;
    return false;
}

// The save chip of a request opened from the selected collection: "Saved"
// while the tab holds what the collection holds and no write of it is still
// off the disk, "Unsaved" after an edit or while its write is not on disk.
TEST(StatusBarView, TheSaveChipSaysWhetherTheRequestIsOnDisk) {
    Bar b;
    auto& m = b.model();
    domain::request::RequestState request;
    request.url = "https://shop.test/list";
    domain::collection::RequestCollection c;
    c.id = "c1";
    c.name = "Shop";
    c.source_folder = std::filesystem::path("/tmp/velmor-status-shop");
    c.items.push_back(domain::collection::SavedRequest::make("r1", "List", request, 0));
    m.profile.collections_mut().push_back(c);
    auto& tab = m.active_tab_mut();
    // The tab gets the same content as the collection's item, and the two ids tie it to that item;
    // the chip compares the two.
    tab.request = request;
    tab.collection_id = "c1";
    tab.saved_request_id = "r1";
    b.inputs.selected_collection_id = "c1";
    b.redraw();
    ASSERT_TRUE(b.has("project-save-button"));
    EXPECT_TRUE(paints(b.w, "Saved"));
    EXPECT_FALSE(paints(b.w, "Unsaved"));

    // Only the tab's copy changes; the collection still holds the "/list" address.
    m.active_tab_mut().request.url = "https://shop.test/edited";
    b.redraw();
    EXPECT_TRUE(paints(b.w, "Unsaved"));

    m.active_tab_mut().request = request;
    // The contents match again, so "Unsaved" here can come only from the pending write. Clearing
    // it is enough to return to "Saved".
    m.active_tab_mut().unconfirmed = app::model::UnconfirmedWrite{request, UINT64_MAX};
    b.redraw();
    EXPECT_TRUE(paints(b.w, "Unsaved"));
    m.active_tab_mut().unconfirmed.reset();
    b.redraw();
    EXPECT_TRUE(paints(b.w, "Saved"));
}

TEST(StatusBarView, BodySetNote) {
    Bar b;
    auto& r = b.model().active_tab_mut().request;
    // The same body gives no note under GET but does under POST, so the method decides as well as
    // the text.
    r.method = "GET";
    r.body = "{}";
    b.redraw();
    EXPECT_FALSE(b.has("status-body-set"));
    r.method = "POST";
    b.redraw();
    EXPECT_TRUE(b.has("status-body-set"));
    // A body of blanks alone counts as no body.
    r.body = "  ";
    b.redraw();
    EXPECT_FALSE(b.has("status-body-set"));
}

}  // namespace
}  // namespace ui::status_bar
