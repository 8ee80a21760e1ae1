// The settings window's frame (`render_settings_window`): the dimmed
// overlay, the 860 by 540 card, the navigation column with its search box,
// one entry per page and the Escape hint, and the page content beside it.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/chrome/view_context.h"

namespace ui::root {

inline constexpr std::array<std::string_view, 11> kSettingsPages = {
    "Appearance", "Params & Headers", "Requests", "Scripts",     "Responses", "Git",
    "Sync",       "Privacy",          "Keymap",   "Import Data", "Data"};

// The pages the search keeps, in table order.
std::vector<std::size_t> settings_nav_hits(std::string_view search);
// The stored page when the search keeps it, else the first kept one.
std::optional<std::size_t> highlighted_settings_page(std::size_t stored,
                                                     std::vector<std::size_t> const& hits);

chrome::AnyElement render_settings_window(chrome::ViewContext const& cx);

}  // namespace ui::root
