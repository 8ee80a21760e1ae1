/*
 * Turns a view name into a closure that draws one piece of the git interface over a made-up app.
 * git_picker_view checks the name, builds the app once through set_up and keeps both in a shared
 * State; each draw then reads that app again and hands it to draw. The name is tested twice, first
 * to choose which app fields are filled and later to choose what is rendered, so the two chains of
 * names have to agree.
 */
#include "git_picker_views.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/collection_git/menu_nav.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/dropdown_menu.h"
#include "ui/chrome/view_context.h"
#include "ui/git/changes_tree.h"
#include "ui/git/git_modal.h"
#include "ui/git/panel_tabs.h"
#include "ui/git/picker.h"

namespace demo {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
using ui::chrome::AnyElement;
using ui::chrome::ViewContext;

namespace {

// Ages count from the moment the demo runs.
std::int64_t const kNow =
    std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();

struct State {
    pui::Entity<app::VelmorApp> app;
    std::string name;
};

// Makes one row for the picker. Whether it is remote is read off the name: "origin/main" is
// remote, while "feature/refunds" is local although it too holds a slash.
cg::GitBranchInfo branch(std::string name, bool current, std::int64_t days_ago, std::string author,
                         std::string subject) {
    cg::GitBranchInfo b;
    b.name = std::move(name);
    b.is_current = current;
    b.is_remote = b.name.starts_with("origin/");
    // A negative age gives the time 0 in place of a date, as for "experiment"; an age of 2 gives
    // kNow - 172800 seconds.
    b.committed_at = days_ago < 0 ? 0 : kNow - days_ago * 86400;
    b.author = std::move(author);
    b.subject = std::move(subject);
    return b;
}

// Fills the git state in two parts: status, branches and stashes are the same for every view, then
// the name picks the overlay. The lists come first so that they are in place when the picker is
// opened and synced.
void set_up(app::VelmorApp& v, std::string_view name) {
    v.settings.animations = false;
    auto& g = v.git;
    g.status = cg::GitStatus{};
    g.status->folder = "/tmp/velmor-demo";
    g.status->branch = "main";
    for (auto const& [path, xy] :
         std::vector<std::pair<char const*, char const*>>{{"collections/payments/refund.yml", "M "},
                                                          {"collections/payments/charge.yml", " M"},
                                                          {"collections/orders/list.yml", "MM"},
                                                          {"collections/orders/old.yml", " D"},
                                                          {"environments/staging.yml", "A "},
                                                          {"README.md", " M"},
                                                          {"notes.txt", "??"},
                                                          {"conflict.yml", "UU"}})
        g.status->entries.push_back({path, std::nullopt, xy[0], xy[1]});
    g.line_counts = {{"collections/payments/refund.yml", {12, 3}},
                     {"README.md", {1234, 0}},
                     {"collections/orders/list.yml", {4, 40}}};
    auto& prefs = v.settings.git_panel;
    // The else branch serves all the other names, not just the staging view; they get grouping by
    // staging and a selected README.md row too.
    if (name == "git-changes-status") {
        prefs.tree_view = true;
        g.selected_row_key = "e:collections/payments/charge.yml";
        v.focus_field(app::model::InputFieldTag::GitChanges);
    } else {
        prefs.group_by = domain::persistence::GitGroupBy::staging;
        g.selected_row_key = "e:README.md";
    }
    g.branches = {branch("main", true, 0, "Ada", "Fix typo in the customers example body"),
                  branch("feature/refunds", false, 2, "Ben", "Refund requests take a reason"),
                  branch("feature/orders-paging", false, 9, "", "Page through orders"),
                  branch("experiment", false, -1, "Cy", "wip"),
                  branch("origin/main", false, 1, "Ada", "Fix typo in the customers example body"),
                  branch("origin/release/1.2", false, 30, "Dee", "Release 1.2")};
    ++g.branches_generation;
    char const* stash_messages[] = {"half-done refund tests", "try the new auth header", "scratch",
                                    "orders paging spike", "before rebase"};
    // Stash 2 has no branch and stash 4 has the time 0; the others lie two hours apart, so stash 0
    // is 7200 seconds old and stash 3 is 28800. The limit of 5 is the length of stash_messages and
    // has to change with it.
    for (std::size_t i = 0; i < 5; ++i)
        g.stashes.push_back({stash_messages[i], i == 2 ? "" : "main", i,
                             i == 4 ? 0 : kNow - (std::int64_t(i) + 1) * 7200, "c0ffee" + std::to_string(i)});
    g.stash_count = g.stashes.size();
    ++g.stashes_generation;
    // The query, filter menu and selection are set after the picker is opened, so that opening it
    // cannot overwrite them.
    if (name == "git-picker-popover") {
        git_panel::open_git_picker(v, cg::GitPickerTab::Branches, false);
        g.picker_query = "re";
    } else if (name == "git-picker-branches") {
        git_panel::open_git_picker(v, cg::GitPickerTab::Branches, true);
        g.branch_filter_menu_open = true;
        g.branch_filter_highlight = 1;
    } else if (name == "git-picker-stashes") {
        git_panel::open_git_picker(v, cg::GitPickerTab::Stashes, true);
        g.picker_selection = 1;
    } else if (name == "git-modal-frame") {
        v.git_host->stash_modal = 0;
    }
    git_panel::sync_git_picker(v, false);
}

// Builds a menu that mixes a header, items with and without shortcuts, a description, a check
// mark, a separator and a submenu. It is built again at each draw, so it holds no state between
// them.
ui::menus::DropdownMenu demo_menu() {
    using namespace ui::menus;
    auto noop = std::make_shared<MenuHandler const>(
        [](app::VelmorApp&, pui::Window&, pui::Context<app::VelmorApp>&) {});
    // Drops the flag it is given, so the submenu keeps the state it is built with.
    auto set = std::make_shared<SetOpen const>([](app::VelmorApp&, bool) {});
    DropdownMenu m;
    m.entries.push_back({MenuHeader{"Remote"}});
    m.entries.push_back({MenuItem{"git-fetch", "Fetch", {"ctrl-shift-f"}, noop, false, std::nullopt}});
    MenuItem pull{"git-pull", "Pull", {"ctrl-alt-p"}, noop, false, std::nullopt};
    pull.description = "Fetch and merge the upstream branch";
    m.entries.push_back({pull});
    m.entries.push_back({MenuItem{"git-force-push", "Force Push", {"alt-enter"}, noop, true, std::nullopt}});
    m.entries.push_back({MenuSeparator{}});
    MenuItem tree{"git-tree-view", "Tree View", {}, noop, false, true};
    tree.check_at = CheckMark::Trailing;
    m.entries.push_back({tree});
    MenuSubmenu sub{"git-remotes", "Push To", {}, 180, true, set};
    MenuItem origin{"remote-origin", "origin", {}, noop, false, std::nullopt};
    origin.icon = MenuIcon{"icons/zed/github.svg", IconPosition::Leading};
    sub.entries.push_back({origin});
    sub.entries.push_back({MenuItem{"remote-upstream", "upstream", {}, noop, false, std::nullopt}});
    // Copies sub into the menu, so its entries have to be complete by now; the same goes for
    // origin and its icon above.
    m.entries.push_back({sub});
    return m;
}

// Draws the part that the name asks for inside a root that fills the window. The root is
// positioned, so the absolute boxes below take their offsets from its corner.
AnyElement draw(State const& s, ViewContext const& cx) {
    auto root =
        pui::div().size_full().relative_position().bg(cx.roles.editor_background).text_color(cx.roles.text);
    if (s.name.starts_with("git-changes")) {
        auto panel = pui::div()
                         .w(340)
                         .h_full()
                         .flex_col()
                         .bg(cx.roles.panel_background)
                         .border_r(1)
                         .border_color(cx.roles.border);
        auto count = cx.app.git.status->entries.size();
        panel.child(
            pui::div()
                .flex_row()
                .w_full()
                .h(32)
                .flex_none()
                .child(ui::git::render_git_panel_tab(
                    cx, {"git-tab-changes", "Changes", count, true, 0, "Toggle Changes Tab", "ctrl-1"}))
                .child(ui::git::render_git_panel_tab(cx, {"git-tab-history", "History", std::nullopt, false,
                                                          1, "Toggle History Tab", "ctrl-2"})));
        // The number of rows comes from the view made under the current settings, not from the
        // eight status entries, as grouping or a tree can change it.
        std::size_t const n = cx.app.git.changes_view(cx.app.settings.git_panel)->size();
        for (std::size_t i = 0; i < n; ++i) panel.child(ui::git::render_git_changes(cx, i));
        root.child(std::move(panel));
    } else if (s.name == "git-menu-submenu") {
        cg::menu_nav::begin_frame(true);
        root.child(pui::div().absolute().top(60).left(420).child(
            ui::chrome::render_dropdown_menu(demo_menu(), "git-remote-menu", cx)));
    } else if (s.name == "git-modal-frame") {
        root.child(ui::git::render_git_modal_backdrop("git-stash-modal", cx)
                       .child(ui::git::render_git_modal_card(400, cx)
                                  .child(ui::git::render_git_modal_title("Stash all changes", cx.roles))
                                  .child(pui::div()
                                             .flex_row()
                                             .justify_between()
                                             .text_size(14)
                                             .child(pui::text("3 files"))
                                             .child(ui::git::render_line_stats(1234, 56, cx.palette)))));
    } else if (s.name == "git-picker-popover") {
        // The popover is a child of this small box and not of the root, so it goes where the box
        // goes.
        root.child(pui::div()
                       .absolute()
                       .top(640)
                       .left(24)
                       .w(160)
                       .h(24)
                       .rounded(4)
                       .bg(cx.roles.element_hover)
                       .child(ui::git::render_git_picker_popover(cx)));
    } else {
        root.child(ui::git::render_git_picker(cx));
    }
    return std::move(root).into_any();
}

}  // namespace

// A name added here without a branch in draw ends up in its last case, the full picker.
bool is_git_picker_view(std::string_view name) {
    return name == "git-changes-status" || name == "git-changes-staging" || name == "git-menu-submenu" ||
           name == "git-modal-frame" || name == "git-picker-popover" || name == "git-picker-branches" ||
           name == "git-picker-stashes";
}

std::optional<pui::RootView> git_picker_view(std::string_view name, pui::App& ui) {
    if (!is_git_picker_view(name)) return std::nullopt;
    auto state = std::make_shared<State>();
    state->name = name;
    state->app = ui.create<app::VelmorApp>([&](pui::Context<app::VelmorApp>&) {
        app::AppEnvironment env;
        env.data_root = std::filesystem::temp_directory_path() / "velmor-ui-demo";
        env.watch_files = false;
        app::VelmorApp v(std::move(env));
        set_up(v, name);
        return v;
    });
    // The state is captured by value, which ties its life to the view; the inner lambda captures
    // by reference because it needs to last only for this call.
    return [state](pui::Window& w, pui::App& a) -> AnyElement {
        return ui::chrome::with_view_context(a.read(state->app), state->app.downgrade(), w, a,
                                             ui::chrome::product_slots(),
                                             [&](ViewContext const& cx) { return draw(*state, cx); });
    };
}

}  // namespace demo
