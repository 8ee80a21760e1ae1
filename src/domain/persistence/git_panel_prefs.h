// The git panel's display and behaviour preferences (`GitPanelPrefs`, kept
// under "git_panel" of the settings document) with its JSON field table and
// defaults; part of the settings document, read by the git panel and
// profile sync.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/records/record.h"

namespace domain::persistence {

// Each enumerator's number is its index into the name table further down, so the two must keep the
// same order: `staging` is 1 and `names[1]` is "staging". The same holds for the enums that
// follow.
enum class GitGroupBy { status, staging, none };
enum class GitSortBy { path, name };
enum class GitStatusStyle { icon, label_color };
enum class GitPanelDock { left, right };
enum class GitPathStyle { file_name_first, file_path_first };
enum class GitEntryClick { project_diff, file_diff, view_file };

// A default-constructed value is the defaults, and what `{}` reads as.
struct GitPanelPrefs {
    bool tree_view = false;
    GitGroupBy group_by = GitGroupBy::status;
    GitSortBy sort_by = GitSortBy::path;
    GitStatusStyle status_style = GitStatusStyle::icon;
    bool file_icons = false;
    bool folder_icons = true;
    bool diff_stats = true;
    bool show_avatars = true;
    // 0 turns the long-title warning off.
    std::uint32_t commit_title_max_length = 0;
    bool show_count_badge = false;
    bool starts_open = false;
    GitPanelDock dock = GitPanelDock::left;
    GitPathStyle path_style = GitPathStyle::file_name_first;
    bool status_bar_button = true;
    // The default is a real name and not an empty text, so a document without this key gives
    // "main".
    std::string fallback_branch_name = "main";
    GitEntryClick entry_click = GitEntryClick::project_diff;
    bool diff_split = true;
    bool word_diff = true;

    // Compares all members, so a new one takes part without a change here.
    bool operator==(GitPanelPrefs const&) const = default;
    // The field a key names, or none for a key to skip.
    static std::optional<std::size_t> field_from_name(std::string_view key);

    // `{}` applies the member initialisers above, which makes them the one place where a default
    // is set.
    static GitPanelPrefs defaults() { return {}; }
};

}  // namespace domain::persistence

template <>
struct platform::records::Enum<domain::persistence::GitGroupBy> {
    // These texts stand for the enumerators in the settings document. After a rename, a document
    // written with the old text no longer matches a name.
    static constexpr std::string_view names[] = {"status", "staging", "none"};
};
template <>
struct platform::records::Enum<domain::persistence::GitSortBy> {
    static constexpr std::string_view names[] = {"path", "name"};
};
template <>
struct platform::records::Enum<domain::persistence::GitStatusStyle> {
    // The text for `label_color` is the enumerator's own spelling, underscore included; nothing
    // converts it.
    static constexpr std::string_view names[] = {"icon", "label_color"};
};
template <>
struct platform::records::Enum<domain::persistence::GitPanelDock> {
    static constexpr std::string_view names[] = {"left", "right"};
};
template <>
struct platform::records::Enum<domain::persistence::GitPathStyle> {
    static constexpr std::string_view names[] = {"file_name_first", "file_path_first"};
};
template <>
struct platform::records::Enum<domain::persistence::GitEntryClick> {
    // A new enumerator needs its name at the same position here; one without a name would index
    // past the end of the table.
    static constexpr std::string_view names[] = {"project_diff", "file_diff", "view_file"};
};

// Stands after the `Enum` specialisations because a specialisation must be declared before the
// first use that would instantiate it, and several fields here are of those enum types.
template <>
struct platform::records::Record<domain::persistence::GitPanelPrefs> {
    using T = domain::persistence::GitPanelPrefs;
    static constexpr std::string_view name = "GitPanelPrefs";
    // Ties each member to its JSON key. All members of the struct are listed, in the order they
    // are declared; a new one left out here would still compile but have no key in the document.
    static constexpr FieldInfo fields[] = {
        field<&T::tree_view>("tree_view"),
        field<&T::group_by>("group_by"),
        field<&T::sort_by>("sort_by"),
        field<&T::status_style>("status_style"),
        field<&T::file_icons>("file_icons"),
        field<&T::folder_icons>("folder_icons"),
        field<&T::diff_stats>("diff_stats"),
        field<&T::show_avatars>("show_avatars"),
        field<&T::commit_title_max_length>("commit_title_max_length"),
        field<&T::show_count_badge>("show_count_badge"),
        field<&T::starts_open>("starts_open"),
        field<&T::dock>("dock"),
        field<&T::path_style>("path_style"),
        field<&T::status_bar_button>("status_bar_button"),
        field<&T::fallback_branch_name>("fallback_branch_name"),
        field<&T::entry_click>("entry_click"),
        field<&T::diff_split>("diff_split"),
        field<&T::word_diff>("word_diff"),
    };
};

// Defined down here because it needs the `Record` specialisation, which in turn needs the complete
// struct. `inline` lets several source files include the header.
inline std::optional<std::size_t> domain::persistence::GitPanelPrefs::field_from_name(std::string_view key) {
    return platform::records::field_from_name<domain::persistence::GitPanelPrefs>(key);
}
