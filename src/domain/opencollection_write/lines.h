// Line-level views of document text for the collection file writer: splitting
// into lines (CR LF read as LF), finding a top-level key's block, and laying
// block sequences out the way an existing file does.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace domain::opencollection_write {

using Lines = std::vector<std::string>;

// Split at LF; a CR before the LF is dropped and a final LF gives no empty
// last line.
Lines split_lines(std::string_view text);

// Lines joined by LF, ending with one LF.
std::string join_lines(Lines const& lines);

// `text`, written with LF, given the line ends of the file it replaces: CR LF
// when every line of `old_text` ends so, and no line feed after the last line
// when `old_text` has none there. A file with mixed ends keeps LF.
std::string with_line_ends_of(std::string_view old_text, std::string text);

// Removes "---" document start lines at the top.
void drop_document_starts(Lines& lines);

std::size_t leading_spaces(std::string_view line);
std::string_view trim_end(std::string_view line);
bool is_blank_line(std::string_view line);
// "- " after the indentation, or a lone "-".
bool is_item_line(std::string_view line);

// Lines [begin, end) of a key's block.
struct LineRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(LineRange const&) const = default;
};

// The block of a top-level key: from its unindented "key:" line to before the
// next unindented line that is neither blank nor a comment, without the blank
// lines at its end. Comments and indented lines in between belong to it.
std::optional<LineRange> find_top_level_block(Lines const& lines, std::string_view key);

// Whether the file writes a sequence's items deeper than its key.
bool indents_sequences(Lines const& lines);

// The emitter puts a block sequence at its key's column; this moves every
// such sequence two spaces in, nested ones included.
Lines indent_sequences(Lines const& lines);

}  // namespace domain::opencollection_write
