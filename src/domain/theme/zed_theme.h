// The themes of theme files in the Zed editor's format: `ZedThemeFamily`,
// `ZedTheme`, `ZedStyle` and `ZedPlayer`, read leniently (comments, trailing
// commas) with colours kept as written; used by the theme loader, the theme
// gallery and the palette conversion.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/value.h"
#include "platform/records/record.h"
#include "platform/result.h"

namespace domain::theme {

enum class ThemeAppearance { light, dark };
enum class BackgroundAppearance { opaque, transparent, blurred, mica_backdrop, mica_alt_backdrop };

// A null field reads as absent.
struct ZedPlayer {
    std::optional<platform::json::Value> cursor;
    std::optional<platform::json::Value> background;
    std::optional<platform::json::Value> selection;

    bool operator==(ZedPlayer const&) const = default;
};

// Every member that is not one of the four named keys is a colour; a
// repeated colour or syntax name keeps its last value.
struct ZedStyle {
    std::optional<BackgroundAppearance> background_appearance;
    std::vector<platform::json::Value> accents;
    std::vector<ZedPlayer> players;
    std::map<std::string, platform::json::Value> syntax;
    std::map<std::string, platform::json::Value> colours;

    bool operator==(ZedStyle const&) const = default;
};

struct ZedTheme {
    std::string name;
    ThemeAppearance appearance = ThemeAppearance::dark;
    ZedStyle style;

    bool operator==(ZedTheme const&) const = default;
};

struct ZedThemeFamily {
    std::string name;
    std::vector<ZedTheme> themes;

    bool operator==(ZedThemeFamily const&) const = default;
};

// One theme file's text; errors end in " at line L column C".
platform::Result<ZedThemeFamily> parse_theme_family(std::string_view text);

// What the theme loader prints for a file it passes over, and what an
// extension install fails with; `error` is the family reader's text.
std::string theme_file_skipped(std::string_view path, std::string_view error);
std::string theme_extension_unreadable(std::string_view extension_name, std::string_view error);

// A colour text, "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa" with white space
// around it ignored, as 0xRRGGBBAA (alpha 0xff when missing); none for any
// other text.
std::optional<std::uint32_t> parse_colour(std::string_view text);

// The colour of the first candidate whose syntax entry is an object with a
// "color" string in "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa" form (white
// space around it ignored), as 0xRRGGBBAA; candidates that fail are passed over.
std::optional<std::uint32_t> pick_syntax_colour(ZedStyle const& style,
                                                std::span<std::string_view const> candidates);

// The background appearance of a value, or none for anything it does not name.
std::optional<BackgroundAppearance> background_appearance_of(platform::json::Value const& value);

}  // namespace domain::theme

template <>
struct platform::records::Enum<domain::theme::ThemeAppearance> {
    static constexpr std::string_view names[] = {"light", "dark"};
};
template <>
struct platform::records::Enum<domain::theme::BackgroundAppearance> {
    static constexpr std::string_view names[] = {"opaque", "transparent", "blurred", "mica_backdrop",
                                                 "mica_alt_backdrop"};
};

template <>
struct platform::records::Readable<domain::theme::ZedStyle> {
    static constexpr bool json = true;
    static constexpr bool yaml = false;
};

template <>
struct platform::records::JsonText<domain::theme::ZedStyle> {
    static platform::Result<void> read(platform::json::Reader& r, domain::theme::ZedStyle& out);
};
template <>
struct platform::records::JsonValue<domain::theme::ZedStyle> {
    static platform::Result<void> read(platform::json::Value const& v, domain::theme::ZedStyle& out);
};

template <>
struct platform::records::Record<domain::theme::ZedPlayer> {
    using T = domain::theme::ZedPlayer;
    static constexpr std::string_view name = "ZedPlayer";
    static constexpr FieldInfo fields[] = {
        field<&T::cursor>("cursor"),
        field<&T::background>("background"),
        field<&T::selection>("selection"),
    };
};

template <>
struct platform::records::Record<domain::theme::ZedTheme> {
    using T = domain::theme::ZedTheme;
    static constexpr std::string_view name = "ZedTheme";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name").required(),
        field<&T::appearance>("appearance").required(),
        field<&T::style>("style"),
    };
};

template <>
struct platform::records::Record<domain::theme::ZedThemeFamily> {
    using T = domain::theme::ZedThemeFamily;
    static constexpr std::string_view name = "ZedThemeFamily";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name").required(),
        field<&T::themes>("themes").required(),
    };
};
