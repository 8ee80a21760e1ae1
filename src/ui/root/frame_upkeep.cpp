#include "ui/root/frame_upkeep.h"

#include "ui/editor/request_editor.h"
#include "ui/response/panel.h"

namespace ui::root {

void run_frame_upkeep(app::VelmorApp& v, platform::ui::Window& window,
                      platform::ui::Context<app::VelmorApp>& cx) {
    auto const now = cx.app().dispatcher().now();
    v.sync_hosted_inputs(window, cx);
    v.update_field_scroll();
    v.refresh_variables();
    v.refresh_code_cache();
    v.drop_stale_code_edit();
    editor::prepare_request_editor(v, now);
    if (!v.settings.animations) v.settle_animations();
}

void install_view_services(app::VelmorApp& app) { app.services = editor::request_editor_services(); }

bool frame_animating(app::VelmorApp const& app, platform::ui::Duration now) {
    return editor::request_editor_animating(app, now) || response::response_tabs_animating(app, now);
}

}  // namespace ui::root
