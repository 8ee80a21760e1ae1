// A collection whose folder is reached through a link the user chose (the
// workspace names "Shop.link", which leads to "real/Shop"), in the real
// window: a folder renamed from its header's menu with typed keys, a
// request deleted by its row's mark and a folder deleted from its menu each
// act on the folder the link leads to, leaving no copy behind, and the next
// start shows the collection as the window left it, under the same link.
#include <set>

#include "app/library/app_state.h"
#include "real_steps.h"

namespace real_input {
namespace {

class RealInputLinkedThroughLink : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        put_file(real() / "opencollection.yml", "info:\n  name: Shop\n");
        put_request(real(), "top.yml", "Top", "http://127.0.0.1:9/top", 1);
        put_file(real() / "items/folder.yml", "info:\n  name: Items\n  type: folder\n  seq: 2\n");
        put_request(real() / "items", "a.yml", "A", "http://127.0.0.1:9/a", 1);
        put_request(real() / "items", "b.yml", "B", "http://127.0.0.1:9/b", 2);
        put_file(real() / "old/folder.yml", "info:\n  name: Old\n  type: folder\n  seq: 3\n");
        put_request(real() / "old", "c.yml", "C", "http://127.0.0.1:9/c", 1);
        fs::create_directory_symlink(real(), link());
        journeys::put_profile(root.path(), link());
        start();
    }
    fs::path real() { return root.path() / "real" / "Shop"; }
    fs::path link() { return root.path() / "Shop.link"; }
    domain::collection::RequestCollection const& shop() { return w->model().profile.collection_list().at(0); }
    std::string folder_header(std::string const& name) {
        for (auto const& item : shop().items)
            if (auto const* f = item.folder(); f && f->name == name) {
                std::string const header = "folder-header-" + f->id;
                if (!w->centre(header)) {
                    w->click("segment-1");
                    if (!w->centre(header)) w->click("collection-header-" + shop().id);
                }
                return w->centre(header) ? header : "";
            }
        return "";
    }
    // The request files and folder files of the real folder.
    std::set<std::string> files() {
        std::set<std::string> out;
        for (auto const& e : fs::recursive_directory_iterator(real()))
            if (e.is_regular_file() && e.path().extension() == ".yml")
                out.insert(e.path().lexically_relative(real()).generic_string());
        return out;
    }
    // Folder names and request names of the collection, "Items/A" for a
    // request in a folder.
    std::set<std::string> names() {
        std::set<std::string> out;
        for (auto const& item : shop().items) {
            if (auto const* f = item.folder()) {
                out.insert(f->name + "/");
                for (auto const& child : f->children)
                    if (auto const* r = child.request()) out.insert(f->name + "/" + r->name);
            } else {
                out.insert(item.request()->name);
            }
        }
        return out;
    }
};

TEST_F(RealInputLinkedThroughLink, RenamesAndDeletesActOnTheFolderTheLinkLeadsTo) {
    ASSERT_EQ(names(), (std::set<std::string>{"Top", "Items/", "Items/A", "Items/B", "Old/", "Old/C"}));

    // Right-click on the folder's header, Rename, the new name typed.
    auto const items = folder_header("Items");
    ASSERT_FALSE(items.empty());
    ASSERT_TRUE(w->click(items, 3));
    ASSERT_TRUE(w->click("folder-menu-rename")) << "no Rename in the folder menu";
    ASSERT_TRUE(
        w->wait_for([&] { return app::library::sidebar_state(w->model()).folder_rename.has_value(); }));
    w->type("Renamed");
    w->tap("Return");
    EXPECT_TRUE(
        w->wait_for([&] { return !fs::exists(real() / "items") && fs::exists(real() / "renamed"); }, 30s))
        << "the old folder stayed beside the new one";
    EXPECT_EQ(w->model().status.text, "Renamed folder: Renamed");

    // The request's delete mark, pressed once the row is hovered.
    auto const row = request_row(*w, "Top");
    ASSERT_FALSE(row.empty());
    auto const* top = find_request(w->app, "Top");
    ASSERT_TRUE(top);
    std::string const top_id = top->id;
    w->hover(*w->centre(row));
    ASSERT_TRUE(w->wait_for(
        [&] {
            return app::library::row_hover_progress(w->model(), top_id, w->app.ui->dispatcher().now()) >= 1;
        },
        5s));
    ASSERT_TRUE(w->click("collection-item-delete-" + top_id));
    EXPECT_EQ(w->model().status.text, "Removed request from collection: Shop");
    EXPECT_TRUE(w->wait_for([&] { return !fs::exists(real() / "top.yml"); }, 30s))
        << "the request file stayed";

    // Right-click on the other folder's header, Delete.
    auto const old = folder_header("Old");
    ASSERT_FALSE(old.empty());
    ASSERT_TRUE(w->click(old, 3));
    ASSERT_TRUE(w->click("folder-menu-delete"));
    EXPECT_TRUE(w->wait_for([&] { return !fs::exists(real() / "old"); }, 30s)) << "the folder stayed";
    EXPECT_FALSE(w->model().status.is_error) << w->model().status.text;

    std::set<std::string> const left{"opencollection.yml", "renamed/folder.yml", "renamed/a.yml",
                                     "renamed/b.yml"};
    EXPECT_EQ(files(), left);
    EXPECT_EQ(names(), (std::set<std::string>{"Renamed/", "Renamed/A", "Renamed/B"}));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-linked-through-link", *img);

    // The next start finds the collection as the window left it.
    start();
    ASSERT_FALSE(w->model().profile.collection_list().empty());
    EXPECT_EQ(shop().source_folder, link());
    EXPECT_FALSE(shop().unreachable);
    EXPECT_EQ(names(), (std::set<std::string>{"Renamed/", "Renamed/A", "Renamed/B"}));
    EXPECT_EQ(files(), left) << "the start changed the folder";
}

}  // namespace
}  // namespace real_input
