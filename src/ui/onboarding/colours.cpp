/*
 * Derives the guide's extra colours from the palette passed in, by mixing one colour a fixed share
 * toward another or by replacing its alpha, so they follow the theme.
 */
#include "ui/onboarding/colours.h"

#include "ui/chrome/roles.h"

namespace ui::onboarding {

Hsla highlight_fill(app::theme::Theme const& p) {
    return chrome::mix(colour(p.editor_background), colour(p.border_focused), 0.10f);
}

Hsla accent_border(app::theme::Theme const& p) { return with_opacity(p.accent, 0.32f); }

Hsla tab_tint(app::theme::Theme const& p) {
    return chrome::mix(colour(p.editor_background), colour(p.accent), 0.10f);
}

Hsla hover_toward_text(Hsla c, app::theme::Theme const& p) { return chrome::mix(c, colour(p.text), 0.05f); }

}  // namespace ui::onboarding
