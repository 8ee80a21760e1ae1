/*
 * Turns git panel state into dropdown entries and hands them to the shared menu renderer. The
 * entry builders depend only on their arguments, and the render functions at the end read the
 * application and choose between them. Each entry carries a handler that gets the live application
 * when chosen. Fetch From and Push To run no git command: they store an operation, and the next
 * draw sees it and lists the remotes instead of the main entries.
 */
#include "ui/git/remote_menus.h"

#include <memory>
#include <string>

#include "app/collection_git/panel/panel_ops.h"
#include "app/velmor_app.h"
#include "ui/chrome/dropdown_menu.h"

namespace ui::git {

namespace git_panel = app::collection_git::panel;

namespace {

using app::VelmorApp;
using menus::DropdownMenuEntry;
using menus::MenuHandler;
using menus::MenuItem;
using Cx = platform::ui::Context<VelmorApp>;
using domain::persistence::GitGroupBy;
using domain::persistence::GitSortBy;

// Adapts a function of application and context to the menu's handler type, dropping the window,
// which no entry here uses.
template <class F>
std::shared_ptr<MenuHandler const> act(F f) {
    return std::make_shared<MenuHandler const>(
        [f = std::move(f)](VelmorApp& v, platform::ui::Window&, Cx& cx) { f(v, cx); });
}

// The last field, the tick, stays empty for a plain command. That differs from false, which
// `check` passes for an option that can be ticked but is off.
DropdownMenuEntry item(std::string id, std::string label, std::vector<std::string> keys,
                       std::shared_ptr<MenuHandler const> handler, bool disabled = false) {
    MenuItem i{std::move(id), std::move(label), std::move(keys), std::move(handler), disabled, std::nullopt};
    return {std::move(i)};
}

DropdownMenuEntry check(std::string id, std::string label, bool ticked,
                        std::shared_ptr<MenuHandler const> h) {
    MenuItem i{std::move(id), std::move(label), {}, std::move(h), false, ticked};
    return {std::move(i)};
}

DropdownMenuEntry header(std::string label) { return {menus::MenuHeader{std::move(label)}}; }
DropdownMenuEntry separator() { return {menus::MenuSeparator{}}; }

// The menu becomes the remote picker for `operation` and stays open.
std::shared_ptr<MenuHandler const> pick(std::string_view operation) {
    // The closure keeps the string view itself, not a copy of the text, so `operation` must
    // outlive the menu. Both callers pass literals, which do.
    return act([operation](VelmorApp& v, Cx&) {
        v.git.remote_pick_operation = operation;
        v.git.remote_menu_open = true;
    });
}

// After a view option changed: the diff page and the list follow it, and
// the state is saved.
template <class Set>
std::shared_ptr<MenuHandler const> prefs_change(Set set) {
    return act([set](VelmorApp& v, Cx&) {
        // `set` writes the preference and reports whether it changed. Choosing the option already
        // ticked stops here, and for a real change the new value is in place before the panel's
        // preferences are applied.
        if (!set(v.settings.git_panel)) return;
        v.git_host->apply_panel_prefs(v);
        v.git.refresh_requested = true;
        v.save_app_state();
    });
}

// `field` is a pointer to a member of the preferences, so one template serves the bool and both
// enums. `value` must have the member's type or convert to it.
template <class T, class Field>
std::shared_ptr<MenuHandler const> set_pref(Field field, T value) {
    return prefs_change([field, value](domain::persistence::GitPanelPrefs& p) {
        if (p.*field == value) return false;
        p.*field = value;
        return true;
    });
}

}  // namespace

std::vector<DropdownMenuEntry> git_remote_menu_entries(bool has_remotes) {
    using K = std::vector<std::string>;
    // The two picker entries get a null handler exactly when they are disabled, so the flag and
    // the handler must change together. Push passes no remote name here, while the picker passes
    // the chosen one.
    return {
        item("git-menu-fetch", "Fetch", K{"ctrl-g", "ctrl-g"},
             act([](VelmorApp& v, Cx& cx) { git_panel::git_fetch(v, cx); })),
        item("git-menu-fetch-from", "Fetch From", {}, has_remotes ? pick("fetch") : nullptr, !has_remotes),
        item("git-menu-pull", "Pull", K{"ctrl-g", "down"},
             act([](VelmorApp& v, Cx& cx) { git_panel::git_pull(v, false, cx); })),
        item("git-menu-pull-rebase", "Pull (Rebase)", K{"ctrl-g", "shift-down"},
             act([](VelmorApp& v, Cx& cx) { git_panel::git_pull(v, true, cx); })),
        separator(),
        item("git-menu-push", "Push", K{"ctrl-g", "up"},
             act([](VelmorApp& v, Cx& cx) { git_panel::git_push(v, std::nullopt, cx); })),
        item("git-menu-push-to", "Push To", {}, has_remotes ? pick("push") : nullptr, !has_remotes),
        item("git-menu-force-push", "Force Push", K{"ctrl-g", "shift-up"},
             act([](VelmorApp& v, Cx&) { git_panel::confirm_force_push(v); })),
    };
}

std::vector<DropdownMenuEntry> git_remote_pick_entries(std::string_view operation,
                                                       std::vector<std::string> const& names) {
    // Any operation other than "fetch" is treated as a push.
    bool const fetch = operation == "fetch";
    std::vector<DropdownMenuEntry> out;
    out.push_back(header(fetch ? "Pick which remote to fetch" : "Pick which remote to push to"));
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The name is copied into the handler, because `names` is only borrowed for this call and
        // the choice comes later. The element id uses the position instead, which keeps ids
        // distinct whatever the names are.
        auto handler =
            fetch ? act([name = names[i]](VelmorApp& v, Cx& cx) { git_panel::git_fetch_from(v, name, cx); })
                  : act([name = names[i]](VelmorApp& v, Cx& cx) { git_panel::git_push(v, name, cx); });
        out.push_back(item("git-remote-pick-" + std::to_string(i), names[i], {}, std::move(handler)));
    }
    // With a single remote, All would repeat the row above it, and push has no such entry. Two
    // remotes give four entries for fetch, header included, and three for push.
    if (fetch && names.size() >= 2)
        out.push_back(item("git-remote-pick-all", "All", {},
                           act([](VelmorApp& v, Cx& cx) { git_panel::git_fetch_all(v, cx); })));
    return out;
}

std::vector<DropdownMenuEntry> git_view_options_entries(bool tree_view, bool sort_by_name,
                                                        GitGroupBy group_by) {
    using Prefs = domain::persistence::GitPanelPrefs;
    std::vector<DropdownMenuEntry> out;
    out.push_back(header("View"));
    out.push_back(check("git-view-list", "List", !tree_view, set_pref(&Prefs::tree_view, false)));
    out.push_back(check("git-view-tree", "Tree", tree_view, set_pref(&Prefs::tree_view, true)));
    // Sorting is offered only for the list, so the list view yields 12 entries and the tree view
    // 8. The stored sort order is left untouched while the section is hidden.
    if (!tree_view) {
        out.push_back(separator());
        out.push_back(header("Sort By"));
        out.push_back(
            check("git-sort-path", "Path", !sort_by_name, set_pref(&Prefs::sort_by, GitSortBy::path)));
        out.push_back(
            check("git-sort-name", "Name", sort_by_name, set_pref(&Prefs::sort_by, GitSortBy::name)));
    }
    out.push_back(separator());
    out.push_back(header("Group By"));
    out.push_back(check("git-group-none", "None", group_by == GitGroupBy::none,
                        set_pref(&Prefs::group_by, GitGroupBy::none)));
    out.push_back(check("git-group-status", "Tracked & Untracked", group_by == GitGroupBy::status,
                        set_pref(&Prefs::group_by, GitGroupBy::status)));
    out.push_back(check("git-group-staging", "Staged & Unstaged", group_by == GitGroupBy::staging,
                        set_pref(&Prefs::group_by, GitGroupBy::staging)));
    return out;
}

platform::ui::AnyElement render_git_remote_menu(chrome::ViewContext const& cx) {
    auto const& g = cx.app.git;
    menus::DropdownMenu menu;
    // A stored operation selects the picker. Otherwise the main menu is built, and an empty list
    // of remotes disables its two picker entries.
    menu.entries = g.remote_pick_operation ? git_remote_pick_entries(*g.remote_pick_operation, g.remote_names)
                                           : git_remote_menu_entries(!g.remote_names.empty());
    return chrome::render_dropdown_menu(menu, "git-remote-menu", cx);
}

platform::ui::AnyElement render_git_view_options_menu(chrome::ViewContext const& cx) {
    auto const& p = cx.app.settings.git_panel;
    menus::DropdownMenu menu;
    // The sort order is reduced to a bool, so any value other than `name` shows Path as ticked.
    menu.entries = git_view_options_entries(p.tree_view, p.sort_by == GitSortBy::name, p.group_by);
    return chrome::render_dropdown_menu(menu, "git-view-options-menu", cx);
}

}  // namespace ui::git
