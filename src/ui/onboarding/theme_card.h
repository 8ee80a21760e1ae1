// One theme family's card on the first-run basics page: a miniature editor
// drawn in the previewed variant's own palette, and the family's label.
#pragma once

#include <string_view>

#include "platform/ui/div.h"
#include "ui/chrome/view_context.h"

namespace ui::onboarding {

// The light and dark variants of a built-in family.
struct ThemeFamily {
    std::string_view label;
    std::string_view light;
    std::string_view dark;
};

inline constexpr ThemeFamily kThemeFamilies[] = {
    {"One", "One Light", "One Dark"},
    {"Ayu", "Ayu Light", "Ayu Dark"},
    {"Gruvbox", "Gruvbox Light", "Gruvbox Dark"},
};

// Every card draws the same shapes from this seed, in its own colours.
inline constexpr double kPreviewSeed = 48879.0;

// The active theme's name and appearance; an active index out of range
// counts as "One Dark".
struct ActiveTheme {
    std::string name;
    bool dark = true;
};
ActiveTheme active_theme(app::theme::ThemeRegistry const& themes);

platform::ui::AnyElement render_theme_card(chrome::ViewContext const& cx, ThemeFamily const& family,
                                           ActiveTheme const& active);

}  // namespace ui::onboarding
