/*
 * Builds the guide's text elements at two fixed sizes; the view overloads copy their text into a
 * string, and the small one forwards to the owned variant.
 */
#include "ui/onboarding/labels.h"

namespace ui::onboarding {

namespace pui = platform::ui;

pui::Text render_heading_label(std::string_view text, pui::Hsla colour) {
    return pui::text(std::string(text)).size(14).color(colour);
}

pui::Text render_small_label(std::string_view text, pui::Hsla colour) {
    return render_small_label_owned(std::string(text), colour);
}

pui::Text render_small_label_owned(std::string text, pui::Hsla colour) {
    return pui::text(std::move(text)).size(12).color(colour);
}

}  // namespace ui::onboarding
