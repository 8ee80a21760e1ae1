// The data roots this process must not write into: their manifest says a
// newer build wrote them, or the load read a document of a newer build
// there, which holds for the rest of the process whatever the manifest
// says. The manifest check marks and clears a root; every
// managed write and the storage writer ask before they touch a file, so the
// side files (cookie jar, keymap, sync files, session) stay as they are too.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace app::storage::root {

inline constexpr std::string_view kReadOnlyProfile =
    "written by a newer version of Velmor; this profile is read-only here and nothing is saved";

void set_root_read_only(std::filesystem::path const& root, bool read_only);
// Read-only until the process ends: `set_root_read_only` does not clear it.
void hold_root_read_only(std::filesystem::path const& root);

// The read-only root the path lies in (or is), if any.
std::optional<std::filesystem::path> read_only_root_holding(std::filesystem::path const& path);

}  // namespace app::storage::root
