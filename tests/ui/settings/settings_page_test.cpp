// The settings window's page: the search over pages and switches, which
// page shows, where each switch shows and what a click on it does, the
// switch and its knob, the theme section, script syntax, the data folder
// and the empty state.
#include <gtest/gtest.h>

#include "app/settings/catalogue.h"
#include "ui/root/settings_window.h"
#include "ui/settings/settings_kit.h"
#include "ui/settings/settings_support.h"

namespace ui::settings {
namespace {

using app::settings::settings_pages_matching;
using app::settings::settings_query;
using testing::SettingsFixture;

// "Title[switch labels]{sections}" per kept page.
std::string summary(std::string_view typed) {
    // The parts come in a fixed order: title, kept switch labels, then section marks, with one
    // space after each page. A page kept for its section alone reads "Sync[]{sync} ", and a search
    // that keeps nothing gives an empty string.
    std::string out;
    for (auto const& m : settings_pages_matching(settings_query(typed))) {
        // A match holds indices, not names: m.page points into settings_pages() and m.toggles into
        // that page's own toggles, so both are looked up in the catalogue here.
        auto const& page = app::settings::settings_pages()[m.page];
        out += std::string(page.title) + "[";
        for (auto i : m.toggles) out += std::string(page.toggles[i].label) + ";";
        out += "]";
        auto const& s = m.sections;
        if (s.theme) out += "{theme}";
        if (s.keymap) out += "{keymap}";
        if (s.import) out += "{import}";
        if (s.script_syntax) out += "{script}";
        if (s.sync) out += "{sync}";
        if (s.data) out += "{data}";
        out += " ";
    }
    return out;
}

// An empty search has to keep the whole catalogue, which pins its size. The case table then
// compares complete summaries, so a page too many fails as surely as a missing one, and so does a
// changed page order.
TEST(settings_page, SearchKeepsPagesSwitchesAndSections) {
    auto all = settings_pages_matching("");
    ASSERT_EQ(all.size(), 11u);
    std::size_t switches = 0;
    for (auto const& m : all) switches += m.toggles.size();
    // The window shows 37 switches, as shown_switches() lists them. The three on the Sync page
    // make up the difference to 34: the "sync" case below keeps that page with an empty switch
    // list.
    EXPECT_EQ(switches, 34u);
    EXPECT_TRUE(all[0].sections.theme);
    EXPECT_EQ(all[0].toggles.size(), 4u);
    EXPECT_TRUE(all[3].sections.script_syntax);
    // Blanks around the typed text do not count, so three spaces search like an empty box and keep
    // all pages.
    EXPECT_EQ(summary("   "), summary(""));

    // kept is the exact output of summary(), trailing space included. "sidebar" also keeps Label
    // Requests by URL Endpoint, whose label lacks the word: the match looks at more than the
    // labels. "theme" keeps Appearance without its switches, since there it matches the section.
    struct Case {
        char const* query;
        char const* kept;
    } const cases[] = {
        {"sync", "Sync[]{sync} "},
        {"theme", "Appearance[]{theme} Keymap[]{keymap} "},
        {"tree", "Git[Tree View;Folder Icons;] "},
        {"sidebar",
         "Appearance[Compact Sidebar;Label Requests by URL Endpoint;] Git[Open the Git Panel on Startup;] "
         "Keymap[]{keymap} "},
        {"ctrl", "Requests[Autosave Requests;] Git[Click Opens File Diff or File;] "},
        {"reset", "Sync[]{sync} Keymap[]{keymap} "},
        {"  THEME ", "Appearance[]{theme} Keymap[]{keymap} "},
        {"zzz-nothing", ""},
        // Keys the window answers in its own code are listed on the Keymap
        // page: the search that leads to the page finds them as well.
        {"redo", "Keymap[]{keymap} "},
        {"full screen", "Keymap[]{keymap} "},
    };
    for (auto const& c : cases) EXPECT_EQ(summary(c.query), c.kept) << c.query;
}

// The chosen page stays in the model while the search narrows what can be shown. If the search
// drops that page, the first kept one is drawn in its place.
TEST(settings_page, ShowsTheChosenPageOrTheFirstKeptOne) {
    SettingsFixture f;
    f.open_settings(5);
    EXPECT_TRUE(f.shows("Git"));
    EXPECT_TRUE(f.has("settings-git-tree-view-toggle"));
    // "theme" drops Git: Appearance shows, and the navigation marks it.
    f.model().boxes.settings_search = "theme";
    // has() and shows() read the last drawn scene, so a change made straight in the model needs a
    // redraw before it can be checked.
    f.redraw();
    EXPECT_TRUE(f.has("settings-theme-picker"));
    // The search matched the theme section of Appearance and none of its switches, so the page
    // draws the picker but not the switch rows.
    EXPECT_FALSE(f.has("settings-animations-toggle"));
    EXPECT_FALSE(f.has("settings-git-tree-view-toggle"));
    auto const hits = root::settings_nav_hits(f.read().boxes.settings_search);
    // Page 5 is passed as the chosen one. It is not among the hits, so the mark moves to the first
    // hit, Appearance at index 0, in step with the page that is drawn.
    EXPECT_EQ(root::highlighted_settings_page(5, hits), std::optional<std::size_t>(0));
    // Nothing kept: the text as typed.
    f.model().boxes.settings_search = "  No Such Thing ";
    f.redraw();
    // The message trims the blanks at both ends but keeps the capitals, although the search itself
    // ignores case, as the "  THEME " case above shows.
    EXPECT_TRUE(f.shows("No settings found for \"No Such Thing\""));
}

// Rows are measured from their drawn bounds. The gap between two neighbours has to be the rule
// alone, because the spacing above and below the text belongs to the rows themselves.
TEST(settings_page, SwitchRowsRulesAndTheLastRowsSpace) {
    SettingsFixture f;
    f.open_settings(4);  // Responses: one switch, no rule.
    auto row = f.w.bounds("settings-stream-toggle");
    ASSERT_TRUE(row);
    EXPECT_TRUE(f.shows("Stream Responses"));
    f.open_settings(1);
    auto first = f.w.bounds("settings-url-params-toggle");
    auto second = f.w.bounds("settings-kv-grid-toggle");
    // Both bounds are optionals. The assertion ends the test here, before the lines below would
    // read an empty one.
    ASSERT_TRUE(first && second);
    // 16 above and below, then a 1 px rule.
    EXPECT_NEAR(second->origin.y - (first->origin.y + first->size.height), 1.f, 0.5f);
    auto last = f.w.bounds("settings-kv-notes-toggle");
    ASSERT_TRUE(last);
    // The plain id names the whole row. The same id with index 1 names the switch's track at its
    // end, which is also what the tests click.
    auto track = f.w.bounds({"settings-kv-notes-toggle", 1});
    ASSERT_TRUE(track);
    EXPECT_EQ(track->size.width, 32);
    EXPECT_EQ(track->size.height, 20);
}

// The setting has to change with the click itself, while the drawn knob may lag behind it. The
// loop runs once with animations and once without, each time on a fresh fixture so that no travel
// is left over from the pass before.
TEST(settings_page, SwitchFlipsAtOnceAndTheKnobTravels) {
    using namespace std::chrono_literals;
    for (bool animate : {true, false}) {
        SettingsFixture f;
        f.model().settings.animations = animate;
        // Starting from off fixes the direction: the first click turns the switch on, which is the
        // state passed to switch_progress() below.
        f.model().settings.compact_sidebar = false;
        f.open_settings(0);
        ASSERT_TRUE(f.click({"settings-compact-sidebar-toggle", 1}));
        EXPECT_TRUE(f.read().settings.compact_sidebar);
        // The lambda asks for the dispatcher's time at each call, so moving the test clock is
        // enough to see the knob advance and no redraw is needed in between.
        auto progress = [&] {
            return switch_progress(f.read(), "settings-compact-sidebar-toggle", true, f.t.dispatcher->now());
        };
        if (animate) {
            // Right after the click the setting is already true but the knob has hardly left its
            // start.
            EXPECT_LT(progress(), 0.05f);
            f.t.advance_clock(50ms);
            EXPECT_GT(progress(), 0.3f);
            EXPECT_LT(progress(), 0.9f);
            // 50 ms and 230 ms add up to 280 ms since the click, by which time the knob must have
            // arrived exactly.
            f.t.advance_clock(230ms);
            EXPECT_FLOAT_EQ(progress(), 1.f);
        } else {
            // With animations off the knob stands at its end without the clock having moved at
            // all.
            EXPECT_FLOAT_EQ(progress(), 1.f);
        }
        // And back.
        ASSERT_TRUE(f.click({"settings-compact-sidebar-toggle", 1}));
        EXPECT_FALSE(f.read().settings.compact_sidebar);
    }
}

// Each switch the settings window shows, by page, top to bottom.
struct PageSwitches {
    // Index into settings_pages(), the same number that open_settings() takes.
    std::size_t page;
    std::vector<std::string_view> ids;
};

std::vector<PageSwitches> const& shown_switches() {
    // Built on the first call and shared by the tests below. Pages without switches are listed
    // with an empty set on purpose: the placement test opens them too and so checks that no switch
    // strays onto them.
    static std::vector<PageSwitches> const pages{
        {0,
         {"settings-animations-toggle", "settings-compact-sidebar-toggle",
          "settings-label-by-endpoint-toggle", "settings-sidebar-age-toggle"}},
        {1,
         {"settings-url-params-toggle", "settings-kv-grid-toggle", "settings-full-kv-values-toggle",
          "settings-kv-notes-toggle"}},
        {2, {"settings-autosave-toggle", "settings-cookies-toggle", "settings-auto-date-parsing-toggle"}},
        {3, {}},
        {4, {"settings-stream-toggle"}},
        {5,
         {"settings-git-group-toggle",
          "settings-git-group-staging-toggle",
          "settings-git-tree-view-toggle",
          "settings-git-sort-name-toggle",
          "settings-git-status-label-toggle",
          "settings-git-file-icons-toggle",
          "settings-git-folder-icons-toggle",
          "settings-git-diff-stats-toggle",
          "settings-git-avatars-toggle",
          "settings-git-title-limit-toggle",
          "settings-git-count-badge-toggle",
          "settings-git-starts-open-toggle",
          "settings-git-dock-right-toggle",
          "settings-git-path-first-toggle",
          "settings-git-status-bar-button-toggle",
          "settings-git-initial-branch-toggle",
          "settings-git-diff-split-toggle",
          "settings-git-word-diff-toggle",
          "settings-git-entry-click-toggle",
          "settings-git-confirm-discard-toggle",
          "settings-git-collapse-untracked-toggle"}},
        {6,
         {"settings-git-sync-schedule-toggle", "settings-git-sync-close-toggle",
          "settings-sync-advanced-panel-toggle"}},
        {7, {"settings-telemetry-diagnostics-toggle"}},
        {8, {}},
        {9, {}},
        {10, {}},
    };
    return pages;
}

// Whether the switch's knob stands at its right end, as drawn.
std::optional<bool> knob_on(SettingsFixture& f, std::string_view id) {
    // Index 1 is the track; the knob is looked for inside its bounds.
    pui::ElementId const track(std::string(id), 1);
    // The knob is read from the drawn scene, so the switch has to be scrolled into view first.
    f.reveal(track);
    auto box = f.w.bounds(track);
    if (!box) return std::nullopt;
    // The knob has no id of its own, so it is found by shape: a 12 by 12 quad with both corners
    // inside the track. The far corner is tested at 11.5 so that a knob flush with the edge still
    // counts. It is on when its left side is past width / 2 - 6: for a 32 px track that is 10 px,
    // where the knob's middle crosses the track's middle at 16.
    for (auto const* q : f.w.scene().all<pui::QuadPrimitive>())
        if (q->bounds.size.width == 12 && q->bounds.size.height == 12 && box->contains(q->bounds.origin) &&
            box->contains(q->bounds.origin + pui::Point{11.5f, 11.5f}))
            return q->bounds.origin.x - box->origin.x > box->size.width / 2 - 6;
    // An empty result means that no knob was drawn, which callers must keep apart from false, a
    // knob at the left end.
    return std::nullopt;
}

// All ids are tried on all pages, so a switch that shows up on a second page fails just like one
// missing from its own.
TEST(settings_page, EachSwitchShowsOnItsOwnPageInItsPlace) {
    std::vector<std::string_view> every;
    for (auto const& p : shown_switches()) every.insert(every.end(), p.ids.begin(), p.ids.end());
    // Guards the table itself: a switch added to or dropped from shown_switches() has to be
    // counted here as well.
    ASSERT_EQ(every.size(), 37u);
    SettingsFixture f;
    for (auto const& p : shown_switches()) {
        SCOPED_TRACE(app::settings::settings_pages()[p.page].title);
        f.open_settings(p.page);
        // One fixture serves all pages and open_settings() leaves the scroll offset alone, so it
        // is put back to the top for each page.
        f.model().settings_window.scroll.set_offset({0, 0});
        f.redraw();
        for (auto id : every) {
            bool const own = std::find(p.ids.begin(), p.ids.end(), id) != p.ids.end();
            EXPECT_EQ(f.has({std::string(id), 1}), own) << id;
        }
        // Lower than any real position, so the first row passes; after that each row must start
        // further down than the one before it.
        float above = -1e9f;
        for (auto id : p.ids) {
            auto row = f.w.bounds(std::string(id));
            // A row without bounds is skipped, so the order of the remaining rows is still
            // checked.
            if (!row) continue;
            EXPECT_GT(row->origin.y, above) << id << " is out of its place";
            above = row->origin.y;
        }
    }
}

// A click on each switch of the window flips what the switch shows and
// saves; the settings each one changes are the rows' own.
TEST(settings_page, AClickOnEverySwitchFlipsItAndSaves) {
    SettingsFixture f;
    f.connect(true);
    for (auto const& p : shown_switches())
        for (auto id : p.ids) {
            SCOPED_TRACE(id);
            f.open_settings(p.page);
            // The state is taken from the drawing, not from a setting, so the test needs no table
            // of which setting belongs to which id.
            auto const before = knob_on(f, id);
            ASSERT_TRUE(before);
            // The writer's count keeps growing over the whole loop, so the number before this
            // click is the one to compare with.
            int const saves = f.writer.count();
            ASSERT_TRUE(f.click({std::string(id), 1}));
            // The first switch turns animations on: the knob then travels.
            f.t.advance_clock(std::chrono::seconds(1));
            f.redraw();
            // An empty optional is unequal to both true and false, so a knob that vanished after
            // the click fails here too.
            EXPECT_EQ(knob_on(f, id), !*before);
            EXPECT_GT(f.writer.count(), saves) << "nothing was saved";
        }
}

// The section has to name a theme with an empty registry as well as with a loaded one, and its
// button opens the selector without picking anything itself.
TEST(settings_page, AppearanceNamesTheActiveTheme) {
    SettingsFixture f;
    f.model().themes = {};
    f.open_settings(0);
    EXPECT_TRUE(f.shows("One Dark"));
    EXPECT_TRUE(f.shows("Light"));
    f.model().themes = app::theme::ThemeRegistry::load({});
    f.model().themes.select("One Dark");
    f.redraw();
    // shows() compares whole texts, so the name "One Dark" does not satisfy this: "Dark" has to be
    // drawn as a text of its own.
    EXPECT_TRUE(f.shows("Dark"));
    auto preview = f.w.bounds("settings-theme-preview");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->size.width, 160);
    EXPECT_EQ(preview->size.height, 54);
    ASSERT_TRUE(f.click("settings-select-theme"));
    EXPECT_TRUE(f.read().theme_selector.open);
}

// Three pages are visited with one fixture. Each open_settings() call switches the page of the
// window that is already open.
TEST(settings_page, ScriptSyntaxChoiceAndDataFolder) {
    using domain::opencollection::ScriptSyntax;
    SettingsFixture f;
    f.open_settings(3);
    EXPECT_TRUE(f.shows("Script Syntax"));
    // A marker: if clicking the choice already in use did any work that reports a status, this
    // text would be replaced.
    f.model().set_status("before");
    ASSERT_TRUE(f.click({"settings-script-syntax", 0}));
    EXPECT_EQ(f.read().status.text, "before");  // already chosen: nothing
    ASSERT_TRUE(f.click({"settings-script-syntax", 2}));
    EXPECT_EQ(f.read().settings.script_syntax, ScriptSyntax::bruno);

    f.open_settings(10);
    EXPECT_TRUE(f.has("settings-data-folder-path"));
    ASSERT_TRUE(f.click("settings-data-open-folder"));
    ASSERT_EQ(f.t.platform->opened_urls.size(), 1u);
    EXPECT_EQ(f.t.platform->opened_urls[0], app::storage::root::data_root().string());

    f.open_settings(9);
    EXPECT_TRUE(f.has("import-dialog"));
}

// Closing has to drop unfinished input too. The test leaves a keymap search and a shortcut
// recording behind, then checks that both are gone and would not greet the user at the next
// opening.
TEST(settings_page, CloseButtonClosesTheWindow) {
    SettingsFixture f;
    f.open_settings(8);
    f.model().boxes.keymap_search = "tabs";
    f.model().settings_window.recording = keymap::KeymapCommand::Save;
    f.redraw();
    ASSERT_TRUE(f.click("settings-close"));
    EXPECT_FALSE(f.read().settings_window.open);
    EXPECT_TRUE(f.read().boxes.keymap_search.empty());
    EXPECT_FALSE(f.read().settings_window.recording);
}

}  // namespace
}  // namespace ui::settings
