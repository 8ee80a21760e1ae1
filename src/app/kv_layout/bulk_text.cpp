/*
 * Turns key-value rows into editable text and merges the edited text back. `apply_bulk_text`
 * renders the previous rows with the same `kv_row_to_bulk_line` that produced the text, so a
 * change to the line format stays matched on both sides. Lines that match no unused row are parsed
 * anew.
 */
#include "app/kv_layout/bulk_text.h"

#include <unordered_map>

#include "domain/collection/names.h"
#include "platform/text/white_space.h"

namespace app::kv_layout {

std::string kv_row_to_bulk_line(KeyValue const& row) {
    std::string line;
    // The 8 covers the marks: "//" and ": " take 2 each, " // " takes 4.
    line.reserve(row.key.size() + row.value.size() + row.description.size() + 8);
    if (!row.enabled) line += "//";
    line += row.key;
    line += ": ";
    line += row.value;
    auto note = platform::text::trim(row.description);
    if (!note.empty()) {
        line += " // ";
        line += note;
    }
    return line;
}

std::string kv_rows_to_bulk_text(std::vector<KeyValue> const& rows) {
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) text += '\n';
        text += kv_row_to_bulk_line(rows[i]);
    }
    return text;
}

std::vector<KeyValue> apply_bulk_text(std::vector<KeyValue> const& previous, std::string_view text) {
    std::vector<std::string> lines;
    lines.reserve(previous.size());
    for (auto const& row : previous) lines.push_back(kv_row_to_bulk_line(row));
    // Line text to the rows that give it, in order; `next` walks each list.
    struct Pending {
        std::vector<std::size_t> rows;
        std::size_t next = 0;
    };
    // The keys are views into `lines`, which must stay alive and unchanged while the map is used.
    std::unordered_map<std::string_view, Pending> by_line;
    by_line.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) by_line[lines[i]].rows.push_back(i);

    std::vector<KeyValue> out;
    // The last line has no line feed: `end` becomes the text's size and `start` one more, which
    // ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        auto end = std::min(text.find('\n', start), text.size());
        auto line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (platform::text::is_blank(line)) continue;
        // Equal rows are handed out one by one: with two such rows, a third equal line is parsed
        // as new.
        if (auto it = by_line.find(line); it != by_line.end() && it->second.next < it->second.rows.size()) {
            out.push_back(previous[it->second.rows[it->second.next++]]);
            continue;
        }
        auto parsed = domain::collection::parse_key_value_lines(line);
        if (!parsed.empty()) out.push_back(std::move(parsed.front()));
    }
    return out;
}

}  // namespace app::kv_layout
