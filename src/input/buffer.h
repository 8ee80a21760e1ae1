// What every text field and code editor shares below the UI: one UTF-8 text
// addressed by byte offsets, the boundaries that caret motion and selection
// use (grapheme clusters, words, lines, indentation), UTF-16 offsets for the
// platform's input methods, the one range replacement, and the grouped edit
// history behind undo and redo. Plain functions; `TextInput` calls them.
//
// Every function first normalises an offset it is given: clamped to the text
// length, then moved down to the start of the UTF-8 sequence that holds it.
// None fails on an offset past the end or inside a character.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace input {

using Clock = std::chrono::nanoseconds;

// Caret and selection: `start` <= `end`; when `reversed` the caret (the end
// that moves when the selection grows) is at `start`, else at `end`.
struct SelectionState {
    // Goal of vertical caret moves: pixels with a layout, else a char column.
    std::optional<float> preferred_x;
    std::size_t start = 0, end = 0;
    bool reversed = false;

    std::size_t head() const { return reversed ? start : end; }
    std::size_t anchor() const { return reversed ? end : start; }
    bool empty() const { return start == end; }
    friend bool operator==(SelectionState const&, SelectionState const&) = default;
};

enum class CharClass { Whitespace, Word, Other };

struct TextEdit {
    std::string removed;
    std::string inserted;
    std::size_t offset = 0;  // in the text as it was when the edit was applied
};

struct EditGroup {
    std::vector<TextEdit> edits;
    SelectionState before, after;
    Clock time{0};
    bool closed = false;
};

// Replaces [start, end) of `text` by `with`; the history calls it so that the
// owner can keep its own indexes of the text in step.
using Splice =
    std::function<void(std::string& text, std::size_t start, std::size_t end, std::string_view with)>;

// Keystrokes closer together than this join one undo step.
inline constexpr Clock kUndoGroupInterval = std::chrono::milliseconds(300);

class EditHistory {
public:
    void record(std::size_t offset, std::string removed, std::string inserted, SelectionState const& before,
                SelectionState const& after, Clock time);
    // Returns the selection to restore; none when there is nothing to undo.
    std::optional<SelectionState> undo(std::string& text, Splice const& splice = {});
    std::optional<SelectionState> redo(std::string& text, Splice const& splice = {});
    // Closes the newest group so that the next edit starts a new step.
    void close_group();
    void reset();

    std::vector<EditGroup> const& undo_stack() const { return undo_; }
    std::vector<EditGroup> const& redo_stack() const { return redo_; }
    bool composing = false;

private:
    std::vector<EditGroup> undo_, redo_;
};

// Offsets.
std::size_t normalize_offset(std::string_view text, std::size_t offset);
bool is_char_boundary(std::string_view text, std::size_t offset);
// The first char boundary after `offset` (the text length at the end).
std::size_t next_char_boundary(std::string_view text, std::size_t offset);
std::size_t previous_char_boundary(std::string_view text, std::size_t offset);
// The code point of the character at the char boundary `offset`; U+FFFD for
// bytes that are not valid UTF-8.
char32_t char_at(std::string_view text, std::size_t offset);
CharClass char_class(char32_t c);

// Extended grapheme clusters (Unicode Standard Annex #29, Indic conjuncts
// kept together).
std::size_t floor_grapheme_boundary(std::string_view text, std::size_t offset);
std::size_t ceil_grapheme_boundary(std::string_view text, std::size_t offset);
std::size_t next_grapheme_boundary(std::string_view text, std::size_t offset);
std::size_t previous_grapheme_boundary(std::string_view text, std::size_t offset);

// Word motion: from inside a word to its end; from white space over it and the
// run after; never over a line feed unless it is the first character.
std::size_t next_word_end(std::string_view text, std::size_t offset);
std::size_t previous_word_start(std::string_view text, std::size_t offset);
// The run of one character class around `offset` (double-click selection).
std::pair<std::size_t, std::size_t> word_range_at(std::string_view text, std::size_t offset);

// From the start of the first line to the end of the last one, its line feed
// included; a selection ending at column 0 does not take in that line.
std::pair<std::size_t, std::size_t> line_range_for(std::string_view text, std::size_t start, std::size_t end);
std::vector<std::size_t> selected_line_starts(std::string_view text, std::size_t start, std::size_t end);
// The start of the offset's line and the byte length of its leading spaces and tabs.
std::pair<std::size_t, std::size_t> line_indentation(std::string_view text, std::size_t offset);

struct NonblankLine {
    std::size_t start = 0;
    std::size_t indent = 0;
    std::string_view content;  // after the indentation, up to the line feed
};
std::vector<NonblankLine> nonblank_selected_lines(std::string_view text,
                                                  std::vector<std::size_t> const& starts);
// Characters (Unicode scalar values) from the start of the offset's line.
std::size_t char_column(std::string_view text, std::size_t offset);
// The start of the line that holds `offset` and the position of its line feed
// (or the text length).
std::size_t line_start_at(std::string_view text, std::size_t offset);
std::size_t line_end_at(std::string_view text, std::size_t offset);

// UTF-16 code units, as the platform's text services count.
std::size_t offset_to_utf16(std::string_view text, std::size_t offset);
// The UTF-16 code units of a piece of text (one per character below U+10000,
// two above), counted over the bytes without decoding.
std::size_t utf16_units(std::string_view piece);
// The UTF-16 length of the character that starts at `offset`.
std::size_t utf16_length_at(std::string_view text, std::size_t offset);
// A UTF-16 offset between the halves of a surrogate pair maps to the end of
// that character; one past the end to the text length.
std::pair<std::size_t, std::size_t> utf16_range_to_offsets(std::string_view text, std::size_t start16,
                                                           std::size_t end16);

// Removes [start, end) (normalised; an end before the start means both at the
// start) and inserts `with` there; returns what was removed.
std::string replace_range(std::string& text, std::size_t start, std::size_t end, std::string_view with);

}  // namespace input
