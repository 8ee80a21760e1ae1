#include "ui/root/frame_upkeep.h"

#include "app/linked_watcher/linked_collections.h"
#include "app/response_parking/parking_pass.h"
#include "app/root_handlers/app_host.h"
#include "ui/editor/request_editor.h"

namespace ui::root {

void run_frame_upkeep(app::VelmorApp& v, platform::ui::Window& window,
                      platform::ui::Context<app::VelmorApp>& cx) {
    auto const now = cx.app().dispatcher().now();
    v.sync_hosted_inputs(window, cx);
    v.update_field_scroll();
    v.refresh_variables();
    app::response_parking::run_parking_pass(v, cx);
    // The watcher starts with the first frame; its reports are applied as
    // they come.
    if (v.env.watch_files) {
        app::linked_watcher::start_linked_watch(v);
        if (app::linked_watcher::poll_linked_changes(v)) cx.notify();
    }
    v.refresh_code_cache();
    v.drop_stale_code_edit();
    editor::prepare_request_editor(v, now);
    if (!v.settings.animations) v.settle_animations();
}

void install_view_services(app::VelmorApp& app) {
    app.services = editor::request_editor_services();
    app.root_host = std::make_shared<app::root_handlers::AppRootHost>();
}

bool frame_animating(app::VelmorApp const& app, platform::ui::Duration now) {
    return editor::request_editor_animating(app, now);
}

}  // namespace ui::root
