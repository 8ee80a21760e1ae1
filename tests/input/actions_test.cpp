/*
 * Runs editing actions against a text input and compares the outcome with literal expectations.
 * Table rows go through run_cases, which builds a fixture per row, brings it to the row's starting
 * state, dispatches one action through the window and checks text, selection, bells, clipboard and
 * whether the action was consumed. Tests that need a chain of actions, emitted events, a narrow
 * box or real key bindings drive a fixture by hand. Offsets count UTF-8 bytes, so the flag spans 8
 * and "é" 2.
 */
#include "input/actions.h"

#include <gtest/gtest.h>

#include <functional>

#include "input_fixture.h"
#include "keymap/load.h"

namespace input {
namespace {

using namespace testing;
namespace ti = text_input;

// Byte offsets with start at or below end in every row; the direction is held apart in reversed,
// so a backward selection still lists its smaller offset first.
struct Sel {
    std::size_t start, end;
    // True when the caret sits at start and the anchor at end. Cancelling {1, 3, true} therefore
    // leaves the caret at 1, and extending {3, 5, true} to the right moves start to 4.
    bool reversed = false;
};

// Rows are brace lists matched to these fields by position. Fields after `after` have defaults, so
// a plain row stops there, while a row with a setup must first spell out consumed, bells and
// clipboard. A field inserted in the middle would shift the values of the rows.
struct ActionCase {
    char const* name;
    TextInputMode mode;
    std::string text;
    Sel before;
    AnyAction action;
    std::string text_after;
    Sel after;
    // False means the input declined and left the action to handlers around it. An action can
    // change nothing and still be consumed, as MoveLineUp on the first line does.
    bool consumed = true;
    int bells = 0;
    std::optional<std::string> clipboard = {};  // what the clipboard holds afterwards
    std::function<void(TextInput&, TextInput::Cx&)> setup = {};
};

// Default-constructs the action and erases its type, so rows with different actions fit in one
// vector. It suits only actions that need no data.
template <class A>
AnyAction a() {
    return AnyAction::of(A{});
}

// Full mode takes line breaks and indentation; a single line declines Tab, Newline and MoveUp, yet
// consumes Indent, DeleteLine and MoveLineUp without effect.
auto full = TextInputMode::full();
auto single = TextInputMode::single_line();

// Flag, combining accent, CR LF.
std::string const kFlag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";

// The order of the steps matters: setup, then selection, then a draw, so that the action meets a
// frame showing exactly the state the row describes.
void run_cases(std::vector<ActionCase> const& cases) {
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture per row keeps text, settings and undo history from leaking into the next one,
        // and lets the bell count be compared as a total instead of a difference.
        InputFixture f;
        f.open(c.mode, c.text);
        f.focus();
        // A known content makes an untouched clipboard detectable. The paste row also relies on
        // it: "abc" with {1, 2} selected becomes "aoldc", caret at 1 + 3 = 4.
        f.t.platform->clipboard = "old";
        if (c.setup) f.with([&](TextInput& t, TextInput::Cx& cx) { c.setup(t, cx); });
        // Selecting after the setup makes the row's `before` hold even if a setting moved the
        // selection.
        f.select(c.before.start, c.before.end, c.before.reversed);
        f.w->draw();
        f.events.clear();
        bool consumed = f.w->dispatch(c.action);
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(f.text(), c.text_after);
        EXPECT_EQ(f.selection().start, c.after.start);
        EXPECT_EQ(f.selection().end, c.after.end);
        EXPECT_EQ(f.selection().reversed, c.after.reversed);
        EXPECT_EQ(f.t.platform->bell_count, c.bells);
        // A row without a clipboard value asserts that "old" is still there, so an unwanted write
        // fails the row too.
        EXPECT_EQ(f.t.platform->clipboard, c.clipboard.value_or("old"));
    }
}

// Backspace removes a whole cluster: in "ae" plus a two-byte accent the caret goes from 4 to 1,
// and over the flag from 9 to 1. With nothing to remove, Backspace and Delete ring once and are
// still consumed, whereas DeleteToNextWordEnd at the end of the text stays silent.
TEST(TextActions, DeletionTakesWholeClustersAndBellsAtTheEdges) {
    // DeleteLine takes the line's own line feed, or the one before it on the last line, so "a\nb"
    // leaves no empty line whichever line goes. With a selection, DeleteToNextWordEnd removes just
    // that: {4, 5} in "foo bar" gives "foo ar". The read-only rows tell two outcomes apart: at
    // offset 0 the bell rings as usual, at 2 the deletion is refused in silence.
    run_cases({
        {"backspace after a combining accent", full, "ae\xCC\x81", {4, 4}, a<ti::Backspace>(), "a", {1, 1}},
        {"backspace over a flag", full, "x" + kFlag, {9, 9}, a<ti::Backspace>(), "x", {1, 1}},
        {"backspace over CR LF", full, "a\r\nb", {3, 3}, a<ti::Backspace>(), "ab", {1, 1}},
        {"backspace at the start", full, "ab", {0, 0}, a<ti::Backspace>(), "ab", {0, 0}, true, 1},
        {"delete at the end", full, "ab", {2, 2}, a<ti::Delete>(), "ab", {2, 2}, true, 1},
        {"delete a selection", full, "abcd", {1, 3, true}, a<ti::Delete>(), "ad", {1, 1}},
        {"delete to the next word end at the end",
         full,
         "ab",
         {2, 2},
         a<ti::DeleteToNextWordEnd>(),
         "ab",
         {2, 2}},
        {"delete to the next word end",
         full,
         "foo bar",
         {0, 0},
         a<ti::DeleteToNextWordEnd>(),
         " bar",
         {0, 0}},
        {"delete to the next word end takes only a selection",
         full,
         "foo bar",
         {4, 5},
         a<ti::DeleteToNextWordEnd>(),
         "foo ar",
         {4, 4}},
        {"delete to the previous word start",
         full,
         "foo bar",
         {7, 7},
         a<ti::DeleteToPreviousWordStart>(),
         "foo ",
         {4, 4}},
        {"delete to the beginning of the line",
         full,
         "ab\ncd",
         {4, 4},
         a<ti::DeleteToBeginningOfLine>(),
         "ab\nd",
         {3, 3}},
        {"delete to the end of the line",
         full,
         "ab\ncdef ghij klmn",
         {4, 4},
         a<ti::DeleteToEndOfLine>(),
         "ab\nc",
         {4, 4}},
        {"delete to the end at a line's end joins nothing",
         full,
         "ab\ncd",
         {2, 2},
         a<ti::DeleteToEndOfLine>(),
         "ab\ncd",
         {2, 2}},
        {"delete the last line", full, "a\nb", {2, 2}, a<ti::DeleteLine>(), "a", {0, 0}},
        {"delete the first line", full, "a\nb", {0, 0}, a<ti::DeleteLine>(), "b", {0, 0}},
        {"delete the only line", full, "a", {1, 1}, a<ti::DeleteLine>(), "", {0, 0}},
        {"delete line in a single line", single, "a", {1, 1}, a<ti::DeleteLine>(), "a", {1, 1}},
        {"read-only still bells at the edge",
         full,
         "ab",
         {0, 0},
         a<ti::Backspace>(),
         "ab",
         {0, 0},
         true,
         1,
         std::nullopt,
         [](TextInput& t, TextInput::Cx& cx) { t.set_read_only(true, cx); }},
        {"read-only refuses a deletion",
         full,
         "ab",
         {2, 2},
         a<ti::Backspace>(),
         "ab",
         {2, 2},
         true,
         0,
         std::nullopt,
         [](TextInput& t, TextInput::Cx& cx) { t.set_read_only(true, cx); }},
    });
}

// With a caret and no selection, full mode works on the whole line including its line feed, so
// cutting at 2 in "a\nb\nc" stores "b\n"; the last line has none and copies as "b". A single line
// leaves text and clipboard alone in that case.
TEST(TextActions, ClipboardTakesTheSelectionOrTheWholeLine) {
    // Masked inputs consume Copy and Cut but must not let the text out: the clipboard keeps "old",
    // and Cut doesn't delete what it could not store.
    auto masked = [](TextInput& t, TextInput::Cx& cx) { t.set_masked(true, cx); };
    run_cases({
        {"cut the middle line", full, "a\nb\nc", {2, 2}, a<ti::Cut>(), "a\nc", {2, 2}, true, 0, "b\n"},
        {"cut with nothing selected in a single line", single, "abc", {1, 1}, a<ti::Cut>(), "abc", {1, 1}},
        {"copy the last line", full, "a\nb", {3, 3}, a<ti::Copy>(), "a\nb", {3, 3}, true, 0, "b"},
        {"copy a selection", single, "abc", {0, 2}, a<ti::Copy>(), "abc", {0, 2}, true, 0, "ab"},
        {"copy from a masked input",
         single,
         "secret",
         {0, 6},
         a<ti::Copy>(),
         "secret",
         {0, 6},
         true,
         0,
         std::nullopt,
         masked},
        {"cut from a masked input",
         single,
         "secret",
         {0, 6},
         a<ti::Cut>(),
         "secret",
         {0, 6},
         true,
         0,
         std::nullopt,
         masked},
        {"paste replaces the selection", single, "abc", {1, 2}, a<ti::Paste>(), "aoldc", {4, 4}, true, 0},
    });
}

TEST(TextActions, IndentationAndLineBreaks) {
    // Builds a setup function. The string is captured by value because the setup runs inside
    // run_cases, long after this call has returned.
    auto unit = [](std::string u) {
        return [u](TextInput& t, TextInput::Cx& cx) { t.set_indent_unit(u, cx); };
    };
    // Takes a pointer to a bool setter and returns a setup that switches it on, so one helper
    // serves set_passes_tab, set_no_line_breaks and set_showing_completions.
    auto flag = [](void (TextInput::*set)(bool, TextInput::Cx&)) {
        return [set](TextInput& t, TextInput::Cx& cx) { (t.*set)(true, cx); };
    };
    // Tab fills up to the next multiple of the two-space unit, counted from the line's start: one
    // space at column 3, two at column 4. Over several lines it adds a whole unit to each, so {1,
    // 4} becomes {3, 8}. Newline copies only the indentation before the caret: at 5 in "    x" it
    // adds 1 + 4 bytes and lands on 10, at 2 the remaining spaces already follow and it lands on
    // 3. Outdent drops one tab or two spaces per line, moving the end from 5 to 2.
    run_cases({
        {"tab at column 3", full, "abc", {3, 3}, a<ti::Tab>(), "abc ", {4, 4}},
        {"tab at column 4", full, "abcd", {4, 4}, a<ti::Tab>(), "abcd  ", {6, 6}},
        // Columns count characters: "é" is two bytes and one column.
        {"tab after a two-byte character", full, "a\u00e9", {3, 3}, a<ti::Tab>(), "a\u00e9  ", {5, 5}},
        {"tab on a later line",
         full,
         "\u00e9\u00e9\n\u00e9",
         {7, 7},
         a<ti::Tab>(),
         "\u00e9\u00e9\n\u00e9 ",
         {8, 8}},
        {"tab with a tab unit",
         full,
         "ab",
         {2, 2},
         a<ti::Tab>(),
         "ab\t",
         {3, 3},
         true,
         0,
         std::nullopt,
         unit("\t")},
        {"tab replaces a selection within a line", full, "abcd", {1, 3}, a<ti::Tab>(), "a d", {2, 2}},
        {"tab over two lines indents both", full, "ab\ncd", {1, 4}, a<ti::Tab>(), "  ab\n  cd", {3, 8}},
        {"tab in a single line declines", single, "ab", {2, 2}, a<ti::Tab>(), "ab", {2, 2}, false},
        {"tab with passes_tab declines",
         full,
         "ab",
         {2, 2},
         a<ti::Tab>(),
         "ab",
         {2, 2},
         false,
         0,
         std::nullopt,
         flag(&TextInput::set_passes_tab)},
        {"tab with no_line_breaks declines",
         full,
         "ab",
         {2, 2},
         a<ti::Tab>(),
         "ab",
         {2, 2},
         false,
         0,
         std::nullopt,
         flag(&TextInput::set_no_line_breaks)},
        {"tab while completions show declines",
         full,
         "ab",
         {2, 2},
         a<ti::Tab>(),
         "ab",
         {2, 2},
         false,
         0,
         std::nullopt,
         flag(&TextInput::set_showing_completions)},
        {"backtab outdents while completions show",
         full,
         "  ab",
         {4, 4},
         a<ti::Backtab>(),
         "ab",
         {2, 2},
         true,
         0,
         std::nullopt,
         flag(&TextInput::set_showing_completions)},
        {"newline keeps the indentation", full, "    x", {5, 5}, a<ti::Newline>(), "    x\n    ", {10, 10}},
        {"newline inside the indentation", full, "    x", {2, 2}, a<ti::Newline>(), "  \n  x", {3, 3}},
        {"newline at the end of the indentation keeps it",
         full,
         "    x",
         {4, 4},
         a<ti::Newline>(),
         "    \n    x",
         {9, 9}},
        {"newline at the end of a later line's indentation",
         full,
         "a\n  b",
         {4, 4},
         a<ti::Newline>(),
         "a\n  \n  b",
         {7, 7}},
        {"newline in a single line declines", single, "x", {1, 1}, a<ti::Newline>(), "x", {1, 1}, false},
        {"indent in a single line does nothing", single, "x", {1, 1}, a<ti::Indent>(), "x", {1, 1}},
        {"outdent in full mode", full, "\tx\n  y", {0, 5}, a<ti::Outdent>(), "x\ny", {0, 2}},
    });
}

// A moved line carries its selection and direction along: {0, 1, true} on "a" becomes {2, 3,
// true}. At the first or last line the move is consumed without effect.
TEST(TextActions, LinesMoveAndCommentsToggleAsOneStep) {
    auto comments = [](TextInput& t, TextInput::Cx& cx) { t.set_comment_token(std::string("// "), cx); };
    // Each commented line gains three bytes, and the selection shifts with the text: {0, 5} over
    // two lines becomes {3, 11}. Blank lines gain nothing, so four lines with two blank ones move
    // the end from 7 to 13, not 19. Uncommenting also accepts the token without its trailing
    // space.
    run_cases({
        {"move the last line up", full, "a\nb", {2, 3}, a<ti::MoveLineUp>(), "b\na", {0, 1}},
        {"move the first line up", full, "a\nb", {0, 0}, a<ti::MoveLineUp>(), "a\nb", {0, 0}},
        {"move the first line down", full, "a\nb", {0, 1, true}, a<ti::MoveLineDown>(), "b\na", {2, 3, true}},
        {"move the last line down", full, "a\nb", {2, 2}, a<ti::MoveLineDown>(), "a\nb", {2, 2}},
        // A single line has no lines to move, and the keys stop there.
        {"move a line up in a single line", single, "ab", {1, 1}, a<ti::MoveLineUp>(), "ab", {1, 1}},
        {"move a line down in a single line", single, "ab", {1, 1}, a<ti::MoveLineDown>(), "ab", {1, 1}},
        {"comment two lines",
         full,
         "a\n  b",
         {0, 5},
         a<ti::ToggleComments>(),
         "// a\n//   b",
         {3, 11},
         true,
         0,
         std::nullopt,
         comments},
        {"uncomment them",
         full,
         "// a\n//   b",
         {0, 11},
         a<ti::ToggleComments>(),
         "a\n  b",
         {0, 5},
         true,
         0,
         std::nullopt,
         comments},
        {"uncomment without the space",
         full,
         "  //a",
         {5, 5},
         a<ti::ToggleComments>(),
         "  a",
         {3, 3},
         true,
         0,
         std::nullopt,
         comments},
        {"blank lines take no part",
         full,
         "a\n\n  \nb",
         {0, 7},
         a<ti::ToggleComments>(),
         "// a\n\n  \n// b",
         {3, 13},
         true,
         0,
         std::nullopt,
         comments},
        {"no comment token", full, "a", {0, 1}, a<ti::ToggleComments>(), "a", {0, 1}},
    });
    InputFixture f;
    f.open(full, "x\ny\nz");
    f.focus();
    f.with([](TextInput& t, TextInput::Cx& cx) { t.set_comment_token(std::string("// "), cx); });
    f.select(0, 5);
    f.act<ti::ToggleComments>();
    // The selection already reaches the last line, so this move has nowhere to go and must leave
    // the commented text as it is.
    f.act<ti::MoveLineDown>();
    EXPECT_EQ(f.text(), "// x\n// y\n// z");
    // One undo has to take back all three prefixes together; undoing line by line would leave some
    // of them in place.
    f.act<ti::Undo>();
    EXPECT_EQ(f.text(), "x\ny\nz");
    EXPECT_EQ(f.selection().end, 5u) << "undo restores the selection from before the edit";
    f.act<ti::Redo>();
    EXPECT_EQ(f.text(), "// x\n// y\n// z");
    // Three prefixes of three bytes stretch the end from 5 to 14.
    EXPECT_EQ(f.selection().end, 14u) << "redo the one after it";
}

// MoveLeft and MoveRight collapse a selection to its edge whichever way it points, but word motion
// starts from the caret: {4, 11} goes to 8, the start of "baz". Extending keeps the anchor, so {0,
// 4, true} taken to the end turns around into {4, 6}.
TEST(TextActions, MovementAndSelection) {
    // SelectLine on a selection that ends at a line start adds the next line, {0, 2} to {0, 4},
    // and stops growing at the last. In a single line SelectUp and SelectDown reach the text's
    // ends although MoveUp declines. Home goes to the first non-blank, and from there to the line
    // start: 4, 2, 0.
    run_cases({
        {"left collapses a selection at its start",
         full,
         "abcdef",
         {2, 5},
         a<ti::MoveLeft>(),
         "abcdef",
         {2, 2}},
        {"left collapses a reversed one too",
         full,
         "abcdef",
         {2, 5, true},
         a<ti::MoveLeft>(),
         "abcdef",
         {2, 2}},
        {"right collapses at the end", full, "abcdef", {2, 5, true}, a<ti::MoveRight>(), "abcdef", {5, 5}},
        {"right over a flag", full, kFlag + "a", {0, 0}, a<ti::MoveRight>(), kFlag + "a", {8, 8}},
        {"select left from a caret", full, "abcdef", {5, 5}, a<ti::SelectLeft>(), "abcdef", {4, 5, true}},
        {"select right shrinks a reversed one",
         full,
         "abcdef",
         {3, 5, true},
         a<ti::SelectRight>(),
         "abcdef",
         {4, 5, true}},
        {"select to the beginning",
         full,
         "abcdef",
         {4, 4},
         a<ti::SelectToBeginning>(),
         "abcdef",
         {0, 4, true}},
        {"select to the end keeps the anchor",
         full,
         "abcdef",
         {0, 4, true},
         a<ti::SelectToEnd>(),
         "abcdef",
         {4, 6}},
        {"select all on an empty text", full, "", {0, 0}, a<ti::SelectAll>(), "", {0, 0}},
        {"word left moves from the caret",
         full,
         "foo bar baz",
         {4, 11},
         a<ti::MoveToPreviousWordStart>(),
         "foo bar baz",
         {8, 8}},
        {"select up in a single line", single, "abcdef", {3, 3}, a<ti::SelectUp>(), "abcdef", {0, 3, true}},
        {"select down in a single line", single, "abcdef", {3, 3}, a<ti::SelectDown>(), "abcdef", {3, 6}},
        {"up in a single line declines", single, "abc", {1, 1}, a<ti::MoveUp>(), "abc", {1, 1}, false},
        {"up while completions show declines",
         full,
         "a\nb",
         {3, 3},
         a<ti::MoveUp>(),
         "a\nb",
         {3, 3},
         false,
         0,
         std::nullopt,
         [](TextInput& t, TextInput::Cx& cx) { t.set_showing_completions(true, cx); }},
        {"select line", full, "a\nb\nc", {0, 0}, a<ti::SelectLine>(), "a\nb\nc", {0, 2}},
        {"select line grows", full, "a\nb\nc", {0, 2}, a<ti::SelectLine>(), "a\nb\nc", {0, 4}},
        {"select line stays at the last line",
         full,
         "a\nb\nc",
         {4, 5},
         a<ti::SelectLine>(),
         "a\nb\nc",
         {4, 5}},
        {"cancel collapses at the caret", full, "abc", {1, 3, true}, a<ti::Cancel>(), "abc", {1, 1}},
        {"cancel without a selection declines", full, "abc", {1, 1}, a<ti::Cancel>(), "abc", {1, 1}, false},
        {"home toggles to the first non-blank",
         full,
         "  ab",
         {4, 4},
         a<ti::MoveToBeginningOfLine>(),
         "  ab",
         {2, 2}},
        {"home again to the line start",
         full,
         "  ab",
         {2, 2},
         a<ti::MoveToBeginningOfLine>(),
         "  ab",
         {0, 0}},
    });
}

TEST(TextActions, LineEndDeletionWorksOnLogicalLinesNotRows) {
    InputFixture f;
    f.box = {30, 64};  // six characters a row
    f.open(full, "ab\ncdef ghij klmn");
    f.focus();
    // Guards the premise: unless the second line really wraps, stopping at the row's end and at
    // the line's end would give the same text.
    ASSERT_EQ(f.state().layout()->rows(1), 3u);
    f.select(4, 4);
    // The caret stands after "c" in the first of the three rows; the deletion must run through
    // "klmn" in the third.
    f.act<ti::DeleteToEndOfLine>();
    EXPECT_EQ(f.text(), "ab\nc");
}

TEST(TextActions, AnnouncingAlwaysEmitsAndUnchangedSelectionsStillCount) {
    InputFixture f;
    f.open(full, "");
    f.focus();
    // Drops what opening and focusing emitted, so the comparison below sees the action's own
    // events.
    f.events.clear();
    // The selection is 0..0 before and after, and still one event is expected.
    f.act<ti::SelectAll>();
    EXPECT_EQ(f.events, std::vector<TextInputEvent::Kind>{TextInputEvent::Kind::SelectionChanged});
    f.events.clear();
    f.act<ti::Backspace>();
    EXPECT_TRUE(f.events.empty()) << "a backspace with nothing before the caret edits nothing";
}

// Keys reach the input through the default keymap; what it declines goes on
// to the bindings around it.
TEST(TextActions, DeclinedKeysReachTheRootBindings) {
    InputFixture f;
    // The call returns a list that must be empty; without the bindings the key presses below would
    // prove nothing.
    ASSERT_TRUE(keymap::bind_keymap(keymap::KeymapPreset::Velmor, std::nullopt, *f.t.app).empty());
    std::vector<std::string> reached;
    f.t.app->on_action<menu::Cancel>([&](menu::Cancel const&, App&) { reached.push_back("menu::Cancel"); });
    f.t.app->on_action<menu::SelectPrevious>(
        [&](menu::SelectPrevious const&, App&) { reached.push_back("menu::SelectPrevious"); });
    f.open(full, "abc");
    f.focus();
    f.select(0, 2);
    // The first escape is consumed by collapsing 0..2 to its caret, so no root handler hears it.
    // The second finds no selection, is declined and goes on to menu::Cancel.
    f.w->keys("escape");
    EXPECT_EQ(f.selection().end, 2u);
    EXPECT_TRUE(f.selection().empty());
    EXPECT_TRUE(reached.empty());
    f.w->keys("escape");
    EXPECT_EQ(reached, std::vector<std::string>{"menu::Cancel"});
    f.w->keys("enter");
    EXPECT_EQ(f.text(), "ab\nc");
    // Without the pause the deletion could join the group of the line break, and one ctrl-z would
    // then undo both.
    f.t.advance_clock(std::chrono::seconds(1));  // a new undo step
    f.w->keys("ctrl-a backspace");
    EXPECT_EQ(f.text(), "");
    f.w->keys("ctrl-z");
    EXPECT_EQ(f.text(), "ab\nc");

    // A second fixture with its own app, as the mode is chosen on opening and the handlers
    // recorded above should not mix with these.
    InputFixture g;
    ASSERT_TRUE(keymap::bind_keymap(keymap::KeymapPreset::Velmor, std::nullopt, *g.t.app).empty());
    std::vector<std::string> root;
    g.t.app->on_action<menu::SelectPrevious>(
        [&](menu::SelectPrevious const&, App&) { root.push_back("menu::SelectPrevious"); });
    g.open(TextInputMode::auto_height(), "ab");
    g.focus();
    g.w->keys("enter");
    EXPECT_EQ(g.text(), "ab") << "enter is bound in full mode only";
    g.w->keys("shift-enter");
    EXPECT_EQ(g.text(), "ab\n");
    g.with([](TextInput& t, TextInput::Cx& cx) { t.set_showing_completions(true, cx); });
    g.w->keys("up");
    EXPECT_EQ(root, std::vector<std::string>{"menu::SelectPrevious"}) << "the open popup gets the key";
}

}  // namespace
}  // namespace input
