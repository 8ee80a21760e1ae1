// The settings window's catalogue (`SettingsPage`, `settings_pages`): the
// eleven pages in navigation order with their switches and special
// sections, and the search over them (`settings_pages_matching`) that the
// navigation, the page view and the encryption sub-page queries share.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/settings_switches.h"

namespace app::settings {

inline constexpr std::size_t kSettingsPageCount = 11;
inline constexpr std::size_t kSyncPage = 6;
inline constexpr std::size_t kKeymapPage = 8;

struct SectionFlags {
    bool theme = false;
    bool keymap = false;
    bool import = false;
    bool script_syntax = false;
    bool sync = false;
    bool data = false;

    bool operator==(SectionFlags const&) const = default;
};

struct SettingsPage {
    std::string_view title;
    std::span<shell::SettingsSwitchRow const> toggles;
    SectionFlags sections;
};

std::span<SettingsPage const, kSettingsPageCount> settings_pages();

struct SettingsPageMatch {
    // Indices into the page's switches, ascending.
    std::vector<std::size_t> toggles;
    std::size_t page = 0;
    SectionFlags sections;
};

// The search text as the catalogue compares it: trimmed and lower-cased.
std::string settings_query(std::string_view typed);

// The pages the query keeps, in catalogue order; the caller passes
// `settings_query` of the typed text.
std::vector<SettingsPageMatch> settings_pages_matching(std::string_view query);

// The entry the window shows: the chosen page when the search keeps it,
// else the first kept one; none for an empty list.
SettingsPageMatch const* shown_settings_match(std::vector<SettingsPageMatch> const& matches,
                                              std::size_t chosen);

}  // namespace app::settings
