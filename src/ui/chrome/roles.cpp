/*
 * Turns the active theme into the colours the chrome draws with, and picks or blends among them by
 * HTTP method or by ratio. Everything here is a pure function of its arguments.
 */
#include "ui/chrome/roles.h"

namespace ui::chrome {

namespace pui = platform::ui;

Roles Roles::from(app::theme::Theme const& p) {
    auto c = [](pui::Rgba v) { return pui::from_rgba(v); };
    Roles r;
    r.editor_background = c(p.editor_background);
    r.panel_background = c(p.panel_background);
    r.elevated_surface = c(p.elevated_surface_background);
    r.element_background = c(p.element_background);
    r.element_hover = c(p.element_hover);
    r.element_selected = c(p.element_selected);
    r.border = c(p.border);
    r.border_variant = c(p.border_variant);
    r.border_focused = c(p.border_focused);
    r.text = c(p.text);
    r.text_muted = c(p.text_muted);
    r.text_placeholder = c(p.text_placeholder);
    r.text_disabled = c(p.text_disabled);
    // From here on several roles are named differently from their theme colours: `accent_hover`
    // comes from `accent_text`, `hint` from `magenta`, and the status tints from the `_strong`
    // forms.
    r.text_accent = c(p.accent);
    r.accent_tint = c(p.accent_surface);
    r.accent_translucent = c(p.accent_selection);
    r.accent_hover = c(p.accent_text);
    r.success = c(p.success);
    r.warning = c(p.warning);
    r.info = c(p.info);
    r.hint = c(p.magenta);
    r.error = c(p.error);
    r.success_tint = c(p.success_tint_strong);
    r.warning_tint = c(p.warning_tint_strong);
    r.info_tint = c(p.info_tint_strong);
    r.hint_tint = c(p.magenta_tint_strong);
    r.error_tint_strong = c(p.error_tint_strong);
    r.error_tint = c(p.error_tint);
    r.shadow = c(p.shadow);
    r.is_dark = p.dark;
    return r;
}

Hsla method_colour(Roles const& r, std::string_view method) {
    if (method == "POST") return r.warning;
    if (method == "PUT") return r.info;
    if (method == "PATCH") return r.hint;
    if (method == "DELETE") return r.error;
    return r.success;
}

// The branches must stay in step with `method_colour`. DELETE takes `error_tint_strong`, because
// `error_tint` is the weaker 10 % form.
Hsla method_tint(Roles const& r, std::string_view method) {
    if (method == "POST") return r.warning_tint;
    if (method == "PUT") return r.info_tint;
    if (method == "PATCH") return r.hint_tint;
    if (method == "DELETE") return r.error_tint_strong;
    return r.success_tint;
}

// Alpha is blended as well. A channel going from 0.2 to 0.6 with `t` = 0.14 becomes 0.256. `t` is
// not clamped, so callers keep it within 0 to 1.
Hsla mix(Hsla a, Hsla b, float t) {
    pui::Rgba x = a.to_rgba(), y = b.to_rgba();
    auto m = [t](float u, float v) { return u + (v - u) * t; };
    return pui::from_rgba({m(x.r, y.r), m(x.g, y.g), m(x.b, y.b), m(x.a, y.a)});
}

std::vector<pui::BoxShadow> overlay_shadow(Roles const& r) { return {{r.shadow, {0, 10}, 30, 0}}; }

}  // namespace ui::chrome
