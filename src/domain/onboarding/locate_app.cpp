#include "domain/onboarding/locate_app.h"

#include <array>
#include <system_error>

#include "domain/collection/names.h"
#include "domain/onboarding/environment.h"
#include "domain/onboarding/files.h"

namespace domain::onboarding {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 6> kLauncherEndings = {"", ".exe", ".cmd", ".bat", ".ps1", ".com"};

constexpr std::array<std::string_view, 10> kHomeLaunchers = {
    ".local/bin",        "bin",
    ".cargo/bin",        ".nix-profile/bin",
    ".volta/bin",        ".npm-global/bin",
    ".local/share/pnpm", ".local/share/flatpak/exports/bin",
    "scoop/shims",       "AppData/Roaming/npm"};
constexpr std::array<std::string_view, 7> kHomeAppFiles = {
    "Applications", "AppImages", "Downloads", ".local/bin", "bin", "Desktop", ".local/share/applications"};
constexpr std::array<std::string_view, 3> kHomePackages = {"snap", ".var/app", "scoop/apps"};

std::optional<fs::path> home_folder() {
    if (auto home = env_folder("HOME")) return home;
    return env_folder("USERPROFILE");
}

// PATH as the platform splits it: at ":", empty entries kept.
void add_path_entries(std::vector<fs::path>& out) {
    char const* value = std::getenv("PATH");
    if (!value) return;
    std::string_view rest = value;
    while (true) {
        auto colon = rest.find(':');
        out.emplace_back(std::string(rest.substr(0, colon)));
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
}

bool probe(fs::path const& path) { return path_exists(path); }

std::string found(AppSearchSpec const& spec, std::string_view what, fs::path const& path) {
    return "Found " + std::string(spec.display_name) + std::string(what) + path_text(path);
}

std::string lower(std::string_view text) { return collection::unicode_lower(text); }

}  // namespace

CandidateFolders candidate_folders() {
    CandidateFolders out;
    add_path_entries(out.launcher_dirs);
    if (auto home = home_folder()) {
        for (auto part : kHomeLaunchers) out.launcher_dirs.push_back(*home / part);
        for (auto part : kHomeAppFiles) out.app_file_dirs.push_back(*home / part);
        out.install_dirs.push_back(*home / "Applications");
        for (auto part : kHomePackages) out.package_dirs.push_back(*home / part);
    }
    if (auto prefix = env_folder("NPM_CONFIG_PREFIX")) {
        out.launcher_dirs.push_back(*prefix / "bin");
        out.launcher_dirs.push_back(*prefix);
    }
    if (auto scoop = env_folder("SCOOP")) {
        out.launcher_dirs.push_back(*scoop / "shims");
        out.package_dirs.push_back(*scoop / "apps");
    }
    if (auto global = env_folder("SCOOP_GLOBAL")) {
        out.launcher_dirs.push_back(*global / "shims");
        out.package_dirs.push_back(*global / "apps");
    }
    if (auto choco = env_folder("ChocolateyInstall")) {
        out.launcher_dirs.push_back(*choco / "bin");
        out.package_dirs.push_back(*choco / "lib");
    }
    if (auto local = env_folder("LOCALAPPDATA")) {
        out.install_dirs.push_back(*local / "Programs");
        out.install_dirs.push_back(*local);
        out.launcher_dirs.push_back(*local / "Microsoft/WinGet/Links");
        std::error_code ec;
        fs::directory_iterator it(*local / "Microsoft/WinGet/Packages", ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec))
            out.install_dirs.push_back(it->path());
    }
    for (char const* name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"})
        if (auto folder = env_folder(name)) out.install_dirs.push_back(*folder);
    if (auto appdata = env_folder("APPDATA")) out.launcher_dirs.push_back(*appdata / "npm");
    if (auto data = env_folder("ProgramData")) {
        out.package_dirs.push_back(*data / "chocolatey/lib");
        out.launcher_dirs.push_back(*data / "chocolatey/bin");
        out.launcher_dirs.push_back(*data / "scoop/shims");
    }
    return out;
}

std::optional<std::string> search_candidate_folders(AppSearchSpec const& spec,
                                                    CandidateFolders const& folders) {
    for (auto const& folder : folders.launcher_dirs)
        for (auto name : spec.launcher_names)
            for (auto ending : kLauncherEndings) {
                auto path = folder / (std::string(name) + std::string(ending));
                if (probe(path)) return found(spec, " launcher at ", path);
            }
    for (auto const& folder : folders.install_dirs)
        for (auto name : spec.folder_names)
            for (auto const& candidate : {std::string(name), std::string(name) + ".app", lower(name)}) {
                auto path = folder / candidate;
                if (probe(path)) return found(spec, " installation at ", path);
            }
    std::vector<std::string_view> packages(spec.package_names.begin(), spec.package_names.end());
    if (spec.extra_package_name) packages.push_back(*spec.extra_package_name);
    packages.insert(packages.end(), spec.app_ids.begin(), spec.app_ids.end());
    for (auto const& folder : folders.package_dirs)
        for (auto name : packages) {
            auto path = folder / name;
            if (probe(path)) return found(spec, " package at ", path);
        }
    std::vector<std::string> prefixes, entries;
    for (auto name : spec.folder_names) prefixes.push_back(lower(name));
    for (auto id : spec.app_ids) entries.push_back(lower(id) + ".desktop");
    for (auto const& folder : folders.app_file_dirs) {
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            auto name = lower(path_text(it->path().filename()));
            bool app_file = name.ends_with(".appimage") || name.ends_with(".desktop");
            bool hit = false;
            for (auto const& prefix : prefixes) hit = hit || (app_file && name.starts_with(prefix));
            for (auto const& entry : entries) hit = hit || name == entry;
            if (hit) return found(spec, " at ", it->path());
        }
    }
    return std::nullopt;
}

std::optional<std::string> locate_app(AppSearchSpec const& spec) {
    return search_candidate_folders(spec, candidate_folders());
}

}  // namespace domain::onboarding
