/*
 * Turns the gallery state into the rows to display, joining the server's listing with the
 * installed extensions by id. The filter decides which of the two lists is walked, and so the
 * order of the rows: the listing for All and NotInstalled, the installed list for Installed. The
 * state is only read, and rows own copies of their data.
 */
#include "app/theme_gallery/rows.h"

#include <algorithm>

#include "domain/collection/names.h"
#include "platform/text/white_space.h"

namespace app::theme_gallery {

using domain::sync::GalleryExtension;

namespace {

// The pointer leads into `installed` and holds only while that vector is unchanged; null means the
// id is not installed.
InstalledExtension const* installed_with_id(std::vector<InstalledExtension> const& installed,
                                            std::string_view id) {
    auto it = std::find_if(installed.begin(), installed.end(), [&](auto const& e) { return e.id == id; });
    return it == installed.end() ? nullptr : &*it;
}

}  // namespace

GalleryRow gallery_row(std::vector<InstalledExtension> const& installed, GalleryExtension const& entry) {
    GalleryRow row;
    row.download_count = entry.download_count;
    row.id = entry.id;
    row.name = entry.name;
    row.authors = entry.authors;
    row.version = entry.version;
    if (auto const* copy = installed_with_id(installed, entry.id)) row.installed_version = copy->version;
    row.description = entry.description;
    row.repository = entry.repository;
    return row;
}

std::vector<GalleryRow> filtered_gallery_extensions(GalleryState const& state, std::string_view search_text) {
    std::vector<GalleryRow> rows;
    // The search text is used for Installed alone. The other two filters show the listing as it
    // stands, since the server has already applied the search.
    switch (state.filter) {
        case GalleryFilter::All:
            for (auto const& e : state.listing) rows.push_back(gallery_row(state.installed, e));
            break;
        case GalleryFilter::Installed: {
            auto query = domain::collection::unicode_lower(platform::text::trim(search_text));
            for (auto const& ext : state.installed) {
                // Name and id are both tried, and one match is enough: " Dra " becomes "dra" and
                // finds "Dracula". An empty query keeps all installed extensions.
                if (!query.empty() &&
                    domain::collection::unicode_lower(ext.name).find(query) == std::string::npos &&
                    domain::collection::unicode_lower(ext.id).find(query) == std::string::npos)
                    continue;
                auto listed = std::find_if(state.listing.begin(), state.listing.end(),
                                           [&](GalleryExtension const& e) { return e.id == ext.id; });
                if (listed != state.listing.end()) {
                    rows.push_back(gallery_row(state.installed, *listed));
                } else {
                    // An installed extension can be missing from the listing, for example when the
                    // request failed or searched for something else. Its row then has just what
                    // the metadata file knows, and the gallery's fields stay empty.
                    GalleryRow row;
                    row.id = ext.id;
                    row.name = ext.name;
                    row.installed_version = ext.version;
                    rows.push_back(std::move(row));
                }
            }
            break;
        }
        case GalleryFilter::NotInstalled:
            for (auto const& e : state.listing)
                if (!installed_with_id(state.installed, e.id))
                    rows.push_back(gallery_row(state.installed, e));
            break;
    }
    return rows;
}

}  // namespace app::theme_gallery
