// The git panel view tests' fixture: a `VelmorApp` in the headless harness
// with collections and a status set by hand, one view drawn in a window,
// and small scene queries (texts, icons, quads by element).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/collection_git/panel/panel_state.h"
#include "ui/chrome/chrome_support.h"
#include "ui/sync/collection_git/panel_pieces.h"
#include "ui/sync/collection_git/panel_root.h"

namespace ui::sync::collection_git::testing {

namespace pui = platform::ui;
namespace cg = app::collection_git;
using chrome::ViewContext;

// Doubles of the pieces other views own: boxes with known ids.
inline GitPanelViews box_views(std::vector<std::string>* calls = nullptr) {
    // All boxes are 20 by 10 px, so tests can tell them apart by id but not by size. The lambdas
    // below copy this helper and do not depend on this call's locals.
    auto box = [](std::string id) { return pui::div().id(std::move(id)).w(20).h(10).into_any(); };
    GitPanelViews v;
    v.tab_button = [box](GitPanelViews::Cx, TabButton const& t) { return box(t.id); };
    v.changes_row = [box](GitPanelViews::Cx, std::size_t i) { return box("row-" + std::to_string(i)); };
    v.history_placeholder = [box](GitPanelViews::Cx, std::string const&, pui::Hsla) {
        return box("placeholder");
    };
    v.changes_header = [box](GitPanelViews::Cx) { return box("changes-header"); };
    v.target_header = [box](GitPanelViews::Cx, bool) { return box("target-header"); };
    v.commit_editor = [box](GitPanelViews::Cx) { return box("commit-editor"); };
    v.entry_menu = [box](GitPanelViews::Cx) { return box("entry-menu"); };
    v.panel_menu = [box](GitPanelViews::Cx) { return box("panel-menu"); };
    // The piece writes its arguments as one line, so an id of "x" with 3 and 1 gives "x 3 1". The
    // calls pointer may be null, which turns recording off; otherwise the vector must outlive the
    // views.
    v.diff_stat_total = [box, calls](GitPanelViews::Cx, std::string const& id, std::uint64_t a,
                                     std::uint64_t r) {
        if (calls) calls->push_back(id + " " + std::to_string(a) + " " + std::to_string(r));
        return box("stat-total");
    };
    v.picker_popover = [box, calls](GitPanelViews::Cx) {
        if (calls) calls->push_back("picker");
        return box("picker-popover");
    };
    return v;
}

// The two characters are the index status and then the worktree status, so "M " is a staged change
// with a clean worktree. The text must have at least two characters, as the indexing is not
// checked.
inline cg::GitStatusEntry entry(std::string path, std::string_view xy) {
    return cg::GitStatusEntry{std::move(path), std::nullopt, xy[0], xy[1]};
}

struct ViewFixture : chrome::testing::ChromeFixture {
    // Asks for git once and runs the queued work until it rests, so that the first draw already
    // has an answer to read.
    ViewFixture() {
        (void)git_availability(*t.app, app.downgrade());
        t.run_until_parked();
    }
    // Adds one collection per call, so a test that needs several passes its own ids.
    void link(std::string id = "c1", std::string name = "Payments") {
        domain::collection::RequestCollection c;
        c.id = std::move(id);
        c.name = std::move(name);
        c.source_folder = "/nonexistent-velmor-repo";
        model().profile.collections_mut().push_back(std::move(c));
    }
    // A target with a status of these entries ("path", "XY").
    void load(std::vector<cg::GitStatusEntry> entries = {}) {
        // Links a default collection when there is none yet. A test can therefore link its own
        // first, or call this again to replace the status without a second target.
        if (model().profile.collection_list().empty()) link();
        auto& g = model().git;
        // Starts from a new status, so nothing of an earlier load remains.
        g.status = cg::GitStatus{};
        g.status->folder = "/nonexistent-velmor-repo";
        g.status->branch = "feature";
        g.status->entries = std::move(entries);
    }
    chrome::Roles roles() { return chrome::Roles::from(read().themes.active_palette()); }
    // Marks the app as changed and draws nothing by itself; the test still calls draw() on its
    // window.
    void redraw() {
        t.app->update(app, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
    }
};

// Matches the whole text of a primitive, not a part of it.
inline bool has_text(pui::Scene const& s, std::string_view text) {
    for (auto const* t : s.all<pui::TextPrimitive>())
        if (t->text == text) return true;
    return false;
}

inline bool has_icon(pui::Scene const& s, std::string_view path) {
    for (auto const* i : s.all<pui::SvgPrimitive>())
        if (i->path == path) return true;
    return false;
}

// Gives the colour of the first match in scene order. If the same icon is drawn twice in different
// colours, the second goes unseen. No value means the icon was not drawn.
inline std::optional<pui::Hsla> icon_colour(pui::Scene const& s, std::string_view path) {
    for (auto const* i : s.all<pui::SvgPrimitive>())
        if (i->path == path) return i->color;
    return std::nullopt;
}

// The quad drawn with exactly these bounds.
inline std::optional<pui::QuadPrimitive> quad_at(pui::Scene const& s, pui::Bounds b) {
    // The comparison is exact, so the bounds should come from the window itself and not from
    // arithmetic. The quad is returned as a copy and can be kept after the scene changes.
    for (auto const* q : s.all<pui::QuadPrimitive>())
        if (q->bounds == b) return *q;
    return std::nullopt;
}

}  // namespace ui::sync::collection_git::testing
