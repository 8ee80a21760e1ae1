/*
 * Checks the menu of a commit history row on two levels. The first test compares the entries that
 * history_menu_entries builds from a HistoryMenu, flattened to strings by entry_ids so that order
 * and nesting can be compared at once. The second draws the menu in a window and follows its
 * clicks to the platform's clipboard and opened URLs. There the menu state is written straight
 * into the model, so each new state needs a notify and a draw before the next click.
 */
#include "ui/sync/collection_git/history_menu.h"

#include <gtest/gtest.h>

#include "ui/chrome/chrome_support.h"

namespace ui::sync::collection_git {
namespace {

namespace pui = platform::ui;
namespace cg = app::collection_git;
using chrome::ViewContext;
using chrome::testing::ChromeFixture;

// The entry_ids (or header texts) of the entries, in order.
std::vector<std::string> entry_ids(std::vector<menus::DropdownMenuEntry> const& entries) {
    // Each kind gets its own mark: "# " before a header, "---" for a separator, " >" after a
    // submenu, whose own entries follow indented by two spaces per level.
    std::vector<std::string> out;
    for (auto const& e : entries) {
        if (auto const* i = std::get_if<menus::MenuItem>(&e.kind)) out.push_back(i->id);
        if (auto const* h = std::get_if<menus::MenuHeader>(&e.kind)) out.push_back("# " + h->label);
        if (std::holds_alternative<menus::MenuSeparator>(e.kind)) out.push_back("---");
        if (auto const* s = std::get_if<menus::MenuSubmenu>(&e.kind)) {
            out.push_back(s->id + " >");
            for (auto const& sub : entry_ids(s->entries)) out.push_back("  " + sub);
        }
    }
    return out;
}

TEST(GitPanelViewHistoryMenu, EntriesByTagsRefAndGraph) {
    cg::HistoryMenu m{"0123456789abcdef", "Subject", {}, {10, 10}, std::nullopt, false};
    using V = std::vector<std::string>;
    // The header keeps seven characters of the hash, so "0123456789abcdef" reads "0123456".
    // Passing true as the second argument leaves out the graph entry and changes nothing else.
    EXPECT_EQ(entry_ids(history_menu_entries(m, false)),
              (V{"# Commit 0123456", "git-history-menu-view", "git-history-menu-copy",
                 "git-history-menu-graph", "---", "# Custom Commands", "git-history-menu-custom-commands"}));
    EXPECT_EQ(entry_ids(history_menu_entries(m, true)),
              (V{"# Commit 0123456", "git-history-menu-view", "git-history-menu-copy", "---",
                 "# Custom Commands", "git-history-menu-custom-commands"}));
    m.tags = {"v1"};
    m.ref = "main";
    // With a ref and one tag the list starts header, view, copy, so index 3 is the ref entry and
    // index 4 the tag, offered as a plain item.
    auto one = history_menu_entries(m, true);
    EXPECT_EQ(history_menu_title(m), "Ref main");
    EXPECT_EQ(std::get<menus::MenuItem>(one[3].kind).id, "git-history-menu-copy-ref");
    EXPECT_EQ(std::get<menus::MenuItem>(one[4].kind).label, "Copy Tag: v1");
    m.tags = {"a", "b", "c"};
    auto three = entry_ids(history_menu_entries(m, true));
    // Several tags move into a submenu. The ref is still set and keeps index 3, so the submenu
    // line and its three children fill 4 to 7.
    EXPECT_EQ(std::vector<std::string>(three.begin() + 4, three.begin() + 8),
              (V{"git-history-menu-copy-tag >", "  git-history-menu-copy-tag-0",
                 "  git-history-menu-copy-tag-1", "  git-history-menu-copy-tag-2"}));
}

TEST(GitPanelViewHistoryMenu, CopyAndLearnMore) {
    ChromeFixture f;
    f.model().git.history_menu =
        cg::HistoryMenu{"0123456789abcdef", "Subject", {"v1"}, {20, 20}, std::nullopt, false};
    // The render function gives nothing when it has no menu to draw, and the window still needs an
    // element, so an empty div stands in.
    auto w = f.open({500, 500}, [](ViewContext const& cx) {
        auto menu = render_history_row_menu(cx);
        return menu ? std::move(*menu) : pui::div().into_any();
    });
    w.draw();
    ASSERT_TRUE(w.bounds("git-history-menu"));
    w.click_on("git-history-menu-copy-inner");
    EXPECT_EQ(f.t.platform->clipboard, "0123456789abcdef");
    // Setting the whole menu again keeps the next click independent of what the last one did to
    // the model.
    f.model().git.history_menu =
        cg::HistoryMenu{"0123456789abcdef", "Subject", {"v1"}, {20, 20}, std::nullopt, false};
    f.t.app->update(f.app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
    w.draw();
    w.click_on("git-history-menu-copy-tag-inner");
    EXPECT_EQ(f.t.platform->clipboard, "v1");
    f.model().git.history_menu =
        cg::HistoryMenu{"0123456789abcdef", "Subject", {}, {20, 20}, std::nullopt, false};
    f.t.app->update(f.app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
    w.draw();
    w.click_on("git-history-menu-custom-commands-inner");
    // This has to stop the test, since back() on an empty list is undefined.
    ASSERT_FALSE(f.t.platform->opened_urls.empty());
    EXPECT_EQ(f.t.platform->opened_urls.back(), kCustomCommandsDocs);
}

}  // namespace
}  // namespace ui::sync::collection_git
