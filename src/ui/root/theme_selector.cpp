/*
 * Draws the theme list inside the common picker shell. The filtered indices decide between a "No
 * matches" body and a scrolling list, and a footer with two buttons is shown in both cases. Rows
 * come from `theme_selector_list_items`, while the scroll position and the search text are kept in
 * the app state between renders.
 */
#include "ui/root/theme_selector.h"

#include "app/root_handlers/root_handlers.h"
#include "platform/ui/elements.h"
#include "platform/ui/list.h"
#include "ui/dialogs/switcher_rows.h"
#include "ui/root/picker_shell.h"

namespace ui::root {

namespace pui = platform::ui;
using app::model::InputField;
using app::model::InputFieldTag;
namespace rh = app::root_handlers;

chrome::AnyElement render_theme_selector(chrome::ViewContext const& cx) {
    auto const& app = cx.app;
    auto rows = app.filtered_theme_indices();
    // Declared untyped because the two branches build different kinds of element.
    pui::AnyElement body;
    if (rows.empty()) {
        body = picker_empty("No matches", cx.roles);
    } else {
        // The list is given a count and a source of rows, not the rows themselves, so the count
        // must come from the same filter that the row source uses.
        auto list = pui::uniform_list("theme-selector-list", rows.size(),
                                      dialogs::theme_selector_list_items(cx.roles, cx.entity))
                        .track_scroll(app.theme_selector.scroll);
        // The list fills the body, and the least height of 0 lets it become shorter than its rows,
        // so that they scroll inside the picker.
        list.layout.grow = 1;
        list.layout.min_height = pui::px(0);
        body = pui::div().flex_col().flex_grow().min_h(0.f).py(4).child(std::move(list)).into_any();
    }
    // Spreads the two buttons to opposite ends; being `flex_none`, the footer keeps its height
    // when the list is long.
    auto footer =
        pui::div()
            .w_full()
            .flex_none()
            .flex_row()
            .items_center()
            .justify_between()
            .p(8)
            .gap(8)
            .border_t(1)
            .border_color(cx.roles.border_variant)
            .child(picker_footer_button("theme-selector-docs", cx, rh::open_theme_docs)
                       .child(pui::text("View Theme Docs"))
                       .child(chrome::icon("icons/zed/arrow_up_right.svg", 14, cx.roles.text_muted)))
            .child(picker_footer_button("theme-selector-install", cx, rh::install_themes)
                       .child(pui::text("Install Themes")));
    // Filled last, then moved into `picker_shell` with the body and the footer.
    PickerShell shell;
    shell.prefix = "theme-selector";
    shell.search = InputField(InputFieldTag::ThemeSelectorSearch);
    shell.search_text = app.boxes.theme_selector_search;
    shell.placeholder = "Select Theme…";
    shell.dismiss = rh::dismiss_theme_selector;
    return picker_shell(std::move(shell), cx, std::move(body), std::move(footer).into_any());
}

}  // namespace ui::root
