/*
 * Opens a text input in a headless window and checks what it paints, and how clicks, drags and
 * wheel turns come back as text offsets and scroll positions. The expected numbers follow from the
 * fixture's 5 px characters, 16 px lines and default box of 200 by 64 px, so they can be worked
 * out by hand. Carets and selections are told apart in the scene by background colour. Two tests
 * build their own window: one swaps in a text system whose shaping fails, the other changes the
 * input while the frame is being built.
 */
#include "input/element.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "input/frame_sync.h"
#include "input_fixture.h"

namespace input {
namespace {

using namespace testing;

// These must equal the colours InputFixture::open hands to the input, because quads_of compares
// them exactly. Caret and selection differ in alpha alone, so giving both the same alpha would mix
// up their quads.
Hsla const kCaret = hsla(0.6f, 1, 0.5f, 1);
Hsla const kSelection = hsla(0.6f, 1, 0.5f, 0.3f);
Hsla const kPlaceholder = hsla(0, 0, 0.5f, 1);

TEST(TextInputElement, PlaceholderShowsInItsColourWithTheCaretAtTheLeftEdge) {
    InputFixture f;
    f.open(TextInputMode::single_line(), "", "Search\xE2\x80\xA6");
    f.focus();
    auto texts = f.w->scene().all<TextPrimitive>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "Search\xE2\x80\xA6");
    EXPECT_EQ(texts[0]->runs[0].color, kPlaceholder);
    auto caret = f.quads_of(kCaret);
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_EQ(caret[0]->bounds, bounds(0, 0, 2, kLine));
    // Column 4 lies over the placeholder's glyphs, but the text is empty, so offset 0 is the one
    // place the caret can go.
    f.w->click(f.at(4));
    EXPECT_EQ(f.selection().head(), 0u);
}

TEST(TextInputElement, DisplayTextKeepsByteOffsets) {
    struct Case {
        char const* name;
        TextInputMode mode;
        bool masked;
        std::string text;
        std::vector<std::string> painted;
        // Column 9 is past the end of each painted line, so those clicks land at the line's end:
        // offset 4 in the joined text, but 1 on the first line in full mode, in front of the
        // carriage return. The expected offset counts bytes of the stored text, not of what is
        // painted.
        std::size_t click_column, click_line, offset;
    };
    std::vector<Case> cases = {
        {"single line joins the lines", TextInputMode::single_line(), false, "a\r\nb", {"a  b"}, 9, 0, 4},
        // A click between a carriage return and its line feed lands before the pair.
        {"single line, between the breaks", TextInputMode::single_line(), false, "a\r\nb", {"a  b"}, 2, 0, 1},
        {"masked shows one star per byte", TextInputMode::single_line(), true, "\xC3\xA9", {"**"}, 9, 0, 2},
        {"a carriage return shows as a space", TextInputMode::full(), false, "a\r\nb", {"a ", "b"}, 9, 0, 1},
        {"the line after it", TextInputMode::full(), false, "a\r\nb", {"a ", "b"}, 9, 1, 4},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        InputFixture f;
        f.open(c.mode, c.text);
        f.with([&](TextInput& t, TextInput::Cx& cx) { t.set_masked(c.masked, cx); });
        EXPECT_EQ(f.painted_text(), c.painted);
        f.w->click(f.at(c.click_column, c.click_line));
        EXPECT_EQ(f.caret(), c.offset);
    }
}

TEST(TextInputElement, AutoHeightGrowsWithItsRowsUpToTheLimit) {
    std::string word(30, 'x');
    std::string ten = word;
    // A word is 30 * 5 = 150 px, and two with a space are 61 * 5 = 305 px, wider than the 200 px
    // box. Each word therefore gets its own row, ten rows in all.
    for (int i = 1; i < 10; ++i) ten += " " + word;
    struct Case {
        std::optional<std::size_t> max_lines;
        std::string text, placeholder;
        float height;
    };
    // A limit of 4 stops the growth at 64 px, while no limit lets all ten rows show at 160 px. A
    // limit of 0 still leaves one row.
    std::vector<Case> cases = {
        {4, ten, "", 4 * kLine},
        {std::nullopt, ten, "", 10 * kLine},
        {0, ten, "", kLine},
        {std::nullopt, "", "", kLine},
        {std::nullopt, "", word + " " + word, 2 * kLine},  // an empty one is as tall as its placeholder
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.height);
        InputFixture f;
        f.open(TextInputMode::auto_height(c.max_lines), c.text, c.placeholder);
        EXPECT_FLOAT_EQ(f.input_bounds().size.height, c.height);
    }
    InputFixture f;
    f.open(TextInputMode::auto_height(4), ten);
    // An input is created with its caret at the end, so the caret goes to the start first; the
    // scroll offsets below count from the top.
    f.select(0, 0);
    f.w->scroll(f.at(1), {0, -20});
    EXPECT_FLOAT_EQ(f.state().scroll_offset().y, 20);
    EXPECT_EQ(f.outer_wheel, 0);
    // Ten rows are 160 px in a 64 px box, which leaves 96 px, or six rows, to scroll. The 500 px
    // asked for are cut to that.
    f.w->scroll(f.at(1), {0, -500});
    EXPECT_FLOAT_EQ(f.state().scroll_offset().y, 6 * kLine);
    f.w->scroll(f.at(1), {0, -10});  // at its limit: left to the views around it
    EXPECT_EQ(f.outer_wheel, 1);
}

TEST(TextInputElement, LineNumbersTakeAGutterAndEndBeforeTheText) {
    InputFixture f;
    std::string text;
    for (int i = 1; i <= 120; ++i) text += "l" + std::to_string(i) + (i < 120 ? "\n" : "");
    f.open(TextInputMode::full(), text);
    Hsla numbers = hsla(0.3f, 1, 0.5f, 1);
    f.with([&](TextInput& t, TextInput::Cx& cx) { t.set_line_number_color(numbers, cx); });
    f.select(0, 0);
    // The widths expected here and in the gutter test of text_input_test.cpp are 22.5, 31 and 39.5
    // px for one, two and three digits: 8.5 px more for each digit.
    EXPECT_FLOAT_EQ(f.state().gutter_width(), 39.5f);
    auto all = f.w->scene().all<TextPrimitive>();
    std::vector<TextPrimitive const*> painted;
    // Numbers and text are both text primitives, so the number colour, which differs from the text
    // colour, separates them.
    for (auto const* p : all)
        if (p->runs[0].color == numbers) painted.push_back(p);
    ASSERT_EQ(painted.size(), 4u);  // the lines in view only
    EXPECT_EQ(painted[1]->text, "2");
    // Numbers are aligned to the right: the "2" ends at 25.5 px, 14 px before the text, although
    // the gutter has room for three digits.
    EXPECT_FLOAT_EQ(painted[1]->origin.x + painted[1]->line.width, 39.5f - 14);
    EXPECT_FLOAT_EQ(f.state().text_origin().x, 39.5f);
    EXPECT_FLOAT_EQ(painted[1]->origin.y, kLine);
}

TEST(TextInputElement, TheCaretIsScrolledIntoViewAtItsTwoPixels) {
    InputFixture f;
    f.open(TextInputMode::single_line(), std::string(50, 'a'));
    f.focus();
    f.with([](TextInput& t, TextInput::Cx& cx) { t.move_to(50, cx); });
    f.w->draw();
    // The text is 250 px wide and the caret adds 2, so showing both in 200 px takes an offset of
    // 52. Without the caret's own width it would be cut off at the right edge.
    EXPECT_FLOAT_EQ(f.state().scroll_offset().x, 50 * kAdvance + 2 - 200);
    auto caret = f.quads_of(kCaret);
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_FLOAT_EQ(caret[0]->bounds.right(), 200);
    // Actions travel along the focus path, so this step relies on the focus() call above.
    f.act<text_input::MoveToBeginning>();
    EXPECT_FLOAT_EQ(f.state().scroll_offset().x, 0);
}

TEST(TextInputElement, SelectionOfALineBreakShowsAStubAndNothingOnTheNextLine) {
    InputFixture f;
    f.open(TextInputMode::full(), "abcd\nefgh");
    // Bytes 2 to 5 are "cd" and the line break. Offset 5 is already column 0 of the second line,
    // yet that line gets no quad because nothing on it is selected.
    f.select(2, 5);
    auto rects = f.quads_of(kSelection);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_FLOAT_EQ(rects[0]->bounds.left(), 2 * kAdvance);
    // Two characters are 10 px and the stub for the break is 0.3 of the line height, 4.8 px, so
    // the quad is 14.8 px wide.
    EXPECT_FLOAT_EQ(rects[0]->bounds.size.width, 2 * kAdvance + 0.3f * kLine);
    f.select(2, 7);
    rects = f.quads_of(kSelection);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1]->bounds, bounds(0, kLine, 2 * kAdvance, kLine));
}

TEST(TextInputElement, WrappedRowsAreSelectedAndPaintedRowByRow) {
    InputFixture f;
    f.box = {100, 64};  // 20 characters a row
    // The rows start at bytes 0, 11 and 32. The twenty b's fill the 100 px exactly, and the space
    // after them stays on their row instead of opening the next one.
    f.open(TextInputMode::full(), "aaaaaaaaaa " + std::string(20, 'b') + " cc");
    EXPECT_EQ(f.painted_text(), (std::vector<std::string>{"aaaaaaaaaa ", std::string(20, 'b') + " ", "cc"}));
    EXPECT_EQ(f.state().layout()->rows(0), 3u);
    // Bytes 5 to 11 are five letters and the space on the first row, six characters wide; bytes 11
    // to 13 are the first two b's.
    f.select(5, 13);
    auto rects = f.quads_of(kSelection);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0]->bounds, bounds(5 * kAdvance, 0, 6 * kAdvance, kLine));
    EXPECT_EQ(rects[1]->bounds, bounds(0, kLine, 2 * kAdvance, kLine));
    // Home and end go to the visual row's edges first.
    f.select(13, 13);
    // From 13 the first press stops at 32, the end of the wrapped row, and the second goes on to
    // 34, the end of the whole line.
    f.act<text_input::MoveToEndOfLine>();
    EXPECT_EQ(f.selection().head(), 32u);
    f.act<text_input::MoveToEndOfLine>();
    EXPECT_EQ(f.selection().head(), 34u);
    f.select(13, 13);
    // The same two stages backwards: first to 11, where the row starts, then to 0, where the line
    // starts.
    f.act<text_input::MoveToBeginningOfLine>();
    EXPECT_EQ(f.selection().head(), 11u);
    f.act<text_input::MoveToBeginningOfLine>();
    EXPECT_EQ(f.selection().head(), 0u);
}

TEST(TextInputElement, DraggingPastTheEdgeScrollsEachFrame) {
    struct Case {
        float beyond, step;
    };
    for (auto c : std::vector<Case>{{100, 40}, {3, 2}}) {
        SCOPED_TRACE(c.beyond);
        InputFixture f;
        f.open(TextInputMode::single_line(), std::string(200, 'a'));
        // Bring the caret and the view back to the start, so that the press at column 0 hits the
        // first character and not one scrolled in from further right.
        f.select(0, 0);
        f.w->draw();
        f.w->mouse_down(f.at(0));
        Bounds b = f.input_bounds();
        f.w->mouse_move(
            {b.right() + c.beyond, b.top() + 200});  // far below: a single line never scrolls down
        // Read after the move, so that the difference holds what drawing a frame adds and not what
        // the move itself may have scrolled.
        float before = f.state().scroll_offset().x;
        f.w->draw();
        float after = f.state().scroll_offset().x;
        EXPECT_NEAR(after - before, c.step, 2.5f);
        EXPECT_FLOAT_EQ(f.state().scroll_offset().y, 0);
        // Forty characters fill the box, so an end above 40 shows that the selection reaches into
        // text that was hidden at the press.
        EXPECT_GT(f.selection().end, 40u);
        f.w->mouse_up({b.right() + c.beyond, b.top()});
        f.w->draw();
        EXPECT_FALSE(f.w->window().is_dirty()) << "the autoscroll ends with the press";
    }
}

TEST(TextInputElement, WheelOverASingleLineIsLeftToTheViewsAround) {
    InputFixture f;
    // The text is 500 px wide in a 200 px box, so there is room to scroll sideways and the wheel
    // is still passed on.
    f.open(TextInputMode::single_line(), std::string(100, 'a'));
    float before = f.state().scroll_offset().x;
    f.w->scroll(f.at(1), {30, 0});
    EXPECT_EQ(f.outer_wheel, 1);
    EXPECT_FLOAT_EQ(f.state().scroll_offset().x, before);
}

TEST(TextInputElement, CaretAndInputMethodBelongToTheFocusedInputOnly) {
    InputFixture f;
    f.open(TextInputMode::single_line(), "abc");
    EXPECT_TRUE(f.quads_of(kCaret).empty());
    EXPECT_EQ(f.w->window().input_handler(), nullptr);
    // Read-only is set before the focus, so what follows shows that a focused input gets its caret
    // and input handler even when it can't be edited.
    f.with([](TextInput& t, TextInput::Cx& cx) { t.set_read_only(true, cx); });
    f.focus();
    f.select(0, 2);
    EXPECT_EQ(f.quads_of(kCaret).size(), 1u) << "a read-only input shows its caret";
    EXPECT_EQ(f.quads_of(kSelection).size(), 1u);
    auto* h = f.w->window().input_handler();
    ASSERT_NE(h, nullptr);
    // The range is in UTF-16 units, which equal bytes for "abc". Two characters give a box 10 px
    // wide and one line high.
    auto b = h->bounds_for_range({0, 2}, f.w->window(), *f.t.app);
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, bounds(0, 0, 2 * kAdvance, kLine));
}

// Gives every line back without glyphs for its bytes: shaping has failed.
class FailingTextSystem : public FakeTextSystem {
public:
    ShapedLine shape_line(std::string_view text, float size, std::span<TextRun const> runs) override {
        auto line = FakeTextSystem::shape_line(text, size, runs);
        // An empty line keeps its correct result; for other text the length no longer matches the
        // bytes that were passed in.
        if (!text.empty()) line.len = 0;
        return line;
    }
};

TEST(TextInputElement, FailedShapingLeavesAnEmptyLayoutWithACaret) {
    auto dispatcher = std::make_shared<TestDispatcher>();
    // InputFixture creates its TestApp itself, so the app is put together by hand here to plug in
    // the failing text system.
    App app({dispatcher, std::make_shared<FakePlatform>(), std::make_shared<FailingTextSystem>(),
             std::make_shared<MemoryAssets>()});
    Entity<TextInput> input;
    WindowOptions o;
    o.bounds = bounds(0, 0, 300, 200);
    Window& win = app.open_window(o, [&](Window& w, App& a) {
        auto root = div().size_full().text_size(10).line_height(1.6f);
        // Creating the input needs the window, so the root must also build while there is no input
        // yet.
        if (input) root.child(div().w(200).h(100).child(TextInput::render(input, w, a)));
        return root.into_any();
    });
    TestWindow w(win, *dispatcher);
    input = TextInput::create(
        win, app,
        {TextInputMode::full(), {std::nullopt, kCaret, kPlaceholder, kSelection}, {}, "some\ntext"});
    input.read(app).focus_handle().focus(win);
    dispatcher->run_until_parked();
    // The root reads the captured variable, so the new input shows only once another frame is
    // built.
    win.refresh();
    w.draw();
    EXPECT_TRUE(w.scene().all<TextPrimitive>().empty());
    auto quads = w.scene().all<QuadPrimitive>();
    // The single quad is the caret. The text has two lines, but the failed layout is one line
    // high, and the click below finds no glyph to land on and gives offset 0.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0]->bounds, bounds(0, 0, 2, kLine));
    EXPECT_FLOAT_EQ(input.read(app).layout()->content_height(), kLine);
    w.click({50, 30});
    EXPECT_EQ(input.read(app).selection().head(), 0u);
}

TEST(TextInputElement, AKeystrokeShapesTheEditedLineAndTheLinesInView) {
    InputFixture f;
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "line " + std::to_string(i) + "\n";
    f.open(TextInputMode::full(), text);
    f.focus();
    f.select(text.size() / 2, text.size() / 2);
    // Draw before the counter is read, so that shaping the lines around the new caret position
    // isn't charged to the keystroke.
    f.w->draw();
    std::size_t before = f.t.text_system->shaped_count;
    f.w->type_text("x");
    std::size_t shaped = f.t.text_system->shaped_count - before;
    EXPECT_LE(shaped, 2u) << "the edited line, and nothing else that was in view before";
    // Ten thousand breaks make 10001 lines, as the empty one after the last break counts too.
    EXPECT_EQ(f.state().layout()->line_count(), 10001u);
    // The caret's line is in view: four lines of 16 px in the 64 px box.
    std::string now = f.text();
    std::size_t a = line_start_at(now, f.caret()), b = line_end_at(now, f.caret());
    auto texts = f.painted_text();
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_NE(std::find(texts.begin(), texts.end(), now.substr(a, b - a)), texts.end());
}

// What a host hands its input while the frame is being built (its model's
// text and caret, inside a frame sync) shows in that one build, the caret
// scrolled into view included: the frame asks for no second build, and a
// second one would draw the same.
TEST(TextInputElement, WhatTheHostHandsInAsTheFrameIsBuiltShowsInThatBuild) {
    TestApp t;
    Entity<TextInput> input;
    std::string model = "abc";
    auto w = t.open_window({400, 300}, [&](Window& win, App& app) {
        if (!input) return div().into_any();
        {
            // The block ends the sync before TextInput::render is called. The caret is set
            // explicitly because sync_text by itself only keeps it in place relative to the edit.
            FrameSync sync;
            input.update(app, [&](TextInput& ti, TextInput::Cx& cx) {
                ti.sync_text(model, cx);
                ti.select_range(model.size(), model.size(), cx);
            });
        }
        return div()
            .size_full()
            .text_size(10)
            .line_height(1.6f)
            .child(div().w(200).flex_col().child(TextInput::render(input, win, app)))
            .into_any();
    });
    TextInputOptions o;
    o.mode = TextInputMode::single_line();
    o.colors = {hsla(0, 0, 0.1f, 1), kCaret, kPlaceholder, kSelection};
    input = TextInput::create(w.window(), *t.app, o);
    input.read(*t.app).focus_handle().focus(w.window());
    t.run_until_parked();
    w.draw();
    auto caret = [&] {
        std::vector<Bounds> out;
        for (auto const* q : w.window().scene().all<QuadPrimitive>())
            if (q->background == kCaret) out.push_back(q->bounds);
        return out;
    };
    // The text grows from 13 to 83 characters. Up to 33 it fits (33 * 5 + 2 = 167); at 43 it needs
    // 217 px, so the offset becomes 17 and the caret's right edge stays at 200 from then on.
    for (int round = 0; round < 8; ++round) {
        model += "0123456789";
        w.window().refresh();
        w.draw();
        EXPECT_FALSE(w.window().is_dirty()) << round;
        auto const& state = input.read(*t.app);
        EXPECT_EQ(state.text(), model);
        // 5 px a character and the 2 px caret, in the 200 px box.
        float const scroll = std::max(0.f, kAdvance * static_cast<float>(model.size()) + 2 - 200);
        EXPECT_EQ(state.scroll_offset().x, scroll) << round;
        auto const shown = caret();
        ASSERT_EQ(shown.size(), 1u) << round;
        EXPECT_EQ(shown[0].right(), std::min(200.f, kAdvance * static_cast<float>(model.size()) + 2))
            << round;
        // The model hasn't changed, so a second build must give the same caret and the same
        // offset.
        w.window().refresh();
        w.draw();
        EXPECT_EQ(caret(), shown) << round;
        EXPECT_EQ(input.read(*t.app).scroll_offset().x, scroll) << round;
    }
}

}  // namespace
}  // namespace input
