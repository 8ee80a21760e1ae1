/*
 * Exercises the text functions on plain strings, then the undo history that records edits made to
 * them. Offsets are bytes; one past the end or inside a character is moved to a valid place first,
 * and the boundary, word and line functions build on that rule. EditHistory doesn't own the text:
 * a test changes the string and records the edit, and undo and redo are handed the string to
 * change back.
 */
#include "input/buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace input {
namespace {

using namespace std::chrono_literals;

// "e" + combining acute; a flag of two regional indicators; क्ष (ka, virama, ssa).
constexpr std::string_view kAcute = "e\xCC\x81";
constexpr std::string_view kBufferFlag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";
constexpr std::string_view kConjunct = "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7";

// The boundaries serve three checks: walking forward, walking backward, and flooring and ceiling
// the offsets between them.
struct ClusterCase {
    char const* name;
    std::string text;
    std::vector<std::size_t> boundaries;  // every grapheme boundary, 0 and the end included
};

TEST(TextBuffer, GraphemeBoundariesWalkWholeClusters) {
    std::vector<ClusterCase> cases = {
        {"crlf", "a\r\nb", {0, 1, 3, 4}},
        {"flag", "x" + std::string(kBufferFlag) + "y", {0, 1, 9, 10}},
        {"two flags", std::string(kBufferFlag) + std::string(kBufferFlag), {0, 8, 16}},
        {"combining mark", "a" + std::string(kAcute) + "b", {0, 1, 4, 5}},
        {"devanagari conjunct", std::string(kConjunct) + "a", {0, 9, 10}},
        // A zero-width non-joiner prevents the conjunct.
        {"conjunct broken by zwnj", "\xE0\xA4\x95\xE0\xA5\x8D\xE2\x80\x8C\xE0\xA4\xB7", {0, 9, 12}},
        {"family emoji",
         "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7!",
         {0, 18, 19}},
        {"empty", "", {0}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> forward{0};
        // The loop has no step of its own, so next_grapheme_boundary must return more than p or
        // the test never ends. The backward walk likewise needs a smaller value each time.
        for (std::size_t p = 0; p < c.text.size();) forward.push_back(p = next_grapheme_boundary(c.text, p));
        EXPECT_EQ(forward, c.boundaries);
        std::vector<std::size_t> backward{c.text.size()};
        for (std::size_t p = c.text.size(); p > 0;)
            backward.insert(backward.begin(), p = previous_grapheme_boundary(c.text, p));
        EXPECT_EQ(backward, c.boundaries);
        // Every offset inside a cluster floors to its start and ceils to its end.
        for (std::size_t k = 0; k + 1 < c.boundaries.size(); ++k)
            for (std::size_t p = c.boundaries[k]; p < c.boundaries[k + 1]; ++p) {
                EXPECT_EQ(floor_grapheme_boundary(c.text, p), c.boundaries[k]) << p;
                // The offset is first moved down to its character's start.
                bool at_start = normalize_offset(c.text, p) == c.boundaries[k];
                // In "x" plus the flag, offset 3 lies inside the flag's first character and drops
                // to 1, already a boundary, so the ceiling is 1. Offset 5 starts the second
                // character and goes up to 9.
                EXPECT_EQ(ceil_grapheme_boundary(c.text, p), at_start ? c.boundaries[k] : c.boundaries[k + 1])
                    << p;
            }
    }
}

TEST(TextBuffer, OffsetsAreNormalisedNeverRejected) {
    std::string t = "a\xC3\xA9z";  // a, é (2 bytes), z
    EXPECT_EQ(normalize_offset(t, 2), 1u);
    EXPECT_EQ(normalize_offset(t, 99), t.size());
    EXPECT_EQ(next_grapheme_boundary(t, 2), 3u);
    EXPECT_EQ(next_word_end(t, 99), t.size());
    EXPECT_EQ(previous_word_start(t, 2), 0u);
    EXPECT_EQ(char_column(t, 2), 1u);
    std::string copy = t;
    // The return value is the removed text. Offset 2 drops to the start of "é" at 1 and 99 is cut
    // to 4, so both "é" and "z" go.
    EXPECT_EQ(replace_range(copy, 2, 99, "!"), "\xC3\xA9z");
    EXPECT_EQ(copy, "a!");
    copy = t;
    EXPECT_EQ(replace_range(copy, 3, 1, "-"), "");  // an end before the start inserts at the start
    EXPECT_EQ(copy, "a\xC3\xA9-z");
    // A default string_view has a null data pointer as well as no length, so none of these calls
    // may read through it.
    for (std::string_view empty : {std::string_view{}}) {
        EXPECT_EQ(next_word_end(empty, 5), 0u);
        EXPECT_EQ(previous_word_start(empty, 5), 0u);
        EXPECT_EQ(word_range_at(empty, 5), (std::pair<std::size_t, std::size_t>{0, 0}));
        EXPECT_EQ(line_range_for(empty, 0, 5), (std::pair<std::size_t, std::size_t>{0, 0}));
        EXPECT_EQ(offset_to_utf16(empty, 3), 0u);
    }
    // Bytes that are not UTF-8 are stepped over, never split or fatal.
    std::string bad = "a\xFF\x80\x80z";
    // The three invalid bytes count as one step, from 1 to 4 and back, and they end the word
    // before them.
    EXPECT_EQ(next_grapheme_boundary(bad, 1), 4u);
    EXPECT_EQ(previous_grapheme_boundary(bad, 4), 1u);
    EXPECT_EQ(next_word_end(bad, 0), 1u);
}

struct MotionCase {
    char const* text;
    std::size_t from;
    std::size_t next_end, previous_start;
};

// The motion right passes blanks and then one run of a single kind: in "x  (y)" from 1 it crosses
// two spaces and "(" to reach 4. A line feed ahead stops it, as at 3 in "a  \nb", but starting
// right at one it steps over, 1 to 2 in "a\nb".
TEST(TextBuffer, WordMotionStopsAtRunsAndLineFeeds) {
    // From a line's start the motion left stops at the line feed before it.
    std::vector<MotionCase> cases = {
        {"foo bar", 0, 3, 0}, {"foo bar", 3, 7, 0},        {"foo bar", 7, 7, 4},        {"a\nb", 1, 2, 0},
        {"a  \nb", 1, 3, 0},  {"a\nb", 2, 3, 1},           {"foo.bar", 3, 4, 0},        {"foo..", 5, 5, 3},
        {"x  (y)", 1, 4, 0},  {"snake_case9 x", 0, 11, 0}, {"caf\xC3\xA9 ok", 0, 5, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.from));
        EXPECT_EQ(next_word_end(c.text, c.from), c.next_end);
        EXPECT_EQ(previous_word_start(c.text, c.from), c.previous_start);
    }
    // A word ending in a combining mark ends after the mark.
    std::string accented = "cafe\xCC\x81!";
    EXPECT_EQ(next_word_end(accented, 0), 6u);
}

TEST(TextBuffer, WordRangesLinesAndIndentation) {
    using R = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ(word_range_at("foo_bar(x)", 2), (R{0, 7}));
    // Offset 7 is both the word's end and the start of "("; the run that begins there wins. At the
    // end of the text, where nothing begins, the word before is taken.
    EXPECT_EQ(word_range_at("foo_bar(x)", 7), (R{7, 8}));
    EXPECT_EQ(word_range_at("ab cd\nef", 5), (R{3, 5}));  // on the line feed: the word before
    EXPECT_EQ(word_range_at("ab\n\ncd", 3), (R{3, 3}));   // an empty line
    EXPECT_EQ(word_range_at("a \t b", 2), (R{1, 4}));
    EXPECT_EQ(word_range_at("ab", 2), (R{0, 2}));

    // An end lying exactly on a line start doesn't pull that line in: 0..2 stays at the first
    // line, while 0..3 reaches to 4.
    EXPECT_EQ(line_range_for("a\nb\nc", 0, 2), (R{0, 2}));
    EXPECT_EQ(line_range_for("a\nb\nc", 0, 3), (R{0, 4}));
    EXPECT_EQ(line_range_for("a\nb\nc", 3, 3), (R{2, 4}));
    EXPECT_EQ(line_range_for("a\nb\nc", 4, 5), (R{4, 5}));
    // Offset 6 is the start of "d", which is left out for the same reason. A bare caret still
    // yields its own line, even an empty last one.
    EXPECT_EQ(selected_line_starts("a\nb\nc\nd", 1, 6), (std::vector<std::size_t>{0, 2, 4}));
    EXPECT_EQ(selected_line_starts("a\nb\n", 4, 4), (std::vector<std::size_t>{4}));

    // The pair is the line's start and the indentation's length, not its end: the line starts at 2
    // and has 3 spaces.
    EXPECT_EQ(line_indentation("x\n   \ny", 3), (R{2, 3}));  // only spaces: all of it
    EXPECT_EQ(line_indentation("\tb", 2), (R{0, 1}));
    EXPECT_EQ(line_indentation("b  ", 1), (R{0, 0}));
    auto lines = nonblank_selected_lines("  a\n\n \t\n\tb", {0, 4, 5, 8});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].indent, 2u);
    EXPECT_EQ(lines[0].content, "a");
    EXPECT_EQ(lines[1].start, 8u);
    EXPECT_EQ(lines[1].content, "b");
}

TEST(TextBuffer, Utf16OffsetsCountSurrogatePairs) {
    std::string t =
        "a\xF0\x9F\x98\x80"
        "b\xC3\xA9";  // a, 😀 (4 bytes, 2 units), b, é
    struct Case {
        std::size_t byte, units;
    };
    // Byte 3 is inside the emoji and falls back to its start, giving 1 unit; byte 5, just after
    // it, gives 1 + 2 = 3.
    for (auto [byte, units] : std::vector<Case>{{0, 0}, {1, 1}, {3, 1}, {5, 3}, {6, 4}, {8, 5}, {99, 5}})
        EXPECT_EQ(offset_to_utf16(t, byte), units) << byte;
    using R = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ(utf16_range_to_offsets(t, 1, 3), (R{1, 5}));
    EXPECT_EQ(utf16_range_to_offsets(t, 2, 2), (R{5, 5}));  // between the halves: after the character
    EXPECT_EQ(utf16_range_to_offsets(t, 4, 40), (R{6, 8}));
}

// An empty selection at one offset, for use as the state before or after an edit.
SelectionState caret(std::size_t at) { return {std::nullopt, at, at, false}; }

TEST(TextBuffer, EditsWithinAnIntervalFormOneUndoStep) {
    std::string text;
    EditHistory h;
    // Appends and records in one go. The insertion point is read before the text grows, since it
    // is both the edit's offset and the caret to return to on undo.
    auto type = [&](std::string_view s, Clock at) {
        std::size_t p = text.size();
        text += s;
        h.record(p, "", std::string(s), caret(p), caret(text.size()), at);
    };
    type("a", 0ms);
    type("b", 100ms);
    type("c", 200ms);
    type("d", 600ms);
    // "b" and "c" follow within 100 ms and join "a"; "d" comes 400 ms after "c" and opens a second
    // group.
    ASSERT_EQ(h.undo_stack().size(), 2u);
    auto sel = h.undo(text);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(sel, caret(3));
    sel = h.undo(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(sel, caret(0));
    // With no group left, undo returns an empty result and the text stays as it is.
    EXPECT_FALSE(h.undo(text));
    EXPECT_EQ(h.redo(text), caret(3));
    EXPECT_EQ(text, "abc");
    // An edit after an undo empties the redo stack; redone groups stay closed.
    type("x", 650ms);
    // The undone "d" was still waiting there; after a new edit it no longer fits the text and must
    // go.
    EXPECT_TRUE(h.redo_stack().empty());
    EXPECT_EQ(h.undo_stack().size(), 2u);
    // A time before the group's counts as no time at all.
    type("y", 10ms);
    EXPECT_EQ(h.undo_stack().size(), 2u);
}

TEST(TextBuffer, CompositionJoinsWhateverTheTimeAndUndoReplaysThroughTheSplice) {
    std::string text = "hello";
    EditHistory h;
    // Set before the first record, so that the second one joins it although five seconds lie
    // between them.
    h.composing = true;
    h.record(5, "", "k", caret(5), caret(6), 0ms);
    text += "k";
    h.record(5, "k", "ka", caret(6), caret(7), 5s);
    replace_range(text, 5, 6, "ka");
    EXPECT_EQ(h.undo_stack().size(), 1u);
    std::vector<std::string> spliced;
    // Stands in for the default replacement: it logs each range and still has to perform the edit,
    // or the next step would hit the wrong text.
    auto splice = [&](std::string& t, std::size_t a, std::size_t b, std::string_view with) {
        spliced.push_back(std::to_string(a) + ".." + std::to_string(b) + "=" + std::string(with));
        replace_range(t, a, b, with);
    };
    EXPECT_EQ(h.undo(text, splice), caret(5));
    EXPECT_EQ(text, "hello");
    // Edits of a group are undone last to first: "ka" at 5..7 turns back into "k", then "k" at
    // 5..6 is removed. The reverse order would use ranges that don't match the text.
    EXPECT_EQ(spliced, (std::vector<std::string>{"5..7=k", "5..6="}));
    // Undo also ends the composition, so later edits don't join a group that was taken back.
    EXPECT_FALSE(h.composing);
}

}  // namespace
}  // namespace input
