// `Theme`: one theme's name and the palette every view draws with (64 named
// colours, 13 accents, the window background appearance and a dark flag),
// built from a theme of a Zed-format theme file (`Theme::from_zed_theme`),
// and the built-in light palette that stands in when no theme is active.
// Views receive a copy of the active palette for each frame.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "domain/theme/zed_theme.h"
#include "platform/json/value.h"
#include "platform/ui/color.h"

namespace app::theme {

using domain::theme::BackgroundAppearance;
using platform::ui::Rgba;

// The 64 colours in palette order.
// clang-format off
#define VELMOR_PALETTE_FIELDS(X) \
    X(syntax_property) \
    X(syntax_string) \
    X(syntax_number) \
    X(syntax_boolean) \
    X(syntax_punctuation) \
    X(syntax_comment) \
    X(syntax_tag) \
    X(syntax_title) \
    X(editor_background) \
    X(panel_background) \
    X(title_bar_background) \
    X(status_bar_background) \
    X(elevated_surface_background) \
    X(element_background) \
    X(element_hover) \
    X(element_selected) \
    X(border) \
    X(border_variant) \
    X(border_focused) \
    X(shadow) \
    X(text) \
    X(text_muted) \
    X(text_placeholder) \
    X(accent) \
    X(accent_text) \
    X(accent_surface) \
    X(accent_selection) \
    X(selection) \
    X(accent_surface_subtle) \
    X(success) \
    X(warning) \
    X(info) \
    X(magenta) \
    X(error) \
    X(error_bright) \
    X(version_control_added) \
    X(version_control_modified) \
    X(version_control_deleted) \
    X(version_control_conflict) \
    X(panel_focused_border) \
    X(info_background) \
    X(warning_border) \
    X(warning_background) \
    X(text_disabled) \
    X(element_active) \
    X(background) \
    X(success_tint) \
    X(success_tint_strong) \
    X(warning_tint) \
    X(warning_tint_strong) \
    X(info_tint) \
    X(info_tint_strong) \
    X(magenta_tint) \
    X(magenta_tint_strong) \
    X(error_tint) \
    X(error_tint_strong) \
    X(version_control_word_added) \
    X(version_control_word_deleted) \
    X(line_number) \
    X(created) \
    X(modified) \
    X(conflict) \
    X(conflict_marker_ours) \
    X(conflict_marker_theirs)
// clang-format on

inline constexpr std::size_t kPaletteColourCount = 64;
inline constexpr std::size_t kAccentCount = 13;

struct Theme {
    std::string name;
#define VELMOR_PALETTE_MEMBER(f) Rgba f;
    VELMOR_PALETTE_FIELDS(VELMOR_PALETTE_MEMBER)
#undef VELMOR_PALETTE_MEMBER
    std::array<Rgba, kAccentCount> accents{};
    // How many of `accents` came from the theme, 1 to 13.
    std::uint64_t accent_count = kAccentCount;
    BackgroundAppearance background_appearance = BackgroundAppearance::opaque;
    bool dark = false;

    // Pure; never fails: a colour the file does not give is derived or
    // taken from the built-in values of the theme's appearance.
    static Theme from_zed_theme(domain::theme::ZedTheme const& theme);
    static Theme builtin_light();
};

struct PaletteField {
    std::string_view name;
    Rgba Theme::*colour;
};
// The 64 colours by name, in palette order.
std::span<PaletteField const, kPaletteColourCount> palette_fields();

// Whether the two palettes differ in any channel of any colour (compared as
// floats, so a channel that is not a number always differs), any accent, the
// accent count, the background appearance or the dark flag. Names are not
// compared.
bool palettes_differ(Theme const& a, Theme const& b);

// The colour of a style key whose value is a colour text; none otherwise.
std::optional<Rgba> style_color(std::map<std::string, platform::json::Value> const& colours,
                                std::string_view key);

// 0xRRGGBBAA with each byte divided by 255.
Rgba rgba_from_hex(std::uint32_t hex);

}  // namespace app::theme
