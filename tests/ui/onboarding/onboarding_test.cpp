// The first-run pages: when the main area shows them, the page flow and its
// scans, the theme and base keymap choices, and the finish button.
#include <gtest/gtest.h>

#include "app/startup/assets.h"
#include "ui/chrome/main_content.h"
#include "ui/onboarding/colours.h"
#include "ui/onboarding/onboarding.h"
#include "ui/onboarding/onboarding_support.h"
#include "ui/root/product_slots.h"

namespace ui::onboarding {
namespace {

namespace pui = platform::ui;
using app::model::ImportSource;
using testing::Call;
using testing::ViewFixture;

// The recording slots, with the product's first-run slot.
struct FirstRunSlots : chrome::testing::RecordingSlots {
    // Only the two first-run slots are passed on to the product's implementation, so the real page
    // and the real completion check run while the other slots keep the recording behaviour.
    chrome::AnyElement onboarding(chrome::ViewContext const& cx) const override {
        return root::product_slots().onboarding(cx);
    }
    bool onboarding_complete(app::VelmorApp const& app) const override {
        return root::product_slots().onboarding_complete(app);
    }
};

pui::TestWindow show_onboarding(ViewFixture& f) {
    return f.show([](chrome::ViewContext const& cx) { return render_onboarding(cx); });
}

TEST(OnboardingMainArea, ShownOnlyWithoutOtherPages) {
    ViewFixture f;
    FirstRunSlots slots;
    // The window draws the whole main area, because that is where the choice between the first-run
    // page and other pages is made. Its view keeps references to the fixture and the slots, so
    // both are declared before the window.
    auto w = f.t.open_window({1040, 720}, [&](pui::Window& win, pui::App& ui) {
        return chrome::with_view_context(ui.read(f.app), f.app.downgrade(), win, ui, slots,
                                         [](chrome::ViewContext const& cx) {
                                             auto row = pui::div().size_full().flex_row();
                                             chrome::render_main_content(cx, row);
                                             return std::move(row).into_any();
                                         });
    });
    w.draw();
    struct Case {
        char const* name;
        std::function<void(app::VelmorApp&)> set;
        bool shown;
    };
    // The order matters. "closed again" follows cases that opened pages and shows that the
    // first-run page returns. "done" has to stay last, because the loop does not reset the
    // onboarding flag and all later cases would be hidden.
    Case const cases[] = {
        {"a new profile", [](auto&) {}, true},
        {"project diff", [](auto& v) { v.pages.project_diff_page_active = v.pages.project_diff_open = true; },
         false},
        {"commit graph", [](auto& v) { v.pages.git_graph_page_active = v.pages.git_graph_open = true; },
         false},
        {"extensions gallery", [](auto& v) { v.extensions.tab_open = v.extensions.page_active = true; },
         false},
        {"runner page",
         [](auto& v) {
             // The active id must name an existing tab, so the tab is added and then its id is
             // made active.
             app::model::RunnerTab tab;
             tab.id = "runner-tab-1";
             v.runners.tabs.push_back(tab);
             v.runners.active_id = tab.id;
         },
         false},
        {"closed again", [](auto&) {}, true},
        {"done", [](auto& v) { v.settings.onboarding_done = true; }, false},
    };
    for (auto const& c : cases) {
        auto& v = f.model();
        // Pages, extensions and runners are put back to their closed state before each case, so no
        // page stays open from the case before.
        v.pages = {};
        v.extensions.tab_open = v.extensions.page_active = false;
        v.runners = {};
        c.set(v);
        f.redraw(w);
        EXPECT_EQ(f.has(w, "onboarding-page"), c.shown) << c.name;
    }
}

TEST(OnboardingFlow, ContinueBackContinueScansOnceInOrder) {
    ViewFixture f;
    auto w = show_onboarding(f);
    EXPECT_TRUE(f.has(w, "basics-page"));
    // The first page has nothing to go back to, so the button is missing entirely.
    EXPECT_FALSE(f.has(w, "onboarding-back"));
    ASSERT_TRUE(f.press(w, "onboarding-finish"));
    EXPECT_TRUE(f.has(w, "import-page"));
    ASSERT_TRUE(f.press(w, "onboarding-back"));
    EXPECT_TRUE(f.has(w, "basics-page"));
    // This is the second arrival at the import page. The expected list below has four scans, not
    // eight, so going back and forth must not start them again.
    ASSERT_TRUE(f.press(w, "onboarding-finish"));
    std::vector<std::pair<Call, ImportSource>> const expected = {{Call::Scan, ImportSource::Postman},
                                                                 {Call::Scan, ImportSource::Bruno},
                                                                 {Call::Scan, ImportSource::Yaak},
                                                                 {Call::Scan, ImportSource::Insomnia}};
    EXPECT_EQ(f.actions->calls, expected);
    // The same button finishes the setup on the last page; using it as Continue must not mark the
    // setup as done.
    EXPECT_FALSE(f.read().settings.onboarding_done);
}

TEST(OnboardingFlow, FinishButtonWidthAndLabel) {
    ViewFixture f;
    auto w = show_onboarding(f);
    EXPECT_FLOAT_EQ(w.bounds("onboarding-finish")->size.width, 200);
    EXPECT_EQ(f.joined(w, "onboarding-finish"), "Continue");
    // The button keeps its id on both pages, but its label and width change: 200 px for
    // "Continue", 140 px for "Finish Setup".
    f.press(w, "onboarding-finish");
    EXPECT_FLOAT_EQ(w.bounds("onboarding-finish")->size.width, 140);
    EXPECT_EQ(f.joined(w, "onboarding-finish"), "Finish Setup");
    EXPECT_FLOAT_EQ(w.bounds("onboarding-back")->size.height, 28);
}

// Between the sidebar (240 px) and the sync panel (420 px) of a 1,040 px
// window the page is 380 px wide: the bar's buttons go under the title
// instead of running under the panel; with room they share its line.
// The start makes the logo ready at this side only; drawn at another, the
// first frame would decode it again.
TEST(OnboardingFlow, TheLogoIsDrawnAtTheSideMadeReadyAhead) {
    ViewFixture f;
    auto w = show_onboarding(f);
    // Counting the matches keeps the loop from passing when it finds no logo, and it also catches
    // a logo drawn twice.
    int logos = 0;
    for (auto const* im : w.scene().all<pui::ImagePrimitive>()) {
        if (im->data != app::startup::app_logo_image()) continue;
        ++logos;
        EXPECT_FLOAT_EQ(im->bounds.size.width, kLogoSide);
        EXPECT_FLOAT_EQ(im->bounds.size.height, kLogoSide);
    }
    EXPECT_EQ(logos, 1);
}

TEST(OnboardingFlow, TheTopBarStaysInsideTheVisiblePage) {
    struct Case {
        char const* name;
        float window_width;
        int page;
        bool one_line;
    };
    Case const cases[] = {
        {"basics page beside the sync panel", 1040, 0, false},
        {"import page beside the sync panel", 1040, 1, false},
        {"basics page in a wide window", 1600, 0, true},
        {"import page in a wide window", 1600, 1, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        // The page number is set before the first draw, so the wanted page appears without a press
        // on Continue.
        app::onboarding::onboarding_state(f.model()).page = c.page;
        auto w = f.show(
            [](chrome::ViewContext const& cx) {
                // The two fixed blocks stand in for the sidebar and the sync panel and cannot
                // shrink. The page gets the rest of the width: 1040 - 660 = 380 px or 1600 - 660 =
                // 940 px.
                return pui::div()
                    .size_full()
                    .flex_row()
                    .child(pui::div().w(240).h_full().flex_none())
                    .child(render_onboarding(cx))
                    .child(pui::div().w(420).h_full().flex_none())
                    .into_any();
            },
            {c.window_width, 720});
        auto const page = w.bounds("onboarding-page");
        ASSERT_TRUE(page);
        EXPECT_FLOAT_EQ(page->size.width, c.window_width - 660);
        // Edges may coincide, so a button flush with the end of the page still counts as inside.
        auto inside = [&](pui::Bounds const& b) {
            return b.left() >= page->left() && b.right() <= page->right() && b.top() >= page->top() &&
                   b.bottom() <= page->bottom();
        };
        std::vector<pui::ElementId> ids = {"onboarding-top-bar", "onboarding-finish"};
        // The back button exists only on the import page; looking it up on the basics page would
        // fail the assertion.
        if (c.page == 1) ids.emplace_back("onboarding-back");
        for (auto const& id : ids) {
            auto b = w.bounds(id);
            ASSERT_TRUE(b);
            EXPECT_TRUE(inside(*b)) << b->left() << ".." << b->right() << " of " << page->left() << ".."
                                    << page->right();
        }
        // The title is found by its text, and its box is built from the drawn line's origin, width
        // and height.
        std::optional<pui::Bounds> title;
        for (auto const* t : w.scene().all<pui::TextPrimitive>())
            if (t->text == "Welcome to Velmor")
                title = pui::Bounds{t->origin, {t->line.width, t->line_height}};
        ASSERT_TRUE(title);
        EXPECT_TRUE(inside(*title));
        auto const finish = *w.bounds("onboarding-finish");
        EXPECT_FLOAT_EQ(finish.size.width, c.page == 1 ? 140 : 200);
        // The buttons keep to the bar's far end, on the title's line or below it.
        EXPECT_FLOAT_EQ(finish.right(), w.bounds("onboarding-top-bar")->right());
        // The button shares the title's line when its top lies above the title's bottom edge. Once
        // the bar has wrapped, the top is at or below that edge and the comparison is false.
        EXPECT_EQ(finish.top() < title->bottom(), c.one_line);
    }
}

TEST(OnboardingFlow, FinishOpensATabOnlyWhenNoneIsOpen) {
    for (bool with_tab : {false, true}) {
        ViewFixture f;
        if (with_tab) f.open_tab();
        auto w = show_onboarding(f);
        f.press(w, "onboarding-finish");
        // The first press only moves on to the import page. The count is taken after it, so the
        // later comparison covers just the writes caused by finishing.
        int const saves = f.writer.count();
        f.press(w, "onboarding-finish");
        auto const& v = f.read();
        EXPECT_TRUE(v.settings.onboarding_done);
        // Finishing also returns the flow to its first page.
        EXPECT_EQ(app::onboarding::onboarding_state(v).page, 0);
        EXPECT_GT(f.writer.count(), saves);
        // One tab is expected either way: an existing one is kept without adding another, and
        // without one a new tab is opened.
        ASSERT_EQ(v.tabs.tabs.size(), 1u) << with_tab;
        // Only a newly opened tab has to become active and put the focus into its URL field.
        if (!with_tab) {
            EXPECT_EQ(v.tabs.active_id, v.tabs.tabs[0].id);
            ASSERT_TRUE(v.focus.focused_field.has_value());
            EXPECT_EQ(v.focus.focused_field->tag(), app::model::InputFieldTag::Url);
        }
    }
}

TEST(OnboardingFlow, OtherButtonsDoNothing) {
    ViewFixture f;
    auto w = show_onboarding(f);
    // A right press on Continue must neither turn the page nor start the scans that come with the
    // import page.
    f.press(w, "onboarding-finish", pui::MouseButton::Right);
    EXPECT_TRUE(f.has(w, "basics-page"));
    EXPECT_TRUE(f.actions->calls.empty());
}

// One starting theme with the outcome of pressing each appearance segment. The preview names
// double as the element ids of the three cards.
struct ThemeCase {
    char const* active;
    char const* light_applies;
    char const* dark_applies;
    // The selected card's preview id, or none.
    char const* selected_card;
    char const* previews[3];
};

TEST(OnboardingTheme, SegmentsAndCards) {
    // A theme outside the previewed families falls back to the One pair: from "Custom Light", Dark
    // gives "One Dark" and Light then gives "One Light". A theme inside a family keeps it, so
    // "Gruvbox Light" goes to "Gruvbox Dark" and back.
    ThemeCase const cases[] = {
        {"Custom Light", "One Light", "One Dark", nullptr, {"One Light", "Ayu Light", "Gruvbox Light"}},
        {"Gruvbox Light",
         "Gruvbox Light",
         "Gruvbox Dark",
         "Gruvbox Light",
         {"One Light", "Ayu Light", "Gruvbox Light"}},
        {"Ayu Dark", "Ayu Light", "Ayu Dark", "Ayu Dark", {"One Dark", "Ayu Dark", "Gruvbox Dark"}},
    };
    for (auto const& c : cases) {
        ViewFixture f;
        auto& reg = f.model().themes;
        // The entry is copied by value, renamed and only then appended. A reference into the list
        // could dangle when the append moves its elements.
        auto custom = reg.themes[*reg.index_of("One Light")];
        custom.name = "Custom Light";
        reg.themes.push_back(custom);
        reg.select(c.active);
        auto w = show_onboarding(f);
        auto const& p = f.read().themes.active_palette();
        // All the names used here end in their appearance, so the suffix tells which segment
        // should be lit: 0 for light, 1 for dark.
        bool const dark = std::string_view(c.active).ends_with("Dark");
        // The active appearance's segment has the highlight fill.
        auto segment = f.quad(w, pui::ElementId("theme-mode", dark ? 1 : 0));
        ASSERT_TRUE(segment) << c.active;
        EXPECT_EQ(segment->background, highlight_fill(p)) << c.active;
        EXPECT_EQ(f.text_colour(w, pui::ElementId("theme-mode", dark ? 1 : 0), dark ? "Dark" : "Light"),
                  colour(p.accent));
        for (auto const* name : c.previews) {
            auto card = f.quad(w, name);
            ASSERT_TRUE(card) << c.active << " previews " << name;
            // The null check has to come first, because a string view must not be compared with a
            // null pointer. For "Custom Light" no card is selected.
            bool const selected = c.selected_card && std::string_view(name) == c.selected_card;
            // Cards not chosen are drawn at 80 % opacity.
            EXPECT_EQ(card->border_color, selected ? colour(p.border_focused) : with_opacity(p.border, 0.8f))
                << name;
        }
        // Dark is pressed before Light, so the light result is reached from a dark theme. That is
        // why "Custom Light" ends on "One Light" and not on itself, and why the status names the
        // light theme.
        f.press(w, pui::ElementId("theme-mode", 1));
        EXPECT_EQ(f.read().themes.active_name(), c.dark_applies) << c.active;
        f.press(w, pui::ElementId("theme-mode", 0));
        EXPECT_EQ(f.read().themes.active_name(), c.light_applies) << c.active;
        EXPECT_EQ(f.read().status.text, std::string("Theme: ") + c.light_applies);
    }
}

TEST(OnboardingTheme, ClickingTheCurrentChoiceWritesNothing) {
    ViewFixture f;
    // With this start the card, the dark segment and keymap entry 0 are all the current choice, so
    // none of the three presses below may change the status text or write the settings.
    f.model().themes.select("One Dark");
    auto w = show_onboarding(f);
    int const saves = f.writer.count();
    f.press(w, "One Dark");
    f.press(w, pui::ElementId("theme-mode", 1));
    f.press(w, pui::ElementId("base_keymap_selection", 0));
    EXPECT_EQ(f.read().status.text, app::model::kDefaultStatusText);
    EXPECT_EQ(f.writer.count(), saves);
    EXPECT_EQ(f.read().themes.active_name(), "One Dark");
}

TEST(OnboardingTheme, MissingVariantShowsAnEmptyPreviewAndFallsBack) {
    ViewFixture f;
    auto& reg = f.model().themes;
    // The theme is removed before another is selected, so the active one is chosen from the
    // shortened list.
    reg.themes.erase(reg.themes.begin() + static_cast<std::ptrdiff_t>(*reg.index_of("Ayu Dark")));
    reg.select("Gruvbox Dark");
    auto w = show_onboarding(f);
    auto box = w.bounds("Ayu Dark");
    ASSERT_TRUE(box);
    // The card of a missing theme keeps its id and stays in the layout, but it has almost no
    // height; a filled preview is more than 40 px high.
    EXPECT_LE(box->size.height, 4.f);
    EXPECT_GT(w.bounds("One Dark")->size.height, 40.f);
    // A miniature is drawn in its own theme's colours, not the active one's.
    auto const& one = reg.themes[*reg.index_of("One Dark")];
    auto card = w.bounds("One Dark");
    auto const quads = w.scene().all<pui::QuadPrimitive>();
    // A quad belongs to the card when a point 1 px inside its top left corner lies within the
    // card's bounds, which avoids depending on how a shared edge is treated.
    auto const in_card = [&](pui::Hsla c) {
        return std::ranges::any_of(quads, [&](auto const* q) {
            return q->background == c && card->contains({q->bounds.origin.x + 1, q->bounds.origin.y + 1});
        });
    };
    // Drawn at 80 %: the card is not the chosen one.
    EXPECT_TRUE(in_card(with_opacity(one.panel_background, 0.8f)));
    EXPECT_TRUE(in_card(with_opacity(one.editor_background, 0.8f)));
    // The two themes must differ in this colour, or the checks above could not tell a miniature in
    // its own colours from one in the active theme's.
    EXPECT_NE(one.editor_background, f.read().themes.active_palette().editor_background);
    // The empty card still reacts to a press, but its theme does not exist, so "One Dark" is
    // applied in place of the active "Gruvbox Dark".
    f.press(w, "Ayu Dark");
    EXPECT_EQ(f.read().themes.active_name(), "One Dark");
}

TEST(OnboardingKeymap, PresetSwitchAndStatus) {
    ViewFixture f;
    auto w = show_onboarding(f);
    auto const& p = f.read().themes.active_palette();
    // Entry 0 is the preset in force at the start and is highlighted before any press.
    EXPECT_EQ(f.quad(w, pui::ElementId("base_keymap_selection", 0))->background, highlight_fill(p));
    int const saves = f.writer.count();
    f.press(w, pui::ElementId("base_keymap_selection", 1));
    auto const& v = f.read();
    // The stored setting and the key table in use have to change together; otherwise the shortcuts
    // would not match the saved choice.
    EXPECT_EQ(v.settings.keymap_preset, keymap::KeymapPreset::Bruno);
    EXPECT_EQ(v.keymap.table.preset, keymap::KeymapPreset::Bruno);
    EXPECT_EQ(v.status.text, "Switched to Bruno keyboard shortcut preset");
    EXPECT_FALSE(v.status.is_error);
    // Switching to another preset writes the settings, in contrast to a press on the current one.
    EXPECT_GT(f.writer.count(), saves);
    // The press helper redraws the window, so the highlight can be checked on the new entry
    // straight away.
    EXPECT_EQ(f.quad(w, pui::ElementId("base_keymap_selection", 1))->background, highlight_fill(p));
    EXPECT_EQ(f.icons(w, pui::ElementId("base_keymap_selection", 3)),
              std::vector<std::string>{"icons/yaak.svg"});
    // Going back to entry 0 is a real change again, so it reports its own status text.
    f.press(w, pui::ElementId("base_keymap_selection", 0));
    EXPECT_EQ(f.read().status.text, "Switched to Velmor (Default) keyboard shortcut preset");
}

}  // namespace
}  // namespace ui::onboarding
