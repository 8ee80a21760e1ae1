// The data root: the one folder below which every profile file lives, chosen
// once per process from the environment (`DATA_ROOT`), and the function that
// computes it afresh (`resolve_data_root`), with a form that takes its
// environment and temporary folder so tests never touch the real one.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace app::storage::root {

// The product-named last component of the data root.
inline constexpr std::string_view kDataFolderName = "velmor";

// The value of an environment variable, or none when it is unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment as an `EnvLookup`.
std::optional<std::string> process_env(std::string_view name);

// XDG_DATA_HOME, then HOME/.local/share, LOCALAPPDATA, USERPROFILE/AppData/
// Local and last the temporary folder, each joined with the data folder; an
// empty variable counts as unset and values are used as they stand.
std::filesystem::path resolve_data_root_from(EnvLookup const& env, std::filesystem::path const& temp_dir);

// The same over the process environment and the system temporary folder.
std::filesystem::path resolve_data_root();

// A copy of `DATA_ROOT`, resolved on the first call from any thread.
std::filesystem::path data_root();

}  // namespace app::storage::root
