// The first-run guide in the main area (`render_onboarding`): the welcome
// bar with Continue / Back / Finish Setup, then the basics page (appearance,
// theme family, base keymap) or the import page.
#pragma once

#include "platform/ui/element.h"
#include "ui/chrome/view_context.h"

namespace ui::onboarding {

// The side of the logo in the welcome bar, in logical pixels.
inline constexpr int kLogoSide = 40;

platform::ui::AnyElement render_onboarding(chrome::ViewContext const& cx);
platform::ui::AnyElement render_basics_page(chrome::ViewContext const& cx);

}  // namespace ui::onboarding
