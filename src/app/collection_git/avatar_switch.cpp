/*
 * Keeps the flag in thread-local storage, so setting it on one thread leaves the others unchanged.
 */
#include "app/collection_git/avatar_switch.h"

namespace app::collection_git::avatar {
namespace {

thread_local bool enabled = true;

}  // namespace

bool avatars_enabled() { return enabled; }
void set_avatars_enabled(bool on) { enabled = on; }

}  // namespace app::collection_git::avatar
