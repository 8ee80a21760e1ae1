/*
 * Handles YAML text as a list of lines, so that blocks can be found and laid out without parsing.
 * Splitting takes off the line ends and joining puts back plain line feeds, so the old file's CRLF
 * style and missing final line feed have to be restored afterwards, on the joined text. The block
 * search and the sequence indenting go by leading spaces and by how a line starts or ends.
 */
#include "domain/opencollection_write/lines.h"

namespace domain::opencollection_write {

namespace {

bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_start(std::string_view line) {
    while (!line.empty() && is_space_or_tab(line.front())) line.remove_prefix(1);
    return line;
}

// Not indented, not blank, not a comment: where a top-level block starts.
// Sequence items count as indented: a top-level key's block sequence sits at
// its key's column, and its items still belong to the key.
bool is_top_level_line(std::string_view line) {
    if (line.empty() || is_space_or_tab(line.front())) return false;
    if (is_blank_line(line) || is_item_line(line)) return false;
    return !trim_start(line).starts_with('#');
}

}  // namespace

// A final line feed does not open another line: "a\n" gives one line and empty text gives none. A
// carriage return is taken off only in front of a line feed.
Lines split_lines(std::string_view text) {
    Lines out;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            break;
        }
        auto line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.emplace_back(line);
        start = end + 1;
    }
    return out;
}

std::string join_lines(Lines const& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    // No lines at all still give a single line feed.
    if (!out.ends_with('\n')) out += '\n';
    return out;
}

std::string with_line_ends_of(std::string_view old_text, std::string text) {
    // Blank old text has no line-end style to follow.
    if (old_text.find_first_not_of(" \t\r\n") == std::string_view::npos) return text;
    if (!old_text.ends_with('\n') && text.ends_with('\n')) text.pop_back();
    std::size_t breaks = 0, crlf = 0;
    for (std::size_t i = 0; i < old_text.size(); ++i) {
        if (old_text[i] != '\n') continue;
        ++breaks;
        if (i > 0 && old_text[i - 1] == '\r') ++crlf;
    }
    // CRLF is used only when every break in the old text has it; two out of three leave the new
    // text with line feeds.
    if (breaks == 0 || crlf != breaks) return text;
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (auto c : text) {
        // Expects `text` to have bare line feeds, as a carriage return already there would be
        // doubled.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

void drop_document_starts(Lines& lines) {
    // Only the run of "---" lines at the top is counted; later ones stay.
    std::size_t n = 0;
    while (n < lines.size() && trim_end(lines[n]) == "---") ++n;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n));
}

std::size_t leading_spaces(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && line[n] == ' ') ++n;
    return n;
}

std::string_view trim_end(std::string_view line) {
    while (!line.empty() && (is_space_or_tab(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

bool is_blank_line(std::string_view line) { return trim_end(line).empty(); }

bool is_item_line(std::string_view line) {
    auto rest = std::string_view(line).substr(leading_spaces(line));
    // The dash needs a space after it or must stand alone, so "---" and "-5" are not items.
    return rest.starts_with("- ") || rest == "-";
}

std::optional<LineRange> find_top_level_block(Lines const& lines, std::string_view key) {
    std::optional<std::size_t> begin;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (!is_top_level_line(line)) continue;
        if (begin) {
            // Blank lines before the next block stay outside the range: "info:", "  name: a", "",
            // "http:" gives 0 to 2 for `info`, end excluded. Comment lines in between do belong to
            // it, as they start no block.
            std::size_t end = i;
            while (end > *begin + 1 && is_blank_line(lines[end - 1])) --end;
            return LineRange{*begin, end};
        }
        // The colon must follow at once, so `info` does not match "information:".
        if (line.starts_with(key) && line.substr(key.size()).starts_with(':')) begin = i;
    }
    if (!begin) return std::nullopt;
    std::size_t end = lines.size();
    while (end > *begin + 1 && is_blank_line(lines[end - 1])) --end;
    return LineRange{*begin, end};
}

bool indents_sequences(Lines const& lines) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        auto first = trim_end(lines[i]);
        if (first.empty() || !first.ends_with(':') || trim_start(first).starts_with('-')) continue;
        if (!is_item_line(lines[i + 1])) continue;
        // The first key with an item right below it decides for the whole file; with no such pair
        // the answer is false.
        return leading_spaces(lines[i]) < leading_spaces(lines[i + 1]);
    }
    return false;
}

Lines indent_sequences(Lines const& lines) {
    Lines out;
    out.reserve(lines.size());
    // Columns of the open keys whose items sit at the key's own column. Each one shifts the lines
    // under it by two spaces.
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        auto a = leading_spaces(line);
        bool item = is_item_line(line);
        while (!stack.empty() && (stack.back() > a || (stack.back() == a && !item))) stack.pop_back();
        // For "vars:", "- name: a", "  value: b", "x: 1" the key pushes column 0, the next two
        // lines move right by two, and "x: 1" pops it, being at column 0 and no item.
        out.push_back(std::string(2 * stack.size(), ' ') + std::string(line));
        auto text = trim_end(line);
        bool opens = text.ends_with(':') && !line.substr(a).starts_with('-');
        if (opens && i + 1 < lines.size() && leading_spaces(lines[i + 1]) == a && is_item_line(lines[i + 1]))
            stack.push_back(a);
    }
    return out;
}

}  // namespace domain::opencollection_write
