/*
 * Supplies the buttons and press handling that the panel's views share, and tells them whether git
 * can be used. git_availability returns the known answer or starts a single background probe,
 * which asks for a redraw when done so that the next render reads the answer. The buttons pass
 * their callbacks through panel_press, which gives them the live app and context.
 */
#include "ui/sync/collection_git/panel_pieces.h"

#include <atomic>

#include "app/collection_git/panel/panel_state.h"
#include "app/git_sync/tool_probe.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/task.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/sync/collection_git/split_button.h"
#include "ui/sync/sync_panel.h"
#include "ui/widgets/tooltips.h"

namespace ui::sync::collection_git {

namespace pui = platform::ui;

namespace {

// The panel asks the probe once; the answer is the one profile sync reads.
std::atomic<bool> g_git_asked{false};

// A coroutine: weak is held by value in its frame, but ui is a reference, so the App must outlive
// the task. The probe's own result is dropped, because git_availability reads it through
// git_answer on the redraw that notify asks for.
pui::Task<void> probe(pui::App& ui, pui::WeakEntity<app::VelmorApp> weak) {
    std::function<bool()> work = [] { return app::git_sync::probe_git(); };
    (void)co_await ui.background(std::move(work));
    (void)weak.update(ui, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
}

}  // namespace

pui::AnyElement render_panel_status_line(std::string text, pui::Hsla colour) {
    return render_message_line(std::move(text), colour);
}

// Empty means "not known yet", which callers must keep apart from false. This is meant to be
// called while rendering and does not wait for the probe.
std::optional<bool> git_availability(pui::App& ui, pui::WeakEntity<app::VelmorApp> weak) {
    if (auto known = app::git_sync::git_answer()) return known;
    // Not answered yet (the start-up probe may still be running): the panel
    // waits for a real answer off the UI thread and draws again with it.
    if (!g_git_asked.exchange(true)) ui.spawn(probe(ui, std::move(weak))).detach();
    return std::nullopt;
}

// Acts on mouse down, not on release. The handler keeps a weak handle, so a button on screen does
// not keep the app entity alive.
pui::Handler<pui::MouseDownEvent> panel_press(pui::WeakEntity<app::VelmorApp> weak, PanelPress fn) {
    return [weak = std::move(weak), fn = std::move(fn)](pui::MouseDownEvent const&, pui::Window& w,
                                                        pui::App& ui) {
        // Stops the event before fn runs, so that elements around the button do not react to the
        // same press.
        w.stop_propagation();
        chrome::update_app(weak, ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) { fn(v, c); });
    };
}

pui::AnyElement panel_text_button(std::string id, std::string label, std::optional<std::string> tooltip,
                                  PanelPress fn, chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    auto b = pui::div()
                 .id(std::move(id))
                 .h(22)
                 .px(4)
                 .rounded(4)
                 .flex_row()
                 .items_center()
                 .justify_center()
                 .border(1)
                 .border_color(r.border_variant)
                 .bg(r.element_background)
                 .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                 .cursor_pointer()
                 .text_size(12)
                 .text_color(r.text)
                 .on_mouse_down(pui::MouseButton::Left, panel_press(cx.entity, std::move(fn)))
                 .child(pui::text(std::move(label)));
    // The tooltip is optional, so the Div is held in a variable and finished here instead of in
    // one chain.
    if (tooltip) b.tooltip(panel_tooltip(*tooltip, std::nullopt, cx));
    return std::move(b).into_any();
}

// The tooltip is required here, unlike in panel_text_button, since the icon alone carries no text.
pui::AnyElement panel_icon_button(std::string id, std::string icon, std::string tooltip, PanelPress fn,
                                  chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    return pui::div()
        .id(std::move(id))
        .size(22)
        .flex_none()
        .rounded(4)
        .flex_row()
        .items_center()
        .justify_center()
        .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
        .cursor_pointer()
        .on_mouse_down(pui::MouseButton::Left, panel_press(cx.entity, std::move(fn)))
        .tooltip(panel_tooltip(std::move(tooltip), std::nullopt, cx))
        .child(chrome::icon(std::move(icon), 14, r.text_muted))
        .into_any();
}

}  // namespace ui::sync::collection_git
