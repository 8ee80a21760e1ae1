/*
 * Builds the side panel as a fresh element tree from the view context: a header row, the code area
 * under it and a resize strip. What must outlast one tree, such as the open menu, the copied flag
 * and the scrollbar's drag and fade, is read from the app, and listeners change it through a
 * handle to the view. Hovering the code area sets a fade target, a later render turns that into an
 * opacity, and frames are requested until the two agree.
 */
#include "ui/chrome/code_panel.h"

#include "components/scrollbars.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/dropdown.h"
#include "ui/chrome/resize_handle.h"
#include "ui/chrome/shared_pieces.h"

namespace ui::chrome {

namespace pui = platform::ui;
using app::model::DragKind;
using Tag = app::model::InputFieldTag;

namespace {

// The group is positioned, so the surface hangs from it and takes its width. The group must
// therefore hold the toggle and nothing wider.
AnyElement language_selector(ViewContext const& cx) {
    bool const open = cx.app.transient.code_language_menu;
    auto const& r = cx.roles;
    // Filled by position: label, border, open border, open chevron, hover border and hover
    // background, then minimum width 118, height 30 and font size 12. Six neighbours share one
    // type, so a swapped pair would still compile.
    DropdownToggleStyle style{
        r.text, r.border_variant, r.border_focused, r.text_accent, r.border, r.element_hover, 118, 30, 12};
    auto group = pui::div().relative_position().flex_row().items_center().gap(8).flex_none();
    group.child(render_chevron_toggle("lang-selector", open, style,
                                      std::string(code_language_entry(cx.app.code_panel.language).label), cx,
                                      [](app::VelmorApp& v, auto&) { v.toggle_code_language_menu(); }));
    if (open) {
        // Measured from the group's top: the 30 px toggle plus a 6 px gap. Change it together with
        // the height in the style above.
        auto surface = render_dropdown_surface(36, r);
        for (std::size_t i = 0; i < CODE_LANGUAGES.size(); ++i)
            surface.child(render_code_language_row(i, cx));
        // Drawn over the code area below the header.
        group.child(pui::deferred(std::move(surface)).priority(1));
    }
    return std::move(group).into_any();
}

// The press handler changes no label itself; the "Copied" text and accent colours follow from
// code_copied when the button is next rendered.
AnyElement copy_button(ViewContext const& cx) {
    auto const& r = cx.roles;
    bool const copied = cx.app.code_copied;
    return pui::div()
        .id("copy-code-button")
        .h(30)
        .flex_none()
        .px(10)
        .flex_row()
        .items_center()
        .justify_center()
        .gap(5)
        .rounded(6)
        .border(1)
        .border_color(copied ? r.accent_translucent : r.border)
        .text_size(12)
        .text_color(copied ? r.text_accent : r.text_muted)
        .cursor_pointer()
        .hover([&r](pui::StyleRefinement& s) { s.bg(r.element_hover).text_color(r.text); })
        .on_mouse_down(pui::MouseButton::Left,
                       press_action_listener(cx.entity,
                                             [](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
                                                 v.copy_generated_code(c);
                                             }))
        .child(pui::text(copied ? "Copied" : "Copy"))
        .into_any();
}

AnyElement header(ViewContext const& cx) {
    return pui::div()
        .flex_row()
        .items_center()
        .justify_between()
        .flex_none()
        .py(8)
        .px(12)
        .gap(8)
        .border_b(1)
        .border_color(cx.roles.border_variant)
        .bg(cx.roles.elevated_surface)
        .child(language_selector(cx))
        .child(copy_button(cx))
        .into_any();
}

// Keeps the drag in the app, because the scrollbar element is rebuilt on each render and a drag
// spans many of them. The hooks hold their own copies of the weak handle, so they may run after
// this call has returned.
components::ScrollbarHooks scrollbar_hooks(pui::WeakEntity<app::VelmorApp> weak) {
    components::ScrollbarHooks h;
    h.get = [weak](pui::App& ui) {
        // Stays a default drag if the update cannot reach the view, so the caller still gets a
        // usable value.
        components::ScrollbarDrag d;
        (void)weak.update(ui, [&](app::VelmorApp& v, auto&) { d = v.chrome.code_scrollbar_drag; });
        return d;
    };
    h.set = [weak](components::ScrollbarDrag d, pui::App& ui) {
        update_app(weak, ui, [&](app::VelmorApp& v, auto&) { v.chrome.code_scrollbar_drag = d; });
    };
    // No hover hook: the bar follows the pointer over the code area alone,
    // so a drag let go over the code keeps it shown.
    return h;
}

// Sets only where the fade is heading, 1 for shown and 0 for hidden; code_area works out the
// opacity in between. Both take the time from the dispatcher, and they must stay on the same
// clock.
void fade_code_scrollbar(pui::WeakEntity<app::VelmorApp> const& weak, bool shown, pui::App& ui) {
    update_app(weak, ui, [&](app::VelmorApp& v, auto&) {
        v.chrome.code_scrollbar_fade.set_target(shown ? 1.f : 0.f, ui.dispatcher().now());
    });
}

AnyElement code_area(ViewContext const& cx, std::string const& text) {
    auto const now = cx.ui.dispatcher().now();
    auto const& fade = cx.app.chrome.code_scrollbar_fade;
    // The frame requests below stop once this equals fade.to exactly, so value_at has to end on
    // the target itself and not merely near it.
    float const opacity = fade.value_at(now);
    components::ScrollbarStyle style{cx.roles.element_background, cx.roles.border, opacity};
    auto hooks = scrollbar_hooks(cx.entity);
    auto viewer =
        pui::div()
            .id("code-lines")
            .relative_position()
            .flex_row()
            .flex_grow()
            .min_h(0.f)
            .overflow_hidden()
            .on_hover([weak = cx.entity](bool entered, pui::Window&, pui::App& ui) {
                fade_code_scrollbar(weak, entered, ui);
            })
            .child(pui::div().flex_grow().size_full().child(cx.slots.code_field(cx, Tag::CodeEditor, text)))
            .child(components::render_scrollbar("code-viewer-scrollbar",
                                                components::handle_scroll_source(cx.app.code_panel.scroll),
                                                style, std::move(hooks)));
    // A fade on its way asks for the next frame; at rest nothing is drawn.
    if (opacity != fade.to)
        viewer.child(pui::canvas([](pui::Bounds, pui::Window& w, pui::App&) { w.request_animation_frame(); },
                                 [](pui::Bounds, pui::Window&, pui::App&) {}));
    return pui::div()
        .flex_col()
        .flex_grow()
        .min_w_0()
        .min_h(0.f)
        .bg(cx.roles.editor_background)
        .child(std::move(viewer))
        .into_any();
}

}  // namespace

// The reference points into the constant table, so it stays valid for the whole run of the
// program.
CodeLanguageEntry const& code_language_entry(app::model::CodeLanguage language) {
    for (auto const& e : CODE_LANGUAGES)
        if (e.language == language) return e;
    // A value with no entry falls back to the last row, cURL, so callers need no failure path.
    // Reordering the table changes this fallback.
    return CODE_LANGUAGES.back();
}

AnyElement render_code_language_row(std::size_t index, ViewContext const& cx) {
    // An index past the table throws here. The same index serves as the row's element id and as
    // the hovered option, so it must be the position in CODE_LANGUAGES.
    auto const& entry = CODE_LANGUAGES.at(index);
    auto const& r = cx.roles;
    // Two rows can be lit at once: with Python chosen (row 0) and the pointer on Go (row 2), both
    // get the accent text and the selected background.
    bool const active =
        entry.language == cx.app.code_panel.language || cx.app.transient.hovered_option == index;
    pui::TextStyle label;
    label.font_family = "JetBrains Mono";
    label.font_size = 12.5f;
    label.font_weight = pui::FontWeight::Semibold;
    label.color = active ? r.text_accent : r.text_muted;
    return pui::div()
        .id(pui::ElementId("lang-option", static_cast<std::int64_t>(index)))
        .h(30)
        .flex_row()
        .items_center()
        .px(9)
        .rounded(5)
        .cursor_pointer()
        .when(active, [&](pui::Div& d) { d.bg(r.element_selected); })
        .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
        .on_hover(option_hover_listener(cx.entity, index))
        .on_mouse_down(pui::MouseButton::Left,
                       [weak = cx.entity, language = entry.language](pui::MouseDownEvent const&, pui::Window&,
                                                                     pui::App& ui) {
                           update_app(weak, ui,
                                      [&](app::VelmorApp& v, auto&) { v.set_code_language(language); });
                       })
        .child(pui::text(std::string(entry.label)).style(label))
        .into_any();
}

AnyElement render_code_panel(ViewContext const& cx) {
    // The stored width goes both to the panel and to the resize strip, so a drag starts from the
    // stored value. A value below kMinCodePanelWidth is still drawn at that minimum.
    float const width = cx.app.layout.code_panel_width;
    return pui::div()
        .id("code-side-panel")
        .relative_position()
        .flex_col()
        .flex_none()
        .w(width)
        .min_w(app::model::kMinCodePanelWidth)
        .min_h(0.f)
        .bg(cx.roles.editor_background)
        .border_l(1)
        .border_color(cx.roles.border)
        .child(header(cx))
        .child(code_area(cx, cx.app.shown_generated_code()))
        .child(render_resize_handle("code-panel-resize", DragKind::CodePanel, width, cx,
                                    [](app::VelmorApp& v, auto&) {
                                        // The call below is a toggle, so without this return a
                                        // drag on an open panel would close it.
                                        if (v.layout.code_panel_open) return;
                                        // Opening drops any drag; this one has just begun.
                                        auto const drag = v.layout.drag;
                                        v.toggle_code_panel();
                                        // Restored after the toggle, since the toggle clears it;
                                        // in the other order the panel would open but the pointer
                                        // would no longer pull its edge.
                                        v.layout.drag = drag;
                                    }))
        .into_any();
}

}  // namespace ui::chrome
