/*
 * Assembles the row beneath the title bar by adding children from left to right, so the order of
 * the calls is the order on screen. Panel visibility is read from the stored layout and the view
 * slots, and the idle stage decides which parts are built. A measuring child reports the row's
 * width back to the model, which may narrow panels and ask for another frame.
 */
#include "ui/chrome/body_layout.h"

#include <array>

#include "app/collection_git/menu_nav.h"
#include "app/git_sync/menu_state.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/code_panel.h"
#include "ui/chrome/env_panel_frame.h"
#include "ui/chrome/main_content.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/idle_stage.h"

namespace ui::chrome {

namespace pui = platform::ui;

namespace {

// Fits the panels to the row's width before paint; a panel it narrowed redraws.
AnyElement width_measure(ViewContext const& cx) {
    return measuring_box("body-layout-measure", [weak = cx.entity](pui::Bounds b, pui::App& ui) {
        (void)weak.update(ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
            auto const& l = v.layout;
            // Copied before the fit, because `l` refers to the live layout that the fit changes.
            // Comparing afterwards shows whether a drawn width moved, and skipping the redraw
            // otherwise keeps measuring from causing needless frames.
            std::array const drawn{l.sidebar_width, l.code_panel_width, l.env_panel_width,
                                   l.sync_panel_width};
            if (!v.fit_panels_to_width(b.size.width)) return;
            // The row's width alone bounds the splitter drags; the frame drawn
            // with it is the same.
            if (drawn ==
                std::array{l.sidebar_width, l.code_panel_width, l.env_panel_width, l.sync_panel_width})
                return;
            c.notify();
        });
    });
}

}  // namespace

AnyElement render_body_layout(ViewContext const& cx, std::uint8_t stage) {
    auto const& l = cx.app.layout;
    auto const& s = cx.slots;
    bool const git_open = s.git_panel_open(cx.app);
    bool const git_right = s.git_panel_docked_right(cx.app);
    // One gate covers the main content and all panels to its right.
    bool const main = idle_stage_builds(IdleGate::MainContent, stage);
    // The menus drawn below register their entries for the arrow keys.
    app::collection_git::menu_nav::begin_frame(cx.app.git.has_transient_ui() ||
                                               app::git_sync::sync_menu_open(cx.app));
    auto row = pui::div()
                   .id("body-layout")
                   .relative_position()
                   .flex_row()
                   .flex_grow()
                   .min_h(0.f)
                   .child(width_measure(cx));
    // A git panel docked left takes the sidebar's place, so collapsing the sidebar hides it too.
    if (!l.sidebar_collapsed && idle_stage_builds(IdleGate::BodyLeft, stage))
        row.child(git_open && !git_right ? s.git_panel(cx) : s.sidebar(cx));
    if (main) render_main_content(cx, row);
    if (main && git_open && git_right) row.child(s.git_panel(cx));
    if (main && l.code_panel_open) row.child(render_code_panel(cx));
    if (main && l.sync_panel_open) row.child(s.sync_panel(cx));
    if (main && l.env_panel_open) row.child(render_env_panel_frame(cx));
    if (main && l.scripts_panel_open) row.child(s.scripts_panel(cx));
    return std::move(row).into_any();
}

AnyElement render_body_layout(ViewContext const& cx) { return render_body_layout(cx, idle_stage()); }

}  // namespace ui::chrome
