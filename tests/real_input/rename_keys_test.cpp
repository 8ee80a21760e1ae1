// A request's rename under a real pointer and keyboard: the field opens
// holding the name its row shows, all of it selected, also for a request
// whose stored name is a generated one, and spells a URL with placeholders
// as typed; F2 after a click on a request renames that request, though the
// click put the keys in the URL field.
#include "app/library/app_state.h"
#include "real_steps.h"

namespace real_input {
namespace {

using app::model::InputField;
using Tag = app::model::InputFieldTag;

fs::path folder(TempDir const& root) { return root.path() / "user" / "orders-api"; }

bool renaming(RealWindow& w, std::string const& id) {
    auto const& rename = app::library::sidebar_state(w.model()).request_rename;
    return rename && rename->item_id == id && w.model().focus.focused_field == InputField(Tag::RequestRename);
}

// The field holds the text, every byte of it selected.
void expect_selected(RealWindow& w, std::string const& text) {
    EXPECT_EQ(w.model().boxes.request_rename, text);
    auto const sel = w.model().focus.field_selection;
    ASSERT_TRUE(sel) << "nothing selected in the rename field";
    EXPECT_EQ(std::min(sel->first, sel->second), 0u);
    EXPECT_EQ(std::max(sel->first, sel->second), text.size());
}

TEST_F(RealInput, ARequestRenameOpensWithTheNameItsRowShowsSelected) {
    // A request whose stored name is the one made from its URL: its row
    // shows the URL's path as its title.
    w.reset();
    put_request(folder(root), "get-orders.yml", "New Request", "http://127.0.0.1:9/orders/open", 3);
    start();
    auto& w = *this->w;
    struct Case {
        char const* request;
        char const* shown;
    } const cases[] = {
        {"List orders", "List orders"},
        {"New Request", "/orders/open"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.request);
        auto const row = request_row(w, c.request);
        ASSERT_FALSE(row.empty());
        std::string const id = find_request(w.app, c.request)->id;
        ASSERT_TRUE(w.click(row, 3));
        ASSERT_TRUE(w.click("request-menu-rename"));
        ASSERT_TRUE(w.wait_for([&] { return renaming(w, id); }, 5s));
        expect_selected(w, c.shown);
        if (std::string_view(c.request) == "New Request")
            if (auto img = w.read_back()) RealWindow::save_png("real-input-rename-selected", *img);
        // Enter on the name as it opened leaves the request as it was.
        auto const files = journeys::folder_files(folder(root));
        w.tap("Return");
        ASSERT_TRUE(w.wait_for([&] { return !app::library::sidebar_state(w.model()).request_rename; }, 5s));
        EXPECT_NE(find_request(w.app, c.request), nullptr) << "renamed by an unchanged Enter";
        w.wait_for([&] { return journeys::folder_files(folder(root)) != files; }, 1s);
        EXPECT_EQ(journeys::folder_files(folder(root)), files);
    }
}

TEST_F(RealInput, F2AfterAClickOnARequestRenamesIt) {
    auto& w = *this->w;
    auto const row = request_row(w, "Get order");
    ASSERT_FALSE(row.empty());
    std::string const id = find_request(w.app, "Get order")->id;
    ASSERT_TRUE(w.click(row));
    ASSERT_TRUE(w.wait_for([&] { return w.model().active_tab().saved_request_id == id; }));
    auto const url = w.model().active_tab().request.url;
    ASSERT_EQ(w.model().focus.focused_field, InputField(Tag::Url));

    w.tap("F2");
    ASSERT_TRUE(w.wait_for([&] { return renaming(w, id); }, 5s)) << "F2 opened no rename";
    expect_selected(w, "Get order");
    w.type("Fetch Order");
    w.tap("Return");
    EXPECT_TRUE(w.wait_for([&] { return find_request(w.app, "Fetch Order") != nullptr; }, 5s));
    EXPECT_EQ(w.model().active_tab().request.url, url) << "the name went into the URL";
    if (auto img = w.read_back()) RealWindow::save_png("real-input-f2-renamed", *img);

    // Without a request of the sidebar in the active tab F2 renames nothing.
    ASSERT_TRUE(w.click("request-tab-add-button"));
    ASSERT_TRUE(w.wait_for([&] { return !w.model().active_tab().saved_request_id; }, 5s));
    w.tap("F2");
    EXPECT_FALSE(app::library::sidebar_state(w.model()).request_rename);
    EXPECT_EQ(w.model().focus.focused_field, InputField(Tag::Url));
}

// Escape leaves a rename that F2 opened with the name as it was, and the
// next F2 opens the field again at once, without another click first.
TEST_F(RealInput, F2AgainAfterAnEscapedRenameOpensTheField) {
    auto& w = *this->w;
    auto const row = request_row(w, "Get order");
    ASSERT_FALSE(row.empty());
    std::string const id = find_request(w.app, "Get order")->id;
    ASSERT_TRUE(w.click(row));
    ASSERT_TRUE(w.wait_for([&] { return w.model().active_tab().saved_request_id == id; }));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        w.tap("F2");
        ASSERT_TRUE(w.wait_for([&] { return renaming(w, id); }, 5s)) << "F2 opened no rename";
        expect_selected(w, "Get order");
        w.type("Scrapped");
        w.tap("Escape");
        ASSERT_TRUE(w.wait_for([&] { return !app::library::sidebar_state(w.model()).request_rename; }, 5s));
        EXPECT_NE(find_request(w.app, "Get order"), nullptr) << "Escape renamed the request";
    }
    if (auto img = w.read_back()) RealWindow::save_png("real-input-f2-after-escape", *img);
}

// A new request tab, the URL typed into it, and Ctrl+S with Enter on the
// save-target menu, as one saves with the keys alone; the saved request's
// id, none when a step did not take.
std::optional<std::string> saved_by_keys(RealWindow& w, std::string const& url) {
    if (!w.click("request-tab-add-button") ||
        !w.wait_for([&] { return !w.model().active_tab().saved_request_id; }, 5s) || !retype_url(w, url))
        return std::nullopt;
    w.tap("ctrl+s");
    if (!w.wait_for([&] { return w.model().transient.new_collection_popover; }, 5s)) {
        ADD_FAILURE() << "Ctrl+S opened no save-target menu";
        return std::nullopt;
    }
    w.tap("Return");
    if (!w.wait_for([&] { return w.model().active_tab().saved_request_id.has_value(); }, 5s)) {
        ADD_FAILURE() << w.model().status.text;
        return std::nullopt;
    }
    return w.model().active_tab().saved_request_id;
}

// The texts drawn across the element's height, left to right: a field
// scrolled to its caret starts left of the element.
std::string texts_along(RealWindow& w, std::string const& id) {
    std::string out;
    auto const b = w.bounds(id);
    if (!b) return out;
    for (auto const* t : w.window().scene().all<platform::ui::TextPrimitive>())
        if (t->origin.y >= b->top() && t->origin.y <= b->bottom()) out += t->text + "|";
    return out;
}

// A new request typed with a placeholder for its host and one in its query,
// saved with the keys: its row, and the field F2 opens, show the URL as
// typed, not the placeholder's braces escaped as the send would escape them.
TEST_F(RealInput, F2OnARequestSavedWithPlaceholdersShowsItsUrlAsTyped) {
    auto& w = *this->w;
    std::string const url = "{{base}}/json?who={{who}}&e=1";
    // A sidebar wide enough for the whole label.
    auto app = w.app.outcome->app.upgrade();
    app->update(*w.app.ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
        v.layout.sidebar_width = 440;
        cx.notify();
    });
    auto const saved = saved_by_keys(w, url);
    ASSERT_TRUE(saved);
    std::string const id = *saved;
    std::string const row = "collection-item-" + id;
    // The Collections view, with the collection open.
    if (!w.centre(row)) {
        ASSERT_TRUE(w.click("segment-1"));
    }
    if (!w.centre(row)) {
        ASSERT_TRUE(w.click("collection-header-" + w.model().profile.collection_list().at(0).id));
    }
    ASSERT_TRUE(w.wait_for([&] { return w.bounds(row).has_value(); }, 5s)) << "no row for the request";
    EXPECT_NE(texts_along(w, row).find("|" + url + "|"), std::string::npos) << texts_along(w, row);

    w.tap("F2");
    ASSERT_TRUE(w.wait_for([&] { return renaming(w, id); }, 5s)) << "F2 opened no rename";
    expect_selected(w, url);
    EXPECT_NE(texts_along(w, row).find("{{who}}"), std::string::npos) << texts_along(w, row);
    EXPECT_EQ(texts_along(w, row).find("%7B"), std::string::npos) << texts_along(w, row);
    if (auto img = w.read_back()) RealWindow::save_png("real-input-f2-placeholders", *img);
    w.tap("Escape");
    EXPECT_TRUE(w.wait_for([&] { return !app::library::sidebar_state(w.model()).request_rename; }, 5s));
}

// The sidebar search's pick: the request the arrow keys are on.
std::optional<std::string> picked(RealWindow& w) {
    auto const& pick = app::library::sidebar_state(w.model()).search_pick;
    if (!pick) return std::nullopt;
    return pick->request_id;
}

// A new request saved with the keys alone (Ctrl+S, the collection picked,
// Enter) is renamed with F2, as one clicked in the sidebar is.
TEST_F(RealInput, F2RenamesARequestJustSavedWithTheKeyboard) {
    auto& w = *this->w;
    auto const saved = saved_by_keys(w, "http://127.0.0.1:9/orders/new");
    ASSERT_TRUE(saved);
    std::string const id = *saved;

    w.tap("F2");
    ASSERT_TRUE(w.wait_for([&] { return renaming(w, id); }, 5s)) << "F2 opened no rename";
    w.type("Create order");
    EXPECT_TRUE(w.app.shows_text("Create order")) << "the rename field is not drawn";
    w.tap("Return");
    EXPECT_TRUE(w.wait_for([&] { return find_request(w.app, "Create order") != nullptr; }, 5s));
    EXPECT_EQ(find_request(w.app, "Create order")->id, id);
    if (auto img = w.read_back()) RealWindow::save_png("real-input-f2-after-keyboard-save", *img);
}

// Ctrl+F, a few letters, Down: the arrow keys walk the requests the search
// found, round at the ends, opening a folded collection to show the pick;
// Enter opens the picked request, F2 renames it.
TEST_F(RealInput, TheSidebarSearchsResultsAreWalkedWithTheArrowKeys) {
    auto& w = *this->w;
    auto const list = find_request(w.app, "List orders")->id;
    auto const get = find_request(w.app, "Get order")->id;
    ASSERT_FALSE(request_row(w, "List orders").empty());
    // The collection folded: its rows are not drawn.
    auto const collection = w.model().profile.collection_list().front().id;
    ASSERT_TRUE(w.click("collection-header-" + collection));
    ASSERT_TRUE(w.wait_for([&] { return !w.centre("collection-item-main-" + list); }, 5s));

    w.tap("ctrl+f");
    ASSERT_TRUE(w.wait_for([&] { return w.model().focus.focused_field == InputField(Tag::SidebarSearch); }));
    w.type("order");
    struct Step {
        char const* key;
        std::string const& pick;
    } const steps[] = {{"Down", list}, {"Down", get}, {"Down", list}, {"Up", get}};
    for (auto const& s : steps) {
        w.tap(s.key);
        EXPECT_EQ(picked(w), s.pick) << s.key;
    }
    // The pick's row is drawn, as the selected row is.
    EXPECT_TRUE(w.wait_for([&] { return w.centre("collection-item-main-" + get).has_value(); }, 5s));
    EXPECT_EQ(w.model().focus.focused_field, InputField(Tag::SidebarSearch));
    if (auto img = w.read_back()) RealWindow::save_png("real-input-search-walked", *img);

    w.tap("Up");
    ASSERT_EQ(picked(w), list);
    w.tap("Return");
    EXPECT_TRUE(w.wait_for([&] { return w.model().active_tab().saved_request_id == list; }, 5s));

    // F2 on a pick renames that request.
    w.tap("ctrl+f");
    ASSERT_TRUE(w.wait_for([&] { return w.model().focus.focused_field == InputField(Tag::SidebarSearch); }));
    w.tap("ctrl+a");
    w.type("orders/1");
    w.tap("Down");
    ASSERT_EQ(picked(w), get);
    w.tap("F2");
    ASSERT_TRUE(w.wait_for([&] { return renaming(w, get); }, 5s)) << "F2 opened no rename";
    expect_selected(w, "Get order");
    w.type("Fetch order");
    w.tap("Return");
    EXPECT_TRUE(w.wait_for([&] { return find_request(w.app, "Fetch order") != nullptr; }, 5s));
    if (auto img = w.read_back()) RealWindow::save_png("real-input-search-pick-renamed", *img);
}

// Ctrl+Delete on an open row menu does what the menu's Delete row does: the
// folder menu's folder goes at once, the collection menu's collection waits
// for its confirmation. The click that opened a request left the keys in
// the URL field; the URL stays as it was.
TEST_F(RealInput, CtrlDeleteOnAnOpenRowMenuDeletesAsItsDeleteRowDoes) {
    w.reset();
    auto const folder = root.path() / "user" / "orders-api";
    put_file(folder / "refunds" / "folder.yml", "info:\n  name: Refunds\n  type: folder\n");
    put_request(folder / "refunds", "list-refunds.yml", "List refunds", "http://127.0.0.1:9/refunds", 1);
    start();
    auto& w = *this->w;
    ASSERT_TRUE(click_list_orders(w));
    std::string const url = w.model().active_tab().request.url;
    auto const& collection = w.model().profile.collection_list().at(0);
    std::string const collection_id = collection.id;
    std::string folder_id;
    for (auto const& item : collection.items)
        if (auto const* f = item.folder()) folder_id = f->id;
    ASSERT_FALSE(folder_id.empty());
    auto has_folder = [&] {
        for (auto const& item : w.model().profile.collection_list().at(0).items)
            if (item.folder()) return true;
        return false;
    };

    // The collection menu: only its confirmation is armed.
    ASSERT_TRUE(w.click("collection-header-" + collection_id, 3));
    ASSERT_TRUE(w.wait_for([&] { return w.model().transient.collection_menu.has_value(); }, 5s));
    w.tap("ctrl+Delete");
    ASSERT_TRUE(w.wait_for(
        [&] { return w.model().root_host->pending_collection_delete.collection_id == collection_id; }, 5s))
        << "Ctrl+Delete armed no delete";
    EXPECT_FALSE(w.model().transient.collection_menu);
    EXPECT_TRUE(std::ranges::any_of(w.model().profile.collection_list(),
                                    [&](auto const& c) { return c.id == collection_id; }));
    if (auto img = w.read_back()) RealWindow::save_png("real-input-ctrl-delete-collection", *img);
    w.tap("Escape");
    ASSERT_TRUE(w.wait_for([&] { return !w.model().root_host->pending_collection_delete.collection_id; }));

    // The folder menu: the folder goes, and says so.
    ASSERT_TRUE(w.click("folder-header-" + folder_id, 3));
    ASSERT_TRUE(w.wait_for([&] { return w.model().transient.folder_menu.has_value(); }, 5s));
    w.tap("ctrl+Delete");
    ASSERT_TRUE(w.wait_for([&] { return !has_folder(); }, 5s)) << "Ctrl+Delete deleted no folder";
    EXPECT_FALSE(w.model().transient.folder_menu);
    EXPECT_EQ(w.model().status.text, "Deleted folder");
    EXPECT_EQ(w.model().active_tab().request.url, url);
    EXPECT_TRUE(w.wait_for([&] { return !w.centre("folder-header-" + folder_id); }, 5s));
    if (auto img = w.read_back()) RealWindow::save_png("real-input-ctrl-delete-folder", *img);
}

}  // namespace
}  // namespace real_input
