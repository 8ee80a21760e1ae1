// The tooltip builders the window's buttons and chips share: the meta
// tooltip (an optional 12 px icon, a title and an optional meta line, the
// shortcut of the command a button mirrors), the simple one-text tooltip
// and the stacked one (a title with its key hint, then further lines). Each call builds a fresh view, as the
// framework asks for one every time a tooltip shows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/element.h"
#include "platform/ui/window.h"
#include "ui/chrome/roles.h"

namespace ui::widgets {

platform::ui::AnyElement icon_text_tooltip(std::optional<std::string> const& icon,
                                           std::optional<std::string> const& meta, std::string const& title,
                                           chrome::Roles const& roles);
platform::ui::AnyElement simple_tooltip(std::string const& text, chrome::Roles const& roles);

// For `Div::tooltip`: builders that capture copies of their texts.
std::function<platform::ui::AnyElement(platform::ui::Window&, platform::ui::App&)> meta_tooltip_builder(
    std::optional<std::string> icon, std::optional<std::string> meta, std::string title, chrome::Roles roles);
std::function<platform::ui::AnyElement(platform::ui::Window&, platform::ui::App&)> simple_tooltip_builder(
    std::string text, chrome::Roles roles);
// The same for a text that may be long (a status message): it wraps.
std::function<platform::ui::AnyElement(platform::ui::Window&, platform::ui::App&)> long_text_tooltip_builder(
    std::string text, chrome::Roles roles);

// The title with a key hint at its right end, then each further line.
std::function<platform::ui::AnyElement(platform::ui::Window&, platform::ui::App&)> stack_tooltip(
    std::string title, std::optional<std::string> key_hint, std::vector<std::string> lines,
    chrome::Roles roles);

// An empty label counts as none.
std::optional<std::string> shortcut_meta(std::string const& label);

}  // namespace ui::widgets
