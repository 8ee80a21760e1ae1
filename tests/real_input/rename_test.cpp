// Renames in the sidebar under a real pointer and keyboard: a collection, a
// folder and a request, each ended once by Enter, Tab and a click
// elsewhere, and once by Escape; the typed name goes into the rename field
// (never into the URL bar), replacing the old name, with its capitals.
#include "app/library/app_state.h"
#include "real_steps.h"

namespace real_input {
namespace {

using domain::collection::CollectionFolder;

CollectionFolder const* folder_named(RealWindow& w, std::string const& name) {
    auto const& c = w.model().profile.collection_list().at(0);
    for (auto const& item : c.items)
        if (auto const* f = item.folder(); f && f->name == name) return f;
    return nullptr;
}

bool renaming(RealWindow& w) {
    auto const& side = app::library::sidebar_state(w.model());
    return w.model().rename.collection_id || side.folder_rename || side.request_rename;
}

// How a rename is ended.
enum class End { Enter, Tab, ClickElsewhere, Escape };

std::string collection_header(RealWindow& w) {
    return "collection-header-" + w.model().profile.collection_list()[0].id;
}

// Types the name into the open rename field and ends the rename.
void finish(RealWindow& w, std::string const& name, End end) {
    w.type(name);
    switch (end) {
        case End::Enter: w.tap("Return"); break;
        case End::Tab: w.tap("Tab"); break;
        case End::Escape: w.tap("Escape"); break;
        // The status bar's middle holds nothing to press.
        case End::ClickElsewhere: {
            auto b = w.bounds("status-bar");
            w.click_at({b->origin.x + b->size.width / 2, b->origin.y + b->size.height / 2});
            break;
        }
    }
    w.wait_for([&] { return !renaming(w); }, 5s);
}

// A request open in the active tab, whose URL no typing may reach.
std::string open_list_orders(RealWindow& w) {
    auto const row = request_row(w, "List orders");
    if (row.empty() || !w.click(row)) return "";
    return w.model().active_tab().request.url;
}

constexpr End kCommits[] = {End::Enter, End::Tab, End::ClickElsewhere};
char const* name_of(End e) {
    switch (e) {
        case End::Enter: return "Enter";
        case End::Tab: return "Tab";
        case End::ClickElsewhere: return "a click elsewhere";
        case End::Escape: return "Escape";
    }
    return "";
}

TEST_F(RealInput, CollectionFolderAndRequestRenamesCommitAndCancel) {
    auto& w = *this->w;
    auto const url_before = open_list_orders(w);
    ASSERT_FALSE(url_before.empty());

    // The collection, from its context menu's Rename.
    int n = 0;
    for (End end : kCommits) {
        std::string const name = "Shop API:" + std::to_string(++n);
        ASSERT_TRUE(w.click(collection_header(w), 3));
        ASSERT_TRUE(w.click("collection-menu-rename")) << "no Rename in the collection menu";
        finish(w, name, end);
        EXPECT_FALSE(renaming(w)) << name_of(end) << " left the collection rename open";
        EXPECT_EQ(w.model().profile.collection_list()[0].name, name) << "renamed with " << name_of(end);
    }
    ASSERT_TRUE(w.click(collection_header(w), 3));
    ASSERT_TRUE(w.click("collection-menu-rename"));
    finish(w, "Not This", End::Escape);
    EXPECT_FALSE(renaming(w)) << "Escape left the collection rename open";
    EXPECT_EQ(w.model().profile.collection_list()[0].name, "Shop API:3");

    // Folders: each made by New Folder and named right away.
    n = 0;
    for (End end : kCommits) {
        std::string const name = "Users " + std::to_string(++n);
        ASSERT_TRUE(w.click(collection_header(w), 3));
        ASSERT_TRUE(w.click("collection-menu-new-folder"));
        ASSERT_TRUE(
            w.wait_for([&] { return app::library::sidebar_state(w.model()).folder_rename.has_value(); }));
        finish(w, name, end);
        EXPECT_FALSE(renaming(w)) << name_of(end) << " left the folder rename open";
        EXPECT_NE(folder_named(w, name), nullptr) << "no folder " << name << " after " << name_of(end);
    }
    // Escape on a new folder takes it away again; on a folder that was
    // there it keeps the old name.
    auto const folders = [&] {
        std::size_t k = 0;
        for (auto const& item : w.model().profile.collection_list()[0].items) k += item.folder() != nullptr;
        return k;
    };
    auto const before = folders();
    ASSERT_TRUE(w.click(collection_header(w), 3));
    ASSERT_TRUE(w.click("collection-menu-new-folder"));
    finish(w, "Gone", End::Escape);
    EXPECT_EQ(folders(), before) << "Escape kept the new folder";
    auto const* users = folder_named(w, "Users 1");
    ASSERT_NE(users, nullptr);
    std::string const users_id = users->id;
    ASSERT_TRUE(w.click("folder-header-" + users_id, 3));
    ASSERT_TRUE(w.click("folder-menu-rename"));
    // A press in the name field moves the caret there; the header around
    // it does not fold or unfold the folder.
    bool const unfolded = w.model().layout.expanded_collections.contains(users_id);
    auto const field = w.window().bounds_of(platform::ui::ElementId(
        "field", app::model::InputField(app::model::InputFieldTag::FolderRename).element_number()));
    ASSERT_TRUE(field);
    w.click_at({field->origin.x + 12, field->origin.y + field->size.height / 2});
    EXPECT_EQ(w.model().layout.expanded_collections.contains(users_id), unfolded)
        << "a press in the rename field folded the folder";
    EXPECT_TRUE(renaming(w)) << "a press in the rename field ended the rename";
    finish(w, "Not This", End::Escape);
    EXPECT_NE(folder_named(w, "Users 1"), nullptr);

    // The request, from its row's menu; the old name is selected, so the
    // typed one replaces it.
    n = 0;
    for (End end : kCommits) {
        std::string const name = "All Orders:" + std::to_string(++n);
        auto const* r = find_request(w.app, n == 1 ? "List orders" : "All Orders:" + std::to_string(n - 1));
        ASSERT_NE(r, nullptr);
        std::string const id = r->id;
        ASSERT_TRUE(w.click("collection-item-main-" + id, 3));
        ASSERT_TRUE(w.click("request-menu-rename"));
        if (n == 1)
            if (auto img = w.read_back()) RealWindow::save_png("real-input-request-rename", *img);
        finish(w, name, end);
        EXPECT_FALSE(renaming(w)) << name_of(end) << " left the request rename open";
        EXPECT_NE(find_request(w.app, name), nullptr) << "no request " << name << " after " << name_of(end);
    }
    auto const* r = find_request(w.app, "All Orders:3");
    ASSERT_NE(r, nullptr);
    std::string const id = r->id;
    ASSERT_TRUE(w.click("collection-item-main-" + id, 3));
    ASSERT_TRUE(w.click("request-menu-rename"));
    finish(w, "Not This", End::Escape);
    EXPECT_NE(find_request(w.app, "All Orders:3"), nullptr);

    // Nothing typed reached the URL bar.
    EXPECT_EQ(w.model().active_tab().request.url, url_before);
    if (auto img = w.read_back()) RealWindow::save_png("real-input-renamed", *img);
}

// "New Collection" from the sidebar's menu opens the name field with the
// keyboard in it: the typed name, capitals and all, names the collection.
TEST_F(RealInput, NewCollectionTakesTheTypedName) {
    auto& w = *this->w;
    auto const url_before = open_list_orders(w);
    ASSERT_FALSE(url_before.empty());
    auto const list = w.bounds("collections-list");
    ASSERT_TRUE(list);
    // Below the last row.
    w.click_at({list->origin.x + list->size.width / 2, list->origin.y + list->size.height - 20}, 3);
    ASSERT_TRUE(w.click("collections-menu-new")) << "no New Collection in the sidebar menu";
    finish(w, "My API", End::Enter);
    auto const& list_now = w.model().profile.collection_list();
    EXPECT_TRUE(std::ranges::any_of(list_now, [](auto const& c) { return c.name == "My API"; }))
        << "the typed name did not name the new collection";
    EXPECT_EQ(w.model().active_tab().request.url, url_before);
}

// Drafts saved into the collection with no name of their own are named by
// their URL's path: their rows and rename fields show the braces as typed
// (a path template, a placeholder after a scheme with one slash), also after
// a restart.
TEST_F(RealInput, ARenameFieldShowsThePathsBracesAsTyped) {
    struct Draft {
        std::string url;
        std::string path;  // what the row and the field read
        std::string id = {};
    };
    std::vector<Draft> drafts = {{"http://127.0.0.1:9/users/{id}", "/users/{id}"},
                                 {"http:/127.0.0.1:9/{{who}}", "/{{who}}"}};
    for (auto& d : drafts) {
        ASSERT_TRUE(w->click("request-tab-add-button"));
        ASSERT_TRUE(w->type(d.url));
        ASSERT_TRUE(w->tap("ctrl+s"));
        auto const target = w->window().bounds_of(platform::ui::ElementId("collection-menu-option", 0));
        ASSERT_TRUE(target) << "no save-target picker";
        // On the collection's name, clear of its folder toggle.
        w->click_at({target->origin.x + 40, target->origin.y + target->size.height / 2});
        ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().saved_request_id.has_value(); }));
        d.id = *w->model().active_tab().saved_request_id;
    }
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session == 0 ? "saved" : "after a restart");
        if (session == 1) {
            ASSERT_TRUE(quit_by_keys());
            start();
        }
        auto& w = *this->w;
        for (auto const& d : drafts) {
            SCOPED_TRACE(d.url);
            std::string name, label;
            for (auto const& item : w.model().profile.collection_list().at(0).items)
                if (auto const* r = item.request(); r && r->id == d.id) {
                    name = r->name;
                    label = r->endpoint_label;
                }
            auto const row = request_row(w, name);
            ASSERT_FALSE(row.empty()) << "the saved request has no row";
            EXPECT_EQ(label, d.path) << "the row's title";
            ASSERT_TRUE(w.click(row, 3));
            ASSERT_TRUE(w.click("request-menu-rename"));
            ASSERT_TRUE(renaming(w));
            EXPECT_EQ(w.model().boxes.request_rename, d.path);
            EXPECT_FALSE(w.app.shows_text("%7B")) << "a brace is drawn escaped";
            if (auto img = w.read_back())
                RealWindow::save_png("real-input-rename-braces-" + std::to_string(session), *img);
            w.tap("Escape");
        }
    }
}

}  // namespace
}  // namespace real_input
