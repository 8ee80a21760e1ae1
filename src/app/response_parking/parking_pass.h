// The response-parking pass that the root view runs at the start of every
// frame (`run_parking_pass`): restores the active tab's parked body, drops
// the entries of tabs that are gone, spills the bodies of closed tabs to disk
// and parks the large bodies of hidden tabs. The text work runs on the
// background executor; each completion re-checks the tab on the UI thread
// and drops a result that no longer fits.
#pragma once

#include "app/velmor_app.h"

namespace app::response_parking {

inline constexpr std::string_view kRestoreFailed = "Couldn't restore the response body: ";

void run_parking_pass(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);

// Whether the tab's body is parked away.
bool is_parked(VelmorApp const& app, std::string_view tab_id);

}  // namespace app::response_parking
