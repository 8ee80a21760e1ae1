#include "ui/root/product_slots.h"

#include "platform/ui/div.h"
#include "ui/auth/auth_tab.h"
#include "ui/body/body_tab.h"
#include "ui/fields/code_field.h"
#include "ui/fields/template_field.h"

namespace ui::root {

namespace pui = platform::ui;
using domain::persistence::RequestPanel;

AnyElement ProductSlots::request_panels(ViewContext const& cx, float height) const {
    // The panel of the selected section; sections whose views are still to
    // come leave the box empty.
    auto box = pui::div()
                   .id("request-panels")
                   .flex_col()
                   .flex_none()
                   .w_full()
                   .h(height)
                   .min_h(0.f)
                   .overflow_hidden();
    auto const fcx = field_cx(cx);
    switch (cx.app.layout.request_panel) {
        case RequestPanel::body:
            box.child(body::render_body_tab(cx.app, cx.palette, fcx, cx.app.active_tab().request.body_mode));
            break;
        case RequestPanel::auth: box.child(auth::render_auth_tab(cx.app, cx.palette, fcx)); break;
        default: break;
    }
    return std::move(box).into_any();
}

AnyElement ProductSlots::template_field(ViewContext const& cx, app::model::InputField field,
                                        std::string const& text, std::string const& placeholder) const {
    return fields::render_template_field(cx.app, field, text, placeholder, fields::FieldLayout::Standalone,
                                         false, cx.palette, field_cx(cx))
        .size_full()
        .into_any();
}

AnyElement ProductSlots::code_field(ViewContext const& cx, app::model::InputField field,
                                    std::string const& text) const {
    return fields::render_code_field(cx.app, field, text, "", fields::CodeFieldMode::NoWrap, cx.palette,
                                     field_cx(cx))
        .size_full()
        .into_any();
}

chrome::ViewSlots const& product_slots() {
    static ProductSlots const slots;
    return slots;
}

}  // namespace ui::root
