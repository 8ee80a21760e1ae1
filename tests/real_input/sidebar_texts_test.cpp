// The sidebar's texts and folders as a new user meets them, by real X
// input: a request whose URL holds placeholders shows them as written in its
// hover card and its rename field, and a collection made from the list's
// menu and named there gets a folder of that name.
#include <algorithm>

#include "app/storage/coordinator/pending_saves.h"
#include "layout_check.h"
#include "real_steps.h"
#include "send_steps.h"

namespace real_input {
namespace {

class RealInputSidebarTexts : public RealInput {};

constexpr char const* kPath = "/api/v1/customers/{{customerId}}/orders/{{orderId}}/lines";

TEST_F(RealInputSidebarTexts, PlaceholdersShowAsWrittenInTheHoverCardAndTheRenameField) {
    auto const folder = root.path() / "user" / "orders-api";
    put_file(folder / "lines.yml",
             std::string("info:\n  name: New Request\n  type: http\n  seq: 3\nhttp:\n  method: GET\n  url: "
                         "http://127.0.0.1:9") +
                 kPath + "\n  params:\n  - {name: q, value: '{{query}}', type: query}\n");
    start();
    auto const row = request_row(*w, "New Request");
    ASSERT_FALSE(row.empty());
    auto const box = w->bounds(row);
    ASSERT_TRUE(box);
    w->hover(*w->centre(row));
    std::string const url = std::string("http://127.0.0.1:9") + kPath + "?q={{query}}";
    auto card = [&] {
        std::string joined;
        float const left = w->model().layout.sidebar_width;
        std::vector<PaintedText> lines;
        for (auto const& t : painted_texts(w->window()))
            if (t.box.left() > left && t.box.top() < box->bottom() + 60 && t.box.bottom() > box->top() - 60)
                lines.push_back(t);
        std::ranges::sort(lines, {}, [](auto const& t) { return std::pair{t.box.top(), t.box.left()}; });
        for (auto const& l : lines) joined += l.text;
        return joined;
    };
    EXPECT_TRUE(w->wait_for([&] { return card() == url; }, 5s)) << "the card reads: " << card();
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-sidebar-hover-card", *shot);

    // The rename starts from the label the row shows.
    w->click(row, 3);
    ASSERT_TRUE(w->click("request-menu-rename"));
    EXPECT_EQ(w->model().boxes.request_rename, kPath);
    EXPECT_TRUE(w->wait_for([&] { return drawn(*w, "{{orderId}}"); }, 5s));
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-sidebar-rename-field", *shot);
}

// A collection made from the list's menu opens its name for editing; the
// name it leaves with names its folder, over a restart too.
TEST_F(RealInputSidebarTexts, ACollectionNamedAtItsMakingGetsAFolderOfThatName) {
    struct Case {
        char const* name;
        std::vector<std::string> keys;  // typed into the name field
        std::string collection;
    } const cases[] = {
        {"a name typed", {"ctrl+a", "Team API", "Return"}, "Team API"},
        {"the name kept", {"Return"}, "New Collection"},
        {"left with Escape", {"Escape"}, "New Collection"},
    };
    auto const linked = root.path() / "linked-collections";
    std::vector<std::string> made;  // collection ids, in order
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(w->click("segment-1"));
        auto const list = w->bounds("collections-list");
        ASSERT_TRUE(list);
        w->click_at({list->left() + 40, list->bottom() - 40}, 3);
        ASSERT_TRUE(w->click("collections-menu-new")) << "no New Collection in the list's menu";
        ASSERT_TRUE(w->wait_for([&] { return w->model().rename.collection_id.has_value(); }, 5s));
        made.push_back(*w->model().rename.collection_id);
        for (auto const& k : c.keys) {
            if (k.find('+') != std::string::npos || k == "Return" || k == "Escape")
                w->tap(k);
            else
                w->type(k);
        }
        ASSERT_TRUE(w->wait_for([&] { return !w->model().rename.collection_id; }, 5s));
    }
    auto check = [&] {
        auto const& list = w->model().profile.collection_list();
        std::vector<std::string> folders;
        for (std::size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            auto it = std::ranges::find_if(list, [&](auto const& c) { return c.id == made[i]; });
            ASSERT_NE(it, list.end());
            EXPECT_EQ(it->name, cases[i].collection);
            ASSERT_TRUE(it->source_folder);
            auto const folder = it->source_folder->filename().string();
            // A second collection of one name gets a numbered folder.
            EXPECT_TRUE(folder == it->name || folder.starts_with(it->name + " ")) << folder;
            EXPECT_EQ(it->source_folder->parent_path(), linked);
            folders.push_back(folder);
        }
        // No folder is left under the first name.
        for (auto const& entry : fs::directory_iterator(linked)) {
            auto const name = entry.path().filename().string();
            bool const ours = std::ranges::find(folders, name) != folders.end();
            bool const other = std::ranges::any_of(list, [&](auto const& c) {
                return c.source_folder && c.source_folder->filename() == name &&
                       std::ranges::find(made, c.id) == made.end();
            });
            EXPECT_TRUE(ours || other) << "a folder nobody owns: " << name;
        }
    };
    ASSERT_TRUE(w->wait_for([&] { return !app::storage::coordinator::save_pending(root.path()); }));
    check();
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-new-collection-folders", *shot);
    ASSERT_TRUE(quit_by_keys());
    start();
    check();
}

}  // namespace
}  // namespace real_input
