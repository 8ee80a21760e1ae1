// The colours the first-run pages and the import dialog derive from a
// palette where `Theme` has no field of its own: the highlight fill, the
// accent border, hovers nudged toward the text colour, and opacities that
// replace a colour's alpha.
#pragma once

#include "app/theme/palette.h"
#include "platform/ui/color.h"

namespace ui::onboarding {

using platform::ui::Hsla;

inline Hsla colour(app::theme::Rgba c) { return platform::ui::from_rgba(c); }

inline Hsla with_opacity(Hsla c, float alpha) {
    c.a = alpha;
    return c;
}
inline Hsla with_opacity(app::theme::Rgba c, float alpha) { return with_opacity(colour(c), alpha); }

// The background 10 % of the way toward border.focused.
Hsla highlight_fill(app::theme::Theme const& p);
// text.accent at 32 % opacity.
Hsla accent_border(app::theme::Theme const& p);
// The background 10 % of the way toward the accent.
Hsla tab_tint(app::theme::Theme const& p);
// `c` moved 5 % toward the text colour.
Hsla hover_toward_text(Hsla c, app::theme::Theme const& p);

}  // namespace ui::onboarding
