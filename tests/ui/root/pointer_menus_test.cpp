// The menus at the pointer (request, collections, response) and the
// collection delete and unlink confirmations.
#include <gtest/gtest.h>

#include "app/response/body_rows.h"
#include "app/root_handlers/app_host.h"
#include "root_support.h"
#include "ui/root/confirmations.h"
#include "ui/root/pointer_menus.h"

namespace ui::root {
namespace {

using testing::RootFixture;
namespace pui = platform::ui;

// The active tab's response, shown in the body viewer.
void put_response(RootFixture& f, std::string body, std::optional<std::string> error = std::nullopt) {
    // An open tab is reused, so a second call on the same fixture replaces the response instead of
    // adding a tab.
    if (f.model().tabs.tabs.empty()) f.model().open_request_tab();
    // emplace drops any earlier response, so nothing of an older body or error survives into the
    // new one.
    auto& r = f.model().active_tab_mut().response.emplace();
    r.body = std::move(body);
    r.error = std::move(error);
    // Comes last, once body and error are both in place, so the shown tab is worked out from the
    // finished response.
    f.model().on_active_tab_shown();
}

// The root view with the application's own root host.
struct AppRoot : RootFixture {
    // The base class has already opened and drawn its window when this runs, so the host counts
    // only from the next frame on. Tests set their state and redraw before they click.
    AppRoot() { model().root_host = std::make_shared<app::root_handlers::AppRootHost>(); }
};

// Each case checks the rows twice, first as labels computed from the model and then as elements
// drawn in the window, so the two cannot drift apart.
TEST(RootViewMenus, TheResponseMenuRowsFollowTheResponse) {
    struct Case {
        char const* name;
        // nullopt and "" are different cases: nullopt means no response at all, while "" is a
        // response with nothing in it, which can still be saved.
        std::optional<std::string> body;
        std::optional<std::string> error;
        bool selection;
        std::vector<std::string> rows;
        // The default lets the cases without folds leave the field out.
        bool folded = false;
    } const cases[] = {
        {"no response", std::nullopt, std::nullopt, false, {"Select All"}},
        {"a body", "plain", std::nullopt, false, {"Copy Body", "Select All", "Save As..."}},
        {"an empty body", "", std::nullopt, false, {"Select All", "Save As..."}},
        {"a folded body",
         R"({"a":{"b":1}})",
         std::nullopt,
         false,
         {"Copy Body", "Copy Visible", "Select All", "Save As..."},
         true},
        {"a selection",
         R"({"a":{"b":1}})",
         std::nullopt,
         true,
         {"Copy Selection", "Copy Visible", "Save As..."},
         true},
        {"an error", "", "timed out", false, {"Copy Error", "Save As..."}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        RootFixture f;
        // The error goes in only together with a body, which is why the error case passes "" and
        // not nullopt.
        if (c.body) put_response(f, *c.body, c.error);
        // Folding acts on the shown response, so it has to follow put_response. "Copy Visible" is
        // expected in just the two folded cases.
        if (c.folded) app::response::toggle_response_fold(f.model(), 1);
        // With a range selected, "Copy Selection" takes the place of "Copy Body" and "Select All"
        // goes away.
        if (c.selection) f.model().response_ui.selection = std::pair<std::size_t, std::size_t>{0, 2};
        EXPECT_EQ(response_menu_rows(f.read()), c.rows);
        // The drawn menu has those rows, top to bottom.
        f.model().transient.response_body_menu = pui::Point{300, 200};
        f.redraw();
        // Starts above the window so that the first row passes even at a top of 0; every later row
        // must then lie strictly lower than the one before.
        float last_top = -1;
        for (auto const& label : c.rows) {
            // Copy Body, Copy Selection and Copy Error share one id, so those labels fall through
            // to the last branch.
            char const* id = label == "Select All"     ? "response-menu-select-all"
                             : label == "Save As..."   ? "response-menu-save"
                             : label == "Copy Visible" ? "response-menu-copy-visible"
                                                       : "response-menu-copy";
            auto row = f.w.bounds(id);
            ASSERT_TRUE(row) << label;
            EXPECT_GT(row->origin.y, last_top) << label;
            last_top = row->origin.y;
        }
        // Counts the rows drawn under the shared copy id. A folded body lists "Copy Body" and
        // "Copy Visible", which gives 1; an empty body gives 0, and then the element must be
        // absent.
        int const copy_rows = std::count_if(c.rows.begin(), c.rows.end(), [](auto const& l) {
            return l.starts_with("Copy ") && l != "Copy Visible";
        });
        EXPECT_EQ(f.has("response-menu-copy"), copy_rows == 1);
        f.model().transient.response_body_menu.reset();
        // Without a response there was no fold to copy from, so the tab check adds nothing for
        // that case.
        if (!c.body) continue;
        // "Copy Visible" belongs to the Body tab only.
        f.model().layout.response_panel = domain::persistence::ResponsePanel::headers;
        // Computed straight from the model, so no redraw is needed after the panel change. For the
        // folded cases the count drops from 1 to 0.
        auto rows = response_menu_rows(f.read());
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "Copy Visible"), 0);
    }
}

TEST(RootViewMenus, TheResponseMenuOpensAtThePointerAndTurnsNearTheEdge) {
    AppRoot f;
    put_response(f, "plain");
    f.model().transient.response_body_menu = pui::Point{300, 200};
    f.redraw();
    auto panel = f.w.bounds("response-menu");
    ASSERT_TRUE(panel);
    // 300 + 180 = 480 lies well inside the 1040 px window, so the menu keeps the pointer as its
    // top left corner.
    EXPECT_EQ(panel->origin, (pui::Point{300, 200}));
    EXPECT_EQ(panel->size.width, 180);
    EXPECT_TRUE(f.has("response-menu-copy"));

    // Near the bottom right corner it opens up and to the left.
    f.model().transient.response_body_menu = pui::Point{1000, 700};
    f.redraw();
    panel = f.w.bounds("response-menu");
    ASSERT_TRUE(panel);
    // Opening to the right would end at 1000 + 180 = 1180, past the window's 1040 px. The right
    // edge must therefore stop at the pointer, with half a pixel left for rounding.
    EXPECT_LE(panel->origin.x + panel->size.width, 1000.5f);
    EXPECT_LE(panel->origin.y + panel->size.height, 700.5f);

    // A press between rows keeps it open; Copy Body copies and closes it.
    f.w.click({panel->origin.x + 2, panel->origin.y + 2});
    EXPECT_TRUE(f.read().transient.response_body_menu);
    EXPECT_TRUE(f.w.click_on("response-menu-copy"));
    EXPECT_FALSE(f.read().transient.response_body_menu);
    EXPECT_EQ(f.read().status.text, "Copied response body");
}

TEST(RootViewMenus, RequestAndCollectionsMenus) {
    AppRoot f;
    // The test sets up no request with this id, so it shows that the row is drawn and closes the
    // menu, not that a name changes.
    f.model().transient.request_menu = app::model::RequestMenu{"r1", {100, 120}};
    f.redraw();
    auto panel = f.w.bounds("request-menu");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->size.width, 160);
    EXPECT_TRUE(f.has("request-menu-rename"));
    EXPECT_TRUE(f.has("request-menu-clear-name"));
    EXPECT_TRUE(f.w.click_on("request-menu-clear-name"));
    EXPECT_FALSE(f.read().transient.request_menu);

    // The press above has closed the request menu, so the collections menu is drawn without it.
    f.model().transient.sidebar_menu = pui::Point{40, 300};
    f.redraw();
    panel = f.w.bounds("collections-menu");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->size.width, 220);
    // Taken before the press, so the check holds however many collections the fixture starts with.
    auto const collections = f.read().profile.collection_list().size();
    EXPECT_TRUE(f.w.click_on("collections-menu-new"));
    EXPECT_FALSE(f.read().transient.sidebar_menu);
    EXPECT_EQ(f.read().profile.collection_list().size(), collections + 1);
}

TEST(RootViewConfirmations, CollectionDeleteAndUnlink) {
    EXPECT_EQ(
        collection_delete_texts("Orders").body,
        "Delete \"Orders\"? This will remove all requests saved in this collection and cannot be undone.");
    EXPECT_EQ(unlink_texts("Orders").button, "Unlink");

    AppRoot f;
    domain::collection::RequestCollection c;
    c.id = "c1";
    c.name = "Orders";
    // c is kept for a second push further down, after this entry has been deleted.
    f.model().profile.collections_mut().push_back(c);
    EXPECT_EQ(confirmation_collection_name(f.read(), "c1"), "Orders");
    // An id that matches no collection gets a general wording, so the question still reads as a
    // sentence.
    EXPECT_EQ(confirmation_collection_name(f.read(), "gone"), "this collection");

    // The confirmation is driven by this host state alone; the test sets it directly instead of
    // going through a menu.
    f.model().root_host->pending_collection_delete = {"c1", std::nullopt};
    f.redraw();
    ASSERT_TRUE(f.has("delete-collection-confirmation"));
    auto card = f.w.bounds("delete-collection-confirmation-title");
    ASSERT_TRUE(card);
    // A press on the dimmed area changes nothing.
    f.w.click({5, 400});
    EXPECT_TRUE(f.read().root_host->pending_collection_delete.collection_id);
    EXPECT_TRUE(f.w.click_on("delete-collection-confirmation-cancel"));
    EXPECT_FALSE(f.read().root_host->pending_collection_delete.collection_id);

    // Cancel cleared the pending id, so it must be set again before the confirm button can be
    // drawn.
    f.model().root_host->pending_collection_delete = {"c1", std::nullopt};
    f.redraw();
    EXPECT_TRUE(f.w.click_on("delete-collection-confirmation-confirm"));
    EXPECT_FALSE(f.read().root_host->pending_collection_delete.collection_id);
    EXPECT_EQ(f.read().status.text, "Deleted collection");
    // Looks for the id instead of comparing counts, so other collections in the profile do not
    // matter.
    for (auto const& left : f.read().profile.collection_list()) EXPECT_NE(left.id, "c1");

    // Unlinking a collection with no folder leaves the confirmation open.
    f.model().profile.collections_mut().push_back(c);
    // c never got a source_folder, so the unlink is refused: the status turns into an error and
    // the pending id stays, unlike after a confirmed delete.
    f.model().root_host->pending_unlink = {"c1", std::nullopt};
    f.redraw();
    ASSERT_TRUE(f.has("unlink-collection-confirmation"));
    EXPECT_TRUE(f.w.click_on("unlink-collection-confirmation-confirm"));
    EXPECT_TRUE(f.read().root_host->pending_unlink.collection_id);
    EXPECT_EQ(f.read().status.text, "Collection is not linked to a folder");
    EXPECT_TRUE(f.read().status.is_error);
}

}  // namespace
}  // namespace ui::root
