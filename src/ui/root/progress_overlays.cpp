/*
 * Draws the cards that cover the window while a long operation runs. Each public renderer reads
 * its operation's state from the app, turns it into a title, subtitle and step text, and hands
 * these to `progress_overlay`, which builds the backdrop, the card and the optional cancel row.
 * The import and open-collection renderers return an empty element when their flow is absent, so
 * they can be called at any time. The workspace-switch and closing-sync renderers make no such
 * check, so their caller decides when they show. Nothing here changes state while drawing; the
 * cancel presses do, through the root handlers.
 */
#include "ui/root/progress_overlays.h"

#include "app/import/state.h"
#include "app/library/app_state.h"
#include "app/library/open_folders.h"
#include "app/root_handlers/open_collection.h"
#include "app/root_handlers/root_handlers.h"
#include "app/workspaces/workspace_ops.h"
#include "platform/ui/div.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"

namespace ui::root {

namespace pui = platform::ui;

namespace {

// Text sizes below are fractions of this: 0.825 gives 13.2 for the label and 0.75 gives 12 for the
// hint.
constexpr float kRem = 16;

// "Cancel" with its icon, and the "Esc" hint at the other end.
chrome::AnyElement cancel_row(std::string id, chrome::ViewContext const& cx, chrome::AppOperation cancel) {
    auto const& r = cx.roles;
    // The border has zero alpha: it takes its 1 px of room without being seen. The whole row takes
    // the press, not just the words, and "Esc" is plain text with no handler of its own.
    auto row = pui::div()
                   .id(std::move(id))
                   .w_full()
                   .px(6)
                   .py(4)
                   .flex_row()
                   .items_center()
                   .justify_between()
                   .gap(4)
                   .rounded(2)
                   .border(1)
                   .border_color(pui::Hsla{0, 0, 0, 0})
                   .cursor_pointer()
                   .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                   .on_mouse_down(pui::MouseButton::Left,
                                  chrome::press_action_listener(cx.entity, std::move(cancel)))
                   .child(pui::div()
                              .flex_row()
                              .items_center()
                              .gap(4)
                              .child(pui::div().flex_none().child(
                                  chrome::icon("icons/generic_close.svg", 16, r.text_placeholder)))
                              .child(pui::div()
                                         .text_size(0.825f * kRem)
                                         .line_height(1.f)
                                         .text_color(r.text)
                                         .child(pui::text("Cancel"))))
                   .child(pui::div()
                              .py(2)
                              .text_size(0.75f * kRem)
                              .line_height(1.f)
                              .text_color(r.text_placeholder)
                              .child(pui::text("Esc")));
    // The outer box adds 4 px above and below, so the hover colour stops short of the card's edge.
    return pui::div().w_full().py(4).child(std::move(row)).into_any();
}

// What an overlay needs to offer a cancel: the element id of the row and the operation its press
// runs. Passing none leaves the row out.
struct CancelRow {
    std::string id;
    chrome::AppOperation action;
};

// Shared builder for the overlays in this file. `subtitle` may be nullopt and is passed on to the
// header as such. `run` goes to the loader strip beside the animations setting: flows with a
// generation pass it, so a new run carries another number, and the others pass 0.
chrome::AnyElement progress_overlay(std::string overlay_id, std::string window_id, std::string title,
                                    std::optional<std::string> subtitle, std::string step, std::uint64_t run,
                                    chrome::ViewContext const& cx, std::optional<CancelRow> cancel = {}) {
    auto const& r = cx.roles;
    auto card = chrome::render_modal_window(std::move(window_id), r)
                    .child(chrome::render_modal_header(std::move(title), std::move(subtitle), r))
                    .child(chrome::render_loader_strip(std::move(step), run, cx.app.settings.animations, r));
    // Added last so that it sits under the loader. `cancel` is this function's own copy, which is
    // why its members can be moved out.
    if (cancel) card.child(cancel_row(std::move(cancel->id), cx, std::move(cancel->action)));
    // The column spans the full width to centre the card, and its top padding keeps the card 80 px
    // down whatever the card's height.
    auto column = pui::div().w_full().flex_col().items_center().pt(80).child(std::move(card));
    // The backdrop is a finished element: the column goes above it, in a
    // box of the same place.
    return pui::div()
        .id(std::move(overlay_id))
        .absolute()
        .top(0)
        .left(0)
        .size_full()
        .child(chrome::render_modal_backdrop("progress-backdrop", r))
        .child(pui::div().absolute().top(0).left(0).size_full().child(std::move(column)))
        .into_any();
}

}  // namespace

// A workspace named "Work" gives "Switching to Work". An empty but present name still takes the
// first form, since only the optional is tested.
std::string workspace_switch_title(std::optional<std::string> const& name) {
    return name ? "Switching to " + *name : "Switching workspace";
}

// The step text is fixed, and leaving out the last argument means no cancel row: a switch cannot
// be stopped from here.
chrome::AnyElement render_workspace_switch_overlay(chrome::ViewContext const& cx) {
    return progress_overlay("workspace-switch-overlay", "workspace-switch-window",
                            workspace_switch_title(cx.app.workspace_switch.switching_name), std::nullopt,
                            "Loading collections", 0, cx);
}

chrome::AnyElement render_import_overlay(chrome::ViewContext const& cx) {
    auto const& flow = app::library::library_state(cx.app).imports.import_flow;
    // No import running, nothing to draw. The lines below dereference `flow`, so this check has to
    // stay ahead of them.
    if (!flow) return chrome::AnyElement();
    // What is imported, and from where.
    return progress_overlay("import-overlay", "import-window", "Importing " + flow->label,
                            flow->path.string(), std::string(app::import::phase_label(flow->phase)),
                            flow->generation, cx, CancelRow{"import-cancel", [](app::VelmorApp& v, auto& c) {
                                                                // The lambda captures nothing from this render; it
                                                                // gets the app and context at the time of the press,
                                                                // so it acts on the import state of that moment.
                                                                app::root_handlers::import_cancel(v, c);
                                                            }});
}

chrome::AnyElement render_open_collection_overlay(chrome::ViewContext const& cx) {
    // Here the flow is a pointer, null when no folder is being opened, unlike the import flow,
    // which is held in the library state.
    auto const* flow = app::library::open_collection_flow(cx.app);
    if (!flow) return chrome::AnyElement();
    // The title is constant and the flow's name goes in the subtitle; the import overlay puts its
    // label in the title and the path below.
    return progress_overlay(
        "open-collection-overlay", "open-collection-window", "Opening collection", flow->name,
        std::string(app::library::open_flow_phase_label(flow->phase)), flow->generation, cx,
        CancelRow{"open-collection-cancel",
                  [](app::VelmorApp& v, auto& c) { app::root_handlers::close_open_collection(v, c); }});
}

// Builds the loader's text from two facts that must both hold before a name is given: a sync is
// running, and closing triggered it.
std::string close_sync_step(app::VelmorApp const& app) {
    // The push the close started names its workspace; any other sync run the
    // close waits for does not say what it moves.
    bool const pushing = app.sync.op.is(app::model::SyncOp::Tag::Running) &&
                         app.sync.trigger == app::model::SyncTrigger::before_closing;
    // With the active workspace "Team", a push started by the close reads "Pushing Team"; in the
    // other cases the text is "Pushing your workspace".
    return "Pushing " +
           (pushing ? app::workspaces::active_workspace_name(app) : std::string("your workspace"));
}

// The subtitle is the remote's name as the root host reports it, so `root_host` must be set before
// this is called. The step is worked out again at each render and follows the sync as its state
// changes.
chrome::AnyElement render_close_sync_overlay(chrome::ViewContext const& cx) {
    return progress_overlay("close-sync-overlay", "close-sync-window", "Syncing before closing",
                            cx.app.root_host->sync_remote_name(cx.app), close_sync_step(cx.app), 0, cx,
                            CancelRow{"close-sync-cancel", [](app::VelmorApp& v, auto& c) {
                                          // Goes to the close's own cancel handler, not to a
                                          // general sync one.
                                          app::root_handlers::close_sync_cancel(v, c);
                                      }});
}

}  // namespace ui::root
