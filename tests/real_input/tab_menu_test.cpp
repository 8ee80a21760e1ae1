// Many request tabs of one label folded into the title bar's menu, by real
// X input: each row of the menu says what tells it apart from the others
// (where its request lives, or the host a draft asks), and the row's
// tooltip gives the whole URL.
#include <algorithm>
#include <set>

#include "domain/collection/tree.h"
#include "layout_check.h"
#include "real_steps.h"
#include "send_steps.h"

namespace real_input {
namespace {

class RealInputTabMenu : public ::testing::Test {
protected:
    TempDir root;
};

// The texts a person sees on the element, left to right, joined by spaces.
std::string row_text(RealWindow& w, platform::ui::ElementId const& id) {
    auto const box = w.window().bounds_of(id);
    if (!box) return "";
    auto texts = painted_texts(w.window());
    std::erase_if(texts, [&](auto const& t) { return !box->contains(t.box.center()); });
    std::ranges::sort(texts, {}, [](auto const& t) { return t.box.left(); });
    std::string out;
    for (auto const& t : texts) out += (out.empty() ? "" : " ") + t.text;
    return out;
}

TEST_F(RealInputTabMenu, AlikeTabsInTheStripMenuSayWhatTellsThemApart) {
    auto const folder = put_orders_collection(root.path());
    // One request name in four places of the collection.
    for (auto const* place : {"", "inner", "outer", "inner/deep"}) {
        auto const at = std::string(place).empty() ? folder : folder / place;
        if (!std::string(place).empty())
            put_file(at / "folder.yml",
                     "info:\n  name: " + std::string(place).substr(std::string(place).rfind('/') + 1) +
                         "\n  type: folder\n");
        put_request(at, "json.yml", "Get JSON", "http://127.0.0.1:9/json", 5);
    }
    SEND_WINDOW(w, root.path());
    auto const* orders = collections_view_of(w, "Orders API");
    ASSERT_TRUE(orders);
    std::vector<std::string> ids;
    for (auto const& p : domain::collection::collect_request_paths(orders->items))
        if (p.request->name == "Get JSON") ids.push_back(p.request->id);
    ASSERT_EQ(ids.size(), 4u);
    // Each opened in a tab of its own from its row, its folders opened first.
    if (!w.centre("collection-item-main-" + ids.front())) w.click("collection-header-" + orders->id);
    for (auto const& item : orders->items)
        if (item.is_folder()) w.click("folder-header-" + item.id());
    for (auto const& item : orders->items)
        if (item.is_folder())
            for (auto const& inner : item.folder()->children)
                if (inner.is_folder()) w.click("folder-header-" + inner.id());
    for (auto const& id : ids) {
        auto const row = "collection-item-main-" + id;
        ASSERT_TRUE(w.centre(row)) << id;
        w.x->key_down("Control_L");
        w.click(row);
        w.x->key_up("Control_L");
    }
    // Drafts of one path on three ports.
    for (int port : {9001, 9002, 9003}) {
        ASSERT_TRUE(w.click("request-tab-add-button"));
        w.type("http://127.0.0.1:" + std::to_string(port) + "/json");
    }
    ASSERT_TRUE(w.wait_for([&] { return w.model().tabs.tabs.size() >= 8; }));
    ASSERT_TRUE(w.resize({800, 600}));
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("titlebar-tabs-more").has_value(); })) << "nothing folded";
    ASSERT_TRUE(w.click("titlebar-tabs-more"));
    std::vector<std::string> rows;
    for (std::int64_t i = 0; i < 16; ++i)
        if (auto text = row_text(w, {"titlebar-tabs-more-item", i}); !text.empty()) rows.push_back(text);
    ASSERT_GE(rows.size(), 4u);
    std::set<std::string> const distinct(rows.begin(), rows.end());
    EXPECT_EQ(distinct.size(), rows.size()) << "rows alike: " << testing::PrintToString(rows);
    if (auto shot = w.read_back()) RealWindow::save_png("real-input-tab-menu", *shot);

    // A draft's row tells its whole URL while the pointer rests on it.
    std::optional<std::int64_t> draft;
    for (std::int64_t i = 0; i < 16 && !draft; ++i)
        if (row_text(w, {"titlebar-tabs-more-item", i}).find(":9001") != std::string::npos) draft = i;
    ASSERT_TRUE(draft) << "the first draft is not in the menu";
    auto const box = w.window().bounds_of({"titlebar-tabs-more-item", *draft});
    w.hover({box->origin.x + box->size.width / 2, box->origin.y + box->size.height / 2});
    EXPECT_TRUE(w.wait_for([&] { return drawn(w, "GET http://127.0.0.1:9001/json"); }, 5s));
    if (auto shot = w.read_back()) RealWindow::save_png("real-input-tab-menu-tooltip", *shot);
}

// Drafts of one path and host that differ in their query, and three alike in
// everything: each row of the menu reads its own text, the query where that
// is all that differs, and a number where nothing does.
TEST_F(RealInputTabMenu, DraftsOfOneEndpointReadTheirQueryOrANumber) {
    put_orders_collection(root.path());
    SEND_WINDOW(w, root.path());
    std::vector<std::string> urls;
    for (int n = 1; n <= 25; ++n) urls.push_back("http://127.0.0.1:18700/json?tab=" + std::to_string(n));
    urls.insert(urls.end(), 3, "http://127.0.0.1:18700/json");
    for (auto const& url : urls) {
        auto const before = w.model().tabs.tabs.size();
        ASSERT_TRUE(w.click("request-tab-add-button"));
        ASSERT_TRUE(w.wait_for([&] { return w.model().tabs.tabs.size() == before + 1; }));
        w.type(url);
        ASSERT_TRUE(w.wait_for([&] { return w.model().active_tab().request.url == url; })) << url;
    }
    // Short of room for the tabs, tall enough for the whole menu.
    ASSERT_TRUE(w.resize({760, 1000}));
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("titlebar-tabs-more").has_value(); })) << "nothing folded";
    ASSERT_TRUE(w.click("titlebar-tabs-more"));
    std::vector<std::string> rows;
    for (std::int64_t i = 0; i < 40; ++i)
        if (auto text = row_text(w, {"titlebar-tabs-more-item", i}); !text.empty()) rows.push_back(text);
    if (auto shot = w.read_back()) RealWindow::save_png("real-input-tab-menu-queries", *shot);
    ASSERT_GE(rows.size(), 20u) << testing::PrintToString(rows);
    std::set<std::string> const distinct(rows.begin(), rows.end());
    EXPECT_EQ(distinct.size(), rows.size()) << "rows alike: " << testing::PrintToString(rows);
    // The tabs the strip still shows are not in the menu; every other query is.
    for (int n = 1; n <= 25; ++n) {
        std::string const query = "?tab=" + std::to_string(n) + " ";
        bool const in_menu = std::ranges::any_of(
            rows, [&](auto const& r) { return (r + " ").find(query) != std::string::npos; });
        bool const in_strip = std::ranges::any_of(w.model().tabs.tabs, [&](auto const& t) {
            return t.request.url == urls[n - 1] && w.bounds("page-tab-" + t.id).has_value();
        });
        EXPECT_TRUE(in_menu || in_strip) << query << "is neither in the menu nor in the strip";
    }
}

}  // namespace
}  // namespace real_input
