/*
 * Builds and edits the list of themes, in which a later theme takes the place of an earlier one of
 * the same name. A load parses the embedded families first and then walks each folder, sending
 * every parsed family through the same replace-or-append step. The active theme is held as an
 * index into that list, so the steps that merge or swap entries look the index up again by name.
 * Readers go through that index and fall back to the built-in light palette when it points at
 * nothing.
 */
#include "app/theme/registry.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/ascii.h"
#include "platform/fs/read_file.h"
#include "platform/json/scan.h"

namespace app::theme {

namespace fs = std::filesystem;

namespace detail {
extern platform::EmbeddedFile const kThemeFamilies[3];
}

namespace {

void sort_by_path(std::vector<fs::path>& paths) {
    std::sort(paths.begin(), paths.end(),
              [](fs::path const& a, fs::path const& b) { return a.native() < b.native(); });
}

}  // namespace

void report_to_stderr(std::string const& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

std::span<platform::EmbeddedFile const> builtin_theme_families() { return detail::kThemeFamilies; }

void add_family(std::vector<Theme>& list, domain::theme::ZedThemeFamily const& family) {
    for (auto const& zed : family.themes) {
        Theme entry = Theme::from_zed_theme(zed);
        // A replaced theme keeps its position, so an index held into the list still names the same
        // theme: a second "One Dark" met while the first sits at index 5 overwrites index 5.
        auto same =
            std::find_if(list.begin(), list.end(), [&](Theme const& t) { return t.name == entry.name; });
        if (same != list.end())
            *same = std::move(entry);
        else
            list.push_back(std::move(entry));
    }
}

void load_theme_folder(std::vector<Theme>& list, fs::path const& folder, SkipReport const& report) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    std::vector<fs::path> files, folders;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        auto const& path = it->path();
        std::error_code sec;
        // The status of the entry itself, not of a link's target: a link to a parent folder is not
        // taken for a folder, so the recursion cannot run in circles.
        auto status = fs::symlink_status(path, sec);
        if (sec) continue;
        if (fs::is_directory(status)) {
            if (path.filename() != "LICENSES") folders.push_back(path);
            continue;
        }
        // Case is ignored, so "Dusk.JSON" counts; a file named just ".json" has no extension and
        // is left out.
        if (platform::ascii::lowered(path.extension().native()) == ".json") files.push_back(path);
    }
    // Directory iteration has no set order, and the last theme of a name wins, so without sorting
    // the winner could change between runs.
    sort_by_path(files);
    sort_by_path(folders);
    for (auto const& file : files) {
        auto text = platform::fs::read_file(file, {});
        if (!text) continue;
        auto family = domain::theme::parse_theme_family(*text);
        if (!family) {
            report(domain::theme::theme_file_skipped(file.string(), family.error().message));
            continue;
        }
        add_family(list, *family);
    }
    for (auto const& sub : folders) load_theme_folder(list, sub, report);
}

std::vector<fs::path> theme_search_dirs_from(fs::path const& data_root, storage::root::EnvLookup const& env) {
    auto set = [&](std::string_view name) -> std::optional<fs::path> {
        auto value = env(name);
        if (!value || value->empty() || !platform::json::valid_utf8(*value)) return std::nullopt;
        return fs::path(*value);
    };
    std::vector<fs::path> dirs{data_root / "themes"};
    if (auto appdata = set("APPDATA")) dirs.push_back(*appdata / "Zed" / "themes");
    // XDG_CONFIG_HOME shuts out HOME, while APPDATA adds to either. With data root /d and only
    // HOME=/h set, the result is /d/themes, then /h/.config/zed/themes.
    if (auto xdg = set("XDG_CONFIG_HOME"))
        dirs.push_back(*xdg / "zed" / "themes");
    else if (auto home = set("HOME"))
        dirs.push_back(*home / ".config" / "zed" / "themes");
    return dirs;
}

std::vector<fs::path> theme_search_dirs() {
    return theme_search_dirs_from(storage::root::data_root(), storage::root::process_env);
}

ThemeRegistry ThemeRegistry::load(std::span<fs::path const> folders, SkipReport const& report) {
    ThemeRegistry r;
    for (auto const& family_file : builtin_theme_families()) {
        auto family = domain::theme::parse_theme_family(family_file.bytes());
        if (family) add_family(r.themes, *family);
    }
    // Looked up before the folders load: they only replace in place or append, so the index stays
    // valid, and a folder's own "One Dark" takes over the built-in one's slot.
    r.active = r.index_of(kDefaultTheme).value_or(0);
    for (auto const& folder : folders) load_theme_folder(r.themes, folder, report);
    return r;
}

Theme const* ThemeRegistry::active_theme() const {
    return active < themes.size() ? &themes[active] : nullptr;
}

Theme ThemeRegistry::active_palette() const {
    auto const* t = active_theme();
    return t ? *t : Theme::builtin_light();
}

std::string ThemeRegistry::active_name() const {
    auto const* t = active_theme();
    return t ? t->name : std::string(kDefaultTheme);
}

std::optional<std::size_t> ThemeRegistry::index_of(std::string_view name) const {
    for (std::size_t i = 0; i < themes.size(); ++i)
        if (themes[i].name == name) return i;
    return std::nullopt;
}

void ThemeRegistry::select(std::string_view name) {
    active = index_of(name).value_or(index_of(kDefaultTheme).value_or(0));
}

bool ThemeRegistry::merge_themes(std::vector<Theme> entries) {
    std::string const remembered = active_name();
    // Has to be a copy, since the loop below may overwrite the active entry or move the vector's
    // storage.
    Theme const before = active_palette();
    for (auto& entry : entries) {
        if (auto i = index_of(entry.name))
            themes[*i] = std::move(entry);
        else
            themes.push_back(std::move(entry));
    }
    select(remembered);
    // Compares the palettes drawn with, so a first merge into an empty list is measured against
    // the built-in light palette.
    return palettes_differ(active_palette(), before);
}

void ThemeRegistry::replace_themes(std::vector<Theme> list) {
    themes = std::move(list);
    active = index_of(kDefaultTheme).value_or(0);
}

}  // namespace app::theme
