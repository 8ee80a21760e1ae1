/*
 * Checks how the fetched listing and the installed extensions are joined into the rows of the
 * gallery. The id ties a card to an installed record, and the filter decides which side the rows
 * come from. The search text narrows the installed rows but leaves the All rows as they are, since
 * a listing is searched by the server.
 */
#include "app/theme_gallery/rows.h"

#include <gtest/gtest.h>

namespace app::theme_gallery {
namespace {

using domain::sync::GalleryExtension;

// Two ids are on both sides, `bright` is only listed and `midnight-dark` is only installed.
// `one-dark-pro` has a different version on each side, so mixing them up would show.
GalleryState state_with(GalleryFilter filter) {
    GalleryState s;
    s.filter = filter;
    s.listing = {
        {"one-dark-pro", "One Dark Pro", "1.1.0", "Dark", {"Ann", "Bo"}, "https://github.com/x/y", 1000},
        {"solar", "Solarized", "2.0", std::nullopt, {}, std::nullopt, 0},
        {"bright", "Bright", "3.0", "   ", {"C"}, "https://example.org", 5},
    };
    s.installed = {
        {"midnight-dark", "Midnight", "0.9", {"Midnight"}},
        {"one-dark-pro", "One Dark Pro", "1.0.0", {"One Dark Pro"}},
        {"solar", "Solarized", "2.0", {"Solar"}},
    };
    return s;
}

// Reduces rows to their ids, so that one comparison covers both selection and order.
std::vector<std::string> ids(std::vector<GalleryRow> const& rows) {
    std::vector<std::string> out;
    for (auto const& r : rows) out.push_back(r.id);
    return out;
}

TEST(gallery_rows, Filters) {
    struct Case {
        char const* name;
        GalleryFilter filter;
        char const* search;
        std::vector<std::string> ids;
    };
    // ` Dark ` is matched as `dark`. It finds `midnight-dark` through its id, as the name is only
    // `Midnight`; `SOLARIZED` finds `solar` through its name.
    Case const cases[] = {
        {"all ignores the search", GalleryFilter::All, "zzz", {"one-dark-pro", "solar", "bright"}},
        {"installed by id order", GalleryFilter::Installed, "", {"midnight-dark", "one-dark-pro", "solar"}},
        {"installed search trimmed and folded",
         GalleryFilter::Installed,
         " Dark ",
         {"midnight-dark", "one-dark-pro"}},
        {"installed search by name", GalleryFilter::Installed, "SOLARIZED", {"solar"}},
        {"installed search misses", GalleryFilter::Installed, "nothing", {}},
        {"not installed", GalleryFilter::NotInstalled, "", {"bright"}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(ids(filtered_gallery_extensions(state_with(c.filter), c.search)), c.ids) << c.name;
}

TEST(gallery_rows, RowFields) {
    // The rows are compared by position: downloads, id, name, authors, listed version, installed
    // version, then the card's two optional texts.
    auto installed = filtered_gallery_extensions(state_with(GalleryFilter::Installed), "");
    // Not in the listing: the installed record alone.
    EXPECT_EQ(
        installed[0],
        (GalleryRow{
            std::nullopt, "midnight-dark", "Midnight", {}, std::nullopt, "0.9", std::nullopt, std::nullopt}));
    // In the listing: the gallery's data with the installed version beside it.
    EXPECT_EQ(installed[1], (GalleryRow{1000,
                                        "one-dark-pro",
                                        "One Dark Pro",
                                        {"Ann", "Bo"},
                                        "1.1.0",
                                        "1.0.0",
                                        "Dark",
                                        "https://github.com/x/y"}));
    auto all = filtered_gallery_extensions(state_with(GalleryFilter::All), "");
    // `bright` has no installed record and so no installed version. For `solar`, a download count
    // of 0 stays a value and does not turn into an absent one.
    EXPECT_EQ(all[2].installed_version, std::nullopt);
    EXPECT_EQ(all[1].installed_version, "2.0");
    EXPECT_EQ(all[1].download_count, 0u);
}

}  // namespace
}  // namespace app::theme_gallery
