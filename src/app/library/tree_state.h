// Keeping the sidebar's expanded set to what still exists
// (`live_collection_ids`): the favourites marker, open collections and the
// folders inside them; request ids and vanished items go. Saves nothing.
#pragma once

#include "app/velmor_app.h"

namespace app::library {

void live_collection_ids(VelmorApp& app);

}  // namespace app::library
