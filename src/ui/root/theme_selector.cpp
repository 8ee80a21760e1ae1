#include "ui/root/theme_selector.h"

#include "platform/ui/elements.h"
#include "platform/ui/list.h"
#include "ui/root/picker_shell.h"

namespace ui::root {

namespace pui = platform::ui;
using app::model::InputField;
using app::model::InputFieldTag;

namespace {

constexpr std::string_view kThemeDocs = "https://zed.dev/docs/extensions/themes";

// Makes the row's theme the selection and the active theme.
void preview(app::VelmorApp& v, std::size_t index) {
    v.theme_selector.selected = index;
    if (index < v.themes.themes.size()) v.themes.active = index;
}

pui::AnyElement theme_row(std::size_t index, app::VelmorApp const& app, chrome::Roles const& roles,
                          pui::WeakEntity<app::VelmorApp> const& weak) {
    auto const& name = app.themes.themes[index].name;
    bool const selected = app.theme_selector.selected == index;
    std::optional<pui::AnyElement> check;
    if (app.theme_selector.remembered == name)
        check = pui::into_any(chrome::icon("icons/zed/check.svg", 16, roles.text_muted));
    return picker_row("theme-row-" + std::to_string(index), selected, roles, name, std::move(check))
        .on_mouse_move([weak, index](pui::MouseMoveEvent const&, pui::Window&, pui::App& ui) {
            chrome::update_app(weak, ui, [index](app::VelmorApp& v, auto&) {
                if (v.theme_selector.selected != index) preview(v, index);
            });
        })
        .on_mouse_down(pui::MouseButton::Left,
                       chrome::press_action_listener(weak,
                                                     [index](app::VelmorApp& v, auto&) {
                                                         preview(v, index);
                                                         v.pick_selected_theme();
                                                     }))
        .into_any();
}

}  // namespace

chrome::AnyElement render_theme_selector(chrome::ViewContext const& cx) {
    auto const& app = cx.app;
    auto rows = app.filtered_theme_indices();
    pui::AnyElement body;
    if (rows.empty()) {
        body = picker_empty("No matches", cx.roles);
    } else {
        // Rows are read afresh from the model when the list builds them.
        auto build = [rows, roles = cx.roles, weak = cx.entity](std::size_t begin, std::size_t end,
                                                                pui::Window&, pui::App& ui) {
            std::vector<pui::AnyElement> out;
            auto view = weak.upgrade();
            if (!view) return out;
            auto const& a = view->read(ui);
            for (auto i = begin; i < end && i < rows.size(); ++i)
                if (rows[i] < a.themes.themes.size()) out.push_back(theme_row(rows[i], a, roles, weak));
            return out;
        };
        auto list = pui::uniform_list("theme-selector-list", rows.size(), std::move(build))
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
            .child(picker_footer_button("theme-selector-install", cx, [](app::VelmorApp& v, auto&) {
                       v.revert_theme_preview();
                       v.activate_extensions_tab();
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
