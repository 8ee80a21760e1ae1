/*
 * Splits a `.bru` text into lines and those into blocks, each read as a list, as plain text or as
 * a dictionary. parse_blocks finds a head line and its closing line, then picks the reader for
 * what lies between. DictionaryReader goes line by line; its helpers report how many further lines
 * they used, so that the loop can skip them. Triple-quoted values and annotation arguments share
 * `collect`, which is told where the closing quotes are instead of searching for them. Nothing
 * here reports an error: a line that can't be understood is skipped, and a block without an end
 * runs to the end of the text.
 */
#include "domain/import/bru/blocks.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/text/white_space.h"

namespace domain::import::bru {

namespace {

using platform::text::is_blank;
using platform::text::trim;
using platform::text::trim_end;
using platform::text::trim_start;

constexpr std::string_view kTripleQuote = "'''";
// Being the largest size_t, it also serves as the starting value when the smallest indent is
// sought.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Bodies of these blocks are kept as text. The match is exact, so any other name opened with "{"
// is read as a dictionary.
constexpr std::array<std::string_view, 12> kTextBlockNames = {
    "body",
    "docs",
    "tests",
    "example",
    "body:json",
    "body:text",
    "body:xml",
    "body:sparql",
    "body:graphql",
    "body:graphql:vars",
    "script:pre-request",
    "script:post-response",
};

bool is_text_block(std::string_view name) {
    return std::find(kTextBlockNames.begin(), kTextBlockNames.end(), name) != kTextBlockNames.end();
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            // "\r\n" is one line break, not two; a lone "\r" or "\n" also ends a line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(std::move(current));
            // A moved-from string has no promised content, so it is emptied before the next line
            // is built.
            current.clear();
            continue;
        }
        current += c;
    }
    // Runs even when nothing follows the last break: "a\n" gives "a" and "", and empty text gives
    // one empty line.
    lines.push_back(std::move(current));
    return lines;
}

// `name` points into the line it was read from, so that line must outlive it.
struct Head {
    std::string_view name;
    char open = '{';
};

// Accepts "body:json {" with the name "body:json", and refuses "if (x) {" because its name would
// contain white space.
std::optional<Head> block_head(std::string_view line) {
    auto t = trim_end(line);
    if (t.empty() || (t.back() != '{' && t.back() != '[')) return std::nullopt;
    auto name = trim(t.substr(0, t.size() - 1));
    if (name.empty() || !is_ascii_letter(name.front()) || platform::text::contains_white_space(name))
        return std::nullopt;
    return Head{name, t.back()};
}

// Leading blank lines are dropped and trailing ones kept. At most two spaces go from the front of
// a line, so four spaces become two and deeper indentation survives.
std::string text_body(std::span<std::string const> lines) {
    std::size_t first = 0;
    while (first < lines.size() && is_blank(lines[first])) ++first;
    std::string out;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (i > first) out += '\n';
        std::string_view line = lines[i];
        if (line.size() >= 2 && line.starts_with("  ")) line.remove_prefix(2);
        out += line;
    }
    return out;
}

// The byte length of the UTF-8 sequence that starts at `pos`; a byte that
// starts none counts alone.
std::size_t char_length(std::string_view text, std::size_t pos) {
    auto c = static_cast<unsigned char>(text[pos]);
    // The top bits of the first byte tell the length: 110 means 2, 1110 means 3 and 11110 means 4.
    // The min below keeps a sequence cut off by the end of the text from reaching past it.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(n, text.size() - pos);
}

// Drops characters of any kind, not just spaces, and a line with fewer than `count` becomes empty.
// Counting characters instead of bytes keeps a multi-byte one whole.
std::string_view drop_chars(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count && pos < text.size(); ++i) pos += char_length(text, pos);
    return text.substr(pos);
}

// A tab counts as one, just like a space.
std::size_t leading_indent(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
    return n;
}

// The collector with the line that holds the closing quotes already known
// (`closing` indexes `following`, kNone when no line holds them).
MultilineText collect(std::string_view rest, std::span<std::string const> following, std::size_t closing) {
    MultilineText out;
    // The quotes close on the opening line, so no following line is used and `consumed` stays 0.
    if (auto at = rest.find(kTripleQuote); at != std::string_view::npos) {
        out.lines.emplace_back(rest.substr(0, at));
        out.tail = std::string(trim(rest.substr(at + kTripleQuote.size())));
        return out;
    }
    out.lines.emplace_back(rest);
    // Without closing quotes all the following lines belong to the text and the tail stays empty.
    std::size_t end = closing == kNone ? following.size() : closing;
    for (std::size_t i = 0; i < end; ++i) out.lines.push_back(following[i]);
    out.consumed = end;
    if (closing != kNone) {
        std::string_view last = following[closing];
        auto at = last.find(kTripleQuote);
        // What stands before the closing quotes is a line of its own, even when empty.
        out.lines.emplace_back(last.substr(0, at));
        out.tail = std::string(trim(last.substr(at + kTripleQuote.size())));
        out.consumed = closing + 1;
    }
    return out;
}

// The tail after the closing quotes without collecting anything, so a
// refused annotation costs nothing.
std::string_view closing_tail(std::string_view rest, std::span<std::string const> following,
                              std::size_t closing) {
    std::string_view line = rest;
    if (rest.find(kTripleQuote) == std::string_view::npos) {
        if (closing == kNone) return {};
        line = following[closing];
    }
    // The find succeeds here: `line` is either `rest`, already known to hold quotes, or the
    // closing line.
    return trim(line.substr(line.find(kTripleQuote) + kTripleQuote.size()));
}

std::string dedented_annotation(std::vector<std::string> lines) {
    // At most one blank line goes at each end, usually what is left beside the opening and closing
    // quotes. The second check is needed because the first may have emptied the list.
    if (!lines.empty() && is_blank(lines.front())) lines.erase(lines.begin());
    if (!lines.empty() && is_blank(lines.back())) lines.pop_back();
    // The common indent is the smallest among lines with text: indents of 4 and 6 become 0 and 2.
    // If all lines are blank it stays kNone, which is never used because blank lines below add
    // only their line break.
    std::size_t indent = kNone;
    for (auto const& l : lines)
        if (!is_blank(l)) indent = std::min(indent, leading_indent(l));
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        if (!is_blank(lines[i])) out += std::string_view(lines[i]).substr(indent);
    }
    return out;
}

// `name` points into the annotated line. `consumed` counts the lines after it that a multi-line
// argument took.
struct Annotation {
    std::string_view name;
    std::string argument;
    std::size_t consumed = 0;
};

// A quoted argument after "(": the text up to the matching quote, then a
// ")" with only white space after the first one.
std::optional<std::string> quoted_argument(std::string_view after) {
    char quote = after.front();
    std::string argument;
    std::size_t p = 1;
    for (;; ++p) {
        if (p >= after.size()) return std::nullopt;
        char c = after[p];
        if (c == quote) break;
        // A backslash escapes only inside double quotes; between single quotes it is an ordinary
        // character.
        if (c == '\\' && quote == '"') {
            if (p + 1 >= after.size()) return std::nullopt;
            argument += after[++p];
            continue;
        }
        argument += c;
    }
    auto rest = after.substr(p + 1);
    // Text between the closing quote and this ")" is passed over and does not reach the argument.
    auto close = rest.find(')');
    if (close == std::string_view::npos || !is_blank(rest.substr(close + 1))) return std::nullopt;
    return argument;
}

std::optional<Annotation> read_annotation(std::string_view line, std::span<std::string const> following,
                                          std::size_t closing) {
    // The caller has seen the "@" at position 0, so the name starts at 1.
    std::size_t p = 1;
    while (p < line.size() && line[p] != '(' && line[p] != ':' &&
           platform::text::white_space_length_at(line, p) == 0)
        ++p;
    Annotation out;
    out.name = line.substr(1, p - 1);
    if (out.name.empty()) return std::nullopt;
    auto rest = line.substr(p);
    if (is_blank(rest)) return out;
    // "@name: value" is refused here, and read_line then reads it as an ordinary entry with the
    // key "@name".
    if (rest.front() != '(') return std::nullopt;
    auto after = rest.substr(1);
    // Must come before the test for a single quote, which would also match the start of "'''".
    if (after.starts_with(kTripleQuote)) {
        auto inner = after.substr(kTripleQuote.size());
        // Checked before collecting, so a refused annotation uses no lines and those after it are
        // read as usual.
        if (!closing_tail(inner, following, closing).starts_with(')')) return std::nullopt;
        auto text = collect(inner, following, closing);
        out.consumed = text.consumed;
        bool same_line = inner.find(kTripleQuote) != std::string_view::npos;
        // A one-line argument is taken as it stands; only one that spans lines loses blank ends
        // and common indent.
        out.argument = same_line ? std::move(text.lines.front()) : dedented_annotation(std::move(text.lines));
        return out;
    }
    if (!after.empty() && (after.front() == '"' || after.front() == '\'')) {
        auto argument = quoted_argument(after);
        if (!argument) return std::nullopt;
        out.argument = std::move(*argument);
        return out;
    }
    auto close = after.find(')');
    if (close == std::string_view::npos || !is_blank(after.substr(close + 1))) return std::nullopt;
    // An unquoted argument ends at the first ")" and keeps its spaces.
    out.argument = std::string(after.substr(0, close));
    return out;
}

// A line starting with a double quote (after an optional "~"): the key with
// its escapes resolved and the text after the ":".
struct KeyAndValue {
    std::string key;
    std::string_view value;
};

std::optional<KeyAndValue> quoted_key(std::string_view line) {
    bool tilde = line.front() == '~';
    auto s = tilde ? line.substr(1) : line;
    KeyAndValue out;
    // The tilde goes into the key so that read_line can treat quoted and plain keys alike.
    if (tilde) out.key = "~";
    std::size_t p = 1;
    for (;; ++p) {
        if (p >= s.size()) return std::nullopt;
        char c = s[p];
        if (c == '"') break;
        // A backslash takes any next character as it is, so "a\"b" in quotes is the key a"b.
        // Quoting also lets a key contain a colon.
        if (c == '\\') {
            if (p + 1 >= s.size()) return std::nullopt;
            out.key += s[++p];
            continue;
        }
        out.key += c;
    }
    auto rest = trim_start(s.substr(p + 1));
    if (!rest.starts_with(':')) return std::nullopt;
    out.value = rest.substr(1);
    return out;
}

std::optional<KeyAndValue> plain_key(std::string_view line) {
    // The first colon splits the line, so "a: b:c" has the key "a" and keeps "b:c" in its value.
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return KeyAndValue{std::string(trim(line.substr(0, colon))), line.substr(colon + 1)};
}

// Reads the body of one dictionary block. It only points at the lines, which must outlive it, and
// read() moves the entries out, so a reader serves for one call. Annotations are held back until
// the next entry takes them.
class DictionaryReader {
public:
    explicit DictionaryReader(std::span<std::string const> lines) : lines_(lines) {
        // For each line, the first line at or after it that holds closing
        // quotes: every collector then finds its end at once.
        next_closing_.assign(lines.size() + 1, kNone);
        // Filling from the back needs one look per line, as each line without quotes copies the
        // answer of the one after it. The extra last element stays kNone and answers for the
        // position after the last line.
        for (std::size_t i = lines.size(); i-- > 0;)
            next_closing_[i] = lines[i].find(kTripleQuote) != std::string::npos ? i : next_closing_[i + 1];
    }

    BruDictionary read() {
        // read_line returns only the further lines it used; the ++i accounts for the line itself.
        for (std::size_t i = 0; i < lines_.size(); ++i) i += read_line(i);
        return std::move(entries_);
    }

private:
    // The closing line for a collector that starts after line `i`, as an
    // index into the lines following it.
    std::size_t closing_after(std::size_t i) const {
        auto at = next_closing_[i + 1];
        return at == kNone ? kNone : at - (i + 1);
    }

    // Reads line `i`; returns how many following lines it used.
    std::size_t read_line(std::size_t i) {
        auto line = trim(lines_[i]);
        if (line.empty()) return 0;
        auto following = lines_.subspan(i + 1);
        if (line.front() == '@') {
            if (auto a = read_annotation(line, following, closing_after(i))) {
                if (a->name == "description") pending_description_ = std::move(a->argument);
                // The last type annotation holds; string is the plain default.
                if (a->name == "number" || a->name == "boolean" || a->name == "object")
                    pending_type_ = a->name;
                if (a->name == "string") pending_type_.reset();
                // An annotation adds no entry, and one with any other name is read and ignored.
                return a->consumed;
            }
        }
        std::optional<KeyAndValue> kv;
        if (line.starts_with('"') || line.starts_with("~\""))
            kv = quoted_key(line);
        else
            kv = plain_key(line);
        // A line without a key is skipped, and pending annotations wait for the next entry.
        if (!kv) return 0;
        BruEntry entry;
        std::string_view key = kv->key;
        if (key.starts_with('~')) {
            key.remove_prefix(1);
            entry.enabled = false;
        }
        entry.key = std::string(key);
        auto consumed = read_value(trim(kv->value), following, i, entry);
        // exchange takes the value and clears it, so an annotation describes one entry and does
        // not leak into the next.
        entry.description = std::exchange(pending_description_, std::nullopt);
        entry.data_type = std::exchange(pending_type_, std::nullopt);
        entries_.push_back(std::move(entry));
        return consumed;
    }

    std::size_t read_value(std::string_view value, std::span<std::string const> following, std::size_t i,
                           BruEntry& entry) const {
        if (value == "[") {
            std::size_t end = 0;
            while (end < following.size() && trim(following[end]) != "]") ++end;
            // For "x: [" followed by "a", "b" and "]", `end` is 2 and three lines are used, the
            // "]" included. The min below matters when no "]" follows, as `end` is then already
            // the number of lines left.
            entry.list = parse_list_items(following.first(end));
            return std::min(end + 1, following.size());
        }
        if (!value.starts_with(kTripleQuote)) {
            entry.value = std::string(value);
            return 0;
        }
        auto rest = value.substr(kTripleQuote.size());
        auto text = collect(rest, following, closing_after(i));
        if (rest.find(kTripleQuote) != std::string_view::npos) {
            entry.value = std::string(trim(text.lines.front()));
        } else {
            // Each collected line loses its first four characters, and the trim afterwards clears
            // white space from both ends of the whole text but leaves it inside.
            std::string joined;
            for (std::size_t k = 0; k < text.lines.size(); ++k) {
                if (k) joined += '\n';
                joined += drop_chars(text.lines[k], 4);
            }
            entry.value = std::string(trim(joined));
        }
        // Text after the closing quotes is not lost: it is added to the value after one space.
        if (!text.tail.empty()) entry.value += " " + text.tail;
        return text.consumed;
    }

    std::span<std::string const> lines_;
    // Indexes into lines_, one element longer than it.
    std::vector<std::size_t> next_closing_;
    BruDictionary entries_;
    // This and the type below carry annotations from their own line to the entry that follows.
    std::optional<std::string> pending_description_;
    std::optional<std::string> pending_type_;
};

}  // namespace

BruBlocks parse_blocks(std::string_view text) {
    auto lines = split_lines(text);
    BruBlocks blocks;
    // The span and the heads point into `lines`, which must not change during the loop. The blocks
    // own copies, so they may outlive it.
    std::span<std::string const> all = lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto head = block_head(lines[i]);
        if (!head) continue;
        // The closing line must be exactly this one character. An indented "}" inside a JSON body
        // therefore doesn't end the block.
        std::string_view end_line = head->open == '{' ? "}" : "]";
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end] != end_line) ++end;
        // If no closing line was found, `end` is lines.size() and the body is the rest of the
        // text.
        auto body = all.subspan(i + 1, end - i - 1);
        BruBlock block;
        block.name = std::string(head->name);
        if (head->open == '[')
            block.body = parse_list_items(body);
        else if (is_text_block(block.name))
            block.body = text_body(body);
        else
            block.body = DictionaryReader(body).read();
        blocks.push_back(std::move(block));
        // Continues after the closing line, so a body line that looks like a head starts no block.
        i = end;
    }
    return blocks;
}

// For callers with no index of closing quotes. The search is skipped when `rest` already holds
// them, since collect then ignores `closing`.
MultilineText read_multiline(std::string_view rest, std::span<std::string const> following) {
    std::size_t closing = kNone;
    if (rest.find(kTripleQuote) == std::string_view::npos)
        for (std::size_t i = 0; i < following.size() && closing == kNone; ++i)
            if (following[i].find(kTripleQuote) != std::string::npos) closing = i;
    return collect(rest, following, closing);
}

// Items may stand on lines of their own or share one between commas, and empty pieces are dropped:
// "a, b," gives "a" and "b".
BruList parse_list_items(std::span<std::string const> lines) {
    BruList items;
    for (std::string_view line : lines) {
        std::size_t start = 0;
        // `start` may equal the size after a trailing comma; substr allows that and gives an empty
        // piece.
        while (start <= line.size()) {
            auto comma = line.find(',', start);
            auto piece = trim(
                line.substr(start, comma == std::string_view::npos ? line.size() - start : comma - start));
            if (!piece.empty()) items.emplace_back(piece);
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
    }
    return items;
}

// The first of several blocks with the same name wins. The pointer leads into `blocks` and holds
// only while that stays unchanged.
BruBlock const* first_block(BruBlocks const& blocks, std::string_view name) {
    for (auto const& b : blocks)
        if (b.name == name) return &b;
    return nullptr;
}

// Null means either no such block or one whose body is no dictionary. A later block of the same
// name is not tried.
BruDictionary const* first_dictionary(BruBlocks const& blocks, std::string_view name) {
    auto const* b = first_block(blocks, name);
    return b ? b->dictionary() : nullptr;
}

std::string const* first_text(BruBlocks const& blocks, std::string_view name) {
    auto const* b = first_block(blocks, name);
    return b ? b->text() : nullptr;
}

// Takes null so that the result of first_dictionary can be passed straight in. The first entry
// with the key wins, whether enabled or not.
BruEntry const* first_entry(BruDictionary const* dictionary, std::string_view key) {
    if (!dictionary) return nullptr;
    for (auto const& e : *dictionary)
        if (e.key == key) return &e;
    return nullptr;
}

}  // namespace domain::import::bru
