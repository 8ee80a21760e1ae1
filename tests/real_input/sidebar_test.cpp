// The sidebar under a real pointer and keyboard: the git panel opened from
// the status bar and left again by each way back to the collections (its
// own button, the sidebar button, Ctrl+B), or to the collapsed sidebar it
// was opened from; and an empty folder made with
// New Folder, still in the sidebar after a restart.
#include <fstream>

#include "app/library/app_state.h"
#include "real_steps.h"

namespace real_input {
namespace {

bool collections_shown(RealWindow& w) { return w.bounds("collections-list").has_value(); }

bool open_git_panel(RealWindow& w) {
    if (!w.click("collection-git-toggle-button")) return false;
    return w.wait_for([&] { return !collections_shown(w) && w.model().git_panel_visible(); }, 5s);
}

TEST_F(RealInput, TheGitPanelGivesTheCollectionsBack) {
    auto& w = *this->w;
    ASSERT_FALSE(request_row(w, "List orders").empty());
    ASSERT_TRUE(collections_shown(w));

    struct Way {
        char const* name;
        std::function<void()> back;
    };
    // The git button pressed again ("Hide Git") gives the collections back,
    // as do the sidebar button and its shortcut, Ctrl+B.
    Way const ways[] = {
        {"the git button", [&] { w.click("collection-git-toggle-button"); }},
        {"the sidebar button", [&] { w.click("sidebar-toggle-button"); }},
        {"Ctrl+B", [&] { w.tap("ctrl+b"); }},
    };
    for (auto const& way : ways) {
        ASSERT_TRUE(open_git_panel(w))
            << "the git button did not open the git panel (before " << way.name << ")";
        way.back();
        EXPECT_TRUE(w.wait_for([&] { return collections_shown(w); }, 5s))
            << way.name << " did not bring the collections back";
        if (std::string_view(way.name) == "the git button")
            if (auto img = w.read_back()) RealWindow::save_png("real-input-hide-git", *img);
        if (!collections_shown(w)) {
            if (auto img = w.read_back()) RealWindow::save_png("real-input-git-trapped", *img);
            // Out of the trap for the next way, as a user might not be.
            return;
        }
    }
    // Opened from a collapsed sidebar, the git panel goes as it came: the
    // place closes again, and the sidebar button brings the collections.
    w.tap("ctrl+b");
    ASSERT_TRUE(w.wait_for([&] { return w.model().layout.sidebar_collapsed; }, 5s));
    ASSERT_TRUE(w.click("collection-git-toggle-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().git_panel_visible(); }, 5s));
    ASSERT_TRUE(w.click("collection-git-toggle-button"));
    EXPECT_TRUE(w.wait_for([&] { return w.model().layout.sidebar_collapsed; }, 5s));
    w.click("sidebar-toggle-button");
    EXPECT_TRUE(w.wait_for([&] { return collections_shown(w); }, 5s));
}

// The folder made by New Folder and named with Enter has no requests yet;
// after a restart it is still in the sidebar, in the same place.
TEST_F(RealInput, AnEmptyFolderIsStillThereAfterARestart) {
    // The collections in their order, and the items of "Orders API" in theirs.
    auto names = [](RealWindow& w) {
        std::vector<std::string> out;
        for (auto const& c : w.model().profile.collection_list()) {
            out.push_back("collection " + c.name);
            if (c.name != "Orders API") continue;
            for (auto const& item : c.items)
                out.push_back(item.folder() ? "folder " + item.folder()->name
                                            : "request " + item.request()->name);
        }
        return out;
    };
    std::vector<std::string> before;
    {
        auto& w = *this->w;
        ASSERT_FALSE(request_row(w, "List orders").empty());
        auto const header = "collection-header-" + w.model().profile.collection_list().at(0).id;
        ASSERT_EQ(w.model().profile.collection_list()[0].name, "Orders API");
        ASSERT_TRUE(w.click(header, 3));
        ASSERT_TRUE(w.click("collection-menu-new-folder"));
        ASSERT_TRUE(
            w.wait_for([&] { return app::library::sidebar_state(w.model()).folder_rename.has_value(); }));
        w.type("Drafts");
        w.tap("Return");
        ASSERT_TRUE(w.wait_for([&] {
            auto const n = names(w);
            return std::ranges::find(n, "folder Drafts") != n.end();
        }));
        before = names(w);
    }
    start();
    auto& w = *this->w;
    EXPECT_EQ(names(w), before) << "the collection changed across the restart";
    ASSERT_FALSE(request_row(w, "List orders").empty());
    std::string drafts;
    for (auto const& c : w.model().profile.collection_list())
        for (auto const& item : c.items)
            if (auto const* f = item.folder(); f && f->name == "Drafts") drafts = f->id;
    ASSERT_FALSE(drafts.empty()) << "the empty folder is gone after the restart";
    EXPECT_TRUE(w.centre("folder-header-" + drafts)) << "the empty folder is not drawn in the sidebar";
}

}  // namespace
}  // namespace real_input
