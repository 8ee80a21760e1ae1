/*
 * Finds per-user folders from environment variables, trying them in order of preference, and pairs
 * a detection flag with its note. Every lookup goes through `env_text`, so all of them treat an
 * empty variable as unset.
 */
#include "domain/onboarding/environment.h"

#include <cstdlib>

namespace domain::onboarding {

namespace fs = std::filesystem;

namespace {

// The variable, else the XDG one, else HOME joined with `home_part`.
std::optional<fs::path> data_folder(char const* xdg, char const* home_part) {
    // APPDATA comes first, so the XDG variable and HOME matter only where it is unset or empty.
    if (auto folder = env_folder("APPDATA")) return folder;
    if (auto folder = env_folder(xdg)) return folder;
    if (auto home = env_folder("HOME")) return *home / home_part;
    return std::nullopt;
}

}  // namespace

Detection detection(std::optional<std::string> note) {
    bool const detected = note.has_value();
    return {detected, std::move(note)};
}

std::optional<std::string> env_text(char const* name) {
    char const* value = std::getenv(name);
    // An empty value falls through to the next choice instead of becoming an empty path.
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

std::optional<fs::path> env_folder(char const* name) {
    auto text = env_text(name);
    if (!text) return std::nullopt;
    return fs::path(*text);
}

std::optional<fs::path> appdata_folder() { return data_folder("XDG_CONFIG_HOME", ".config"); }

std::optional<fs::path> yaak_appdata_folder() { return data_folder("XDG_DATA_HOME", ".local/share"); }

std::optional<fs::path> userprofile_folder() {
    if (auto folder = env_folder("USERPROFILE")) return folder;
    return env_folder("HOME");
}

std::optional<fs::path> localappdata_folder() { return env_folder("LOCALAPPDATA"); }

}  // namespace domain::onboarding
