// The one lock of the sync working copy ("sync working copy lock"): every
// background job that runs git in "git-sync" holds it for its whole run, so
// two previews of a branch, or a preview and an operation, never overlap.
#pragma once

#include <mutex>

namespace app::git_sync {

std::mutex& sync_work_lock();

}  // namespace app::git_sync
