// History entries pushed by sends and the favourites: one entry per
// signature at the top, favourites matched by keys and values only, and the
// blank-URL rule.
#include <gtest/gtest.h>

#include "app/history/favorites.h"
#include "ui/chrome/chrome_support.h"

namespace app::history {
namespace {

using ui::chrome::testing::ChromeFixture;

// Builds an enabled header. The description is a parameter so a test can vary it alone and show
// that it does not count in matching.
domain::request::KeyValue header(std::string key, std::string value, std::string description = "") {
    domain::request::KeyValue kv;
    kv.key = std::move(key);
    kv.value = std::move(value);
    kv.description = std::move(description);
    kv.enabled = true;
    return kv;
}

TEST(HistoryEntries, SameRequestTwiceLeavesOneAtTheTop) {
    ChromeFixture f;
    f.open_tab();
    auto& m = f.model();
    m.active_tab_mut().request.url = "https://api.test/a";
    auto first = m.push_history_entry("Sent", std::nullopt);
    m.active_tab_mut().request.url = "https://api.test/b";
    m.push_history_entry("Sent", std::nullopt);
    m.active_tab_mut().request.url = "https://api.test/a";
    auto third = m.push_history_entry("Failed", std::nullopt);
    // Three sends leave two entries. The third repeats the first although another request came
    // between them, so duplicates are found anywhere in the list, not just at the top.
    ASSERT_EQ(m.profile.history.size(), 2u);
    EXPECT_EQ(m.profile.history[0].id, third);
    EXPECT_EQ(m.profile.history[0].name, "Failed");
    // The repeated request gets a new id: the old entry is replaced, not moved up.
    EXPECT_NE(first, third);
    EXPECT_EQ(third.size(), 36u);
}

TEST(HistoryFavorites, KeysAndValuesDecideAndBlankUrlsDoNothing) {
    ChromeFixture f;
    f.open_tab();
    auto& m = f.model();
    // The new tab has no URL yet, so adding is ignored and no favorite appears.
    add_active_request_to_favorites(m);
    EXPECT_TRUE(m.profile.favorites.empty());
    EXPECT_FALSE(active_request_is_favorite(m));
    auto& req = m.active_tab_mut().request;
    req.url = "https://api.test/items";
    req.headers = {header("Accept", "json", "first")};
    // Kept so the test can see that the toggle asked for a save.
    auto const s0 = m.saves.save_revision;
    toggle_favorite(m);
    ASSERT_EQ(m.profile.favorites.size(), 1u);
    EXPECT_EQ(m.profile.favorites[0].name, "Favorite");
    auto const first = m.profile.favorites[0].id;
    EXPECT_TRUE(m.status.text.starts_with("Added to favorites: ")) << m.status.text;
    EXPECT_GT(m.saves.save_revision, s0);
    // A different description is the same favourite.
    m.active_tab_mut().request.headers = {header("Accept", "json", "second")};
    EXPECT_TRUE(active_request_is_favorite(m));
    m.active_tab_mut().request.headers = {header("Accept", "xml")};
    EXPECT_FALSE(active_request_is_favorite(m));
    // The request with "xml" matches no favorite, so this toggle adds a second one and leaves the
    // first alone.
    toggle_favorite(m);
    EXPECT_EQ(m.profile.favorites.size(), 2u);
    // The sidebar marks the favourite a toggle removes no longer; a mark on
    // another row stays.
    m.sidebar_highlight = m.profile.favorites[m.profile.favorites[0].id == first ? 1 : 0].id;
    // The marked row is the one that is not first, the "xml" favorite. The active request still
    // has that header, so the toggle removes exactly the marked row.
    toggle_favorite(m);
    EXPECT_EQ(m.profile.favorites.size(), 1u);
    EXPECT_TRUE(m.status.text.starts_with("Removed from favorites: ")) << m.status.text;
    EXPECT_FALSE(m.sidebar_highlight);
    m.sidebar_highlight = first;
    // Adds the "xml" favorite again and then removes it, while the mark sits on the other row.
    toggle_favorite(m);
    toggle_favorite(m);
    EXPECT_EQ(m.sidebar_highlight, first);
}

}  // namespace
}  // namespace app::history
