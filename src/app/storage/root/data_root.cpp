/*
 * Works out where the data folder lies from environment variables, with a temporary folder as the
 * last resort, and keeps the first answer for the life of the process. The order of choice sits in
 * one function that sees only its arguments; the other forms feed it the real environment.
 */
#include "app/storage/root/data_root.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace app::storage::root {

std::optional<std::string> process_env(std::string_view name) {
    // The view need not end in a null character, which getenv needs, so the name is copied first.
    char const* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

namespace {

std::filesystem::path system_temp_dir() {
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    // Keeps the last resort from being empty, which would make the data root a relative path.
    if (ec || dir.empty()) return "/tmp";
    return dir;
}

}  // namespace

std::filesystem::path resolve_data_root_from(EnvLookup const& env, std::filesystem::path const& temp_dir) {
    auto set = [&](std::string_view name) -> std::optional<std::filesystem::path> {
        auto value = env(name);
        if (!value || value->empty()) return std::nullopt;
        return std::filesystem::path(*value);
    };
    std::filesystem::path const folder(kDataFolderName);
    if (auto base = set("XDG_DATA_HOME")) return *base / folder;
    if (auto base = set("HOME")) return *base / ".local" / "share" / folder;
    if (auto base = set("LOCALAPPDATA")) return *base / folder;
    if (auto base = set("USERPROFILE")) return *base / "AppData" / "Local" / folder;
    return temp_dir / folder;
}

std::filesystem::path resolve_data_root() { return resolve_data_root_from(process_env, system_temp_dir()); }

std::filesystem::path data_root() {
    static std::once_flag once;
    static std::filesystem::path DATA_ROOT;
    std::call_once(once, [] { DATA_ROOT = resolve_data_root(); });
    return DATA_ROOT;
}

}  // namespace app::storage::root
