#include "ui/root/theme_selector.h"

#include "app/theme_gallery/gallery.h"
#include "platform/ui/elements.h"
#include "platform/ui/list.h"
#include "ui/dialogs/switcher_rows.h"
#include "ui/root/picker_shell.h"

namespace ui::root {

namespace pui = platform::ui;
using app::model::InputField;
using app::model::InputFieldTag;

namespace {

constexpr std::string_view kThemeDocs = "https://zed.dev/docs/extensions/themes";

}  // namespace

chrome::AnyElement render_theme_selector(chrome::ViewContext const& cx) {
    auto const& app = cx.app;
    auto rows = app.filtered_theme_indices();
    pui::AnyElement body;
    if (rows.empty()) {
        body = picker_empty("No matches", cx.roles);
    } else {
        auto list = pui::uniform_list("theme-selector-list", rows.size(),
                                      dialogs::theme_selector_list_items(cx.roles, cx.entity))
                        .track_scroll(app.theme_selector.scroll);
        list.layout.grow = 1;
        list.layout.min_height = pui::px(0);
        body = pui::div().flex_col().flex_grow().min_h(0.f).py(4).child(std::move(list)).into_any();
    }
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
            .child(picker_footer_button("theme-selector-docs", cx,
                                        [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) {
                                            c.app().platform().open_url(std::string(kThemeDocs));
                                        })
                       .child(pui::text("View Theme Docs"))
                       .child(chrome::icon("icons/zed/arrow_up_right.svg", 14, cx.roles.text_muted)))
            // As the settings window's button: the page opens even when its
            // tab is not open yet.
            .child(picker_footer_button("theme-selector-install", cx, [](app::VelmorApp& v, auto&) {
                       app::theme_gallery::open_extensions_tab(v);
                   }).child(pui::text("Install Themes")));
    PickerShell shell;
    shell.prefix = "theme-selector";
    shell.search = InputField(InputFieldTag::ThemeSelectorSearch);
    shell.search_text = app.boxes.theme_selector_search;
    shell.placeholder = "Select Theme…";
    shell.dismiss = [](app::VelmorApp& v, auto&) { v.revert_theme_preview(); };
    return picker_shell(std::move(shell), cx, std::move(body), std::move(footer).into_any());
}

}  // namespace ui::root
