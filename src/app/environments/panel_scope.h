// The environment panel's scope beside the active request: the panel
// follows the active tab into its collection, and each tier says which
// collection and which file its rows are written to.
#pragma once

#include <string>

namespace app {
class VelmorApp;
}

namespace app::environments {

// When the active tab belongs to another collection than the folder or the
// collection the panel edits, the panel moves to the active collection's
// scope of the same tier (a folder tier without a folder of the request's
// shows none). A workspace scope, or a tab outside every collection, stays.
void follow_active_collection(VelmorApp& app);

// Where the edited scope's rows go: "Orders API · environments/local-dev.yml"
// for a collection kept in a folder, "My Shop API · environment Local Dev,
// kept in the profile" otherwise, "Globals, kept in the profile"; empty when
// no scope is edited.
std::string scope_write_target(VelmorApp const& app);

}  // namespace app::environments
