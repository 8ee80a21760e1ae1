// The self-update client inside the application: the quit and restart
// hooks, the check at start-up and every 3600 seconds, the manual check,
// and the chain of download, installer run and restart target each found
// release starts. All state changes happen on the UI thread.
#pragma once

#include "platform/ui/app.h"

namespace app {
class VelmorApp;
}

namespace app::update {

inline constexpr auto kHourlyCheck = std::chrono::seconds(3600);
inline constexpr auto kProgressPoll = std::chrono::milliseconds(100);

void start_auto_update(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);

// Does nothing while a check, download or installation runs.
void check_for_updates(VelmorApp& app, bool manual, platform::ui::Context<VelmorApp>& cx);

}  // namespace app::update
