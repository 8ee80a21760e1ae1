// `ThemeRegistry`: the themes the user can choose from and the active one,
// built from the three built-in families (Ayu, Gruvbox, One) and every theme
// file found in the theme folders (the profile's "themes" folder, installed
// gallery extensions included, then the Zed editor's theme folders), with the
// merge and replace steps that later reloads and installs use. Loads run on
// the start-up loader or a background thread; the UI thread owns the result.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/storage/root/data_root.h"
#include "app/theme/palette.h"
#include "platform/embedded_file.h"

namespace app::theme {

inline constexpr std::string_view kDefaultTheme = "One Dark";

// Receives each "skipping theme file <path>: <error>" line.
using SkipReport = std::function<void(std::string const& line)>;
// Writes the line to standard error.
void report_to_stderr(std::string const& line);

// The built-in family files ("themes/ayu.json", "themes/gruvbox.json",
// "themes/one.json") in load order.
std::span<platform::EmbeddedFile const> builtin_theme_families();

// Each theme of the family in order: replaces the entry of the same name in
// place, or is appended.
void add_family(std::vector<Theme>& list, domain::theme::ZedThemeFamily const& family);

// Adds the themes of the folder's theme files (names sorted byte for byte),
// then those of its sub-folders (sorted the same way, "LICENSES" skipped,
// links not followed). Unreadable folders, entries and files are passed
// over silently; a file that does not parse is reported and passed over.
void load_theme_folder(std::vector<Theme>& list, std::filesystem::path const& folder,
                       SkipReport const& report = report_to_stderr);

// The profile's "themes" folder under the data root; "Zed/themes" under
// APPDATA when set; "zed/themes" under XDG_CONFIG_HOME, else ".config/zed/themes"
// under HOME. A variable that is empty or not UTF-8 counts as unset.
std::vector<std::filesystem::path> theme_search_dirs_from(std::filesystem::path const& data_root,
                                                          storage::root::EnvLookup const& env);
// The same for this process.
std::vector<std::filesystem::path> theme_search_dirs();

struct ThemeRegistry {
    std::vector<Theme> themes;
    // Out of range only when the list is empty; readers then use the
    // built-in light palette.
    std::size_t active = 0;

    // The built-in families, then every folder in order; "One Dark" active.
    static ThemeRegistry load(std::span<std::filesystem::path const> folders,
                              SkipReport const& report = report_to_stderr);

    // The active theme, or none when the index is out of range.
    Theme const* active_theme() const;
    // A copy of the palette in use: the active theme's or the built-in light one.
    Theme active_palette() const;
    // The active theme's name, "One Dark" when there is none.
    std::string active_name() const;
    std::optional<std::size_t> index_of(std::string_view name) const;
    // The first theme with the name, else "One Dark", else index 0.
    void select(std::string_view name);

    // Replaces entries of the same name in place and appends the others; the
    // previously active name stays selected (else "One Dark", else 0).
    // Returns whether the palette in use changed.
    bool merge_themes(std::vector<Theme> entries);
    // Takes a whole new list with "One Dark" (or index 0) active.
    void replace_themes(std::vector<Theme> list);
};

}  // namespace app::theme
