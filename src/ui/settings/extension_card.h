// One card of the Extensions page: name, version and upgrade note, the
// "Themes" badge, Install, Upgrade and Uninstall buttons, description,
// download count, authors and a link to the extension's repository. Built
// each frame from a `GalleryRow`; presses go to the actions it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "app/theme/palette.h"
#include "app/theme_gallery/rows.h"
#include "platform/ui/element.h"

namespace platform::ui {
class App;
}

namespace ui::settings {

struct ExtensionCardActions {
    // Install and Upgrade both install the offered version.
    std::function<void(std::string const& id, platform::ui::App&)> install;
    std::function<void(std::string const& id, platform::ui::App&)> remove;
};

// "Downloads: 1,234,567".
std::string downloads_text(std::uint64_t count);

// Opens the address in the browser only when it parses as an http or https
// URL; returns whether it did.
bool open_repository(platform::ui::App& app, std::string_view address);

platform::ui::AnyElement render_extension_card(std::set<std::string> const& installing, std::size_t index,
                                               app::theme_gallery::GalleryRow const& row,
                                               app::theme::Theme const& palette,
                                               ExtensionCardActions const& actions);

}  // namespace ui::settings
