/*
 * Border, fill and inner mark are derived from the two flags on each call, so the box keeps no
 * state of its own.
 */
#include "ui/import_dialog/checkbox.h"

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/onboarding/colours.h"

namespace ui::import_dialog {

namespace pui = platform::ui;
using onboarding::colour;

pui::AnyElement render_import_checkbox(bool checked, bool partial, app::theme::Theme const& p) {
    auto box = pui::div()
                   .id("import-checkbox")
                   .flex_row()
                   .flex_none()
                   .size(14)
                   .items_center()
                   .justify_center()
                   .border(1)
                   .rounded(3)
                   .border_color(colour(checked || partial ? p.accent : p.border))
                   .bg(colour(checked ? p.accent : p.editor_background));
    // The tick takes the editor background colour because a checked box is filled with the accent.
    // A partial box keeps the plain fill, so its bar takes the accent instead.
    if (checked)
        box.child(pui::svg().path("icons/check.svg").size(10).color(colour(p.editor_background)));
    else if (partial)
        box.child(pui::div().id("import-checkbox-bar").w(8).h(2).rounded(1).bg(colour(p.accent)));
    return std::move(box).into_any();
}

}  // namespace ui::import_dialog
