// The end of a sync operation while a close waits for it: when no push
// follows, the close is asked again and quits when nothing else must run
// first (`end_close_wait`); and the generic end of a simple operation
// (`finish_sync_task`).
#pragma once

#include <cstdint>
#include <string>

#include "app/velmor_app.h"
#include "platform/result.h"

namespace app::git_sync::ops {

void end_close_wait(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);

void finish_sync_task(VelmorApp& app, platform::Result<std::string> result, std::uint64_t generation,
                      platform::ui::Context<VelmorApp>& cx);

}  // namespace app::git_sync::ops
