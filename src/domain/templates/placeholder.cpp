/*
 * Splits placeholder syntax without looking up a value: find_placeholders gives flat byte ranges,
 * and classify_placeholder says what one inner text means. Its checks go from "env." names over
 * date words and dynamic names to plain variables, and the first that fits returns, so their order
 * is part of the syntax. When none fits, the kind stays NotPlaceholder, but a modifier already
 * read is kept.
 */
#include "domain/templates/placeholder.h"

#include <charconv>

#include "domain/templates/dynamic/dynamic.h"
#include "domain/templates/white_space.h"

namespace domain::templates {

namespace {

struct DateWord {
    std::string_view word;
    PlaceholderKind kind;
    std::int64_t day_offset;
};

constexpr DateWord kDateWords[] = {
    {"now", PlaceholderKind::Now, 0},
    {"today", PlaceholderKind::RelativeDate, 0},
    {"tomorrow", PlaceholderKind::RelativeDate, 1},
    {"yesterday", PlaceholderKind::RelativeDate, -1},
};

// "<digits>daysago" or "<digits>daysafter": the signed day offset.
std::optional<std::int64_t> day_count_word(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0) return std::nullopt;
    std::string_view const word = text.substr(digits);
    if (word != "daysago" && word != "daysafter") return std::nullopt;
    std::int64_t n = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + digits, n);
    // A count too large for 64 bits is no date word; classify_placeholder goes on to its later
    // checks with it.
    if (ec != std::errc() || ptr != text.data() + digits) return std::nullopt;
    // "3daysago" gives -3 and "3daysafter" gives 3.
    return word == "daysago" ? -n : n;
}

bool has_forbidden_character(std::string_view name) {
    for (char c : name)
        if (c == '"' || c == '\'' || c == '{' || c == '}') return true;
    return contains_white_space(name);
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> find_placeholders(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t pos = 0;
    while (pos + 1 < text.size()) {
        if (text[pos] != '{' || text[pos + 1] != '{') {
            ++pos;
            continue;
        }
        // Pairs are not matched here: in "{{a{{b}}}}" the range is 0 to 8 and the last "}}" stays
        // outside it.
        std::size_t const close = text.find("}}", pos + 2);
        if (close == std::string_view::npos) break;
        out.emplace_back(pos, close + 2);
        pos = close + 2;
    }
    return out;
}

Placeholder classify_placeholder(std::string_view inner) {
    Placeholder p;
    std::size_t const colon = inner.find(':');
    if (colon != std::string_view::npos) p.modifier = std::string(inner.substr(colon + 1));
    // Without a colon the position is npos, and substr takes the whole text.
    std::string_view const name = trim_white_space(inner.substr(0, colon));

    if (name.size() >= 4 && name.starts_with("env.")) {
        std::string_view const rest = trim_white_space(name.substr(4));
        // "env." with nothing after it is no placeholder, not a variable called "env.".
        if (rest.empty()) return p;
        p.kind = PlaceholderKind::EnvVariable;
        p.name = std::string(rest);
        return p;
    }

    // The "$" is optional for dates, so "$today" and "today" mean the same; "utc." comes after it,
    // as in "$utc.today".
    std::string_view rest = name.starts_with("$") ? name.substr(1) : name;
    bool utc = false;
    if (rest.size() > 3 && rest.starts_with("utc.")) {
        rest.remove_prefix(4);
        utc = true;
    }
    for (DateWord const& w : kDateWords) {
        if (rest == w.word) {
            p.kind = w.kind;
            p.name = std::string(name);
            p.day_offset = w.day_offset;
            p.utc = utc;
            return p;
        }
    }
    if (auto days = day_count_word(rest)) {
        p.kind = PlaceholderKind::RelativeDate;
        p.name = std::string(name);
        p.day_offset = *days;
        p.utc = utc;
        return p;
    }

    if (dynamic::is_dynamic_name(name)) {
        p.kind = PlaceholderKind::Dynamic;
        p.name = std::string(name);
        return p;
    }
    // A "$" name that is neither a date nor dynamic ends here as NotPlaceholder;
    // resolve_placeholder may still find a variable with that whole name.
    if (name.empty() || name.starts_with("$") || has_forbidden_character(name)) return p;
    p.kind = PlaceholderKind::Variable;
    p.name = std::string(name);
    return p;
}

}  // namespace domain::templates
