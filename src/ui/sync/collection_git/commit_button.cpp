/*
 * Derives the commit button's label, tooltip and press from the git state, and builds its options
 * menu. The label depends on whether staged_count finds anything, but only commit_blocker decides
 * whether a press commits, and its text then becomes the tooltip. The options are flags in the
 * same state: the menu sets them, and the next draw shows them.
 */
#include "ui/sync/collection_git/commit_button.h"

#include <memory>

#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/panel_state.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/dropdown_menu.h"
#include "ui/sync/collection_git/split_button.h"

namespace ui::sync::collection_git {

namespace pui = platform::ui;
namespace cg = app::collection_git;
using GitCx = pui::Context<app::VelmorApp>;

std::size_t staged_count(std::vector<cg::GitStatusEntry> const& entries) {
    std::size_t n = 0;
    for (auto const& e : entries) {
        char const x = e.index_status, y = e.worktree_status;
        if (x == ' ' || x == 'U' || y == 'U') continue;
        // Equal letters alone do not rule an entry out: "MM" is a staged change with a further
        // edit and counts.
        if (x == y && (x == '?' || x == 'A' || x == 'D')) continue;
        ++n;
    }
    return n;
}

std::string commit_label(std::size_t staged, bool amend) {
    if (staged > 0) return amend ? "Amend" : "Commit";
    return amend ? "Amend Tracked" : "Commit Tracked";
}

// A blocker replaces the whole text. Otherwise the flags follow in a fixed order: amend and
// signoff together give "git commit --amend --signoff" after the dot.
std::string commit_tooltip(cg::CollectionGitState const& g) {
    if (auto blocker = g.commit_blocker()) return std::string(*blocker);
    std::string t = "Commit \u00b7 git commit";
    if (g.amend) t += " --amend";
    if (g.signoff) t += " --signoff";
    if (g.no_verify) t += " --no-verify";
    return t;
}

namespace {

menus::DropdownMenuEntry check(std::string id, std::string label, std::vector<std::string> keys, bool on,
                               std::function<void(app::VelmorApp&, GitCx&)> fn,
                               std::optional<std::string> description = std::nullopt) {
    auto handler = std::make_shared<menus::MenuHandler const>(
        [fn = std::move(fn)](app::VelmorApp& v, pui::Window&, GitCx& c) {
            // The menu closes before the option changes, so choosing two options means opening it
            // twice.
            v.git.clear_transient_ui();
            fn(v, c);
        });
    menus::MenuItem item{std::move(id), std::move(label), std::move(keys), std::move(handler), false, on};
    item.description = std::move(description);
    return {std::move(item)};
}

}  // namespace

std::vector<menus::DropdownMenuEntry> commit_menu_entries(cg::CollectionGitState const& g) {
    std::vector<menus::DropdownMenuEntry> out;
    // Amending needs an earlier commit, so the entry is left out, not disabled, when there is
    // none.
    if (g.last_commit)
        out.push_back(check("git-commit-amend", "Amend", {"ctrl-shift-enter"}, g.amend,
                            [on = !g.amend](app::VelmorApp& v, GitCx& c) {
                                app::collection_git::panel::set_commit_amend(v, on, &c);
                            }));
    // The new value is fixed when the entry is built, so the handler sets what the entry offered
    // and does not flip whatever is there at the press.
    out.push_back(check("git-commit-signoff", "Signoff", {}, g.signoff,
                        [on = !g.signoff](app::VelmorApp& v, GitCx&) { v.git.signoff = on; }));
    out.push_back(check(
        "git-commit-no-verify", "Skip Hooks", {}, g.no_verify,
        [on = !g.no_verify](app::VelmorApp& v, GitCx&) { v.git.no_verify = on; }, "git commit --no-verify"));
    return out;
}

pui::AnyElement render_commit_split_button(chrome::ViewContext const& cx, std::string const& id) {
    auto const& g = cx.app.git;
    // A missing status counts as nothing staged, which gives the "Tracked" labels.
    std::size_t const staged = g.status ? staged_count(g.status->entries) : 0;
    SplitButton b;
    b.id = id;
    b.content.push_back(pui::into_any(pui::text(commit_label(staged, g.amend))));
    b.tooltip = commit_tooltip(g);
    // When blocked, only the main part loses its press; the options menu still opens.
    if (!g.commit_blocker())
        b.on_press = [](app::VelmorApp& v, GitCx& c) { app::collection_git::panel::git_commit(v, c); };
    b.menu_open = g.commit_menu_open;
    b.on_menu = toggle_menu(&cg::CollectionGitState::commit_menu_open);
    if (b.menu_open) {
        menus::DropdownMenu menu;
        menu.entries = commit_menu_entries(g);
        // The offset is from the bottom, so this menu opens upwards from the button.
        b.menu = overlay(pui::div().absolute().bottom(23).right(0).child(
            chrome::render_dropdown_menu(menu, "git-commit-menu", cx)));
    }
    return render_split_button(std::move(b), cx);
}

}  // namespace ui::sync::collection_git
