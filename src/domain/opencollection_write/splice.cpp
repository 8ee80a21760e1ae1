#include "domain/opencollection_write/splice.h"

#include <algorithm>
#include <vector>

#include "domain/opencollection_write/document.h"
#include "domain/opencollection_write/lines.h"
#include "platform/yaml/events.h"
#include "platform/yaml/parse.h"

namespace domain::opencollection_write {

namespace {

using platform::yaml::Event;
using platform::yaml::EventKind;
using platform::yaml::ScalarStyle;

struct Edit {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;
};

struct Entry {
    std::size_t key = 0;  // event index of the key
    std::size_t value = 0;
};

bool is_space(char c) { return c == ' '; }

class Splicer {
public:
    Splicer(std::string const& text, platform::yaml::Stream stream)
        : text_(text), stream_(std::move(stream)), indent_items_(indents_sequences(split_lines(text))) {}

    bool run(yaml::Mapping const& document) {
        auto const& evs = stream_.events;
        if (evs.empty() || evs[0].kind != EventKind::MappingStart || evs[0].flow) return false;
        return patch_mapping(0, document, true);
    }

    std::optional<std::string> result() {
        // An insertion goes before a replacement that starts where it does.
        std::ranges::stable_sort(edits_, [](Edit const& a, Edit const& b) {
            return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
        });
        std::string out;
        std::size_t at = 0;
        for (auto const& e : edits_) {
            if (e.begin < at) return std::nullopt;  // overlapping edits
            out.append(text_, at, e.begin - at);
            out += e.text;
            at = e.end;
        }
        out.append(text_, at);
        return out;
    }

private:
    std::string const& text_;
    platform::yaml::Stream stream_;
    bool indent_items_;
    std::vector<Edit> edits_;

    Event const& ev(std::size_t i) const { return stream_.events[i]; }

    std::size_t node_end(std::size_t i) const {
        platform::yaml::Cursor c(stream_);
        return c.node_end(i);
    }

    std::optional<yaml::Value> value_at(std::size_t i) const {
        platform::yaml::Cursor c(stream_);
        c.pos = i;
        auto v = platform::yaml::parse_node(c);
        if (!v) return std::nullopt;
        return std::move(*v);
    }

    std::size_t line_start(std::size_t offset) const {
        auto nl = text_.rfind('\n', offset == 0 ? 0 : offset - 1);
        if (offset == 0) return 0;
        return nl == std::string::npos ? 0 : nl + 1;
    }

    // Just past the line feed of the line holding `offset`.
    std::size_t line_end(std::size_t offset) const {
        auto nl = text_.find('\n', offset);
        return nl == std::string::npos ? text_.size() : nl + 1;
    }

    std::size_t column(std::size_t offset) const { return offset - line_start(offset); }

    bool only_spaces_before(std::size_t offset) const {
        auto start = line_start(offset);
        return std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(start),
                           text_.begin() + static_cast<std::ptrdiff_t>(offset), is_space);
    }

    // Just past the last character the node's own text takes. Block
    // collections end where the next token starts, so their ends do not count.
    std::size_t text_end(std::size_t i) const {
        std::size_t end = ev(i).end_index;
        for (auto k = i; k < node_end(i); ++k) {
            auto const& e = ev(k);
            bool const block_end =
                (e.kind == EventKind::MappingEnd || e.kind == EventKind::SequenceEnd) && !flow_at_close(k);
            if (!block_end) end = std::max(end, e.end_index);
        }
        return end;
    }

    // Whether the collection that this end event closes is a flow one.
    bool flow_at_close(std::size_t close) const {
        std::size_t depth = 0;
        for (auto k = close; k-- > 0;) {
            auto const kind = ev(k).kind;
            if (kind == EventKind::MappingEnd || kind == EventKind::SequenceEnd) ++depth;
            if (kind == EventKind::MappingStart || kind == EventKind::SequenceStart) {
                if (depth == 0) return ev(k).flow;
                --depth;
            }
        }
        return false;
    }

    // The lines from the one holding `begin` through the one holding the
    // node's last character.
    std::size_t lines_end(std::size_t node) const {
        auto end = text_end(node);
        return line_end(end == 0 ? 0 : end - 1);
    }

    std::vector<Entry> entries(std::size_t map) const {
        std::vector<Entry> out;
        auto k = map + 1;
        while (k < stream_.events.size() && ev(k).kind != EventKind::MappingEnd) {
            Entry e{k, node_end(k)};
            out.push_back(e);
            k = node_end(e.value);
        }
        return out;
    }

    std::vector<std::size_t> items(std::size_t seq) const {
        std::vector<std::size_t> out;
        auto k = seq + 1;
        while (k < stream_.events.size() && ev(k).kind != EventKind::SequenceEnd) {
            out.push_back(k);
            k = node_end(k);
        }
        return out;
    }

    Lines rendered(yaml::Value const& one, std::size_t indent) const {
        auto text = emit(one);
        if (!text) return {};
        auto lines = split_lines(trim_end(*text));
        drop_document_starts(lines);
        if (indent_items_) lines = indent_sequences(lines);
        std::string const pad(indent, ' ');
        for (auto& line : lines) line.insert(0, pad);
        return lines;
    }

    static std::string joined(Lines const& lines) {
        std::string out;
        for (auto const& l : lines) {
            out += l;
            out += '\n';
        }
        return out;
    }

    Lines entry_lines(std::string_view key, yaml::Value const& value, std::size_t indent) const {
        yaml::Mapping one;
        one.set(yaml::Value(key), value);
        return rendered(yaml::Value(std::move(one)), indent);
    }

    Lines item_lines(yaml::Value const& value, std::size_t indent) const {
        yaml::Sequence one;
        one.push_back(value);
        return rendered(yaml::Value(std::move(one)), indent);
    }

    // The flow text of a one-line scalar as the emitter writes it.
    std::optional<std::string> emitted_scalar(yaml::Value const& value) const {
        yaml::Mapping one;
        one.set(yaml::Value("k"), value);
        auto text = emit(yaml::Value(std::move(one)));
        if (!text) return std::nullopt;
        auto lines = split_lines(trim_end(*text));
        drop_document_starts(lines);
        if (lines.size() != 1 || !lines[0].starts_with("k: ")) return std::nullopt;
        return lines[0].substr(3);
    }

    bool quotes_forced(std::string const& text) const {
        auto emitted = emitted_scalar(yaml::Value(text));
        return emitted && *emitted != text;
    }

    static bool printable(std::string_view s) {
        for (unsigned char c : s)
            if (c < 0x20 || c == 0x7F) return false;
        return true;
    }

    // The new scalar in the old one's style where that style can hold it.
    std::optional<std::string> scalar_text(Event const& old, yaml::Value const& now) const {
        // An empty plain value has no text of its own to replace.
        if (old.style == ScalarStyle::Plain && old.mark.index == old.end_index) return std::nullopt;
        if (!now.is_string()) {
            if (now.is_mapping() || now.is_sequence() || now.is_tagged()) return std::nullopt;
            return emitted_scalar(now);
        }
        auto const& s = now.as_string();
        bool const block = old.style == ScalarStyle::Literal || old.style == ScalarStyle::Folded;
        if (block || s.find('\n') != std::string::npos) return block ? literal_block(old, s) : std::nullopt;
        auto emitted = emitted_scalar(now);
        if (!emitted) return std::nullopt;
        bool const needs_quotes = *emitted != s;
        // Quotes the old text could not do without (an empty text, one that
        // reads as a number) were no choice of the writer's: a text that needs
        // none goes without.
        if (!needs_quotes && old.style != ScalarStyle::Plain && quotes_forced(old.value)) return emitted;
        switch (old.style) {
            case ScalarStyle::SingleQuoted: {
                if (!printable(s)) return emitted;
                std::string out = "'";
                for (char c : s) {
                    if (c == '\'') out += '\'';
                    out += c;
                }
                return out + "'";
            }
            case ScalarStyle::DoubleQuoted: {
                if (!printable(s)) return emitted;
                std::string out = "\"";
                for (char c : s) {
                    if (c == '"' || c == '\\') out += '\\';
                    out += c;
                }
                return out + "\"";
            }
            default: return needs_quotes ? emitted : std::optional<std::string>(s);
        }
    }

    // A literal block at the old block's indentation, replacing the old one
    // from its indicator through its last line break.
    std::optional<std::string> literal_block(Event const& old, std::string const& s) const {
        if (s.empty() || s.front() == ' ' || s.front() == '\n' || !printable_lines(s)) return std::nullopt;
        auto const body_start = line_end(old.mark.index);
        std::size_t indent = 0;
        for (auto at = body_start; at < old.end_index && at < text_.size(); at = line_end(at)) {
            auto line = line_at(at);
            if (!is_blank_line(line)) {
                indent = leading_spaces(line);
                break;
            }
        }
        if (indent == 0) return std::nullopt;
        // The old block must end at a line's end for the new one to take its place.
        if (old.end_index == 0 || text_[old.end_index - 1] != '\n') return std::nullopt;
        std::size_t trailing = 0;
        while (trailing < s.size() && s[s.size() - 1 - trailing] == '\n') ++trailing;
        std::string out = trailing == 0 ? "|-" : trailing == 1 ? "|" : "|+";
        out += '\n';
        std::string_view body(s.data(), s.size() - trailing);
        std::string const pad(indent, ' ');
        while (true) {
            auto nl = body.find('\n');
            auto line = body.substr(0, nl);
            if (!line.empty()) out += pad;
            out += line;
            out += '\n';
            if (nl == std::string_view::npos) break;
            body.remove_prefix(nl + 1);
        }
        for (std::size_t i = 1; i < trailing; ++i) out += '\n';
        // A block kept with "|+" gives up the blank lines after it to the text.
        if (trailing > 1) return std::nullopt;
        return out;
    }

    static bool printable_lines(std::string_view s) {
        for (unsigned char c : s)
            if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) return false;
        return true;
    }

    // The node's value differs from `now`. One that other places repeat by
    // its anchor, or that is typed by hand, is not changed where it stands;
    // anchors and aliases among what it holds that stay as they are keep
    // their text, and an alias that now stands for another value is
    // written as that value.
    bool patch_value(std::size_t node, yaml::Value const& now) {
        auto const& e = ev(node);
        if (e.anchor || e.tag) return false;
        switch (e.kind) {
            case EventKind::Alias: {
                if (now.is_mapping() || now.is_sequence() || now.is_tagged()) return false;
                auto text = emitted_scalar(now);
                if (!text) return false;
                edits_.push_back({e.mark.index, e.end_index, std::move(*text)});
                return true;
            }
            case EventKind::Scalar: {
                auto text = scalar_text(e, now);
                if (!text) return false;
                edits_.push_back({e.mark.index, e.end_index, std::move(*text)});
                return true;
            }
            case EventKind::MappingStart:
                if (e.flow) return now.is_mapping() && patch_flow_mapping(node, now.as_mapping());
                return now.is_mapping() && patch_mapping(node, now.as_mapping(), false);
            case EventKind::SequenceStart:
                if (e.flow) return now.is_sequence() && patch_flow_sequence(node, now.as_sequence());
                return now.is_sequence() && patch_sequence(node, now.as_sequence());
            default: return false;
        }
    }

    // A flow collection keeps its one line while only its values change:
    // each changed value is rewritten where it stands. A plain text that
    // would end the flow early is not; the whole value is written afresh.
    bool patch_flow_mapping(std::size_t map, yaml::Mapping const& now) {
        auto const list = entries(map);
        if (list.size() != now.size()) return false;
        auto const before = edits_.size();
        for (auto const& entry : list) {
            auto const& key = ev(entry.key);
            auto const* want = key.kind == EventKind::Scalar ? now.find(key.value) : nullptr;
            if (!want || !patch_flow_value(entry.value, *want)) {
                edits_.resize(before);
                return false;
            }
        }
        return true;
    }

    bool patch_flow_sequence(std::size_t seq, yaml::Sequence const& now) {
        auto const list = items(seq);
        if (list.size() != now.size()) return false;
        auto const before = edits_.size();
        for (std::size_t k = 0; k < list.size(); ++k)
            if (!patch_flow_value(list[k], now[k])) {
                edits_.resize(before);
                return false;
            }
        return true;
    }

    bool patch_flow_value(std::size_t node, yaml::Value const& now) {
        auto old = value_at(node);
        if (!old) return false;
        if (same_value(*old, now)) return true;
        auto const before = edits_.size();
        if (!patch_value(node, now)) return false;
        auto const& e = ev(node);
        bool const plain = e.kind == EventKind::Scalar && edits_.size() == before + 1 &&
                           !edits_.back().text.starts_with('\'') && !edits_.back().text.starts_with('"');
        if (plain && edits_.back().text.find_first_of(",[]{}") != std::string::npos) {
            edits_.resize(before);
            return false;
        }
        return true;
    }

    bool patch_mapping(std::size_t map, yaml::Mapping const& now, bool top) {
        auto const list = entries(map);
        if (list.empty()) return false;
        std::vector<std::string> keys;
        for (auto const& entry : list) {
            if (ev(entry.key).kind != EventKind::Scalar || ev(entry.key).tag || ev(entry.key).anchor)
                return false;
            keys.push_back(ev(entry.key).value);
        }
        auto const indent = column(ev(list.front().key).mark.index);
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto const& entry = list[i];
            auto const* want = now.find(keys[i]);
            bool const mid_line = !only_spaces_before(ev(entry.key).mark.index);
            auto const begin = mid_line ? ev(entry.key).mark.index : line_start(ev(entry.key).mark.index);
            auto const end = lines_end(entry.value);
            if (!want) {
                // The first key of a row shares its line with the row's dash.
                if (mid_line) return false;
                auto from = begin;
                // A top-level key goes with the blank lines above it.
                while (top && from > 0 && ends_blank(from)) from = line_start(from - 1);
                // The last one takes the blank lines after it too.
                auto to = end;
                if (top && std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(end), text_.end(),
                                       [](char c) { return c == ' ' || c == '\n' || c == '\t'; }))
                    to = text_.size();
                edits_.push_back({from, to, ""});
                continue;
            }
            auto old = value_at(entry.value);
            if (!old) return false;
            if (same_value(*old, *want)) continue;
            if (patch_value(entry.value, *want)) continue;
            auto lines = entry_lines(keys[i], *want, indent);
            if (lines.empty()) return false;
            if (mid_line) lines.front().erase(0, indent);
            edits_.push_back({begin, end, joined(lines)});
        }
        // Keys the old text lacks go after its last entry, in the document's order.
        auto const after = lines_end(list.back().value);
        std::string added;
        for (auto const& entry : now.entries()) {
            if (!entry.key.is_string()) return false;
            if (std::ranges::find(keys, entry.key.as_string()) != keys.end()) continue;
            auto lines = entry_lines(entry.key.as_string(), entry.value, indent);
            if (lines.empty()) return false;
            if (top && !ends_blank(after) && added.empty()) added += '\n';
            added += joined(lines);
        }
        if (!added.empty()) edits_.push_back({after, after, std::move(added)});
        return true;
    }

    // The line from `at` to its line feed, without it.
    std::string_view line_at(std::size_t at) const {
        auto end = line_end(at);
        std::string_view line(text_.data() + at, end - at);
        if (line.ends_with('\n')) line.remove_suffix(1);
        return line;
    }

    // Whether the line that ends just before `offset` is blank.
    bool ends_blank(std::size_t offset) const {
        if (offset == 0) return true;
        return is_blank_line(line_at(line_start(offset - 1)));
    }

    // Where a row's line starts, with the column of its dash; none when the
    // row does not begin its line with one dash.
    struct ItemPlace {
        std::size_t line = 0;
        std::size_t dash = 0;
    };
    std::optional<ItemPlace> item_place(std::size_t item) const {
        auto const at = ev(item).mark.index;
        auto const start = line_start(at);
        std::string_view before(text_.data() + start, at - start);
        auto const dash = leading_spaces(before);
        auto rest = before.substr(dash);
        if (!rest.starts_with("-")) return std::nullopt;
        rest.remove_prefix(1);
        if (rest.empty() || !std::all_of(rest.begin(), rest.end(), is_space)) return std::nullopt;
        return ItemPlace{start, dash};
    }

    bool patch_sequence(std::size_t seq, yaml::Sequence const& now) {
        auto const old_items = items(seq);
        if (old_items.empty()) return false;
        std::vector<yaml::Value> old_values;
        std::vector<ItemPlace> places;
        for (auto item : old_items) {
            auto v = value_at(item);
            auto place = item_place(item);
            if (!v || !place) return false;
            old_values.push_back(std::move(*v));
            places.push_back(*place);
        }
        auto const dash = places.front().dash;
        // Rows both keep, in order; the rest pair up by position between them.
        auto const n = old_values.size(), m = now.size();
        std::vector<std::vector<std::size_t>> kept(n + 1, std::vector<std::size_t>(m + 1, 0));
        for (auto i = n; i-- > 0;)
            for (auto j = m; j-- > 0;)
                kept[i][j] = same_value(old_values[i], now[j]) ? kept[i + 1][j + 1] + 1
                                                               : std::max(kept[i + 1][j], kept[i][j + 1]);
        std::size_t i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && same_value(old_values[i], now[j]) && kept[i][j] == kept[i + 1][j + 1] + 1) {
                ++i;
                ++j;
                continue;
            }
            // A gap: old rows [i, i2) against new rows [j, j2).
            auto i2 = i, j2 = j;
            while (i2 < n || j2 < m) {
                if (i2 < n && j2 < m && same_value(old_values[i2], now[j2]) &&
                    kept[i2][j2] == kept[i2 + 1][j2 + 1] + 1)
                    break;
                if (j2 < m && (i2 == n || kept[i2][j2 + 1] >= kept[i2 + 1][j2]))
                    ++j2;
                else
                    ++i2;
            }
            auto const pairs = std::min(i2 - i, j2 - j);
            for (std::size_t k = 0; k < pairs; ++k) {
                auto const item = old_items[i + k];
                if (patch_value(item, now[j + k])) continue;
                auto lines = item_lines(now[j + k], dash);
                if (lines.empty()) return false;
                edits_.push_back({places[i + k].line, lines_end(item), joined(lines)});
            }
            for (auto k = i + pairs; k < i2; ++k)
                edits_.push_back({places[k].line, lines_end(old_items[k]), ""});
            if (j + pairs < j2) {
                std::string added;
                for (auto k = j + pairs; k < j2; ++k) {
                    auto lines = item_lines(now[k], dash);
                    if (lines.empty()) return false;
                    added += joined(lines);
                }
                // After the last old row before the new ones, else before the first row.
                std::size_t const at = i2 > 0 ? lines_end(old_items[i2 - 1]) : places.front().line;
                edits_.push_back({at, at, std::move(added)});
            }
            i = i2;
            j = j2;
        }
        return true;
    }
};

std::string normalised(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

}  // namespace

std::optional<std::string> splice_document(std::string_view old_text, yaml::Mapping const& document) {
    auto const text = normalised(old_text);
    auto stream = platform::yaml::load(text);
    if (!stream || stream->empty || stream->has_second_document) return std::nullopt;
    Splicer splicer(text, std::move(*stream));
    if (!splicer.run(document)) return std::nullopt;
    auto out = splicer.result();
    if (!out) return std::nullopt;
    auto reread = platform::yaml::parse(*out);
    if (!reread || !reread->is_mapping() || !same_value(*reread, yaml::Value(document))) return std::nullopt;
    return out;
}

}  // namespace domain::opencollection_write
