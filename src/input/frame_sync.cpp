#include "input/frame_sync.h"

namespace input {

namespace {

// Per thread: each UI thread builds its own frames.
thread_local bool t_syncing = false;

}  // namespace

FrameSync::FrameSync() : outer_(!t_syncing) { t_syncing = true; }

FrameSync::~FrameSync() {
    if (outer_) t_syncing = false;
}

bool FrameSync::active() { return t_syncing; }

}  // namespace input
