// The first-run import page (`render_onboarding_import_page`): what the
// scans of the other clients found so far, the client with the most
// requests as the recommended card, and the other clients as small cards;
// a card opens the settings window's import page on that client.
#pragma once

#include "platform/ui/element.h"
#include "ui/chrome/view_context.h"

namespace ui::onboarding {

platform::ui::AnyElement render_onboarding_import_page(chrome::ViewContext const& cx);
// `n` is the source's own number, which the card's id keeps.
platform::ui::AnyElement render_import_source_card(chrome::ViewContext const& cx, std::size_t n,
                                                   app::model::ImportSource source);

}  // namespace ui::onboarding
