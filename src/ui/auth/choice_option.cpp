#include "ui/auth/choice_option.h"

#include "platform/ui/elements.h"
#include "ui/auth/sends_preview.h"
#include "ui/fields/field_callbacks.h"

namespace ui::auth {

using app::VelmorApp;
using platform::ui::AnyElement;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Div;
using platform::ui::from_rgba;
using platform::ui::MouseButton;
using platform::ui::MouseDownEvent;
using platform::ui::Window;

AnyElement render_auth_kind_option(std::size_t position, domain::auth::AuthKind kind,
                                   domain::auth::AuthKind current, VelmorApp const& app,
                                   app::theme::Theme const& palette, ViewCx const& cx) {
    bool const selected = kind == current;
    bool const highlighted = app.transient.menu_cursor == position + 1;
    auto hover = from_rgba(palette.element_hover);
    auto row = platform::ui::div()
                   .id({"auth-type-option", static_cast<std::int64_t>(position)})
                   .flex_row()
                   .items_center()
                   .h(32)
                   .px(9)
                   .rounded(5)
                   .text_size(12.5f)
                   .cursor_pointer()
                   .text_color(from_rgba(selected || highlighted ? palette.accent : palette.text_muted))
                   .hover([hover](platform::ui::StyleRefinement& s) { s.bg(hover); })
                   .child(platform::ui::text(std::string(auth_kind_label(kind))));
    if (selected) row.bg(from_rgba(palette.element_selected));
    row.on_hover(fields::menu_row_hover(cx.app, position));
    row.on_mouse_down(MouseButton::Left, [app = cx.app, kind](MouseDownEvent const&, Window&, App& ui) {
        (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
            a.pick_auth_kind(kind);
            c.notify();
        });
    });
    return row.into_any();
}

Div render_choice_option(std::string name, std::int64_t base, std::size_t position, std::string label,
                         bool selected, platform::ui::Handler<MouseDownEvent> press,
                         app::theme::Theme const& palette) {
    auto chip = platform::ui::div()
                    .id({std::move(name), base + static_cast<std::int64_t>(position)})
                    .flex_row()
                    .items_center()
                    .h(24)
                    .px(10)
                    .rounded(4)
                    .text_size(11.5f)
                    .cursor_pointer()
                    .text_color(from_rgba(selected ? palette.accent : palette.text_muted))
                    .child(platform::ui::text(std::move(label)));
    if (selected) {
        chip.bg(from_rgba(palette.accent_surface));
    } else {
        auto hover = from_rgba(palette.element_hover);
        chip.hover([hover](platform::ui::StyleRefinement& s) { s.bg(hover); });
    }
    return std::move(chip).on_mouse_down(MouseButton::Left, std::move(press));
}

platform::ui::Handler<MouseDownEvent> choice_option_press(platform::ui::WeakEntity<VelmorApp> app,
                                                          std::size_t position, ChoiceHandler handler) {
    return [app, position, handler = std::move(handler)](MouseDownEvent const&, Window& w, App& ui) {
        w.stop_propagation();
        (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
            if (handler) handler(a, position);
            c.notify();
        });
    };
}

Div render_choice_group_box(app::theme::Theme const& palette) {
    auto border = palette.border;
    border.a *= 0.6f;
    return platform::ui::div()
        .flex_row()
        .flex_wrap()
        .items_center()
        .p(2)
        .gap(2)
        .rounded(6)
        .border(1)
        .border_color(from_rgba(border))
        .bg(from_rgba(palette.element_background));
}

}  // namespace ui::auth
