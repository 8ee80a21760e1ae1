/*
 * Hands every caller the same mutex, built thread-safely on first use.
 */
#include "app/git_sync/work_lock.h"

namespace app::git_sync {

std::mutex& sync_work_lock() {
    static std::mutex sync_working_copy_lock;
    return sync_working_copy_lock;
}

}  // namespace app::git_sync
