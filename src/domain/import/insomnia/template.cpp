/*
 * Rewrites Insomnia's template tags into `{{name}}` references and a few dynamic variables.
 * `convert_template` scans the text from left to right and hands each closed tag to the converter
 * for its shape. A tag without a counterpart is copied as it stands and recorded in the context
 * under a normalised key, together with the context's current `location`, which must therefore be
 * set before the text is converted. `note_unresolved_tags` folds all records into a single note,
 * so it belongs after the last conversion.
 */
#include "domain/import/insomnia/template.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/text/white_space.h"

namespace domain::import::insomnia {
namespace {

constexpr std::string_view kUnresolvedIntro =
    "Insomnia template tag(s) not resolved by Velmor — they arrive verbatim and will be sent as written, "
    "so replace each with an environment variable if the value matters: ";
constexpr std::string_view kResponseHint =
    ". `{% response %}` chains a value from another request's response; set an environment variable from "
    "that response instead";
// Further places of a tag are counted but not listed, which keeps the note short however often the
// tag occurs.
constexpr std::size_t kPlacesListed = 3;

// ASCII is settled without a call into ICU. Beyond it, letters such as "é" pass as alphabetic and
// "½" passes as a number.
bool is_alphanumeric(UChar32 c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    auto type = u_charType(c);
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Length of the identifier character at `i`, or 0 when there is none there.
std::size_t identifier_char_at(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    char b = s[i];
    if (b == '_' || b == '-' || b == '$') return 1;
    // A window of at most one sequence keeps the offsets within ICU's int32.
    auto window = s.substr(i, 4);
    std::int32_t pos = 0;
    UChar32 c = 0;
    // Moves `pos` past one UTF-8 sequence and makes `c` negative when the bytes are malformed, so
    // a broken sequence ends an identifier. `pos` is then the length in bytes, 2 for "é".
    U8_NEXT(reinterpret_cast<std::uint8_t const*>(window.data()), pos,
            static_cast<std::int32_t>(window.size()), c);
    if (c < 0 || !is_alphanumeric(c)) return 0;
    return static_cast<std::size_t>(pos);
}

// Counts bytes, not characters: 7 for "api_key.x" from 0, as the dot is not an identifier
// character.
std::size_t identifier_run(std::string_view s, std::size_t i) {
    std::size_t start = i;
    while (std::size_t n = identifier_char_at(s, i)) i += n;
    return i - start;
}

// Empty text is refused, which is how `reference_name` turns down "a..b" and "a.".
bool all_identifier_chars(std::string_view s) { return !s.empty() && identifier_run(s, 0) == s.size(); }

// `_.a`, `_['a b']`, `_["a"]` and chains of them; the names joined with ".".
std::optional<std::string> path_form_name(std::string_view content) {
    std::string name;
    // Skips the leading "_", which the caller has checked. `_.a['b c']` then yields the segments
    // "a" and "b c", joined to "a.b c".
    std::size_t i = 1;
    bool first = true;
    while (i < content.size()) {
        std::string_view segment;
        if (content[i] == '.') {
            std::size_t run = identifier_run(content, i + 1);
            if (run == 0) return std::nullopt;
            segment = content.substr(i + 1, run);
            i += 1 + run;
        } else if (content[i] == '[') {
            if (i + 1 >= content.size()) return std::nullopt;
            char quote = content[i + 1];
            if (quote != '\'' && quote != '"') return std::nullopt;
            // The name runs to the next quote of the same kind, with no escapes, and "]" must
            // follow at once. Spaces, dots and the other kind of quote may therefore stand inside
            // it.
            auto close = content.find(quote, i + 2);
            if (close == std::string_view::npos) return std::nullopt;
            if (close + 1 >= content.size() || content[close + 1] != ']') return std::nullopt;
            segment = content.substr(i + 2, close - (i + 2));
            i = close + 2;
        } else {
            return std::nullopt;
        }
        if (!first) name += '.';
        name += segment;
        first = false;
    }
    return name;
}

std::optional<std::string> reference_name(std::string_view content) {
    if (content.empty()) return std::nullopt;
    if (content.size() >= 2 && content[0] == '_' && (content[1] == '.' || content[1] == '['))
        return path_form_name(content);
    // Only the first character of the whole name is barred from being a digit: "2fa" is refused,
    // "a.2" is accepted.
    if (content[0] >= '0' && content[0] <= '9') return std::nullopt;
    std::size_t start = 0;
    while (true) {
        auto dot = content.find('.', start);
        auto piece =
            content.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // White space and "|" are not identifier characters, so an expression with a filter, such
        // as "a | upper", is no reference and stays verbatim.
        if (!all_identifier_chars(piece)) return std::nullopt;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return std::string(content);
}

// Takes off all quotes at either end without pairing them, so `'unix'` becomes `unix`.
std::string_view strip_quotes(std::string_view s) {
    auto is_quote = [](char c) { return c == '\'' || c == '"'; };
    while (!s.empty() && is_quote(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_quote(s.back())) s.remove_suffix(1);
    return s;
}

// Only "now" and "uuid" have a counterpart among the dynamic variables.
std::optional<std::string_view> dynamic_variable_for(std::string_view name, std::string_view first_arg) {
    // Arguments outside these cases, or "now" without one, give no result, and the tag is then
    // kept and recorded. "uuid" without an argument is treated like "v4".
    if (name == "now" && first_arg == "unix") return "{{$timestamp}}";
    if (name == "now" && first_arg == "iso-8601") return "{{$isoTimestamp}}";
    if (name == "uuid" && (first_arg.empty() || first_arg == "v4")) return "{{$guid}}";
    return std::nullopt;
}

void convert_double_brace(std::string_view tag, std::string_view content, InsomniaTemplateContext& context,
                          std::string& out) {
    if (auto name = reference_name(content)) {
        out += "{{";
        out += *name;
        out += "}}";
        return;
    }
    out += tag;
    // The key is built from the trimmed content, so `{{a b}}` and `{{  a b  }}` share one entry,
    // while the output keeps the tag's own spacing.
    std::string key = "{{ ";
    key += content;
    key += " }}";
    context.record_unresolved(key);
}

void convert_brace_percent(std::string_view tag, std::string_view content, InsomniaTemplateContext& context,
                           std::string& out) {
    std::string_view name = content;
    std::string_view args;
    // The name ends at the first white space, which may be longer than one byte. `now 'iso-8601',
    // ''` splits into "now" and the arguments, whose first one, unquoted, is "iso-8601".
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (std::size_t n = platform::text::white_space_length_at(content, i)) {
            name = content.substr(0, i);
            args = content.substr(i + n);
            break;
        }
    }
    auto comma = args.find(',');
    auto first_arg = strip_quotes(platform::text::trim(args.substr(0, comma)));
    if (auto replacement = dynamic_variable_for(name, first_arg)) {
        out += *replacement;
        return;
    }
    out += tag;
    // The arguments are left out of the key, so all uses of one function are counted together.
    std::string key = "{% ";
    key += name;
    key += " %}";
    context.record_unresolved(key);
}

}  // namespace

void InsomniaTemplateContext::record_unresolved(std::string_view key) {
    auto it = unresolved_tags.find(key);
    if (it == unresolved_tags.end()) it = unresolved_tags.emplace(std::string(key), TagPlaces{}).first;
    // The digest is computed again only when the location changes, as many tags can share one.
    // `hashed_` tells "nothing hashed yet" from a location that is empty.
    if (!hashed_ || hashed_location_ != location) {
        hashed_location_ = location;
        location_digest_ = platform::crypto::sha256(location);
        hashed_ = true;
    }
    auto& places = it->second;
    // A tag repeated within one location counts once. Digests are compared because `locations`
    // stops growing at `kPlacesListed` and couldn't reveal later repeats.
    if (!places.seen.insert(location_digest_).second) return;
    ++places.count;
    if (places.locations.size() < kPlacesListed) places.locations.push_back(location);
}

void InsomniaTemplateContext::note_unresolved_tags(std::string_view note_location,
                                                   ImportResult& result) const {
    if (unresolved_tags.empty()) return;
    std::string entries;
    bool response_hint = false;
    for (auto const& [key, places] : unresolved_tags) {
        if (!entries.empty()) entries += " | ";
        entries += key;
        entries += " in ";
        for (std::size_t i = 0; i < places.locations.size(); ++i) {
            if (i > 0) entries += "; ";
            entries += places.locations[i];
        }
        // With five places for one tag the entry lists three and ends in " (+2 more)".
        if (places.count > places.locations.size())
            entries += " (+" + std::to_string(places.count - places.locations.size()) + " more)";
        // Keys are built with exactly one space after "{%", so this finds the tag however it was
        // spaced in the text.
        if (key.size() > 10 && key.starts_with("{% response")) response_hint = true;
    }
    std::string message(kUnresolvedIntro);
    message += entries;
    if (response_hint) message += kResponseHint;
    result.notes.push_back(ImportNote{std::string(note_location), std::move(message), false});
}

std::string convert_template(std::string_view text, InsomniaTemplateContext& context) {
    constexpr auto npos = std::string_view::npos;
    // Each opener's next place is searched again only once the scan has passed
    // it, so a text with many tags of one shape stays a single pass.
    std::size_t brace = text.find("{{");
    std::size_t percent = text.find("{%");
    // Text without an opener is returned unchanged, and the context is not touched.
    if (brace == npos && percent == npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A remembered place can lie inside a tag already consumed: in `{{ '{%' }}` the "{%" is at
        // 4 while `pos` has moved on to 10.
        if (brace != npos && brace < pos) brace = text.find("{{", pos);
        if (percent != npos && percent < pos) percent = text.find("{%", pos);
        if (brace == npos && percent == npos) break;
        // The earlier opener wins; the two can't share a place, as their second characters differ.
        bool is_brace = percent == npos || (brace != npos && brace < percent);
        std::size_t open = is_brace ? brace : percent;
        out += text.substr(pos, open - pos);
        auto close = text.find(is_brace ? "}}" : "%}", open + 2);
        if (close == npos) {
            // The text before the opener is already in `out`, so the tail copied below must start
            // at the opener. With no closer, nothing from here on is converted.
            pos = open;
            break;
        }
        auto tag = text.substr(open, close + 2 - open);
        auto content = platform::text::trim(text.substr(open + 2, close - (open + 2)));
        if (is_brace)
            convert_double_brace(tag, content, context, out);
        else
            convert_brace_percent(tag, content, context, out);
        pos = close + 2;
    }
    // After a tag at the very end `pos` equals the size, for which `substr` gives an empty view
    // and does not throw.
    out += text.substr(pos);
    return out;
}

}  // namespace domain::import::insomnia
