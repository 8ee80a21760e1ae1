/*
 * Forwards the window's calls for the request editor to `request_panels` and `app::kv_layout`,
 * keeping no state of its own. The drawing functions take a `ViewContext const&`, while
 * `prepare_request_editor` takes the app by mutable reference and brings the model up to date
 * before the frame is built.
 */
#include "ui/editor/request_editor.h"

#include "app/collection_menu/save_target.h"
#include "app/kv_layout/editor_ops.h"
#include "ui/request_panels/completion_popup.h"
#include "ui/request_panels/request_panels.h"
#include "ui/request_panels/scripts_panel.h"
#include "ui/request_panels/tab_bar.h"

namespace ui::editor {

platform::ui::AnyElement request_editor_tabs(chrome::ViewContext const& cx) {
    return request_panels::render_request_tabs(cx);
}

platform::ui::AnyElement request_editor_panels(chrome::ViewContext const& cx, float height) {
    return request_panels::render_request_panels(cx, height);
}

platform::ui::AnyElement request_editor_scripts_panel(chrome::ViewContext const& cx) {
    return request_panels::render_scripts_panel(cx);
}

std::optional<platform::ui::AnyElement> request_editor_popup(chrome::ViewContext const& cx,
                                                             app::model::InputField field) {
    return request_panels::render_completion_popup(cx, field);
}

void prepare_request_editor(app::VelmorApp& app, platform::ui::Duration now) {
    app::kv_layout::layout_kv_tables(app, now);
    app::kv_layout::refresh_bulk_edit_text(app);
    app::kv_layout::retarget_tab_underline(app, now);
    // Clamped only while the popover is open; when it is closed, this step leaves the selection as
    // it is.
    if (app.transient.new_collection_popover) app::collection_menu::clamp_selection(app);
}

bool request_editor_animating(app::VelmorApp const& app, platform::ui::Duration now) {
    return app::kv_layout::request_editor_animating(app, now);
}

std::shared_ptr<app::ViewServices> request_editor_services() {
    // Each call makes a new object, returned as its `app::ViewServices` base.
    return std::make_shared<request_panels::EditorViewServices>();
}

}  // namespace ui::editor
