// Stands in for the request editor's add-row pill until its pieces land;
// weak, so the real one wins once it is linked.
#include <functional>
#include <string>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/view_context.h"

namespace ui::request_panels {

__attribute__((weak)) platform::ui::AnyElement render_add_row_button(
    std::string id, std::string label, ui::chrome::ViewContext const& cx,
    std::function<void(app::VelmorApp&, platform::ui::Context<app::VelmorApp>&)> action) {
    return platform::ui::div()
        .id(platform::ui::ElementId(id.c_str()))
        .h(34)
        .px(16)
        .on_mouse_down(platform::ui::MouseButton::Left,
                       [weak = cx.entity, action](platform::ui::MouseDownEvent const&, platform::ui::Window&,
                                                  platform::ui::App& ui) {
                           ui::chrome::update_app(weak, ui,
                                                  [&](app::VelmorApp& v, auto& c) { action(v, c); });
                       })
        .child(platform::ui::text(label))
        .into_any();
}

}  // namespace ui::request_panels
