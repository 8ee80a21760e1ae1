// The generated-code panel: its frame and header, the language list (rows,
// highlight, choosing), the code each language shows, copying what is
// shown (an edit included) with "Copied" held two seconds after the latest
// copy, and the viewer's scrollbar fade.
#include <gtest/gtest.h>

#include <chrono>

#include "ui/chrome/chrome_support.h"
#include "ui/chrome/code_panel.h"

namespace ui::chrome {
namespace {

namespace pui = platform::ui;
using namespace std::chrono_literals;
using app::model::CodeLanguage;
using testing::ChromeFixture;

// Opens a window with the code panel at its right edge and reads results back from two places: the
// model, and the text and quads in the painted scene. The window is a member initialiser, so it
// opens on an app without a tab; the constructor body then adds a POST request, opens the panel
// and redraws. Clicks and pointer moves change the model at once, but the scene and element bounds
// follow at the next draw. Tests therefore draw between opening the language list and using its
// rows.
struct Panel : ChromeFixture {
    pui::TestWindow w = open({1040, 720}, [](ViewContext const& cx) {
        return pui::div().size_full().flex_row().justify_end().child(render_code_panel(cx)).into_any();
    });
    Panel() {
        open_tab("POST");
        model().active_tab_mut().request.url = "https://api.example.com/items";
        model().layout.code_panel_open = true;
        redraw();
    }
    // Drawing alone may reuse the last frame, so the app is first marked as changed.
    void redraw() {
        t.app->notify(app.id());
        w.draw();
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (auto const* p : w.scene().all<pui::TextPrimitive>()) out.push_back(p->text);
        return out;
    }
    // Compares whole strings, so "Copy" is not found in "Copied" and the two button states can be
    // told apart.
    bool shows(std::string const& s) {
        for (auto const& t : texts())
            if (t == s) return true;
        return false;
    }
    // Gives the first visible quad with exactly these bounds. A transparent quad is passed over,
    // so an empty result means the row has no highlight.
    std::optional<pui::Hsla> fill(pui::Bounds b) {
        for (auto const* q : w.scene().all<pui::QuadPrimitive>())
            if (q->bounds == b && q->background.a > 0) return q->background;
        return std::nullopt;
    }
    Roles roles() { return Roles::from(read().themes.active_palette()); }
    // Takes the first text that matches. The toggle shows the chosen language's name too, so the
    // tests ask only about languages that are not chosen.
    std::optional<pui::Hsla> label_color(std::string const& label) {
        for (auto const* t : w.scene().all<pui::TextPrimitive>())
            if (t->text == label && !t->runs.empty()) return t->runs.front().color;
        return std::nullopt;
    }
};

TEST(body_layout_code_panel, FrameHeaderAndTheLanguageList) {
    Panel p;
    auto panel = *p.w.bounds("code-side-panel");
    EXPECT_FLOAT_EQ(panel.size.width, p.read().layout.code_panel_width);
    EXPECT_FLOAT_EQ(panel.size.height, 720);
    auto toggle = *p.w.bounds("lang-selector");
    EXPECT_FLOAT_EQ(toggle.size.height, 30);
    EXPECT_GE(toggle.size.width, 118);
    // 8 px above the toggle, 12 px from the panel's left border.
    EXPECT_FLOAT_EQ(toggle.top(), panel.top() + 8);
    EXPECT_FLOAT_EQ(toggle.left(), panel.left() + 1 + 12);
    EXPECT_TRUE(p.shows("cURL"));
    EXPECT_TRUE(p.shows("Copy"));
    EXPECT_FLOAT_EQ(p.w.bounds("copy-code-button")->size.height, 30);
    EXPECT_TRUE(p.w.bounds("code-lines"));
    // The rows exist only while the list is open, so their absence here shows that it starts
    // closed.
    EXPECT_FALSE(p.w.bounds(pui::ElementId("lang-option", 0)));

    EXPECT_TRUE(p.w.click_on("lang-selector"));
    p.w.draw();
    ASSERT_TRUE(p.read().transient.code_language_menu);
    std::vector<std::string> labels;
    for (std::int64_t i = 0; i < 5; ++i) {
        auto row = p.w.bounds(pui::ElementId("lang-option", i));
        ASSERT_TRUE(row) << i;
        EXPECT_FLOAT_EQ(row->size.height, 30);
        // 36 px below the toggle's group.
        if (i == 0) {
            // The panel fills the window's height, so its top is 0 and the toggle's is 8; the
            // first row is then expected at 8 + 36 + 4 + 1 = 49.
            EXPECT_NEAR(row->top(), toggle.top() + 36 + 4 + 1, 0.5);
        }
    }
    // The names come from the table, not the scene. Their order matters because rows are addressed
    // by index throughout: 1 is JavaScript, 2 is Go and 4 is cURL, the language chosen at the
    // start.
    for (auto const& e : CODE_LANGUAGES) labels.emplace_back(e.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Python", "JavaScript", "Go", "Java", "cURL"}));
    // The pointer is elsewhere: only the chosen language is highlighted.
    auto const r = p.roles();
    EXPECT_EQ(p.fill(*p.w.bounds(pui::ElementId("lang-option", 4))), r.element_selected);
    EXPECT_FALSE(p.fill(*p.w.bounds(pui::ElementId("lang-option", 1))));
    // The hovered row takes the hover slot.
    p.w.mouse_move(p.w.bounds(pui::ElementId("lang-option", 2))->center());
    // The move has already written the slot, but the row's new colours need a redraw.
    EXPECT_EQ(p.read().transient.hovered_option, 2u);
    p.redraw();
    EXPECT_EQ(p.label_color("Go"), r.text_accent) << "the hovered row is highlighted";
    EXPECT_EQ(p.fill(*p.w.bounds(pui::ElementId("lang-option", 2))), r.element_hover);
    EXPECT_EQ(p.label_color("JavaScript"), r.text_muted);
    // The hover slot alone (the pointer gone) still highlights its row.
    p.w.mouse_move({5, 700});
    // Set after the pointer has left, so that the slot alone lights the row. The fill is then the
    // selected colour, not the hover colour seen above.
    p.model().transient.hovered_option = 1;
    p.redraw();
    EXPECT_EQ(p.label_color("JavaScript"), r.text_accent);
    EXPECT_EQ(p.fill(*p.w.bounds(pui::ElementId("lang-option", 1))), r.element_selected);
    EXPECT_EQ(p.label_color("Go"), r.text_muted);
    EXPECT_FALSE(p.fill(*p.w.bounds(pui::ElementId("lang-option", 2))));
}

TEST(body_layout_code_panel, EachLanguageShowsItsOwnCode) {
    Panel p;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < CODE_LANGUAGES.size(); ++i) {
        // Choosing a language closes the list, so each turn has to open it again before its row
        // can be clicked.
        if (!p.read().transient.code_language_menu) {
            EXPECT_TRUE(p.w.click_on("lang-selector"));
            p.w.draw();
        }
        EXPECT_TRUE(p.w.click_on(pui::ElementId("lang-option", static_cast<std::int64_t>(i))));
        p.redraw();
        EXPECT_EQ(p.read().code_panel.language, CODE_LANGUAGES[i].language);
        EXPECT_FALSE(p.read().transient.code_language_menu);
        EXPECT_TRUE(p.shows(std::string(CODE_LANGUAGES[i].label)));
        auto const shown = p.read().shown_generated_code();
        // With no edit in the viewer, the shown code must be the generated code itself.
        EXPECT_EQ(shown, p.read().generated_code());
        EXPECT_NE(shown.find("api.example.com"), std::string::npos) << CODE_LANGUAGES[i].key;
        seen.insert(shown);
    }
    // A set drops duplicates, so five entries mean that no two languages gave the same text.
    EXPECT_EQ(seen.size(), 5u);
}

TEST(body_layout_code_panel, CopiesWhatIsShownAndHoldsCopied) {
    Panel p;
    auto const generated = p.read().shown_generated_code();
    EXPECT_TRUE(p.w.click_on("copy-code-button"));
    EXPECT_EQ(p.t.platform->clipboard, generated);
    EXPECT_EQ(p.read().status.text, "Copied generated code");
    p.w.draw();
    EXPECT_TRUE(p.shows("Copied"));
    // Puts the second copy at 1500 ms on a clock that started with the first.
    p.t.advance_clock(1500ms);
    EXPECT_TRUE(p.w.click_on("copy-code-button"));
    // Two seconds after the first copy, but not after the second.
    p.t.advance_clock(700ms);
    p.w.draw();
    // This is 2200 ms after the first copy but only 700 ms after the second. A timer left over
    // from the first copy would already have cleared the flag.
    EXPECT_TRUE(p.read().code_copied);
    // Now 3700 ms, which is 2200 ms after the second copy, so its hold is over.
    p.t.advance_clock(1500ms);
    p.w.draw();
    EXPECT_FALSE(p.read().code_copied);
    EXPECT_TRUE(p.shows("Copy"));

    // An edit is what is shown and copied; choosing the same language
    // again drops it.
    p.model().focus_code_editor();
    // The text goes in after the focus call, so nothing that call puts in the box can replace it.
    p.model().boxes.code_editor = "edited code";
    p.redraw();
    EXPECT_EQ(p.read().shown_generated_code(), "edited code");
    EXPECT_TRUE(p.w.click_on("copy-code-button"));
    EXPECT_EQ(p.t.platform->clipboard, "edited code");
    EXPECT_TRUE(p.w.click_on("lang-selector"));
    p.w.draw();
    EXPECT_TRUE(p.w.click_on(pui::ElementId("lang-option", 4)));
    // The choice clears "Copied" at once, with no wait for the two seconds.
    EXPECT_FALSE(p.read().code_copied);
    EXPECT_EQ(p.read().shown_generated_code(), generated);
}

TEST(body_layout_code_panel, ViewerHoverFadesTheScrollbar) {
    Panel p;
    auto viewer = *p.w.bounds("code-lines");
    auto bar = p.w.bounds("code-viewer-scrollbar");
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->size.width, 14);
    // Equal right edges mean the scrollbar lies over the viewer's last 14 px instead of beside it.
    EXPECT_FLOAT_EQ(bar->right(), viewer.right());
    EXPECT_FLOAT_EQ(bar->size.height, viewer.size.height);
    p.w.mouse_move(viewer.center());
    // `to` is the value the fade is heading for, so it changes with the pointer move and needs
    // neither a draw nor time to pass.
    EXPECT_EQ(p.read().chrome.code_scrollbar_fade.to, 1);
    p.w.mouse_move({10, 10});
    EXPECT_EQ(p.read().chrome.code_scrollbar_fade.to, 0);
    // The fade-out holds for a second before it starts.
    auto const now = p.t.dispatcher->now();
    // Half a second is inside the hold, so the value must not have moved yet.
    EXPECT_FLOAT_EQ(p.read().chrome.code_scrollbar_fade.value_at(now + 500ms),
                    p.read().chrome.code_scrollbar_fade.value_at(now));
    // Short code: no thumb in the scrollbar.
    for (auto const* q : p.w.scene().all<pui::QuadPrimitive>())
        EXPECT_FALSE(bar->contains(q->bounds.center()) && q->bounds.size.width == 6);
}

}  // namespace
}  // namespace ui::chrome
