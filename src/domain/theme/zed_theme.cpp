/*
 * Reads theme JSON into records and turns colour texts into packed numbers. There are two readers
 * for a ZedStyle, one working on the token stream and one on an already parsed value; both sort
 * the keys through style_key. Colours are stored as raw JSON values without being parsed, so a bad
 * colour text does not fail the read. parse_colour turns such a text into a number, and
 * pick_syntax_colour uses it to choose among syntax entries.
 */
#include "domain/theme/zed_theme.h"

#include <fmt/format.h>

#include <utility>

#include "platform/json/parse.h"
#include "platform/records/read.h"

namespace domain::theme {

namespace json = platform::json;
namespace records = platform::records;

namespace {

// The four keys with a reader of their own; every other key is a colour.
enum class StyleKey { background_appearance, accents, players, syntax };
// Must stay in the order of StyleKey, because style_key turns the index found here straight into
// the enum value.
constexpr std::string_view kStyleKeys[] = {"background.appearance", "accents", "players", "syntax"};

// None is not an error: it tells the readers that the key belongs to the colours.
std::optional<StyleKey> style_key(std::string_view key) {
    for (std::size_t i = 0; i < std::size(kStyleKeys); ++i) {
        if (kStyleKeys[i] == key) return static_cast<StyleKey>(i);
    }
    return std::nullopt;
}

std::optional<int> hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

}  // namespace

// Takes "#" and 3, 4, 6 or 8 hex digits, with white space around them allowed. The result holds
// red in the top byte, then green, blue and alpha.
std::optional<std::uint32_t> parse_colour(std::string_view text) {
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (text.empty() || text.front() != '#') return std::nullopt;
    text.remove_prefix(1);
    std::vector<int> digits;
    for (char c : text) {
        auto d = hex_digit(c);
        if (!d) return std::nullopt;
        digits.push_back(*d);
    }
    // Alpha starts at 255, so a colour written without it is opaque.
    std::uint32_t channels[4] = {0, 0, 0, 255};
    if (digits.size() == 3 || digits.size() == 4) {
        // One digit stands for the same digit twice, which is times 17: "#f80" gives 255, 136 and
        // 0, packed as 0xFF8800FF.
        for (std::size_t i = 0; i < digits.size(); ++i)
            channels[i] = static_cast<std::uint32_t>(digits[i] * 17);
    } else if (digits.size() == 6 || digits.size() == 8) {
        // Two digits make one channel: "80" is 8 * 16 + 0 = 128.
        for (std::size_t i = 0; i < digits.size() / 2; ++i)
            channels[i] = static_cast<std::uint32_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
    } else {
        // Any other number of digits is refused, also a "#" on its own.
        return std::nullopt;
    }
    return channels[0] << 24 | channels[1] << 16 | channels[2] << 8 | channels[3];
}

// Accepts a plain name, or an object whose single key is the name and whose value goes along with
// it. Anything it does not know gives none instead of an error, so the rest of the style is still
// read.
std::optional<BackgroundAppearance> background_appearance_of(json::Value const& value) {
    if (value.is_string()) {
        auto e = records::variant_from_name<BackgroundAppearance>(value.as_string());
        return e ? std::optional(*e) : std::nullopt;
    }
    if (!value.is_object() || value.as_object().size() != 1) return std::nullopt;
    // The size test above guarantees that there is a first member.
    auto const& member = *value.as_object().begin();
    auto e = records::variant_from_name<BackgroundAppearance>(member.key, &member.value);
    return e ? std::optional(*e) : std::nullopt;
}

platform::Result<ZedThemeFamily> parse_theme_family(std::string_view text) {
    return records::read_json<ZedThemeFamily>(text, json::lenient_options);
}

std::string theme_file_skipped(std::string_view path, std::string_view error) {
    return fmt::format("skipping theme file {}: {}", path, error);
}

std::string theme_extension_unreadable(std::string_view extension_name, std::string_view error) {
    return fmt::format("{} has a theme file Velmor can't read: {}", extension_name, error);
}

// The candidates are in order of preference. One that is missing, has no text under "color" or has
// a text that does not parse is passed over, and the next is tried.
std::optional<std::uint32_t> pick_syntax_colour(ZedStyle const& style,
                                                std::span<std::string_view const> candidates) {
    for (auto name : candidates) {
        auto it = style.syntax.find(std::string(name));
        if (it == style.syntax.end()) continue;
        auto const* colour = it->second.find("color");
        if (!colour || !colour->is_string()) continue;
        if (auto c = parse_colour(colour->as_string())) return c;
    }
    return std::nullopt;
}

}  // namespace domain::theme

namespace platform::records {

using domain::theme::StyleKey;
using ValueMap = std::map<std::string, json::Value>;

platform::Result<void> JsonText<domain::theme::ZedStyle>::read(json::Reader& r,
                                                               domain::theme::ZedStyle& out) {
    // Looks at the type before opening the object, so that a wrong type is reported as such.
    if (TRY(r.peek()) != json::Peek::Object)
        return unexpected(r.invalid_type(messages::struct_expected("ZedStyle")));
    TRY(r.begin_object());
    // One flag for each of the four special keys, indexed by StyleKey.
    bool seen[std::size(domain::theme::kStyleKeys)] = {};
    // Colours wait here until the object has been read to its end, so a failed read adds none to
    // `out`; the special fields may already have been written by then.
    std::vector<std::pair<std::string, json::Value>> colours;
    std::string scratch;
    while (TRY(r.next_member())) {
        // The key gets a string of its own, since `scratch` is used again for the next member.
        std::string key(TRY(r.read_key(scratch)));
        auto which = domain::theme::style_key(key);
        if (!which) {
            colours.emplace_back(std::move(key), TRY(json::read_value(r)));
            continue;
        }
        auto index = static_cast<std::size_t>(*which);
        // A repeated special key fails the read, while a repeated colour key is accepted.
        if (seen[index]) return unexpected(r.error(messages::duplicate_field(key)));
        seen[index] = true;
        switch (*which) {
            case StyleKey::background_appearance:
                out.background_appearance = domain::theme::background_appearance_of(TRY(json::read_value(r)));
                break;
            case StyleKey::accents: TRY(JsonText<std::vector<json::Value>>::read(r, out.accents)); break;
            case StyleKey::players:
                TRY(JsonText<std::vector<domain::theme::ZedPlayer>>::read(r, out.players));
                break;
            case StyleKey::syntax: TRY(JsonText<ValueMap>::read(r, out.syntax)); break;
        }
    }
    TRY(r.end_object());
    // Goes in reading order, so the last value of a repeated colour key wins and also replaces one
    // already in `out`.
    for (auto& [k, v] : colours) out.colours.insert_or_assign(std::move(k), std::move(v));
    return {};
}

// Sorts keys as the stream reader does but writes each member to `out` at once, so when a later
// member fails, `out` keeps what came before it.
platform::Result<void> JsonValue<domain::theme::ZedStyle>::read(json::Value const& v,
                                                                domain::theme::ZedStyle& out) {
    if (!v.is_object())
        return fail(messages::invalid_type(json::describe(v), messages::struct_expected("ZedStyle")));
    for (auto const& m : v.as_object()) {
        auto which = domain::theme::style_key(m.key);
        if (!which) {
            out.colours.insert_or_assign(m.key, m.value);
            continue;
        }
        switch (*which) {
            case StyleKey::background_appearance:
                out.background_appearance = domain::theme::background_appearance_of(m.value);
                break;
            case StyleKey::accents:
                TRY(JsonValue<std::vector<json::Value>>::read(m.value, out.accents));
                break;
            case StyleKey::players:
                TRY(JsonValue<std::vector<domain::theme::ZedPlayer>>::read(m.value, out.players));
                break;
            case StyleKey::syntax: TRY(JsonValue<ValueMap>::read(m.value, out.syntax)); break;
        }
    }
    return {};
}

}  // namespace platform::records
