// The palette roles the window chrome draws with (`Roles`), converted once
// per view call from the active `Theme`: surfaces, borders, texts, the
// accent and its tint, hover and translucent forms, the status colours with
// their 28 % tints, and the shadow; plus the colour of an HTTP method.
#pragma once

#include <string_view>

#include "app/theme/palette.h"
#include "platform/ui/color.h"
#include "platform/ui/style.h"

namespace ui::chrome {

using platform::ui::Hsla;

struct Roles {
    Hsla editor_background, panel_background, elevated_surface;
    Hsla element_background, element_hover, element_selected;
    Hsla border, border_variant, border_focused;
    Hsla text, text_muted, text_placeholder, text_disabled;
    // The accent itself, 10 % of it over the editor background, at 32 %
    // alpha, and shifted toward its hover shade.
    Hsla text_accent, accent_tint, accent_translucent, accent_hover;
    Hsla success, warning, info, hint, error;
    Hsla success_tint, warning_tint, info_tint, hint_tint, error_tint_strong;
    // The error colour at 10 % alpha.
    Hsla error_tint;
    Hsla shadow;
    bool is_dark = false;

    static Roles from(app::theme::Theme const& palette);
};

// "GET" and any text that is no other method: success; POST warning, PUT
// info, PATCH hint, DELETE error. Exact, case-sensitive.
Hsla method_colour(Roles const& r, std::string_view method);
// The same colour at 28 % opacity.
Hsla method_tint(Roles const& r, std::string_view method);

// `a` moved `t` of the way toward `b`, in RGBA.
Hsla mix(Hsla a, Hsla b, float t);

// The one shadow of every floating surface: the palette's shadow colour,
// 10 px down, 30 px blur.
std::vector<platform::ui::BoxShadow> overlay_shadow(Roles const& r);

}  // namespace ui::chrome
