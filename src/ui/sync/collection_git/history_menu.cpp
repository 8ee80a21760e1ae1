/*
 * Builds the rows of the commit menu from a HistoryMenu and places the menu at the position stored
 * with it. The handlers keep their own copies of the hash, subject, ref and tags, so they do not
 * depend on the menu state once built. The exception is the tag submenu, whose open flag lives in
 * the state: a handler writes it and the next build reads it.
 */
#include "ui/sync/collection_git/history_menu.h"

#include <memory>

#include "app/collection_git/git_text.h"
#include "app/collection_git/panel/panel_ops.h"
#include "platform/ui/elements.h"
#include "ui/chrome/dropdown_menu.h"

namespace ui::sync::collection_git {

namespace pui = platform::ui;
namespace cg = app::collection_git;
using menus::DropdownMenuEntry;
using menus::MenuHandler;
using menus::MenuItem;

namespace {

using GitCx = pui::Context<app::VelmorApp>;

// Rows made here are enabled and have no key hint; the handler runs as given, with nothing wrapped
// around it.
DropdownMenuEntry history_item(std::string id, std::string label, MenuHandler fn) {
    return {MenuItem{std::move(id),
                     std::move(label),
                     {},
                     std::make_shared<MenuHandler const>(std::move(fn)),
                     false,
                     std::nullopt}};
}

// The text is fixed when the row is built, so a press copies what the row showed. The result of
// the clipboard write is dropped.
MenuHandler copy_text(std::string text) {
    return [text = std::move(text)](app::VelmorApp&, pui::Window&, GitCx& c) {
        (void)c.app().platform().write_to_clipboard(text);
    };
}

}  // namespace

// A ref takes precedence over the hash: ref "main" gives "Ref main", and without one a hash
// starting 0123456789 gives "Commit 0123456".
std::string history_menu_title(cg::HistoryMenu const& m) {
    if (m.ref) return "Ref " + *m.ref;
    return "Commit " + std::string(cg::first_chars(m.sha, 7));
}

std::vector<DropdownMenuEntry> history_menu_entries(cg::HistoryMenu const& m, bool graph_showing) {
    std::vector<DropdownMenuEntry> out;
    out.push_back({menus::MenuHeader{history_menu_title(m)}});
    out.push_back(history_item("git-history-menu-view", "View Diff",
                               [sha = m.sha, subject = m.subject](app::VelmorApp& v, pui::Window&, GitCx& c) {
                                   app::collection_git::panel::open_commit_diff(v, sha, subject, c);
                               }));
    out.push_back(history_item("git-history-menu-copy", "Copy SHA", copy_text(m.sha)));
    if (m.ref) out.push_back(history_item("git-history-menu-copy-ref", "Copy Ref Name", copy_text(*m.ref)));
    // No tags give no row, one tag gives a direct row with the tag in its label, and two or more
    // share a submenu.
    if (m.tags.size() == 1) {
        out.push_back(
            history_item("git-history-menu-copy-tag", "Copy Tag: " + m.tags[0], copy_text(m.tags[0])));
    } else if (m.tags.size() > 1) {
        menus::MenuSubmenu sub;
        sub.id = "git-history-menu-copy-tag";
        sub.label = "Copy Tag";
        sub.width = 160;
        sub.open = m.copy_tag_open;
        // The flag must go into the state because the entries are rebuilt from it for each render.
        // The menu may be gone by the time this is called, hence the test.
        sub.set_open = std::make_shared<menus::SetOpen const>([](app::VelmorApp& v, bool open) {
            if (v.git.history_menu) v.git.history_menu->copy_tag_open = open;
        });
        // The index keeps the row ids distinct: three tags get the suffixes 0, 1 and 2.
        for (std::size_t i = 0; i < m.tags.size(); ++i)
            sub.entries.push_back(history_item("git-history-menu-copy-tag-" + std::to_string(i), m.tags[i],
                                               copy_text(m.tags[i])));
        out.push_back({std::move(sub)});
    }
    // Left out when the menu was opened from the graph, where the row would lead back to the same
    // view.
    if (!graph_showing)
        out.push_back(history_item("git-history-menu-graph", "Show in Git Graph",
                                   [sha = m.sha](app::VelmorApp& v, pui::Window&, GitCx&) {
                                       app::collection_git::panel::show_commit_in_graph(v, sha);
                                   }));
    out.push_back({menus::MenuSeparator{}});
    out.push_back({menus::MenuHeader{"Custom Commands"}});
    out.push_back(history_item(
        "git-history-menu-custom-commands", "Learn More",
        [](app::VelmorApp&, pui::Window&, GitCx& c) { c.app().platform().open_url(kCustomCommandsDocs); }));
    return out;
}

// history_menu_from_graph becomes graph_showing, so where the menu was opened decides whether the
// graph row appears.
std::optional<pui::AnyElement> render_history_row_menu(chrome::ViewContext const& cx) {
    auto const& g = cx.app.git;
    if (!g.history_menu) return std::nullopt;
    menus::DropdownMenu menu;
    menu.entries = history_menu_entries(*g.history_menu, g.history_menu_from_graph);
    return pui::into_any(
        pui::deferred(pui::anchored()
                          .position(g.history_menu->at)
                          .child(chrome::render_dropdown_menu(menu, "git-history-menu", cx))));
}

}  // namespace ui::sync::collection_git
