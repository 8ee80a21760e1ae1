// The Extensions page of the main content area (`render_extensions_page`):
// the title, the search box, the All / Installed / Not Installed filter,
// the "Themes" category chip, and either a virtual list of extension cards
// (126 px rows, only those in view built) or the message for an empty list.
#pragma once

#include <string>
#include <string_view>

#include "app/theme_gallery/gallery.h"
#include "ui/chrome/view_context.h"

namespace ui::chrome {

inline constexpr float kExtensionRowHeight = 126;

struct ExtensionsMessage {
    std::string text;
    bool warning = false;
};

// What an empty list says; a search of only white space counts as none.
ExtensionsMessage extensions_empty_message(app::theme_gallery::GalleryFilter filter,
                                           app::theme_gallery::ListingPhase listing, std::string_view search);

AnyElement render_extensions_page(ViewContext const& cx);

}  // namespace ui::chrome
