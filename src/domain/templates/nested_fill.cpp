/*
 * Copies a text while replacing its placeholders, calling itself for inner texts and for returned
 * values with one depth count for both.
 */
#include "domain/templates/nested_fill.h"

namespace domain::templates {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Just past the "}}" that closes the "{{" at `open`, pairs inside matched.
std::size_t placeholder_end(std::string_view text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i + 1 < text.size();) {
        if (text[i] == '{' && text[i + 1] == '{') {
            ++depth;
            i += 2;
        } else if (text[i] == '}' && text[i + 1] == '}') {
            i += 2;
            // In "{{a.{{n}}}}" the depth goes 1, 2, 1, 0, and the result is 11, the full length.
            if (--depth == 0) return i;
        } else {
            ++i;
        }
    }
    auto close = text.find("}}", open + 2);
    return close == kNone ? kNone : close + 2;
}

std::string fill(std::string_view text, InnerLookup const& lookup, int depth) {
    if (text.find("{{") == kNone) return std::string(text);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        auto open = text.find("{{", pos);
        auto end = open == kNone ? kNone : placeholder_end(text, open);
        if (end == kNone) {
            out += text.substr(pos);
            return out;
        }
        out += text.substr(pos, open - pos);
        std::string_view inner = text.substr(open + 2, end - open - 4);
        std::optional<std::string> value;
        if (inner.find("{{") == kNone) {
            value = lookup(inner);
        } else if (depth < kMaxPlaceholderNesting) {
            auto filled = fill(inner, lookup, depth + 1);
            // An inner text that comes back unchanged still holds its "{{", so no lookup is made
            // and the whole placeholder stays as written.
            if (filled != inner) value = lookup(filled);
        }
        // A variable "a" with the value "{{a}}" is looked up at depths 0 to 10, and the last
        // "{{a}}" is then left in the text.
        if (value && value->find("{{") != kNone && depth < kMaxPlaceholderNesting)
            value = fill(*value, lookup, depth + 1);
        out += value ? std::string_view(*value) : text.substr(open, end - open);
        // Goes on after the placeholder, so the inserted value is not scanned again here.
        pos = end;
    }
}

}  // namespace

std::string fill_nested(std::string_view text, InnerLookup const& lookup) { return fill(text, lookup, 0); }

}  // namespace domain::templates
