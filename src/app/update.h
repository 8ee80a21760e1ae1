// The update checks that start-up starts: removing leftovers of earlier
// updates, a check now and then every 3600 seconds. The update client comes
// with its own module; until then starting the checks does nothing.
#pragma once

namespace app::update {

void start_auto_update();

}  // namespace app::update
