/*
 * Checks the text input's state rather than its painting: text, selection, undo history,
 * composition, highlights and emitted events. Changes come in by three routes, which are direct
 * calls through the fixture's with(), dispatched actions or typed keys, and the window's input
 * handler. Offsets are bytes of UTF-8 text, while the input handler speaks UTF-16, so some samples
 * hold characters of several bytes. Undo steps, double clicks and triple clicks depend on time, so
 * tests advance the fake clock when two actions must not be joined.
 */
#include "input/text_input.h"

#include <gtest/gtest.h>

#include "input/input_handler.h"
#include "input_fixture.h"

namespace input {
namespace {

using namespace testing;
using Kind = TextInputEvent::Kind;

TEST(TextInput, SetTextKeepsStateForTheSameTextAndResetsHistoryOtherwise) {
    InputFixture f;
    f.open(TextInputMode::single_line(), "hello");
    EXPECT_EQ(f.selection().start, 5u);  // created with the caret at the end
    EXPECT_TRUE(f.state().history().undo_stack().empty());
    f.focus();
    f.w->type_text("!");
    f.select(1, 3);
    // Start from a clean window, so that a dirty one after set_text can only come from that call.
    f.w->draw();
    ASSERT_FALSE(f.w->window().is_dirty());
    f.with([](TextInput& t, TextInput::Cx& cx) { t.set_text("hello!", cx); });
    EXPECT_FALSE(f.w->window().is_dirty()) << "an unchanged text costs no redraw";
    // The step made by typing "!" is still there, and so is the selection, which a real change
    // would have moved to the end.
    EXPECT_EQ(f.state().history().undo_stack().size(), 1u);
    EXPECT_EQ(f.selection().start, 1u);

    f.with([](TextInput& t, TextInput::Cx& cx) { t.set_text("bye", cx); });
    EXPECT_TRUE(f.state().history().undo_stack().empty());
    EXPECT_EQ(f.selection(), (SelectionState{std::nullopt, 3, 3, false}));
    // The history is empty now, so undo has nothing to go back to and "hello!" doesn't return.
    f.with([](TextInput& t, TextInput::Cx& cx) { t.undo(cx); });
    EXPECT_EQ(f.text(), "bye");
}

TEST(TextInput, EverySetterComparesBeforeItRedraws) {
    InputFixture f;
    f.open(TextInputMode::full(), "a\nb", "Body");
    HighlightRange h{0, 1, {}};
    h.style.color = ui::hsla(0, 1, 0.5f, 1);
    auto apply = [&] {
        f.with([&](TextInput& t, TextInput::Cx& cx) {
            t.set_placeholder("Body", cx);
            t.set_highlights(1, {h}, cx);
            t.set_highlights(2, {}, cx);  // a missing layer compares as empty
            t.set_line_markers({{1, ui::kBlack}}, cx);
            t.set_colors(t.colors(), cx);
            t.set_line_number_color(ui::kWhite, cx);
            t.set_masked(false, cx);
            t.set_soft_wrap(true, cx);
            t.set_read_only(false, cx);
            t.set_indent_unit("  ", cx);
            t.set_comment_token(std::string("// "), cx);
            t.sync_text("a\nb", cx);
        });
    };
    // The first round may change values and ask for a redraw. After the draw the second round
    // passes equal values, and a setter that redraws without comparing would leave the window
    // dirty.
    apply();
    f.w->draw();
    apply();
    EXPECT_FALSE(f.w->window().is_dirty());
}

TEST(TextInput, ReadOnlyRefusesEditsSilentlyButSelectsAndCopies) {
    InputFixture f;
    f.open(TextInputMode::single_line(), "fixed");
    f.with([](TextInput& t, TextInput::Cx& cx) { t.set_read_only(true, cx); });
    f.focus();
    f.w->type_text("x");
    // Every way in is tried: typed keys, paste, replacing a range, inserting, and the input
    // method's marked text. None may change the text, leave a mark or add an undo step.
    f.with([](TextInput& t, TextInput::Cx& cx) {
        t.paste_text("pasted", cx);
        t.replace_text_in_range(0, 5, "", cx);
        t.insert_text("y", cx);
    });
    auto* h = f.w->window().input_handler();
    ASSERT_NE(h, nullptr);
    h->replace_and_mark_text_in_range(std::nullopt, "k", std::nullopt, f.w->window(), *f.t.app);
    EXPECT_EQ(f.text(), "fixed");
    EXPECT_FALSE(f.state().marked_range());
    EXPECT_TRUE(f.state().history().undo_stack().empty());
    f.act<text_input::SelectAll>();
    f.act<text_input::Copy>();
    EXPECT_EQ(f.t.platform->clipboard, "fixed");
    f.act<text_input::Cut>();
    EXPECT_EQ(f.text(), "fixed");
    // The input method hears that nothing can be typed here (each frame
    // offers a new handler).
    f.w->draw();
    // Fetched again because the draw has replaced the handler `h` pointed to. The cast is needed
    // to reach the input's own handler type.
    auto* ours = dynamic_cast<TextInputHandler*>(f.w->window().input_handler());
    ASSERT_NE(ours, nullptr);
    EXPECT_FALSE(ours->accepts_text_input(*f.t.app));
    // A read-only input reports its selection only when the first argument is true.
    EXPECT_FALSE(ours->selected_range(false, *f.t.app));
    EXPECT_TRUE(ours->selected_range(true, *f.t.app));
}

TEST(TextInput, InterceptedPasteIsEmittedNotInserted) {
    InputFixture f;
    f.open(TextInputMode::single_line(), "url");
    f.with([](TextInput& t, TextInput::Cx& cx) { t.set_intercept_paste(true, cx); });
    f.t.platform->clipboard = "curl https://x";
    f.focus();
    f.act<text_input::Paste>();
    // The fixture's subscription stores the text of each PasteRequested event here, so the host
    // gets the clipboard's content while the input stays as it was.
    EXPECT_EQ(f.pasted, std::vector<std::string>{"curl https://x"});
    EXPECT_EQ(f.text(), "url");
    EXPECT_TRUE(f.state().history().undo_stack().empty());
}

TEST(TextInput, IndentAndOutdentAreOneStepAndFollowTheSelection) {
    InputFixture f;
    f.open(TextInputMode::full(), "a\nb\nc\nd");
    f.select(0, 6);  // ends at column 0 of the fourth line
    f.with([](TextInput& t, TextInput::Cx& cx) { t.indent_lines(cx); });
    // The selection touches the fourth line only at its column 0, so that line isn't indented.
    // Three lines grow by two bytes each, which moves the end from 6 to 12, and a single undo
    // takes all three back.
    EXPECT_EQ(f.text(), "  a\n  b\n  c\nd");
    EXPECT_EQ(f.selection().start, 2u);  // an end at a line start moves past the new indentation
    EXPECT_EQ(f.selection().end, 12u);
    f.with([](TextInput& t, TextInput::Cx& cx) { t.undo(cx); });
    EXPECT_EQ(f.text(), "a\nb\nc\nd");

    f.with([](TextInput& t, TextInput::Cx& cx) { t.set_text("\tx\n y\nz", cx); });
    // From in front of the "x" to just behind the "y". The tab and the space that go both lie
    // before the end, so it moves from 5 to 3.
    f.select(1, 5);
    f.with([](TextInput& t, TextInput::Cx& cx) { t.outdent_lines(cx); });
    EXPECT_EQ(f.text(), "x\ny\nz");  // a tab goes whole; one space goes although the unit is two
    EXPECT_EQ(f.selection().start, 0u);
    EXPECT_EQ(f.selection().end, 3u);
    f.with([](TextInput& t, TextInput::Cx& cx) { t.outdent_lines(cx); });
    // set_text cleared the history, so the one step is the first outdent.
    EXPECT_EQ(f.state().history().undo_stack().size(), 1u) << "nothing to outdent makes no step";
}

TEST(TextInput, VerticalMovesKeepTheirGoalAndStopAtTheEnds) {
    InputFixture f;
    f.open(TextInputMode::full(), "abcdef\nab\nabcdef");
    f.focus();
    f.select(5, 5);
    f.w->draw();
    // The goal is 25 px, the caret's position at column 5. It survives the short line, where the
    // caret can go no further than offset 9.
    f.with([](TextInput& t, TextInput::Cx& cx) { t.move_vertically(1, false, cx); });
    EXPECT_EQ(f.selection().head(), 9u);  // the short line's end
    f.with([](TextInput& t, TextInput::Cx& cx) { t.move_vertically(1, false, cx); });
    EXPECT_EQ(f.selection().head(), 15u);  // back to the column it started from
    f.with([](TextInput& t, TextInput::Cx& cx) { t.move_vertically(1, false, cx); });
    EXPECT_EQ(f.selection().head(), 16u);  // below the last line: the end
    f.with([](TextInput& t, TextInput::Cx& cx) { t.move_vertically(-1, true, cx); });
    // Running past the end didn't reset the goal either: from 16 the caret goes up to 9 with 25 px
    // still stored, and the selection is reversed because its head is the start.
    EXPECT_EQ(f.selection(), (SelectionState{25.f, 9, 16, true}));
    f.select(2, 2);
    f.with([](TextInput& t, TextInput::Cx& cx) { t.move_vertically(-1, false, cx); });
    EXPECT_EQ(f.selection().head(), 0u);

    // Before the first layout the goal is a column of characters.
    InputFixture g;
    g.open(TextInputMode::full(), "h\xC3\xA9llo\nhi\nhello");
    // Byte 4 is column 3, since the accented letter takes two bytes. On the last line, which
    // starts at 10, column 3 is offset 13; a goal counted in bytes would give 14.
    g.select(4, 4);  // column 3
    g.with([](TextInput& t, TextInput::Cx& cx) {
        t.layout()->valid = false;
        t.move_vertically(1, false, cx);
        t.move_vertically(1, false, cx);
    });
    EXPECT_EQ(g.selection().head(), 13u);
}

TEST(TextInput, WordAndLineClicksGrowByWholeUnitsWhenDragged) {
    InputFixture f;
    f.box = {300, 64};
    f.open(TextInputMode::full(), "one two three\nfour");
    f.w->draw();
    Point two = f.at(5);
    f.w->mouse_down(two);
    f.w->mouse_up(two);
    // The second press at the same point makes this a double click, and the button stays down so
    // that the moves below drag by words.
    f.w->mouse_down(two);
    EXPECT_EQ(f.selection(), (SelectionState{std::nullopt, 4, 7, false}));
    EXPECT_EQ(f.state().click_granularity(), ClickGranularity::Word);
    f.w->mouse_move(f.at(1));
    // The word first clicked stays selected on either side: dragging left gives 0 to 7 with the
    // head at the start, dragging right gives 4 to 13.
    EXPECT_EQ(f.selection(), (SelectionState{std::nullopt, 0, 7, true}));
    f.w->mouse_move(f.at(10));
    EXPECT_EQ(f.selection(), (SelectionState{std::nullopt, 4, 13, false}));
    f.w->mouse_up(f.at(10));
    EXPECT_FALSE(f.state().selecting());

    // A triple click takes the line with its line break; a fourth everything.
    f.t.advance_clock(std::chrono::seconds(1));
    f.w->mouse_down(two);
    f.w->mouse_up(two);
    f.w->mouse_down(two);
    f.w->mouse_up(two);
    f.w->mouse_down(two);
    // The line ends at 13, and its break brings the selection to 14.
    EXPECT_EQ(f.selection(), (SelectionState{std::nullopt, 0, 14, false}));
    f.w->mouse_move(f.at(2, 1));
    EXPECT_EQ(f.selection().end, 18u);
    f.w->mouse_up(f.at(2, 1));
    // The clock hasn't moved since the third press, so this one counts as the fourth.
    f.w->mouse_down(two);
    EXPECT_EQ(f.selection(), (SelectionState{std::nullopt, 0, 18, false}));
    // Shift extends from the anchor by characters.
    f.t.advance_clock(std::chrono::seconds(1));
    f.w->mouse_up(two);
    // After the pause the click count starts over. The anchor is 0, the start of the full
    // selection, so the selection shrinks to 0 to 3.
    f.w->mouse_down(f.at(3), MouseButton::Left, Modifiers{.shift = true});
    EXPECT_EQ(f.selection(), (SelectionState{std::nullopt, 0, 3, false}));
}

TEST(TextInput, ACompositionUndoesInOneStep) {
    InputFixture f;
    f.open(TextInputMode::single_line(), "go ");
    f.focus();
    auto* h = f.w->window().input_handler();
    ASSERT_NE(h, nullptr);
    Window& w = f.w->window();
    App& app = *f.t.app;
    // The clock moves on before each step, so being close in time can't be what joins them; the
    // open composition has to.
    f.t.advance_clock(std::chrono::seconds(1));
    h->replace_and_mark_text_in_range(std::nullopt, "k", Utf16Range{1, 1}, w, app);
    f.t.advance_clock(std::chrono::seconds(1));
    // The range is relative to the marked text: 2 units into "ka", which starts at 3, puts the
    // caret at 5.
    h->replace_and_mark_text_in_range(std::nullopt, "ka", Utf16Range{2, 2}, w, app);
    EXPECT_EQ(f.text(), "go ka");
    EXPECT_EQ(f.state().marked_range(), (std::pair<std::size_t, std::size_t>{3, 5}));
    EXPECT_EQ(f.selection().head(), 5u);
    EXPECT_EQ(h->marked_text_range(w, app), (Utf16Range{3, 5}));
    f.t.advance_clock(std::chrono::seconds(1));
    // With no range given, the commit replaces the marked text.
    h->replace_text_in_range(std::nullopt, "\xE5\x8A\xA0", w, app);  // 加
    h->unmark_text(w, app);
    EXPECT_EQ(f.text(), "go \xE5\x8A\xA0");
    EXPECT_FALSE(f.state().marked_range());
    EXPECT_FALSE(f.state().history().composing);
    // Typed after the composition has ended, so it is a step of its own: the first undo removes
    // only this, the second the whole composition.
    f.w->type_text("!");
    f.act<text_input::Undo>();
    EXPECT_EQ(f.text(), "go \xE5\x8A\xA0");
    f.act<text_input::Undo>();
    EXPECT_EQ(f.text(), "go ");
}

TEST(TextInput, TypedLineBreaksAndTabsAreDroppedWithoutLines) {
    InputFixture f;
    f.open(TextInputMode::single_line(), "a");
    f.focus();
    for (char const* s : {"\t", "\n", "\r", "\r\n"}) f.w->type_text(s);
    f.w->type_text("b\tc");  // only a lone break or tab is dropped
    EXPECT_EQ(f.text(), "ab\tc");
}

TEST(TextInput, SyncTextIsOneUndoableEditThatKeepsTheCaretInPlace) {
    InputFixture f;
    f.open(TextInputMode::single_line(), "abc");
    f.events.clear();
    // Only the "X" between the shared "ab" and "c" is new. The caret stood behind the "c" at 3 and
    // stays behind it at 4, and the host gets no event for its own text.
    f.with([](TextInput& t, TextInput::Cx& cx) { t.sync_text("abXc", cx); });
    EXPECT_EQ(f.selection().head(), 4u);
    EXPECT_TRUE(f.events.empty());
    f.with([](TextInput& t, TextInput::Cx& cx) { t.undo(cx); });
    EXPECT_EQ(f.text(), "abc");

    // A caret inside the replaced middle goes to the end of the new one.
    f.with([](TextInput& t, TextInput::Cx& cx) {
        t.set_text("x\xC3\xA9y", cx);
        t.select_range(1, 1, cx);
        t.sync_text("x\xC3\xA8zy", cx);  // é became èz: the change starts at the character
    });
    EXPECT_EQ(f.text(), "x\xC3\xA8zy");
    // The two accented letters share their first byte, so comparing bytes alone would start the
    // change at 2, in the middle of a character. It starts at 1 instead, right at the caret, which
    // doesn't move.
    EXPECT_EQ(f.selection().head(), 1u);
}

TEST(TextInput, HighlightsFollowEditsInPlace) {
    InputFixture f;
    f.open(TextInputMode::single_line(), "{{host}}/x");
    f.with([](TextInput& t, TextInput::Cx& cx) {
        // The ranges go from 0-8 and 9-10 to 0-9 and 10-11 after the "a", then to 0-9 and 11-12
        // after the "b". Deleting byte 11, the "x", leaves the second one empty.
        t.set_highlights(1, {{0, 8, {}}, {9, 10, {}}}, cx);
        t.replace_text_in_range(0, 0, "a", cx);   // at a range's start: joins it
        t.replace_text_in_range(9, 9, "b", cx);   // at its end: does not
        t.replace_text_in_range(11, 12, "", cx);  // the second range empties and goes
    });
    auto const& ranges = f.state().highlights().at(1);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].start, 0u);
    EXPECT_EQ(ranges[0].end, 9u);
}

TEST(TextInput, GutterWidthCountsDigitsOfTheLineCount) {
    InputFixture f;
    // Eight breaks make nine lines, so one digit is enough. The break inserted below makes ten
    // lines and widens the gutter by one digit, and without a number colour there is no gutter.
    f.open(TextInputMode::full(), std::string(8, '\n'));
    f.with([](TextInput& t, TextInput::Cx& cx) { t.set_line_number_color(ui::kBlack, cx); });
    EXPECT_FLOAT_EQ(f.state().gutter_width(), 22.5f);
    f.with([](TextInput& t, TextInput::Cx& cx) { t.insert_text("\n", cx); });
    EXPECT_FLOAT_EQ(f.state().gutter_width(), 31.f);
    f.with([](TextInput& t, TextInput::Cx& cx) { t.set_line_number_color(std::nullopt, cx); });
    EXPECT_FLOAT_EQ(f.state().gutter_width(), 0.f);
}

TEST(TextInput, FocusEventsAndEditEventsInOrder) {
    InputFixture f;
    f.open(TextInputMode::single_line(), "");
    // Drop what opening the input may have recorded, so the list compared below starts with the
    // focus.
    f.events.clear();
    f.focus();
    f.w->type_text("a");
    f.w->window().blur();
    f.t.run_until_parked();
    EXPECT_EQ(f.events,
              (std::vector<Kind>{Kind::Focused, Kind::Edited, Kind::SelectionChanged, Kind::Blurred}));
    // Losing focus closes the undo step even within the grouping interval.
    f.focus();
    f.w->type_text("b");
    // The clock wasn't advanced, so by time alone "b" could have joined the step of "a".
    EXPECT_EQ(f.state().history().undo_stack().size(), 2u);
}

}  // namespace
}  // namespace input

namespace input {
namespace {

using namespace testing;

TEST(TextInput, Utf16PositionsThroughTheMarkAgreeWithACountFromTheStart) {
    InputFixture f;
    std::string text =
        "a\xF0\x9F\x98\x80"
        "b\xC3\xA9\n\xE5\x8A\xA0z";
    f.open(TextInputMode::full(), text);
    // The order jumps back and forth, so each lookup starts from a remembered position before or
    // behind it. Offsets 2 and 3 lie inside the four-byte character and 14 is past the end of the
    // 13 bytes; these too must match a plain count from the start.
    std::vector<std::size_t> order{13, 0, 6, 5, 1, 2, 9, 14, 3, 12, 8};
    // After the first round the edit swaps one byte for six, so the second round's offsets fall on
    // other characters, and a position remembered from before would give wrong counts.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t o : order) {
            SCOPED_TRACE(o);
            EXPECT_EQ(f.state().to_utf16(o), offset_to_utf16(f.text(), o));
            std::size_t u = offset_to_utf16(f.text(), o);
            EXPECT_EQ(f.state().from_utf16(u), utf16_range_to_offsets(f.text(), u, u).first);
            // One unit further can fall between the two halves of a surrogate pair, as for offset
            // 1, where unit 2 is inside the pair.
            EXPECT_EQ(f.state().from_utf16(u + 1), utf16_range_to_offsets(f.text(), u + 1, u + 1).first);
        }
        // An edit before the remembered position forgets it.
        f.with(
            [](TextInput& t, TextInput::Cx& cx) { t.replace_text_in_range(0, 1, "\xF0\x9F\x98\x81xy", cx); });
    }
}

}  // namespace
}  // namespace input
