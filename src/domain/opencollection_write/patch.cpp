/*
 * Carries a changed document into the old text of its file while disturbing as little of that text
 * as it can. Control enters at merged_text, which takes the result of splice_document when there
 * is one, otherwise edits the marked blocks line by line, and falls back to serialising the whole
 * document when the edited lines do not read back as it. The marks say which keys to touch and the
 * document says what they now hold; a marked key missing from it is deleted. Editing and checking
 * work on LF text, so the old line ends are put back as the last step.
 */
#include "domain/opencollection_write/patch.h"

#include <algorithm>
#include <optional>

#include "domain/opencollection_write/lines.h"
#include "domain/opencollection_write/splice.h"
#include "platform/yaml/parse.h"

namespace domain::opencollection_write {

namespace {

// The key and its value as the lines of a one-entry document.
platform::Result<Lines> render_key(std::string_view key, yaml::Value const& value, bool indent,
                                   std::size_t spaces) {
    yaml::Mapping one;
    one.set(yaml::Value(key), value);
    auto text = TRY(emit(yaml::Value(std::move(one))));
    auto lines = split_lines(trim_end(text));
    drop_document_starts(lines);
    if (indent) lines = indent_sequences(lines);
    if (spaces > 0) {
        std::string pad(spaces, ' ');
        // The same shift on every line keeps the nesting inside the value: with `spaces` 2,
        // "headers:" over "- name: a" becomes "  headers:" over "  - name: a".
        for (auto& line : lines) line.insert(0, pad);
    }
    return lines;
}

// An empty range only inserts, and empty `rendered` only deletes: {4, 4} puts the new lines before
// index 4, while {5, 7} with nothing rendered removes indices 5 and 6.
void replace_range(Lines& lines, LineRange range, Lines rendered) {
    auto first = lines.begin() + static_cast<std::ptrdiff_t>(range.begin);
    lines.erase(first, lines.begin() + static_cast<std::ptrdiff_t>(range.end));
    // The position is computed again from the index because the erase invalidates `first`.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(range.begin),
                 std::make_move_iterator(rendered.begin()), std::make_move_iterator(rendered.end()));
}

bool is_comment(std::string_view line) {
    return std::string_view(line).substr(leading_spaces(line)).starts_with('#');
}

// The indentation of the `http` block's children, when the text has an
// `http:` line followed by indented content.
std::optional<std::size_t> http_child_indent(Lines const& lines) {
    auto block = find_top_level_block(lines, "http");
    // A value on the key's own line, as in "http: {method: GET}", has no child lines to edit, so
    // no indentation is given and the caller replaces the whole block.
    if (!block || trim_end(lines[block->begin]) != "http:") return std::nullopt;
    for (auto i = block->begin + 1; i < block->end; ++i) {
        if (is_blank_line(lines[i]) || is_comment(lines[i])) continue;
        auto n = leading_spaces(lines[i]);
        if (n == 0) return std::nullopt;
        return n;
    }
    return std::nullopt;
}

// Cuts at the first colon and then strips quotes, so both `"url": a:b` and `url: a:b` give url.
std::string child_name(std::string_view line) {
    auto text = line.substr(leading_spaces(line));
    auto name = text.substr(0, text.find(':'));
    auto quote = [](char c) { return c == '"' || c == '\''; };
    while (!name.empty() && quote(name.front())) name.remove_prefix(1);
    while (!name.empty() && quote(name.back())) name.remove_suffix(1);
    return std::string(name);
}

bool is_child_line(std::string_view line, std::size_t indent) {
    if (leading_spaces(line) != indent) return false;
    auto text = line.substr(indent);
    // A sequence may stand at its key's own column, so "- name: a" right under "headers:" belongs
    // to that child and must not end it.
    if (text.starts_with('#') || text.starts_with('-')) return false;
    return text.find(':') != std::string_view::npos;
}

std::optional<LineRange> find_http_child(Lines const& lines, LineRange http, std::size_t indent,
                                         std::string_view key) {
    for (auto i = http.begin + 1; i < http.end; ++i) {
        if (!is_child_line(lines[i], indent) || child_name(lines[i]) != key) continue;
        // The child runs to the next child line, less the blank lines at its end. With "headers:"
        // at 5, "- name: a" at 6, a blank line at 7 and "url:" at 8, `end` goes to 8 and back to
        // 7, giving {5, 7}.
        auto end = i + 1;
        while (end < http.end && !is_child_line(lines[end], indent)) ++end;
        while (end > i + 1 && is_blank_line(lines[end - 1])) --end;
        return LineRange{i, end};
    }
    return std::nullopt;
}

platform::Result<void> patch_http(Lines& lines, yaml::Mapping const& http, Marks const& http_marks,
                                  std::size_t indent, bool indent_items) {
    for (auto const& key : http_marks) {
        // Found again for each key: earlier edits move the lines.
        auto block = find_top_level_block(lines, "http");
        if (!block) break;
        auto child = find_http_child(lines, *block, indent, key);
        // A present value replaces its child or is added at the block's end, ahead of the blank
        // lines after it; a missing one deletes its child. A key in neither the mapping nor the
        // text needs no edit.
        if (auto const* value = http.find(key)) {
            auto rendered = TRY(render_key(key, *value, indent_items, indent));
            if (child)
                replace_range(lines, *child, std::move(rendered));
            else
                replace_range(lines, LineRange{block->end, block->end}, std::move(rendered));
        } else if (child) {
            replace_range(lines, *child, {});
        }
    }
    return {};
}

}  // namespace

// Equal as documents read: mapping keys in any order. Removing a key moves
// the document's last key into its place while the spliced text keeps the
// file's order, and that alone must not throw the splice away.
bool same_mapping(yaml::Mapping const& a, yaml::Mapping const& b) {
    // Once the sizes match, finding each key of `a` in `b` is enough: `b` has no room for a
    // further key.
    if (a.size() != b.size()) return false;
    for (auto const& entry : a.entries()) {
        auto const* other = b.find(entry.key);
        if (!other || !same_value(entry.value, *other)) return false;
    }
    return true;
}

// Recurses so that mappings nested in sequences or tagged values are also compared in any key
// order, while sequence items must match in order. Scalars and values of differing kinds go to
// plain equality.
bool same_value(yaml::Value const& a, yaml::Value const& b) {
    if (a.is_mapping() && b.is_mapping()) return same_mapping(a.as_mapping(), b.as_mapping());
    if (a.is_sequence() && b.is_sequence())
        return std::equal(a.as_sequence().begin(), a.as_sequence().end(), b.as_sequence().begin(),
                          b.as_sequence().end(), same_value);
    if (a.is_tagged() && b.is_tagged())
        return a.as_tagged().tag == b.as_tagged().tag &&
               same_value(*a.as_tagged().value, *b.as_tagged().value);
    return a == b;
}

platform::Result<std::string> patch_document_text(std::string_view old_text, yaml::Mapping const& document,
                                                  Marks const& marks, Marks const& http_marks) {
    auto lines = split_lines(old_text);
    // Taken from the old lines before any edit, so every block rendered below follows the file's
    // own layout.
    bool const indent_items = indents_sequences(lines);
    for (auto const& key : marks) {
        auto const* value = document.find(key);
        // Without marked children, a mapping value or a usable child indentation, `http` is
        // handled below like other keys and its whole block is replaced.
        if (key == "http" && !http_marks.empty() && value && value->is_mapping()) {
            if (auto indent = http_child_indent(lines)) {
                TRY(patch_http(lines, value->as_mapping(), http_marks, *indent, indent_items));
                continue;
            }
        }
        auto block = find_top_level_block(lines, key);
        if (value) {
            auto rendered = TRY(render_key(key, *value, indent_items, 0));
            if (block) {
                replace_range(lines, *block, std::move(rendered));
            } else {
                // An appended key is set off by one blank line, unless the text is empty or
                // already ends in one.
                if (!lines.empty() && !is_blank_line(lines.back())) lines.emplace_back();
                lines.insert(lines.end(), std::make_move_iterator(rendered.begin()),
                             std::make_move_iterator(rendered.end()));
            }
        } else if (block) {
            // The blank lines above a deleted block go with it, so the gaps on both sides do not
            // add up.
            auto begin = block->begin;
            while (begin > 0 && is_blank_line(lines[begin - 1])) --begin;
            replace_range(lines, LineRange{begin, block->end}, {});
        }
    }
    return join_lines(lines);
}

bool reads_as(std::string_view old_text, yaml::Mapping const& document) {
    // Old text that cannot be read counts as different, which sends merged_lf_text on to a full
    // serialisation.
    auto old = read_existing_yaml(old_text);
    return old && same_mapping(*old, document);
}

namespace {

// Whether every line of the text that ends does so with CR LF.
bool ends_lines_with_crlf(std::string_view text) {
    bool any = false;
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
        if (i == 0 || text[i - 1] != '\r') return false;
        any = true;
    }
    // Text without a line feed shows no line end style, so it does not count as CR LF.
    return any;
}

platform::Result<std::string> merged_lf_text(std::string_view old_text, yaml::Mapping const& document,
                                             Marks const& marks, Marks const& http_marks) {
    if (auto spliced = splice_document(old_text, document)) return std::move(*spliced);
    auto text = TRY(patch_document_text(old_text, document, marks, http_marks));
    if (reads_as(text, document)) return text;
    return serialise_document(document);
}

}  // namespace

std::string with_old_line_ends(std::string text, std::string_view old_text, yaml::Mapping const& document) {
    if (old_text.empty() || text.empty()) return text;
    // Done before the CR LF step: cutting only the LF afterwards would leave a lone CR at the end.
    if (old_text.back() != '\n' && text.back() == '\n') {
        auto cut = text.substr(0, text.size() - 1);
        // A block text at the end would lose its own last line break.
        if (reads_as(cut, document)) text = std::move(cut);
    }
    if (!ends_lines_with_crlf(old_text)) return text;
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

platform::Result<std::string> merged_text(std::string_view old_text, yaml::Mapping const& document,
                                          Marks const& marks, Marks const& http_marks) {
    auto text = TRY(merged_lf_text(old_text, document, marks, http_marks));
    return with_old_line_ends(std::move(text), old_text, document);
}

}  // namespace domain::opencollection_write
