// What the Extensions page lists for its filter: one `GalleryRow` per card,
// built each frame from the listing and the installed extensions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/theme_gallery/gallery.h"

namespace app::theme_gallery {

struct GalleryRow {
    std::optional<std::uint64_t> download_count;
    std::string id;
    std::string name;
    std::vector<std::string> authors;
    std::optional<std::string> version;            // offered by the gallery
    std::optional<std::string> installed_version;  // of the installed copy
    std::optional<std::string> description;
    std::optional<std::string> repository;

    friend bool operator==(GalleryRow const&, GalleryRow const&) = default;
};

// The listing entry with the installed version of the same id, if any.
GalleryRow gallery_row(std::vector<InstalledExtension> const& installed,
                       domain::sync::GalleryExtension const& entry);

// All: the listing as the server answered the search. Installed: the
// installed extensions (by id) whose name or id holds the trimmed search
// text, case-insensitively, with the listing's data where it has them. Not
// Installed: the listing entries that are not installed.
std::vector<GalleryRow> filtered_gallery_extensions(GalleryState const& state, std::string_view search_text);

}  // namespace app::theme_gallery
