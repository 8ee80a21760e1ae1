// The user's settings as `VelmorApp` holds them (`Settings`, the settings
// document with its defaults) and the copies from and to the profile
// snapshot.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/storage/snapshot.h"
#include "domain/persistence/settings.h"

namespace app::model {

// Its `theme` is the name the settings held when they were read; the theme in
// use is the active entry of the theme list.
using Settings = domain::persistence::SettingsDocument;

// Values the snapshot lacks keep their defaults.
Settings settings_from_snapshot(storage::ProfileSnapshot const& snapshot);
void settings_into_snapshot(Settings const& settings, storage::ProfileSnapshot& snapshot);

// What the values of one script engine may hold at once, from the settings.
std::size_t script_memory_bytes(Settings const& settings);

}  // namespace app::model
