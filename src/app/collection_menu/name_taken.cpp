/*
 * Compares the trimmed name with the stored collection names, ignoring ASCII case; in project view
 * only the project's own collection is checked, so a name used by another one counts as free.
 */
#include "app/velmor_app.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace app {

bool VelmorApp::collection_name_taken(std::string_view name) const {
    auto const wanted = platform::text::trim(name);
    bool const project_mode =
        layout.sidebar_view == domain::persistence::SidebarView::project && layout.project_collection_id;
    for (auto const& collection : profile.collection_list()) {
        if (project_mode && collection.id != *layout.project_collection_id) continue;
        if (platform::ascii::equals_ignoring_case(collection.name, wanted)) return true;
    }
    return false;
}

}  // namespace app
