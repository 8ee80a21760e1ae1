/*
 * Picks the page to show from the application's state on each build and wraps it in one container.
 * The request editor shares its height between request and response by layout.response_split, the
 * response's fraction. A measuring box stores the real height in chrome.main_split_height and asks
 * for a redraw; the next build turns fraction and height into pixels through split_heights. A
 * press on the divider records a drag in layout.drag, and a double click goes to reset_split,
 * which also ends that drag.
 */
#include "ui/chrome/main_content.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/collection_git/panel/panel_ops.h"
#include "platform/ui/elements.h"
#include "ui/chrome/extensions_page.h"
#include "ui/chrome/request_bar.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/request_panels/editor_pieces.h"

namespace ui::chrome {

namespace pui = platform::ui;
using app::model::DragKind;

namespace {

constexpr float kSplitMargin = 6;
// Twice the margin: at this height or below, the two margins would leave no room between them.
constexpr float kSplitMarginHeight = 12;

AnyElement git_graph_page(ViewContext const& cx) {
    bool const git_open = cx.slots.git_panel_open(cx.app);
    // A panel docked right counts as shown whatever the sidebar does; docked elsewhere, it is
    // hidden with a collapsed sidebar even while it is open.
    bool const docked_right = cx.slots.git_panel_docked_right(cx.app);
    // The git panel draws the history menu itself while it is shown.
    bool const git_hidden = !git_open || (!docked_right && cx.app.layout.sidebar_collapsed);
    auto page = pui::div()
                    .id("git-graph-page")
                    .relative_position()
                    .flex_col()
                    .size_full()
                    .min_w_0()
                    .bg(cx.roles.editor_background)
                    .child(cx.slots.git_graph(cx));
    // The page's divider drags follow the pointer over the page and end at
    // any release of the left button, inside the page or not.
    using DragKind = app::collection_git::GraphDrag::Kind;
    // DragKind here is the graph's own enum and hides the layout's one named above. The move
    // listener is added just while a drag runs, so ordinary pointer moves cause no application
    // update.
    if (cx.app.git.graph_drag.kind != DragKind::None)
        page.on_mouse_move([weak = cx.entity](pui::MouseMoveEvent const& e, pui::Window&, pui::App& ui) {
            update_app(weak, ui, [&](app::VelmorApp& v, auto&) {
                app::collection_git::panel::drag_graph_divider(v, e.position.x);
            });
        });
    page.capture_mouse_up(pui::MouseButton::Left,
                          [weak = cx.entity](pui::MouseUpEvent const&, pui::Window&, pui::App& ui) {
                              (void)weak.update(ui, [](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
                                  // The release listener is installed on each build, drag or not,
                                  // so this return keeps ordinary clicks on the page from asking
                                  // for a redraw.
                                  if (v.git.graph_drag.kind == DragKind::None) return;
                                  v.git.graph_drag = {};
                                  c.notify();
                              });
                          });
    if (git_hidden)
        if (auto menu = cx.slots.history_row_menu(cx)) page.child(std::move(*menu));
    return std::move(page).into_any();
}

// The import handler runs after this context is gone, so it captures a pointer to the slots and
// not cx itself. The slots must therefore outlive the element.
AnyElement empty_canvas(ViewContext const& cx) {
    return pui::div()
        .id("empty-canvas")
        .flex_col()
        .flex_grow()
        .min_w_0()
        .min_h(0.f)
        .items_center()
        .justify_center()
        .gap(6)
        .child(request_panels::render_canvas_button("empty-canvas-new-request", "icons/plus.svg",
                                                    "New request", cx.roles, cx.entity,
                                                    [](app::VelmorApp& v, auto&) { v.open_request_tab(); }))
        .child(request_panels::render_canvas_button(
            "empty-canvas-import-collection", "icons/arrow-down.svg", "Import collection", cx.roles,
            cx.entity, [slots = &cx.slots](app::VelmorApp& v, auto& c) { slots->import_collection(v, c); }))
        .into_any();
}

// The divider takes 1 px of the column, but its grip is 4 px high and starts 1.5 px above it, so
// it can be caught 1.5 px to either side without costing the panels any room.
AnyElement split_divider(ViewContext const& cx) {
    bool const dragging = cx.app.layout.drag.kind == DragKind::Split;
    auto grip = pui::div()
                    .id("main-split-grip")
                    .absolute()
                    .left(0)
                    .right(0)
                    .top(-1.5f)
                    .h(4)
                    .cursor(pui::CursorStyle::ResizeRow)
                    .on_mouse_down(pui::MouseButton::Left, [weak = cx.entity](pui::MouseDownEvent const& e,
                                                                              pui::Window& w, pui::App& ui) {
                        w.stop_propagation();
                        update_app(weak, ui, [&](app::VelmorApp& v, auto&) {
                            // The first press of a double click has already started a drag and set
                            // split_ratio_set; the second one lands here, and reset_split undoes
                            // both.
                            if (e.click_count >= 2) {
                                reset_split(v);
                                return;
                            }
                            // The drag starts from the pointer's y, the share and the split's
                            // height as they are at the press. Nothing moves yet.
                            v.layout.drag = {DragKind::Split, e.position.y, v.layout.response_split,
                                             v.chrome.main_split_height, false};
                            // Set at the press itself, before any movement; reset_split is what
                            // clears it again.
                            v.layout.split_ratio_set = true;
                        });
                    });
    return pui::div()
        .id("main-split-divider")
        .relative_position()
        .flex_none()
        .w_full()
        .h(1)
        .bg(dragging ? cx.roles.accent_translucent : cx.roles.border)
        .child(std::move(grip))
        .into_any();
}

// Reports the split's height before paint.
AnyElement split_measure(ViewContext const& cx) {
    return measuring_box("main-split-measure", [weak = cx.entity](pui::Bounds b, pui::App& ui) {
        (void)weak.update(ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
            // A redraw is asked for on a change alone. Asking each time would make every build
            // cause the next one.
            if (measure_split(v, b.size.height)) c.notify();
        });
    });
}

// The measuring box sits in the inner column, so the stored height leaves out the request bar and
// the request tabs above it. The pixel heights passed to the slots rest on the height stored by an
// earlier layout. With the response hidden, neither the divider nor the response panel is built.
AnyElement request_editor(ViewContext const& cx) {
    auto const& l = cx.app.layout;
    auto const heights = split_heights(cx.app.chrome.main_split_height, l.response_split, l.response_hidden);
    auto inner = pui::div()
                     .id("main-split-inner")
                     .relative_position()
                     .flex_col()
                     .flex_grow()
                     .min_w_0()
                     .min_h(0.f)
                     .child(split_measure(cx))
                     .child(cx.slots.request_panels(cx, heights.request));
    if (!l.response_hidden)
        inner.child(split_divider(cx)).child(cx.slots.response_panel(cx, heights.response));
    return pui::div()
        .id("main")
        .flex_col()
        .flex_grow()
        .min_w_0()
        .min_h(0.f)
        .child(render_request_bar(cx))
        .child(pui::div()
                   .id("main-split")
                   .flex_col()
                   .flex_grow()
                   .min_w_0()
                   .min_h(0.f)
                   .child(cx.slots.request_tabs(cx))
                   .child(std::move(inner)))
        .into_any();
}

}  // namespace

MainPage choose_main_page(PageInputs const& in) {
    if (in.project_diff_active && in.project_diff_loaded) return MainPage::ProjectDiff;
    if (in.git_graph_active && in.git_graph_loaded) return MainPage::GitGraph;
    if (in.extensions_active) return MainPage::Extensions;
    // With git_graph_active set but nothing loaded and a runner active, the result is onboarding,
    // the empty canvas or the editor, not the runner. Extensions is tested earlier and still wins
    // in that state.
    if (!in.project_diff_active && !in.git_graph_active && in.runner_active) return MainPage::Runner;
    // Tested after the pages above, so a page that was opened shows even before onboarding is
    // complete.
    if (!in.onboarding_complete) return MainPage::Onboarding;
    if (!in.has_request_tabs) return MainPage::EmptyCanvas;
    return MainPage::RequestEditor;
}

PageInputs page_inputs(ViewContext const& cx) {
    auto const& a = cx.app;
    PageInputs in;
    in.project_diff_active = a.pages.project_diff_page_active;
    // Loaded means the page's open flag, so clearing that flag is enough to leave the page even if
    // its active flag is still set.
    in.project_diff_loaded = a.pages.project_diff_open;
    in.git_graph_active = a.pages.git_graph_page_active;
    in.git_graph_loaded = a.pages.git_graph_open;
    in.extensions_active = a.extensions.tab_open && a.extensions.page_active;
    auto const& runners = a.runners;
    // An active id whose tab is no longer in the list does not count. The first operand also
    // guards the dereference inside the lambda.
    in.runner_active = runners.active_id && std::ranges::any_of(runners.tabs, [&](auto const& t) {
                           return t.id == *runners.active_id;
                       });
    in.onboarding_complete = cx.slots.onboarding_complete(a);
    in.has_request_tabs = !a.tabs.tabs.empty();
    return in;
}

float clamp_split(float r, float height) {
    // Replaced first, because std::clamp would hand a NaN straight through.
    if (std::isnan(r)) r = kDefaultSplit;
    r = std::clamp(r, 0.f, 1.f);
    // At a height of 60 the margin is 6 / 60 = 0.1, so the share stays within 0.1 and 0.9. At a
    // height of 8 it would be 0.75 with an upper bound of 0.25, and std::clamp requires the lower
    // bound not to exceed the upper; hence the test.
    if (std::isfinite(height) && height > kSplitMarginHeight) {
        float const m = kSplitMargin / height;
        r = std::clamp(r, m, 1 - m);
    }
    return r;
}

// The divider's 1 px comes out of the request's part. For a height of 400 and a share of 0.45 the
// response gets 180 and the request 220 - 1 = 219, which with the divider makes 400 again. A
// height that is not finite counts as 0, and the max calls keep the request from becoming -1 then.
SplitHeights split_heights(float height, float fraction, bool response_hidden) {
    float const h = std::isfinite(height) ? std::max(height, 0.f) : 0.f;
    float const r = clamp_split(fraction, h);
    // The request takes the whole height; the response's figure is still filled in, though
    // request_editor does not use it in this case.
    if (response_hidden) return {h, std::max(0.f, r * h)};
    return {std::max(0.f, (1 - r) * h - 1), std::max(0.f, r * h)};
}

bool measure_split(app::VelmorApp& app, float height) {
    float const a = std::isnan(height) ? 0 : std::max(height, 0.f);
    float& stored = app.chrome.main_split_height;
    // From 2 px up, neighbouring floats lie at least epsilon apart, so this amounts to a test for
    // equality there.
    if (std::abs(a - stored) < std::numeric_limits<float>::epsilon()) return false;
    stored = a;
    // The clamped share replaces the old one and does not return when the split grows again: 0.02
    // at a height of 600 becomes 0.06 at 100 and stays 0.06 back at 600.
    app.layout.response_split = clamp_split(app.layout.response_split, a);
    return true;
}

void reset_split(app::VelmorApp& app) {
    app.layout.response_split = clamp_split(kDefaultSplit, app.chrome.main_split_height);
    app.layout.split_ratio_set = false;
    // The double click's first press began a drag; left in place, it would go on after the divider
    // was put back.
    app.layout.drag.kind = DragKind::None;
    // Saved last, once the share and its flag hold their final values.
    app.save();
}

void render_main_content(ViewContext const& cx, pui::Div& row) {
    AnyElement page = [&] {
        // The editor is returned after the switch and not from its case, so each path through the
        // lambda yields an element.
        switch (choose_main_page(page_inputs(cx))) {
            case MainPage::ProjectDiff: return cx.slots.project_diff(cx);
            case MainPage::GitGraph: return git_graph_page(cx);
            case MainPage::Extensions: return render_extensions_page(cx);
            case MainPage::Runner: return cx.slots.runner(cx);
            case MainPage::Onboarding: return cx.slots.onboarding(cx);
            case MainPage::EmptyCanvas: return empty_canvas(cx);
            case MainPage::RequestEditor: break;
        }
        return request_editor(cx);
    }();
    // The left border separates the page from the sidebar and is dropped when that is collapsed.
    // The zero minimum width lets the page shrink below its content's width.
    row.child(pui::div()
                  .id("right-side-panel")
                  .relative_position()
                  .flex_col()
                  .flex_grow()
                  .min_w_0()
                  .min_h(0.f)
                  .when(!cx.app.layout.sidebar_collapsed,
                        [&](pui::Div& d) { d.border_l(1).border_color(cx.roles.border); })
                  .child(std::move(page)));
}

}  // namespace ui::chrome
