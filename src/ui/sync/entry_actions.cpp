// The sync workspace selector's keyboard entry action.
#include "ui/sync/entry_actions.h"

#include <memory>
#include <utility>

#include "app/velmor_app.h"

namespace ui::sync {

MenuAction sync_workspace_entry_action(std::string workspace_id) {
    return std::make_shared<std::function<void(app::VelmorApp&, platform::ui::Context<app::VelmorApp>&)>>(
        [id = std::move(workspace_id)](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>&) {
            v.workspace_switch.sync_workspace = id;
            v.transient.sync_second_picker = false;
            v.reset_transient_ui();
        });
}

}  // namespace ui::sync
