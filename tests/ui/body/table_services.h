// Stand-ins for the request panels' table pieces (section header, bulk
// editor, empty note, add button), drawn as plain boxes with the ids and
// texts the tests look for.
#pragma once

#include <memory>
#include <string>

#include "app/table_views.h"
#include "app/view_services.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"

namespace ui::testing {

// One object fills both interfaces, so a test host only has to set `services`. The pieces keep no
// state and ignore most of their arguments, so what they draw depends only on the texts and ids
// passed in.
class TableServices : public app::ViewServices, public app::TableViews {
public:
    platform::ui::AnyElement kv_section_header(app::VelmorApp const&, std::string title,
                                               app::model::BulkTarget, bool, app::theme::Theme const&,
                                               platform::ui::WeakEntity<app::VelmorApp> const&,
                                               platform::ui::Window&, platform::ui::App&) const override {
        return platform::ui::div().id({"test-section-header", 0}).child(platform::ui::text(title)).into_any();
    }
    // Draws no text. The fixed height gives it an area, so a test can tell from its bounds that
    // the editor took the place of the rows.
    platform::ui::AnyElement kv_bulk_editor(app::VelmorApp const&, app::theme::Theme const&,
                                            platform::ui::WeakEntity<app::VelmorApp> const&,
                                            platform::ui::Window&, platform::ui::App&) const override {
        return platform::ui::div().id({"test-bulk-editor", 0}).h(40).into_any();
    }
    // Has no id, so tests find it by its message.
    platform::ui::AnyElement empty_state(std::string message, app::theme::Theme const&) const override {
        return platform::ui::div().child(platform::ui::text(message)).into_any();
    }
    // Uses the caller's id with index 0, which is why tests press
    // `ElementId("add-form-param-button", 0)`. The drop test measures from the height of 34, so
    // changing it moves that test's point below the parts.
    platform::ui::AnyElement add_row_button(std::string id, std::string label, RowAction action,
                                            app::theme::Theme const&,
                                            platform::ui::WeakEntity<app::VelmorApp> const& handle,
                                            platform::ui::Window&, platform::ui::App&) const override {
        return platform::ui::div()
            .id({id, 0})
            .h(34)
            .child(platform::ui::text(label))
            .on_mouse_down(platform::ui::MouseButton::Left,
                           [handle, action](platform::ui::MouseDownEvent const&, platform::ui::Window&,
                                            platform::ui::App& ui) {
                               (void)handle.update(
                                   ui, [&](app::VelmorApp& a, platform::ui::Context<app::VelmorApp>& cx) {
                                       action(a, cx);
                                       // Comes after the action, so that the next frame shows the
                                       // row it added.
                                       cx.notify();
                                   });
                           })
            .into_any();
    }
};

}  // namespace ui::testing
