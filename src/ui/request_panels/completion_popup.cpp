/*
 * Draws the popup that belongs to one input field: template variable completions, script
 * completions, or the offer to add a missing variable. The app's completion state names the field
 * each popup is open for, and render_completion_popup returns the first that matches, or nothing.
 * All of them share one frame and one overlay step and differ in their rows. A press on a
 * completion row stores its index as the selection and then accepts it, while a press on a scope
 * choice clears the offer and adds the variable.
 */
#include "ui/request_panels/completion_popup.h"

#include "ui/fields/template_field.h"
#include "ui/widgets/fixed.h"

namespace ui::request_panels {

using app::model::InputField;
using widgets::fixed;

namespace {

// The popup is absolute and has no position of its own on the page, so the caller must attach it
// to a positioned box around the field.
pui::Div popup_frame(std::string id, float min_width, chrome::Roles const& r) {
    auto f = pui::div()
                 .id(std::move(id))
                 .absolute()
                 .left(0)
                 .mt(4)
                 .min_w(min_width)
                 .border(1)
                 .border_color(r.border_variant)
                 .rounded(7)
                 .p(3)
                 .bg(r.elevated_surface)
                 .shadows(chrome::overlay_shadow(r))
                 .flex_col()
                 .gap(1)
                 .occlude()
                 .on_mouse_down(pui::MouseButton::Left, [](pui::MouseDownEvent const&, pui::Window& w,
                                                           pui::App&) { w.stop_propagation(); });
    // A relative inset of 1 is the full height of the parent, which puts the popup's top at the
    // field's lower edge however tall the field has grown; the top margin then adds a gap of 4.
    f.style.layout.inset.top = pui::relative(1);
    return f;
}

// Each popup passes through here, so they are all deferred at the same priority and none is
// stacked by a rule of its own.
pui::AnyElement overlay(pui::Div popup) { return pui::into_any(pui::deferred(std::move(popup)).priority(1)); }

// The rows were prepared by the request editor, and each carries its own index. That index, not
// the position in this loop, is what the press handler stores as the selection.
pui::AnyElement template_popup(VelmorApp const& a, chrome::Roles const& r,
                               pui::WeakEntity<VelmorApp> const& weak) {
    auto popup = popup_frame("template-completions", 260, r)
                     .max_h(240)
                     .overflow_y_scroll()
                     .track_scroll(a.completions.template_scroll);
    for (auto const& row : a.request_editor.template_rows) {
        auto const index = row.index;
        auto el =
            pui::div()
                .id({"template-suggestion", static_cast<std::int64_t>(index)})
                .flex_row()
                .items_center()
                .justify_between()
                .gap(12)
                .py(3)
                .px(7)
                .rounded(4)
                .cursor_pointer()
                .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                .on_mouse_down(pui::MouseButton::Left, press(weak, true, [index](VelmorApp& v, AppContext&) {
                                   auto& open = v.focus.completions.template_completion;
                                   // The completion can close between drawing and pressing. There
                                   // is then no selection to set and nothing to accept, so the
                                   // press is dropped.
                                   if (!open) return;
                                   // The selection has to be set first, since
                                   // accept_variable_completion takes no argument and would
                                   // otherwise act on the row selected earlier.
                                   open->selected = index;
                                   v.accept_variable_completion();
                               }));
        if (row.selected) el.bg(r.element_selected);
        el.child(pui::div()
                     .flex_row()
                     .items_end()
                     .gap(6)
                     .child(code_text(row.text, 11.5f, row.selected ? r.text_accent : r.text))
                     .child(label_text(row.detail, 9.5f, r.text_placeholder)));
        // A secret variable's preview passes through mask_text, so the popup does not show its
        // value as it does for other variables. Any new place that shows row.preview needs the
        // same test.
        el.child(fixed(pui::div())
                     .child(code_text(row.secret ? fields::mask_text(row.preview) : row.preview, 10.5f,
                                      r.text_muted)));
        popup.child(std::move(el));
    }
    return overlay(std::move(popup));
}

}  // namespace

// A candidate without an entry is a path from the last response and gets the bullet. Properties
// get it too: their case breaks out of the switch to the final return, which also catches a kind
// the switch does not name.
std::string_view completion_kind_glyph(app::script_translate::CompletionCandidate const& c) {
    if (!c.entry) return "\u2022";
    switch (c.entry->kind) {
        case app::script_translate::EntryKind::call: return "\u0192";
        case app::script_translate::EntryKind::operator_: return "=";
        case app::script_translate::EntryKind::property: break;
    }
    return "\u2022";
}

// The missing entry is tested first, so a response path keeps its fixed text whatever its
// supported flag says. An unsupported entry keeps its description after the prefix, so the reader
// still learns what it does.
std::string completion_detail(app::script_translate::CompletionRow const& row) {
    auto const& c = row.candidate;
    if (!c.entry) return "From the last response";
    if (!row.supported) return "Not supported in Velmor \u2014 " + std::string(c.description());
    return std::string(c.description());
}

std::string completion_note(app::script_translate::CompletionCandidate const& c) {
    // A path of the last response shows the value found there.
    return std::string(c.entry ? c.entry->signature : std::string_view(c.suggestion_detail));
}

namespace {

// Here the position in the list is the row's identity: the handler stores i as the selection. The
// items drawn must therefore be in the same order as those that accept_completion chooses from.
pui::AnyElement script_popup(VelmorApp const& a, chrome::Roles const& r,
                             pui::WeakEntity<VelmorApp> const& weak) {
    auto popup = popup_frame("script-completions", 380, r)
                     .max_h(240)
                     .overflow_y_scroll()
                     .track_scroll(a.completions.script_scroll);
    auto const rows = a.script_completion_items();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto const& row = rows[i];
        auto const& c = row.candidate;
        bool const selected = row.selected;
        // Rows keep their height in the scrolling list.
        auto el =
            fixed(pui::div())
                .id({"script-completion", static_cast<std::int64_t>(i)})
                .flex_row()
                .items_center()
                .gap(8)
                .py(3)
                .px(7)
                .rounded(4)
                .cursor_pointer()
                .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                .on_mouse_down(pui::MouseButton::Left, press(weak, true, [i](VelmorApp& v, AppContext&) {
                                   auto& s = v.focus.completions.script_completion;
                                   // As in the template popup, a press that arrives after the
                                   // completion has closed is ignored.
                                   if (!s) return;
                                   s->selected = i;
                                   v.accept_completion();
                               }));
        if (selected) el.bg(r.element_selected);
        // What will not run as written is dimmed.
        if (!row.supported) el.opacity(0.45f);
        el.child(fixed(pui::div())
                     .w(14)
                     .text_size(11)
                     .text_color(selected ? r.text_accent : r.text_placeholder)
                     .child(pui::text(std::string(completion_kind_glyph(c)))));
        // The matched part of the label, in bold.
        auto label =
            pui::div().flex_row().items_end().font_family(std::string(fields::kCodeFont)).text_size(11.5f);
        auto const name = std::string(c.label());
        auto const base = selected ? r.text_accent : r.text;
        auto const& m = c.match;
        // Falls back to one plain run for a whole match, an empty or reversed range, or an end
        // past the label. Beyond this test start < end <= size holds, so the substr calls below
        // cannot throw for a position out of range.
        if (m.whole || m.end > name.size() || m.start >= m.end) {
            label.child(pui::div().text_color(base).child(pui::text(name)));
        } else {
            // With the label "res.status", start 4 and end 7, the pieces are "res.", a bold "sta"
            // and "tus". The outer pieces are skipped when empty. In the selected row the base
            // colour is already the accent, so there the weight alone marks the match.
            if (m.start > 0)
                label.child(pui::div().text_color(base).child(pui::text(name.substr(0, m.start))));
            label.child(pui::div()
                            .text_color(r.text_accent)
                            .font_weight(pui::FontWeight::Bold)
                            .child(pui::text(name.substr(m.start, m.end - m.start))));
            if (m.end < name.size())
                label.child(pui::div().text_color(base).child(pui::text(name.substr(m.end))));
        }
        el.child(std::move(label));
        // One line each: a long detail is cut, the note keeps its width.
        el.child(pui::div().flex_grow().min_w_0().overflow_hidden().whitespace_nowrap().text_ellipsis().child(
            label_text(completion_detail(row), 10.5f, r.text_placeholder)));
        el.child(fixed(code_text(completion_note(c), 10, r.text_muted)).whitespace_nowrap());
        popup.child(std::move(el));
    }
    return overlay(std::move(popup));
}

// Lists the places where the unknown variable can be added. It has no scroll or height limit,
// unlike the two completion popups, and grows with the number of choices.
pui::AnyElement suggestion_popup(VelmorApp const& a, std::string const& name, chrome::Roles const& r,
                                 pui::WeakEntity<VelmorApp> const& weak) {
    auto popup = popup_frame("variable-suggestion", 200, r);
    popup.child(pui::div().pt(3).pb(5).px(9).child(
        label_text(variable_suggestion_header(name), 10.5f, r.text_placeholder)));
    // The choices depend on the name and on the stored activation, and are computed again on each
    // render, so the list follows changes made while the popup is open.
    auto const targets = a.variable_scope_choices(name, a.focus.completions.missing_variable_activation);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        auto const& t = targets[i];
        auto row =
            pui::div()
                .id({"var-suggestion", static_cast<std::int64_t>(i)})
                .flex_row()
                .items_center()
                .py(5)
                .px(9)
                .rounded(4)
                .text_size(12)
                .cursor_pointer()
                .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                .on_mouse_down(pui::MouseButton::Left, press(weak, true,
                                                             [t, name](VelmorApp& v, AppContext&) {
                                                                 // The handler owns copies of the choice and the
                                                                 // name. The name passed to this function refers into
                                                                 // missing_variable, which this reset empties, so a
                                                                 // captured reference would dangle before the next
                                                                 // call uses it.
                                                                 v.focus.completions.missing_variable.reset();
                                                                 v.add_variable_to_scope(t, name);
                                                             }))
                .child(pui::div().flex_grow().text_color(r.text).child(pui::text(t.label)));
        // The badge tells the user that this choice involves activating an environment. It is
        // display only: the press handler is the same for every choice.
        if (t.kind == app::VariableScopeChoice::Kind::ActivateEnvironment)
            row.child(fixed(pui::div())
                          .py(2)
                          .px(7)
                          .rounded(4)
                          .bg(r.success.opacity(0.15f))
                          .text_size(10.5f)
                          .font_weight(pui::FontWeight::Semibold)
                          .text_color(r.success)
                          .child(pui::text("Activate")));
        popup.child(std::move(row));
    }
    return overlay(std::move(popup));
}

}  // namespace

// The name is shown in curly quotes and followed by an ellipsis, so "token" gives: Add “token” to…
std::string variable_suggestion_header(std::string_view name) {
    return "Add \u201c" + std::string(name) + "\u201d to\u2026";
}

// The order of the tests decides which popup wins if several are open for the same field:
// template, then script, then missing variable. Being open is not enough; the field must match as
// well, so a cell that asks while another field's popup is open gets nothing.
std::optional<pui::AnyElement> render_completion_popup(VelmorApp const& app, InputField field,
                                                       app::theme::Theme const& palette,
                                                       pui::WeakEntity<VelmorApp> const& entity, pui::Window&,
                                                       pui::App&) {
    auto const& popups = app.focus.completions;
    auto const roles = chrome::Roles::from(palette);
    if (popups.template_completion && popups.template_completion->field == field)
        return template_popup(app, roles, entity);
    if (popups.script_completion && popups.script_completion->field == field)
        return script_popup(app, roles, entity);
    // The missing variable's field is stored beside the optional name, not inside it, so it is
    // compared only once a name is known to be present.
    if (popups.missing_variable && popups.missing_variable_field == field)
        return suggestion_popup(app, *popups.missing_variable, roles, entity);
    return std::nullopt;
}

// Unpacks the view context for callers that have one, so both routes follow the same selection
// rules.
std::optional<pui::AnyElement> render_completion_popup(ViewContext const& cx, InputField field) {
    return render_completion_popup(cx.app, field, cx.palette, cx.entity, cx.window, cx.ui);
}

pui::AnyElement EditorViewServices::completion_popup(VelmorApp const& app, InputField field,
                                                     app::theme::Theme const& palette,
                                                     pui::WeakEntity<VelmorApp> const& handle,
                                                     pui::Window& window, pui::App& ui) const {
    // This interface returns a plain element, so the absence of a popup becomes a
    // default-constructed one instead of an empty optional.
    if (auto p = render_completion_popup(app, field, palette, handle, window, ui)) return std::move(*p);
    return {};
}

}  // namespace ui::request_panels
