// What the window draws of the request editor: the tab bar
// (`request_editor_tabs`), the panels below it (`request_editor_panels`), the
// shared-scripts side panel (`request_editor_scripts_panel`), the popup under
// a field (`request_editor_popup`), the per-frame upkeep that comes before
// them (`prepare_request_editor`) and the services the field layer reaches
// the popups through (`request_editor_services`).
#pragma once

#include <memory>
#include <optional>

#include "app/view_services.h"
#include "ui/chrome/view_context.h"

namespace ui::editor {

platform::ui::AnyElement request_editor_tabs(chrome::ViewContext const& cx);
platform::ui::AnyElement request_editor_panels(chrome::ViewContext const& cx, float height);
platform::ui::AnyElement request_editor_scripts_panel(chrome::ViewContext const& cx);
std::optional<platform::ui::AnyElement> request_editor_popup(chrome::ViewContext const& cx,
                                                             app::model::InputField field);
// Grid layouts, derived texts and the underline, before the frame is built.
void prepare_request_editor(app::VelmorApp& app, platform::ui::Duration now);
// Whether the editor still animates (the root keeps drawing frames).
bool request_editor_animating(app::VelmorApp const& app, platform::ui::Duration now);
std::shared_ptr<app::ViewServices> request_editor_services();

}  // namespace ui::editor
