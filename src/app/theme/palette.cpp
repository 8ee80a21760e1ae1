/*
 * Turns a parsed theme file into the full set of interface colours, and holds a complete light
 * palette that needs no file. The conversion is one pass from top to bottom: each colour takes the
 * first usable key, and otherwise a mix of colours settled earlier or a built-in value for dark or
 * light. Later rows read earlier ones, so rows cannot be reordered freely. The table of fields
 * built from the palette macro lets the comparison walk all the colours without naming them.
 */
#include "app/theme/palette.h"

#include <initializer_list>

namespace app::theme {

namespace json = platform::json;

namespace {

constexpr std::uint32_t kBuiltinAccents[kAccentCount] = {
    0x0090ffff, 0xf76b15ff, 0xd6409fff, 0xbdee63ff, 0x8e4ec6ff, 0xffc53dff, 0x29a383ff,
    0xe54d2eff, 0x00a2c7ff, 0x978365ff, 0x46a758ff, 0x3e63ddff, 0x5b5bd6ff};

std::array<Rgba, kAccentCount> builtin_accents() {
    std::array<Rgba, kAccentCount> out{};
    for (std::size_t i = 0; i < kAccentCount; ++i) out[i] = rgba_from_hex(kBuiltinAccents[i]);
    return out;
}

// X + (Y - X) * t per channel, alpha included.
Rgba mix(Rgba x, Rgba y, float t) {
    // A `t` of 0 gives `x` and 1 gives `y`; from 0.2 towards 0.8, 0.5 gives 0.5. The order of the
    // arguments therefore decides which colour dominates at small shares.
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba with_alpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

// An absent value, one that is not a string and one that does not parse all give no colour, so a
// malformed entry falls through to the next candidate just like a missing one.
std::optional<Rgba> value_colour(json::Value const* v) {
    if (!v || !v->is_string()) return std::nullopt;
    auto c = domain::theme::parse_colour(v->as_string());
    return c ? std::optional(rgba_from_hex(*c)) : std::nullopt;
}

// Each entry pairs a member's spelling with a pointer to it, both made from the one macro list, so
// name and member cannot drift apart.
constexpr PaletteField kFields[] = {
#define VELMOR_PALETTE_ENTRY(f) {#f, &Theme::f},
    VELMOR_PALETTE_FIELDS(VELMOR_PALETTE_ENTRY)
#undef VELMOR_PALETTE_ENTRY
};
// Stops the build when the macro list and the declared count disagree, for instance after a colour
// is added to only one of them.
static_assert(std::size(kFields) == kPaletteColourCount);

// Exact comparison without a tolerance. Written as a negated equality, it also reports a NaN
// channel as different.
bool channels_differ(Rgba a, Rgba b) { return !(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a); }

}  // namespace

// The bytes are red, green, blue and alpha from the highest down, each scaled to 0..1. In
// 0x8737ed52 red is 135 / 255, about 0.53, and alpha is 82 / 255, about 0.32.
Rgba rgba_from_hex(std::uint32_t hex) {
    auto byte = [&](int shift) { return static_cast<float>((hex >> shift) & 0xff) / 255.0f; };
    return {byte(24), byte(16), byte(8), byte(0)};
}

std::optional<Rgba> style_color(std::map<std::string, json::Value> const& colours, std::string_view key) {
    auto it = colours.find(std::string(key));
    return it == colours.end() ? std::nullopt : value_colour(&it->second);
}

std::span<PaletteField const, kPaletteColourCount> palette_fields() {
    return std::span<PaletteField const, kPaletteColourCount>(kFields);
}

// The names are not compared, so two themes that look the same but are called differently count as
// equal. All accent slots are compared, including those past `accent_count`.
bool palettes_differ(Theme const& a, Theme const& b) {
    for (auto const& f : kFields)
        if (channels_differ(a.*f.colour, b.*f.colour)) return true;
    for (std::size_t i = 0; i < kAccentCount; ++i)
        if (channels_differ(a.accents[i], b.accents[i])) return true;
    return a.accent_count != b.accent_count || a.background_appearance != b.background_appearance ||
           a.dark != b.dark;
}

Theme Theme::from_zed_theme(domain::theme::ZedTheme const& zed) {
    Theme t;
    t.name = zed.name;
    // Must be set before the helpers below are called, since they read `t.dark` to choose between
    // the built-in values.
    t.dark = zed.appearance == domain::theme::ThemeAppearance::dark;
    auto const& style = zed.style;
    t.background_appearance = style.background_appearance.value_or(BackgroundAppearance::opaque);

    auto key = [&](std::string_view k) { return style_color(style.colours, k); };
    // The order of the keys is their priority; a key whose value is unusable does not stop the
    // search.
    auto first = [&](std::initializer_list<std::string_view> keys) -> std::optional<Rgba> {
        for (auto k : keys)
            if (auto c = key(k)) return c;
        return std::nullopt;
    };
    auto builtin = [&](std::uint32_t dark, std::uint32_t light) {
        return rgba_from_hex(t.dark ? dark : light);
    };
    // Syntax colours go straight from the file to the built-in value; they are not mixed from the
    // base colours. The span points into the caller's list, which lasts only for this call.
    auto syntax = [&](std::initializer_list<std::string_view> names, std::uint32_t dark,
                      std::uint32_t light) {
        std::span<std::string_view const> candidates(names.begin(), names.size());
        auto c = domain::theme::pick_syntax_colour(style, candidates);
        return c ? rgba_from_hex(*c) : builtin(dark, light);
    };
    // Only the first player entry is used, as a late source for the accent and the selected
    // element.
    auto const* player = style.players.empty() ? nullptr : &style.players.front();
    auto player_colour = [&](std::optional<json::Value> const& v) {
        return v ? value_colour(&*v) : std::nullopt;
    };

    // Accents: the usable entries, at most 13, over the built-in ones.
    t.accents = builtin_accents();
    std::size_t taken = 0;
    for (auto const& v : style.accents) {
        if (taken == kAccentCount) break;
        // Unusable entries are skipped without leaving a gap. Two usable ones fill slots 0 and 1
        // and set the count to 2, while the other slots keep built-in colours; with none, the
        // count is all 13.
        if (auto c = value_colour(&v)) t.accents[taken++] = *c;
    }
    t.accent_count = taken > 0 ? taken : kAccentCount;

    // Any one of these keys is enough. Without them the mixes would start from built-in colours
    // only, so the tuned built-in values are used instead.
    bool const has_base = key("editor.background") || key("background") || key("text");
    // Derived when the file gives a base colour, otherwise the built-in value.
    auto g = [&](Rgba derived, std::uint32_t dark, std::uint32_t light) {
        return has_base ? derived : builtin(dark, light);
    };

    t.syntax_property = syntax({"property", "attribute", "label"}, 0x8bb5faff, 0x1b66f8ff);
    t.syntax_string = syntax({"string", "string.special", "text.literal"}, 0xa6e4a2ff, 0x42a228ff);
    t.syntax_number = syntax({"number", "constant"}, 0xea9fabff, 0xe94554ff);
    t.syntax_boolean = syntax({"boolean", "constant", "keyword"}, 0xcca7f8ff, 0x8737edff);
    t.syntax_punctuation =
        syntax({"punctuation", "punctuation.delimiter", "operator"}, 0x949ab5ff, 0x7c7f92ff);
    t.syntax_comment = syntax({"comment", "comment.doc"}, 0xbbc3dfff, 0x5b5e77ff);
    t.syntax_tag = syntax({"tag", "constructor", "type"}, 0x8bb5faff, 0x1b66f8ff);
    t.syntax_title = syntax({"title", "type", "constructor"}, 0xcca7f8ff, 0x8737edff);
    t.editor_background =
        first({"editor.background", "background"}).value_or(builtin(0x1d1d2dff, 0xeef2f9ff));

    // The final background, text and accent feed the formulas of earlier rows.
    Rgba const bg = t.editor_background;
    Rgba const fg = key("text").value_or(builtin(0xced7f3ff, 0x4d5069ff));
    std::optional<Rgba> accent = key("text.accent");
    // The check on `taken` matters: with no accent from the file, slot 0 holds a built-in colour,
    // which would wrongly win over the player's cursor.
    if (!accent && taken > 0) accent = t.accents[0];
    if (!accent && player) accent = player_colour(player->cursor);
    Rgba const a = accent.value_or(builtin(0xcca7f8ff, 0x8737edff));

    // Darkens the background by mixing in black, more strongly in a dark theme: a channel of 0.5
    // becomes 0.44 there and 0.48 in a light one.
    t.panel_background =
        first({"panel.background", "surface.background"})
            .value_or(g(mix(bg, {0, 0, 0, 1}, t.dark ? 0.12f : 0.04f), 0x191928ff, 0xe4e8efff));
    // Both bars follow the panel colour just settled, but only when the file has a base colour; a
    // file with nothing but "panel.background" gets the built-in bars.
    t.title_bar_background =
        key("title_bar.background").value_or(g(t.panel_background, 0x1a1a29ff, 0xe7eaf1ff));
    t.status_bar_background =
        key("status_bar.background").value_or(g(t.panel_background, 0x191928ff, 0xe4e8efff));
    // The surfaces from here on step from the background towards the text colour. The share sets
    // the contrast: 0.02 at rest, 0.07 for hover, 0.10 for selected, 0.14 for active and 0.16 for
    // the border.
    t.elevated_surface_background =
        key("elevated_surface.background").value_or(g(mix(bg, fg, 0.05f), 0x252536ff, 0xe1e4ebff));
    t.element_background = key("element.background").value_or(g(mix(bg, fg, 0.02f), 0x1f1f2fff, 0xebeef5ff));
    t.element_hover = key("element.hover").value_or(g(mix(bg, fg, 0.07f), 0x2a2b3bff, 0xdde1eaff));
    std::optional<Rgba> selected = first({"element.selected", "element.selection_background"});
    if (!selected && player) selected = player_colour(player->selection);
    t.element_selected = selected.value_or(g(mix(bg, fg, 0.10f), 0x2e2f40ff, 0xd7dbe6ff));
    t.border = key("border").value_or(g(mix(bg, fg, 0.16f), 0x363849ff, 0xcdd1ddff));
    t.border_variant = key("border.variant").value_or(g(mix(bg, fg, 0.09f), 0x282939ff, 0xdbdfe6ff));
    // Halfway between the final border and the accent, so it needs `t.border` first.
    t.border_focused = key("border.focused").value_or(g(mix(t.border, a, 0.5f), 0xb4befeff, 0x7287fdff));
    t.shadow = builtin(0x00000066, 0x0000001f);
    t.text = fg;
    t.text_muted = key("text.muted").value_or(g(mix(fg, bg, 0.15f), 0xbbc3dfff, 0x5b5e77ff));
    t.text_placeholder =
        first({"text.placeholder", "text.disabled"}).value_or(g(mix(fg, bg, 0.35f), 0x949ab5ff, 0x7c7f92ff));
    t.accent = a;
    // These rows read no key and need no base check, since the background, text and accent have a
    // value by now.
    t.accent_text = mix(a, fg, 0.14f);
    t.accent_surface = mix(bg, a, 0.10f);
    t.accent_selection = with_alpha(a, 0.32f);
    t.selection = with_alpha(a, 0.18f);
    // A share of 0.36 of a surface that is itself 0.10 accent, so about 3.6 percent accent over
    // the background.
    t.accent_surface_subtle = mix(bg, t.accent_surface, 0.36f);
    // The status colours fall back to built-in values even when a base colour exists, because a
    // mix of background and text could not supply their hue.
    t.success =
        first({"created", "success", "terminal.ansi.green"}).value_or(builtin(0xa6e4a2ff, 0x42a228ff));
    t.warning =
        first({"warning", "modified", "terminal.ansi.yellow"}).value_or(builtin(0xf9e2b0ff, 0xde8d18ff));
    t.info = first({"info", "hint", "terminal.ansi.blue"}).value_or(builtin(0x8bb5faff, 0x1b66f8ff));
    // Without its own key this equals the accent, and the two magenta tints below then follow the
    // accent as well.
    t.magenta = key("terminal.ansi.magenta").value_or(t.accent);
    t.error = first({"error", "deleted", "terminal.ansi.red"}).value_or(builtin(0xf58ca9ff, 0xd40237ff));
    t.error_bright = key("terminal.ansi.bright_red").value_or(t.error);
    // These rows end in the resolved status colours above, so a file that only sets "success" also
    // colours added lines.
    t.version_control_added = first({"version_control.added", "created"}).value_or(t.success);
    t.version_control_modified = first({"version_control.modified", "modified"}).value_or(t.warning);
    t.version_control_deleted = first({"version_control.deleted", "deleted"}).value_or(t.error);
    // The conflict colour falls back to the disabled text of a later row.
    t.text_disabled =
        first({"text.disabled", "text.placeholder"}).value_or(g(mix(fg, bg, 0.35f), 0x949ab5ff, 0x7c7f92ff));
    t.version_control_conflict = first({"version_control.conflict", "ignored"}).value_or(t.text_disabled);
    t.panel_focused_border = key("panel.focused_border").value_or(builtin(0x2870bdff, 0x0588f0ff));
    std::optional<Rgba> info_bg = key("info.background");
    // Looks at the "info" key itself, not `t.info`, which may come from "hint" or a built-in
    // value. A file with only "hint" therefore gets the built-in background. The warning
    // background below works the same way.
    if (!info_bg)
        if (auto info = key("info")) info_bg = with_alpha(*info, 0.25f);
    t.info_background = info_bg.value_or(builtin(0x74ade81a, 0xe2e2faff));
    t.warning_border = key("warning.border").value_or(builtin(0x5d4c2fff, 0xf4e7d1ff));
    std::optional<Rgba> warning_bg = key("warning.background");
    if (!warning_bg)
        if (auto warning = key("warning")) warning_bg = with_alpha(*warning, 0.25f);
    t.warning_background = warning_bg.value_or(builtin(0xdec1841a, 0xfaf2e6ff));
    t.element_active = key("element.active").value_or(g(mix(bg, fg, 0.14f), 0x34354aff, 0xd0d4dfff));
    // Falls back to the elevated surface, not to the editor background, so the two differ when the
    // file sets only "editor.background".
    t.background = key("background").value_or(g(t.elevated_surface_background, 0x252536ff, 0xe1e4ebff));
    // The tints keep the resolved colour's channels and replace its alpha, so transparency given
    // in the file does not carry over. They must follow the status colours.
    t.success_tint = with_alpha(t.success, 0.10f);
    t.success_tint_strong = with_alpha(t.success, 0.28f);
    t.warning_tint = with_alpha(t.warning, 0.12f);
    t.warning_tint_strong = with_alpha(t.warning, 0.28f);
    t.info_tint = with_alpha(t.info, 0.10f);
    t.info_tint_strong = with_alpha(t.info, 0.28f);
    t.magenta_tint = with_alpha(t.magenta, 0.10f);
    t.magenta_tint_strong = with_alpha(t.magenta, 0.28f);
    t.error_tint = with_alpha(t.error, 0.10f);
    t.error_tint_strong = with_alpha(t.error, 0.28f);
    t.version_control_word_added =
        key("version_control.word_added").value_or(builtin(0x2ea04859, 0x2ea04859));
    t.version_control_word_deleted =
        key("version_control.word_deleted").value_or(builtin(0x78081bcc, 0xf85149cc));
    // Mixed 0.6 of the way to the background, further than the placeholder's 0.35, so line numbers
    // stand out less.
    t.line_number = key("editor.line_number").value_or(g(mix(fg, bg, 0.6f), 0x4e5a5fff, 0xb4b4bbff));
    // Independent of `t.success`, which may also read "created" but has a different built-in
    // value.
    t.created = key("created").value_or(builtin(0xa1c181ff, 0x669f59ff));
    t.modified = key("modified").value_or(builtin(0xdec184ff, 0xa48819ff));
    t.conflict = key("conflict").value_or(builtin(0xdec184ff, 0xa48819ff));
    t.conflict_marker_ours =
        key("version_control.conflict_marker.ours").value_or(builtin(0xa1c1811a, 0xa1c1811a));
    t.conflict_marker_theirs =
        key("version_control.conflict_marker.theirs").value_or(builtin(0x74ade81a, 0x74ade81a));
    return t;
}

// Fills a light theme from finished values, with no keys and no mixing. It is not what
// `from_zed_theme` yields for an empty light file: `error_bright`, for one, has its own value here
// but falls back to `error` there. The name stays at its default.
Theme Theme::builtin_light() {
    struct Entry {
        Rgba Theme::*field;
        std::uint32_t hex;
    };
    static constexpr Entry kLight[] = {
        {&Theme::syntax_property, 0x1b66f8ff},
        {&Theme::syntax_string, 0x42a228ff},
        {&Theme::syntax_number, 0xe94554ff},
        {&Theme::syntax_boolean, 0x8737edff},
        {&Theme::syntax_punctuation, 0x7c7f92ff},
        {&Theme::syntax_comment, 0x5b5e77ff},
        {&Theme::syntax_tag, 0x1b66f8ff},
        {&Theme::syntax_title, 0x8737edff},
        {&Theme::editor_background, 0xeef2f9ff},
        {&Theme::panel_background, 0xe4e8efff},
        {&Theme::title_bar_background, 0xe7eaf1ff},
        {&Theme::status_bar_background, 0xe4e8efff},
        {&Theme::elevated_surface_background, 0xe1e4ebff},
        {&Theme::element_background, 0xebeef5ff},
        {&Theme::element_hover, 0xdde1eaff},
        {&Theme::element_selected, 0xd7dbe6ff},
        {&Theme::border, 0xcdd1ddff},
        {&Theme::border_variant, 0xdbdfe6ff},
        {&Theme::border_focused, 0x7287fdff},
        {&Theme::shadow, 0x0000001f},
        {&Theme::text, 0x4d5069ff},
        {&Theme::text_muted, 0x5b5e77ff},
        {&Theme::text_placeholder, 0x7c7f92ff},
        {&Theme::accent, 0x8737edff},
        {&Theme::accent_text, 0x7a42dcff},
        {&Theme::accent_surface, 0xdae4fcff},
        {&Theme::accent_selection, 0x8737ed52},
        {&Theme::selection, 0x8737ed2e},
        {&Theme::accent_surface_subtle, 0xe7edfaff},
        {&Theme::success, 0x42a228ff},
        {&Theme::warning, 0xde8d18ff},
        {&Theme::info, 0x1b66f8ff},
        {&Theme::magenta, 0x8737edff},
        {&Theme::error, 0xd40237ff},
        {&Theme::error_bright, 0xe94554ff},
        {&Theme::version_control_added, 0x27a657ff},
        {&Theme::version_control_modified, 0xd3b020ff},
        {&Theme::version_control_deleted, 0xe06c76ff},
        {&Theme::version_control_conflict, 0x7e8086ff},
        {&Theme::panel_focused_border, 0x0588f0ff},
        {&Theme::info_background, 0xe2e2faff},
        {&Theme::warning_border, 0xf4e7d1ff},
        {&Theme::warning_background, 0xfaf2e6ff},
        {&Theme::text_disabled, 0x7c7f92ff},
        {&Theme::element_active, 0xd0d4dfff},
        {&Theme::background, 0xe1e4ebff},
        {&Theme::success_tint, 0x42a2281a},
        {&Theme::success_tint_strong, 0x42a22847},
        {&Theme::warning_tint, 0xde8d181f},
        {&Theme::warning_tint_strong, 0xde8d1847},
        {&Theme::info_tint, 0x1b66f81a},
        {&Theme::info_tint_strong, 0x1b66f847},
        {&Theme::magenta_tint, 0x8737ed1a},
        {&Theme::magenta_tint_strong, 0x8737ed47},
        {&Theme::error_tint, 0xd402371a},
        {&Theme::error_tint_strong, 0xd4023747},
        {&Theme::version_control_word_added, 0x2ea04859},
        {&Theme::version_control_word_deleted, 0xf85149cc},
        {&Theme::line_number, 0xb4b4bbff},
        {&Theme::created, 0x669f59ff},
        {&Theme::modified, 0xa48819ff},
        {&Theme::conflict, 0xa48819ff},
        {&Theme::conflict_marker_ours, 0xa1c1811a},
        {&Theme::conflict_marker_theirs, 0x74ade81a},
    };
    // Compares the number of entries only: a missing colour stops the build, but a field listed
    // twice in place of another does not.
    static_assert(std::size(kLight) == kPaletteColourCount);
    Theme t;
    for (auto const& e : kLight) t.*e.field = rgba_from_hex(e.hex);
    // The loop covers only single colours, so the accents, their count and the flags have to be
    // set separately.
    t.accents = builtin_accents();
    t.accent_count = kAccentCount;
    t.background_appearance = BackgroundAppearance::opaque;
    t.dark = false;
    return t;
}

}  // namespace app::theme
