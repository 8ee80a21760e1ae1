// The UI thread's switch for author avatars: the git panel copies its
// `show_avatars` preference into it at every status refresh, and the avatar
// lookup asks it before it looks up or fetches a picture.
#pragma once

namespace app::collection_git::avatar {

// On until a refresh says otherwise; one value per thread.
bool avatars_enabled();
void set_avatars_enabled(bool on);

}  // namespace app::collection_git::avatar
