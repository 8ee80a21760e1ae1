/*
 * Turns a theme and a list of labels into a callback that builds the drag card when it is called,
 * so nothing is drawn until a drag asks for it.
 */
#include "ui/sidebar/drag_card.h"

#include "components/drag_preview.h"
#include "platform/ui/div.h"
#include "ui/chrome/roles.h"

namespace ui::sidebar {

namespace pui = platform::ui;

std::function<pui::AnyElement(pui::Window&, pui::App&)> drag_card(app::theme::Theme theme,
                                                                  std::vector<std::string> labels) {
    // The callback owns both values and does not change them. It can therefore run repeatedly, and
    // after the row that started the drag has been rebuilt, and still produce the same card.
    return [theme = std::move(theme), labels = std::move(labels)](pui::Window&, pui::App&) {
        auto const roles = chrome::Roles::from(theme);
        auto card = pui::div()
                        .id(kDragCardId)
                        .flex_col()
                        .gap(2)
                        .px(10)
                        .py(6)
                        .rounded(6)
                        .border(1)
                        .border_color(roles.border_variant)
                        .bg(roles.elevated_surface)
                        .shadows(chrome::overlay_shadow(roles))
                        .font_family("Inter");
        for (auto& line : components::drag_preview_lines(labels, 13, theme.text)) card.child(std::move(line));
        return std::move(card).into_any();
    };
}

}  // namespace ui::sidebar
