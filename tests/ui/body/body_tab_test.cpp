// The Body tab: the picker's order and its Raw option with the format menu,
// the raw notes, the search counter and its step buttons, Format on the
// GraphQL variables, and the binary file's "Choose…".
#include "ui/body/body_tab.h"

#include <gtest/gtest.h>

#include "ui/fields/fields_support.h"

namespace ui::testing {
namespace {

using domain::request::BodyMode;
using domain::request::RawFormat;
using platform::ui::ElementId;

// Presses that reach the window's background, to see which ones stop.
int background_presses = 0;

// The outer box counts each left press that comes up to it from the tab. An option that stops its
// press leaves `background_presses` as it was, and that is how the tests tell the two kinds apart.
// The tab keeps its default Raw mode unless a test sets another.
struct BodyHost : Host {
    BodyHost()
        : Host([](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
              return platform::ui::div()
                  .size_full()
                  .flex_col()
                  .p(12)
                  .on_mouse_down(platform::ui::MouseButton::Left,
                                 [](platform::ui::MouseDownEvent const&, platform::ui::Window&,
                                    platform::ui::App&) { ++background_presses; })
                  .child(body::render_body_tab(a, p, cx, a.active_tab().request.body_mode))
                  .into_any();
          }) {}
    app::model::RequestTab const& request_tab() { return model().tabs.tabs.front(); }
};

TEST(BodyTab, PickerListsRawLast) {
    BodyHost h;
    // GraphQL is in effect here, so Raw is last because of the picker's order and not because it
    // is selected.
    h.with([](VelmorApp& v) { v.tabs.tabs.front().request.body_mode = BodyMode::graph_ql; });
    h.draw();
    char const* const labels[] = {"Form URL Encoded", "Multipart Form", "GraphQL", "Binary File", "Raw"};
    // Starts below zero so that an option at the very left edge passes. Each left edge must then
    // be greater than the one before, which proves the order on screen and not just that of the
    // ids.
    float last = -1;
    for (int i = 0; i < 5; ++i) {
        auto b = h.bounds(ElementId("body-mode", i));
        ASSERT_TRUE(b) << i;
        EXPECT_GT(b->left(), last);
        last = b->left();
        EXPECT_TRUE(h.painted(labels[i])) << labels[i];
    }
    // Ties the drawn order to the table behind it: position 4 in the picker is the last entry of
    // `kPickerOrder`.
    EXPECT_EQ(body::kPickerOrder.back(), BodyMode::raw);
}

TEST(BodyTab, RawNotesByFormat) {
    // Plain text gets no Content-Type of its own, so its note asks for a header, while the other
    // formats name the type they are sent with.
    EXPECT_EQ(body::raw_note(RawFormat::text), "Raw body - sent as-is. Add a Content-Type header to match.");
    EXPECT_EQ(body::raw_note(RawFormat::xml),
              "Sent as application/xml unless a Content-Type header says otherwise.");
    EXPECT_EQ(body::raw_note(RawFormat::sparql),
              "Sent as application/sparql-query unless a Content-Type header says otherwise.");
    BodyHost h;
    // Only the format is set: a new tab is in Raw mode already, so its note is drawn.
    h.with([](VelmorApp& v) { v.tabs.tabs.front().request.raw_format = RawFormat::json; });
    h.draw();
    EXPECT_TRUE(h.painted("Sent as application/json unless"));
}

TEST(BodyTab, RawOptionOpensAndClosesTheFormatMenu) {
    BodyHost h;
    h.with([](VelmorApp& v) { v.tabs.tabs.front().request.body_mode = BodyMode::form_url_encoded; });
    h.draw();
    // Outside Raw mode neither the format label nor the menu is drawn, so no format name may
    // appear.
    EXPECT_FALSE(h.painted("JSON"));
    // One press does two things when another mode is in effect: it switches to Raw and opens the
    // format menu. When Raw is already in effect, the same press only opens or closes the menu.
    h.press(ElementId("body-mode", 4));
    EXPECT_EQ(h.request_tab().request.body_mode, BodyMode::raw);
    EXPECT_EQ(h.model().status.text, "Body mode: Raw");
    EXPECT_TRUE(h.model().transient.body_mode_menu);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(h.bounds(ElementId("raw-format", i))) << i;

    // A press on the menu's padding leaves it open and goes no further.
    auto first = *h.bounds(ElementId("raw-format", 0));
    // The counter belongs to the whole file and is not reset between tests, so the checks compare
    // with the count taken here.
    int const before = background_presses;
    // Two units in from the first row's left edge and two above its top, which is within the menu
    // but on none of its rows.
    h.win->mouse_down({first.left() + 2, first.top() - 2});
    h.t.run_until_parked();
    EXPECT_TRUE(h.model().transient.body_mode_menu);
    EXPECT_EQ(background_presses, before);
    // The Raw option and the format rows stop their presses; the others do not.
    h.press(ElementId("raw-format", 1));
    EXPECT_EQ(background_presses, before);
    h.press(ElementId("body-mode", 0));
    EXPECT_EQ(background_presses, before + 1);
    // Form mode is in effect after the press above, so this one switches back to Raw and leaves
    // the menu open for the steps below.
    h.press(ElementId("body-mode", 4));
    EXPECT_EQ(background_presses, before + 1);
    // Put back directly, with no press, so that row 0 is the current format again and the menu
    // stays open.
    h.with([](VelmorApp& v) { v.tabs.tabs.front().request.raw_format = RawFormat::text; });

    // Raw again closes it without a status; again reopens it.
    h.with([](VelmorApp& v) { v.set_status("before"); });
    h.press(ElementId("body-mode", 4));
    EXPECT_FALSE(h.model().transient.body_mode_menu);
    h.press(ElementId("body-mode", 4));
    EXPECT_TRUE(h.model().transient.body_mode_menu);
    EXPECT_EQ(h.model().status.text, "before");

    // The current format closes the menu quietly; another one says so.
    h.press(ElementId("raw-format", 0));
    EXPECT_FALSE(h.model().transient.body_mode_menu);
    EXPECT_EQ(h.model().status.text, "before");
    h.press(ElementId("body-mode", 4));
    // Index 3 is SPARQL, which differs from the current text format, so this choice changes the
    // request and reports it.
    h.press(ElementId("raw-format", 3));
    EXPECT_EQ(h.request_tab().request.raw_format, RawFormat::sparql);
    EXPECT_EQ(h.model().status.text, "Body format: SPARQL");
    EXPECT_TRUE(h.painted("SPARQL"));

    // Another mode drops the Raw option's format label.
    h.press(ElementId("body-mode", 2));
    EXPECT_FALSE(h.painted("SPARQL"));
}

TEST(BodyTab, PressesThatChangeNothingOpenNoTab) {
    // Presses on the option of the mode in effect, with and without a tab.
    struct Case {
        char const* name;
        bool tab_open;
        // Applied only when a tab is open. Without one it names the mode of the default request,
        // which is Raw.
        BodyMode current;
        int position;
        BodyMode after;
        // With no tab, choosing Form URL Encoded has to open one to hold the change, giving 1.
        // Choosing Raw matches the default already, so the count stays 0.
        std::size_t tabs_after;
        char const* status;
    } const cases[] = {
        {"current mode, tab open", true, BodyMode::graph_ql, 2, BodyMode::graph_ql, 1, "before"},
        {"another mode, no tab", false, BodyMode::raw, 0, BodyMode::form_url_encoded, 1,
         "Body mode: Form URL Encoded"},
        {"default's own mode, no tab", false, BodyMode::raw, 4, BodyMode::raw, 0, "before"},
    };
    for (auto const& c : cases) {
        BodyHost h;
        h.with([&](VelmorApp& v) {
            if (c.tab_open) {
                v.tabs.tabs.front().request.body_mode = c.current;
            } else {
                v.tabs.tabs.clear();
                v.tabs.active_id.reset();
            }
            v.set_status("before");
        });
        h.draw();
        h.press(ElementId("body-mode", c.position));
        EXPECT_EQ(h.model().tabs.tabs.size(), c.tabs_after) << c.name;
        // Also read when there are no tabs: `active_tab` then gives the default request, and the
        // last case relies on that.
        EXPECT_EQ(h.model().active_tab().request.body_mode, c.after) << c.name;
        EXPECT_EQ(h.model().status.text, c.status) << c.name;
    }
}

TEST(BodyTab, TheFormatMenuClosesWithAnotherMenuOrMode) {
    using Close = void (*)(BodyHost&);
    struct Case {
        char const* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing and
        // get the host as an argument.
        Close close;
    } const cases[] = {
        {"auth-kind menu", [](BodyHost& h) { h.with([](VelmorApp& v) { v.toggle_auth_kind_menu(); }); }},
        {"GraphQL", [](BodyHost& h) { h.press(ElementId("body-mode", 2)); }},
        {"transient reset", [](BodyHost& h) { h.with([](VelmorApp& v) { v.reset_transient_ui(); }); }},
    };
    for (auto const& c : cases) {
        BodyHost h;
        h.with([](VelmorApp& v) { v.tabs.tabs.front().request.raw_format = RawFormat::xml; });
        h.draw();
        // The tab is in Raw mode from the start, so this press only opens the menu.
        h.press(ElementId("body-mode", 4));
        ASSERT_TRUE(h.bounds(ElementId("raw-format", 2))) << c.name;
        // The current format's row is filled.
        auto row = *h.bounds(ElementId("raw-format", 2));
        bool filled = false;
        // Both must match: a quad with exactly the row's bounds and the selected colour. The same
        // colour elsewhere in the frame does not count.
        for (auto const* q : h.scene().all<platform::ui::QuadPrimitive>())
            if (q->bounds == row && q->background == hsla(h.model().themes.active_palette().element_selected))
                filled = true;
        EXPECT_TRUE(filled) << c.name;
        c.close(h);
        // Two of the three ways to close change the model without a press, so a new frame is
        // needed before the bounds are read.
        h.draw();
        EXPECT_FALSE(h.model().transient.body_mode_menu) << c.name;
        EXPECT_FALSE(h.bounds(ElementId("raw-format", 0))) << c.name;
    }
    // Under another mode the Raw option carries no format label.
    BodyHost h;
    h.with([](VelmorApp& v) { v.tabs.tabs.front().request.raw_format = RawFormat::xml; });
    h.draw();
    EXPECT_TRUE(h.painted("XML"));
    h.press(ElementId("body-mode", 2));
    EXPECT_FALSE(h.painted("XML"));
}

TEST(BodyTab, TheRawLabelAndChevronFollowTheMenu) {
    BodyHost h;
    h.with([](VelmorApp& v) { v.tabs.tabs.front().request.raw_format = RawFormat::json; });
    h.draw();
    auto const& p = h.model().themes.active_palette();
    // The states run closed, open, closed on one host, so the last case checks that the label and
    // the chevron go back to how they were.
    struct Case {
        bool open;
        platform::ui::Rgba tone;
        bool turned;
    } const cases[] = {
        {false, p.text_placeholder, false}, {true, p.accent, true}, {false, p.text_placeholder, false}};
    for (auto const& c : cases) {
        // Presses only when the state has to change: no press for the first case, one to open for
        // the second and one to close for the third.
        if (c.open != h.model().transient.body_mode_menu) h.press(ElementId("body-mode", 4));
        auto const* icon = h.icon("icons/chevron-down.svg");
        ASSERT_TRUE(icon) << c.open;
        EXPECT_EQ(icon->color, hsla(c.tone)) << c.open;
        // Only whether the chevron is turned is compared, so the angle can change without touching
        // this test.
        EXPECT_EQ(icon->rotation != 0, c.turned) << c.open;
        // The format label beside "Raw" takes the same tone.
        auto const* label = h.text_in("JSON", ElementId("body-mode", 4));
        ASSERT_TRUE(label) << c.open;
        EXPECT_EQ(label->runs.front().color, hsla(c.tone)) << c.open;
    }
}

TEST(BodyTab, TheFormatRowUnderThePointerIsHighlighted) {
    BodyHost h;
    h.draw();
    h.press(ElementId("body-mode", 4));
    auto const& p = h.model().themes.active_palette();
    // The Raw option shows the current format's name as well, so only texts level with the first
    // menu row or below it are considered. When nothing matches, a default colour comes back and
    // the comparison fails instead of crashing.
    auto tone = [&](char const* label) {
        auto menu = *h.bounds(ElementId("raw-format", 0));
        for (auto const* t : h.texts())
            if (t->text == label && t->origin.y >= menu.top()) return t->runs.front().color;
        return platform::ui::Hsla{};
    };
    EXPECT_EQ(tone("XML"), hsla(p.text_muted));
    // The highlight follows the pointer through the model, so each move is followed by running the
    // queued work and drawing again before the colours are read.
    h.win->mouse_move(*h.win->center(ElementId("raw-format", 2)));
    h.t.run_until_parked();
    h.draw();
    EXPECT_EQ(tone("XML"), hsla(p.accent));
    EXPECT_EQ(tone("SPARQL"), hsla(p.text_muted));
    // Leaving for the next row moves the highlight; leaving the menu clears it.
    h.win->mouse_move(*h.win->center(ElementId("raw-format", 3)));
    h.t.run_until_parked();
    h.draw();
    EXPECT_EQ(tone("XML"), hsla(p.text_muted));
    EXPECT_EQ(tone("SPARQL"), hsla(p.accent));
    // Well away from the menu, so no row is under the pointer and the cursor must go back to 0.
    h.win->mouse_move({1000, 700});
    h.t.run_until_parked();
    h.draw();
    EXPECT_EQ(h.model().transient.menu_cursor, 0u);
    EXPECT_EQ(tone("SPARQL"), hsla(p.text_muted));
}

// The current match counts from zero and is shown from one: 1 of 3 reads "2/3". No current match
// reads as the first, and 7 of 3 is held at "3/3". With no matches, the tone tells an empty query
// (placeholder) from one that found nothing (error).
TEST(BodyTab, SearchCounter) {
    struct Case {
        std::size_t matches;
        bool empty;
        std::optional<std::size_t> current;
        char const* text;
        body::CounterTone tone;
    } const cases[] = {
        {0, true, std::nullopt, "0/0", body::CounterTone::Placeholder},
        {0, false, std::nullopt, "0/0", body::CounterTone::Error},
        {3, false, std::nullopt, "1/3", body::CounterTone::Muted},
        {3, false, 1, "2/3", body::CounterTone::Muted},
        {3, false, 7, "3/3", body::CounterTone::Muted},
    };
    for (auto const& c : cases) {
        auto got = body::search_counter(c.matches, c.empty, c.current);
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.tone, c.tone) << c.text;
    }

    BodyHost h;
    h.with([](VelmorApp& v) {
        // There are three matches for "abc" only if case is ignored and a match inside a longer
        // word counts: "abc", "ABC" and the end of "xabc".
        v.tabs.tabs.front().request.body = "abc\nABC\nxabc";
        v.body_search.open = true;
    });
    h.draw();
    EXPECT_TRUE(h.painted("0/0"));
    // An empty query: the buttons do nothing.
    h.press(ElementId("body-search-prev", 0));
    EXPECT_FALSE(h.model().body_search.match_active);

    h.with([](VelmorApp& v) { v.boxes.body_search = "abc"; });
    h.draw();
    EXPECT_TRUE(h.painted("1/3"));
    // Stepping back from the first match wraps round to the last, 1/3 to 3/3.
    h.press(ElementId("body-search-prev", 0));
    EXPECT_EQ(h.model().status.text, "Body match 3/3");
    EXPECT_TRUE(h.painted("3/3"));
}

// Valid JSON is laid out again with two spaces per level. Blank variables are left exactly as they
// are and without a message, and invalid ones keep their text while the status says why nothing
// changed.
TEST(BodyTab, FormatVariables) {
    struct Case {
        char const* variables;
        char const* after;
        char const* status;
    } const cases[] = {
        {"{\"a\":1}", "{\n  \"a\": 1\n}", "Variables formatted"},
        {"   ", "   ", "before"},
        {"{\"a\": }", "{\"a\": }", "Variables aren't valid JSON"},
    };
    for (auto const& c : cases) {
        BodyHost h;
        h.with([&](VelmorApp& v) {
            auto& r = v.tabs.tabs.front().request;
            r.body_mode = BodyMode::graph_ql;
            r.graphql.query = "{ a }";
            r.graphql.variables = c.variables;
            v.set_status("before");
        });
        h.draw();
        h.press(ElementId("format-graphql-button", 0));
        EXPECT_EQ(h.request_tab().request.graphql.variables, c.after) << c.variables;
        EXPECT_EQ(h.model().status.text, c.status) << c.variables;
    }
    BodyHost h;
    h.with([](VelmorApp& v) {
        auto& r = v.tabs.tabs.front().request;
        r.body_mode = BodyMode::graph_ql;
        r.graphql.variables = "{\"a\": }";
    });
    h.draw();
    // Shown by drawing alone, with no press on Format. The expected text ends at the colon, so the
    // parser's own wording after it is not fixed by this test.
    EXPECT_TRUE(h.painted("GraphQL variables aren't valid JSON: "));
}

TEST(BodyTab, ChooseSetsTheBinaryFile) {
    BodyHost h;
    h.with([](VelmorApp& v) { v.tabs.tabs.front().request.body_mode = BodyMode::binary_file; });
    h.draw();
    EXPECT_TRUE(h.painted("no file selected"));
    EXPECT_TRUE(h.painted("nothing"));
    h.press(ElementId("binary-pick-file", 0));
    ASSERT_EQ(h.t.platform->path_prompts.size(), 1u);
    // The press only opens the dialog. The request changes once the answer is given and the queued
    // work has run.
    h.t.platform->answer_paths(std::vector<std::string>{"C:\\data\\photo.png"});
    h.t.run_until_parked();
    // The request holds the full path, and the status shows just the file name.
    EXPECT_EQ(h.request_tab().request.binary_file, "C:\\data\\photo.png");
    EXPECT_EQ(h.model().status.text, "Body set to photo.png");
}

}  // namespace
}  // namespace ui::testing
