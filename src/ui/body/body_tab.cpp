/*
 * Builds the element tree for the Body tab out of the current model state: a picker row, then one
 * panel chosen by the mode passed in. The render functions take the model as const and change
 * nothing themselves. Changes happen later, in mouse and drop handlers that keep a weak handle to
 * the model, call one of its methods through `update` and then notify so the tab is drawn again.
 * Text editing goes through the shared field renderers, which are told by tag which input they
 * show.
 */
#include "ui/body/body_tab.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/body_labels.h"
#include "app/table_views.h"
#include "platform/ui/elements.h"
#include "ui/body/body_rows.h"
#include "ui/chrome/roles.h"
#include "ui/fields/code_field.h"
#include "ui/fields/field_callbacks.h"
#include "ui/fields/template_field.h"
#include "ui/request_panels/editor_pieces.h"
#include "ui/widgets/fixed.h"

namespace ui::body {

using app::VelmorApp;
using app::model::InputField;
using platform::ui::AnyElement;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Div;
using platform::ui::from_rgba;
using platform::ui::MouseButton;
using platform::ui::MouseDownEvent;
using platform::ui::Window;
using widgets::fixed;
using Tag = app::model::InputFieldTag;

namespace {

// The position in this array is the menu row: it becomes the row's id and is compared with the
// keyboard cursor, so reordering the entries moves the highlight too. `RawFormat::xml` is at index
// 2 and lights up when `menu_cursor` is 3.
constexpr std::array<RawFormat, 4> kFormats = {RawFormat::text, RawFormat::json, RawFormat::xml,
                                               RawFormat::sparql};
constexpr std::string_view kRawPlaceholder = "{\n  \"key\": \"value\"\n}";
// Declares `$first`, which the variables placeholder below sets to 10, so the two examples fit
// together. Change them as a pair.
constexpr std::string_view kQueryPlaceholder =
    "query Users($first: Int) {\n  users(first: $first) {\n    id\n  }\n}";
constexpr std::string_view kVariablesPlaceholder = "{\n  \"first\": 10\n}";

// A left press that runs `op` on the model and redraws.
template <class Op>
platform::ui::Handler<MouseDownEvent> on_press(platform::ui::WeakEntity<VelmorApp> app, Op op) {
    // Both captures are copies because the handler outlives this call and the frame that made it.
    // The closure is not mutable, so `op` must be callable as const. It receives the model and its
    // context, and need not notify, since that follows right after it.
    return [app, op](MouseDownEvent const&, Window&, App& ui) {
        (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& cx) {
            op(a, cx);
            cx.notify();
        });
    };
}

// Shared by the mode panels for their opening explanation. The raw panel builds its own line
// instead, because it needs a bottom margin.
AnyElement render_body_note(std::string text, app::theme::Theme const& palette) {
    return platform::ui::div()
        .text_size(12)
        .text_color(from_rgba(palette.text_placeholder))
        .child(platform::ui::text(std::move(text)))
        .into_any();
}

AnyElement render_section_label(std::string text, app::theme::Theme const& palette) {
    return platform::ui::div()
        .text_size(11)
        .font_weight(platform::ui::FontWeight::Semibold)
        .text_color(from_rgba(palette.text_placeholder))
        .child(platform::ui::text(std::move(text)))
        .into_any();
}

AnyElement render_body_send_summary(VelmorApp const& app, app::theme::Theme const& palette) {
    auto summary = app.body_summary();
    // The empty case is recognised by this exact word from `body_summary`. If the wording there
    // changes, the line still shows but loses its dimmer colour. The test has to come before the
    // string is moved into the text element further down.
    bool const nothing = summary == "nothing";
    // The label keeps its natural width while the value column grows and, with its minimum width
    // at zero, may become narrower than its text, so a long summary does not widen the panel.
    return platform::ui::div()
        .flex_row()
        .items_start()
        .gap(8)
        .pt(4)
        .child(platform::ui::div()
                   .text_size(12)
                   .text_color(from_rgba(palette.text_placeholder))
                   .child(platform::ui::text("Sends")))
        .child(platform::ui::div()
                   .flex_grow()
                   .min_w_0()
                   .font_family(std::string(fields::kCodeFont))
                   .text_size(11.5f)
                   .text_color(from_rgba(nothing ? palette.text_placeholder : palette.text_muted))
                   .child(platform::ui::text(std::move(summary))))
        .into_any();
}

// A panel that fills the tab and scrolls.
Div mode_panel(std::string id) {
    // A flex child normally refuses to shrink below its content. The zero minimum height lifts
    // that, so the panel stays within the tab and its overflow scrolls instead of stretching the
    // layout. The caller supplies the id, and each mode uses a different one.
    return platform::ui::div()
        .id({std::move(id), 0})
        .flex_col()
        .flex_grow()
        .min_h(0.f)
        .overflow_y_scroll()
        .gap(8)
        .pb(8);
}

// Draws the same box in both states, so the bar does not shift when matches appear or vanish. Only
// the icon colour and the interaction differ.
AnyElement search_step_button(std::string id, std::string icon, bool live, bool backward,
                              app::theme::Theme const& palette, ViewCx const& cx) {
    auto button = fixed(platform::ui::div())
                      .id({std::move(id), 0})
                      .size(24)
                      .rounded(5)
                      .flex_row()
                      .items_center()
                      .justify_center()
                      .child(platform::ui::svg()
                                 .path(std::move(icon))
                                 .size(13)
                                 .color(from_rgba(live ? palette.text_muted : palette.text_placeholder)));
    // Without matches the button gets no pointer cursor, hover style or handler, so it is inert
    // rather than a button that ignores presses. The builder calls here alter `button` in place,
    // which is why their result is not kept.
    if (live) {
        auto hover = from_rgba(palette.element_hover);
        button.cursor_pointer()
            .hover([hover](platform::ui::StyleRefinement& s) { s.bg(hover); })
            .on_mouse_down(MouseButton::Left, on_press(cx.app, [backward](VelmorApp& a, Context<VelmorApp>&) {
                               // Counted again: the text may have changed since the frame.
                               if (!a.body_search_matches().empty()) a.step_body_match(backward);
                           }));
    }
    return button.into_any();
}

AnyElement render_search_bar(VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx) {
    auto const& query = app.boxes.body_search;
    // Matches are looked up on each render, so the counter and the step buttons agree with the
    // text as it is in this frame.
    auto matches = app.body_search_matches();
    std::optional<std::size_t> current;
    // The stored index counts only while a match is active. Otherwise `current` stays empty and
    // the counter falls back to 1: with five matches it reads "1/5", and with an active index of 2
    // it reads "3/5".
    if (app.body_search.match_active) current = static_cast<std::size_t>(app.body_search.match_index);
    auto counter = search_counter(matches.size(), query.empty(), current);
    // Any tone other than the two named here ends up in the error colour, so a new `CounterTone`
    // needs its own branch.
    auto tone = counter.tone == CounterTone::Muted         ? palette.text_muted
                : counter.tone == CounterTone::Placeholder ? palette.text_placeholder
                                                           : palette.error;
    // Liveness follows the match count and not the query, so a query that finds nothing leaves
    // both arrows inert.
    bool const live = !matches.empty();
    auto field = fields::render_template_field(app, Tag::BodySearch, query, "Search body...",
                                               fields::FieldLayout::Standalone, false, palette, cx)
                     .w(260)
                     .h(28)
                     .flex_shrink_0()
                     .border_color(from_rgba(palette.border));
    return platform::ui::div()
        .flex_row()
        .items_center()
        .gap(8)
        .pb(8)
        .mb(8)
        .border_b(1)
        .border_color(from_rgba(palette.border_variant))
        .font_family("Inter")
        .text_size(11)
        .child(std::move(field))
        .child(
            platform::ui::div()
                .flex_row()
                .items_center()
                .gap(2)
                .pl(8)
                .border_l(1)
                .border_color(from_rgba(palette.element_hover))
                .child(platform::ui::div()
                           .min_w(40)
                           .ml(6)
                           .flex_shrink_0()
                           .text_color(from_rgba(tone))
                           .child(platform::ui::text(counter.text)))
                .child(search_step_button("body-search-prev", "icons/arrow-up.svg", live, true, palette, cx))
                .child(
                    search_step_button("body-search-next", "icons/arrow-down.svg", live, false, palette, cx)))
        .into_any();
}

// Adds its pieces straight to the tab rather than wrapping them in `mode_panel`. That way the
// editor itself takes the remaining height, and the search bar and note stay in place above it.
void add_raw_panel(Div& tab, VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx) {
    auto const& request = app.active_tab().request;
    if (app.body_search.open) tab.child(render_search_bar(app, palette, cx));
    tab.child(platform::ui::div()
                  .text_size(12)
                  .mb(6)
                  .text_color(from_rgba(palette.text_placeholder))
                  .child(platform::ui::text(raw_note(request.raw_format))));
    // Growing with a zero minimum height makes the editor fill what the bar and note leave over,
    // and lets it shrink below the height of a long body.
    tab.child(fields::render_code_field(app, Tag::Body, request.body, kRawPlaceholder,
                                        fields::CodeFieldMode::NoWrap, palette, cx)
                  .flex_grow()
                  .min_h(0.f));
}

// A small bordered button whose text brightens under the pointer.
Div outline_button(std::string id, std::string label, float height, float padding,
                   app::theme::Theme const& palette) {
    // The colours are worked out now and captured by value, since the hover callback runs after
    // this call and must not hold on to the `palette` reference. The function returns a `Div` and
    // not a finished element so that callers can still add a text size and a press handler.
    auto hover_bg = from_rgba(palette.element_hover), hover_text = from_rgba(palette.text);
    return platform::ui::div()
        .id({std::move(id), 0})
        .flex_row()
        .items_center()
        .justify_center()
        .h(height)
        .pl(padding)
        .pr(padding)
        .rounded(6)
        .border(1)
        .border_color(from_rgba(palette.border_variant))
        .bg(from_rgba(palette.element_background))
        .text_color(from_rgba(palette.text_muted))
        .cursor_pointer()
        .hover([=](platform::ui::StyleRefinement& s) { s.bg(hover_bg).text_color(hover_text); })
        .child(platform::ui::text(std::move(label)));
}

AnyElement graphql_panel(VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx) {
    auto const& g = app.active_tab().request.graphql;
    // Fetched once per render and used after both editors. An empty result leaves the error line
    // out altogether, so no blank gap is reserved for it.
    auto error = app.graphql_body_error();
    auto panel = mode_panel("graphql-body-panel");
    panel.child(render_body_note(
        "Sent as {\"query\": \u2026, \"variables\": \u2026} with Content-Type application/json.", palette));
    panel.child(render_section_label("Query", palette));
    // Both editors have set heights, 200 here and 140 for the variables. In a short window the
    // panel scrolls as a whole instead of squeezing them.
    panel.child(fixed(fields::render_code_field(app, Tag::GraphQlQuery, g.query, kQueryPlaceholder,
                                                fields::CodeFieldMode::NoWrap, palette, cx))
                    .h(200));
    auto format =
        outline_button("format-graphql-button", "Format", 28, 9, palette)
            .text_size(12)
            .font_weight(platform::ui::FontWeight::Semibold)
            .on_mouse_down(MouseButton::Left, on_press(cx.app, [](VelmorApp& a, Context<VelmorApp>&) {
                               // Acts on the model at the time of the press, not on the `g`
                               // reference read for this frame, which must not be captured.
                               a.format_graphql_variables();
                           }));
    panel.child(platform::ui::div()
                    .flex_row()
                    .items_center()
                    .justify_between()
                    .child(render_section_label("Variables", palette))
                    .child(std::move(format)));
    panel.child(
        fixed(fields::render_code_field(app, Tag::GraphQlVariables, g.variables, kVariablesPlaceholder,
                                        fields::CodeFieldMode::NoWrap, palette, cx))
            .h(140));
    // Placed directly under the variables editor and above the summary, so the message sits next
    // to the input.
    if (error)
        panel.child(fixed(platform::ui::div())
                        .text_size(11.5f)
                        .text_color(from_rgba(palette.error))
                        .child(platform::ui::text(*error)));
    panel.child(render_body_send_summary(app, palette));
    return panel.into_any();
}

AnyElement binary_panel(VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx) {
    auto const& path = app.active_tab().request.binary_file;
    auto panel = mode_panel("binary-body-panel");
    panel.child(
        render_body_note("The file's bytes are sent as the body, with no encoding. It is read from disk when "
                         "the request is sent.",
                         palette));
    // Relative positioning makes this box the reference for an absolutely placed child, so the
    // completion popup is laid out against the path field and not the whole panel. The field and
    // popup share the holder for that reason.
    auto holder = platform::ui::div().relative_position().flex_row().flex_grow().min_w_0().child(
        fields::render_template_field(app, Tag::BinaryFilePath, path, "no file selected",
                                      fields::FieldLayout::Standalone, false, palette, cx)
            .flex_grow()
            .h(32)
            .font_family(std::string(fields::kCodeFont))
            .text_size(12.5f));
    // The popup is requested on each render and added only when one comes back. It is looked up by
    // the same tag as the field above, and the two tags must stay the same.
    if (auto popup =
            app.services->completion_popup(app, Tag::BinaryFilePath, palette, cx.app, cx.window, cx.ui))
        holder.child(std::move(popup));
    auto choose =
        fixed(outline_button("binary-pick-file", "Choose\u2026", 32, 12, palette))
            .text_size(11.5f)
            .on_mouse_down(MouseButton::Left, on_press(cx.app, [](VelmorApp& a, Context<VelmorApp>& c) {
                               // Transient interface state is cleared before the file choice
                               // starts, so the choice does not begin with a menu or popup state
                               // left from before. Keep this order.
                               a.reset_transient_ui();
                               a.choose_binary_file(c);
                           }));
    // A file dropped on the path box is the body's file, not a collection
    // to import.
    panel.child(fixed(platform::ui::div())
                    .flex_row()
                    .items_center()
                    .gap(6)
                    .child(std::move(holder))
                    .child(std::move(choose))
                    .on_drop<platform::ui::ExternalPaths>(
                        [app = cx.app](platform::ui::ExternalPaths const& e, Window&, App& ui) {
                            (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
                                // `on_press` cannot serve here because it discards its event, and
                                // this handler needs the paths. The full list is handed over
                                // without choosing among them. The target is the whole row, so a
                                // drop on the button counts as well.
                                a.drop_binary_file(e.paths);
                                c.notify();
                            });
                        }));
    panel.child(render_body_send_summary(app, palette));
    return panel.into_any();
}

// For elements that come from the view services, which may be empty. An empty one is skipped
// instead of becoming a child of the panel, where it could not be drawn and would still take part
// in the list of children.
void add_if(Div& panel, AnyElement element) {
    if (element) panel.child(std::move(element));
}

AnyElement form_panel(VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx) {
    auto const& rows = app.active_tab().request.form_params;
    auto const& services = app::table_views(app);
    // Bulk editing has a single target for the whole app. If it names another table, this panel
    // keeps showing its rows.
    bool const bulk = app.boxes.bulk_edit_target == app::model::BulkTarget::FormRows;
    auto panel = mode_panel("form-body-panel");
    panel.child(render_body_note("Pairs are percent-encoded and sent as application/x-www-form-urlencoded.",
                                 palette));
    add_if(panel, services.kv_section_header(app, "Fields", app::model::BulkTarget::FormRows, bulk, palette,
                                             cx.app, cx.window, cx.ui));
    // The bulk editor replaces the rows and the add button, so the same fields are never offered
    // in two editable forms at once. The header above stays in both cases.
    if (bulk) {
        add_if(panel, services.kv_bulk_editor(app, palette, cx.app, cx.window, cx.ui));
    } else {
        if (rows.empty()) add_if(panel, services.empty_state("No form fields yet.", palette));
        // The index is the row's identity for its element and its actions, so it must be the
        // position in `form_params` and not a count of the rows drawn.
        for (std::size_t i = 0; i < rows.size(); ++i)
            panel.child(render_form_row(i, rows[i], app, palette, cx));
        add_if(panel, services.add_row_button(
                          "add-form-param-button", "Add field",
                          [](VelmorApp& a, Context<VelmorApp>&) { a.add_form_row(); }, palette, cx.app,
                          cx.window, cx.ui));
    }
    panel.child(render_body_send_summary(app, palette));
    return panel.into_any();
}

// Follows the form panel but has no section header and no bulk editor, so the rows are shown
// whatever the bulk target is.
AnyElement multipart_panel(VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx) {
    auto const& rows = app.active_tab().request.multipart_params;
    auto const& services = app::table_views(app);
    auto panel = mode_panel("multipart-body-panel");
    panel.child(render_body_note(
        "Each part is a text field or a file, sent as multipart/form-data. Files are read from disk when "
        "the request is sent.",
        palette));
    if (rows.empty()) add_if(panel, services.empty_state("No parts yet.", palette));
    // As with form rows, the index passed on must be the position in the request's own list.
    for (std::size_t i = 0; i < rows.size(); ++i)
        panel.child(render_multipart_row(i, rows[i], app, palette, cx));
    add_if(panel, services.add_row_button(
                      "add-multipart-param-button", "Add part",
                      [](VelmorApp& a, Context<VelmorApp>&) { a.add_multipart_row(); }, palette, cx.app,
                      cx.window, cx.ui));
    panel.child(render_body_send_summary(app, palette));
    return panel.into_any();
}

}  // namespace

SearchCounter search_counter(std::size_t matches, bool query_empty, std::optional<std::size_t> current) {
    // The empty query is tested before the match count, since both may hold at once. An untouched
    // search box then shows a quiet "0/0", and the error tone is kept for a query that found
    // nothing.
    if (query_empty) return {"0/0", CounterTone::Placeholder};
    if (matches == 0) return {"0/0", CounterTone::Error};
    // The zero case has returned by now, so `matches - 1` cannot wrap around. The index is clamped
    // before one is added: with 3 matches and a stale index of 7, min(7, 2) + 1 gives "3/3".
    std::size_t i = current ? std::min(*current, matches - 1) + 1 : 1;
    return {fmt::format("{}/{}", i, matches), CounterTone::Muted};
}

std::string raw_note(RawFormat format) {
    switch (format) {
        case RawFormat::json: return "Sent as application/json unless a Content-Type header says otherwise.";
        case RawFormat::xml: return "Sent as application/xml unless a Content-Type header says otherwise.";
        case RawFormat::sparql:
            return "Sent as application/sparql-query unless a Content-Type header says otherwise.";
        // Plain text leaves the switch and shares the last return, which also covers a value
        // outside the enum. Having no default case lets a compiler warn when a new format is not
        // handled.
        case RawFormat::text: break;
    }
    return "Raw body - sent as-is. Add a Content-Type header to match.";
}

AnyElement render_raw_format_option(RawFormat format, std::size_t row, RawFormat current,
                                    VelmorApp const& app, app::theme::Theme const& palette,
                                    ViewCx const& cx) {
    // Rows count from zero and the cursor from one, so a cursor of 0 matches no row. This is
    // separate from the chosen format: the cursor colours the text, the choice fills the
    // background, and one row can show both.
    bool const highlighted = app.transient.menu_cursor == row + 1;
    auto hover = from_rgba(palette.element_hover);
    auto option = platform::ui::div()
                      .id({"raw-format", static_cast<std::int64_t>(row)})
                      .flex_row()
                      .items_center()
                      .h(24)
                      .pl(9)
                      .pr(9)
                      .text_size(11.5f)
                      .cursor_pointer()
                      .text_color(from_rgba(highlighted ? palette.accent : palette.text_muted))
                      .hover([hover](platform::ui::StyleRefinement& s) { s.bg(hover); })
                      .child(platform::ui::text(std::string(app::raw_format_label(format))));
    if (format == current) option.bg(from_rgba(palette.element_selected));
    auto weak = cx.app;
    // The hover helper is given the zero-based row, not the shifted number used for the highlight
    // above.
    option.on_hover(fields::menu_row_hover(weak, row));
    option.on_mouse_down(MouseButton::Left, [weak, format](MouseDownEvent const&, Window& w, App& ui) {
        // The press ends at this row, so enclosing handlers do not act on it as well.
        w.stop_propagation();
        (void)weak.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
            a.set_raw_format(format);
            c.notify();
        });
    });
    return option.into_any();
}

AnyElement render_body_mode_option(BodyMode mode, std::size_t position, BodyMode current, bool menu_open,
                                   VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx) {
    // Selection swaps the whole style: the chosen option has an accent fill and no hover change,
    // while the others are muted and react to the pointer.
    bool const selected = mode == current;
    auto option = platform::ui::div()
                      .id({"body-mode", static_cast<std::int64_t>(position)})
                      .flex_row()
                      .items_center()
                      .gap(4)
                      .h(24)
                      .pl(10)
                      .pr(10)
                      .rounded(4)
                      .text_size(11.5f)
                      .cursor_pointer()
                      .child(platform::ui::text(std::string(app::body_mode_label(mode))));
    if (selected) {
        option.bg(from_rgba(palette.accent_surface)).text_color(from_rgba(palette.accent));
    } else {
        auto hover = from_rgba(palette.element_hover);
        option.text_color(from_rgba(palette.text_muted)).hover([hover](platform::ui::StyleRefinement& s) {
            s.bg(hover);
        });
    }
    auto weak = cx.app;
    option.on_mouse_down(MouseButton::Left, [weak, mode](MouseDownEvent const&, Window& w, App& ui) {
        // Only Raw holds the press back, because it may open the menu with this very press and
        // nothing further out should respond to that. The other modes let it travel on.
        if (mode == BodyMode::raw) w.stop_propagation();
        (void)weak.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
            a.set_body_mode(mode);
            // A switch to Raw has closed the menu, so the toggle opens it;
            // on Raw already it opens or closes it.
            if (mode == BodyMode::raw) a.toggle_body_mode_menu();
            c.notify();
        });
    });
    // The plain option is complete here for every case except Raw while Raw is selected. The
    // format label, chevron and menu exist only in that case, so a menu flag that is still set
    // draws nothing under another mode.
    if (mode != BodyMode::raw || current != BodyMode::raw) return option.into_any();

    auto tone = from_rgba(menu_open ? palette.accent : palette.text_placeholder);
    auto const format = app.active_tab().request.raw_format;
    option
        .child(platform::ui::div().text_size(11).text_color(tone).child(
            platform::ui::text(std::string(app::raw_format_label(format)))))
        .child(request_panels::chevron_down_icon(menu_open, tone));
    // The wrapper is the reference for the menu's position. The menu starts 32 below its top, and
    // the option is 24 high, which leaves a gap of 8. The menu is a sibling of the option and not
    // its child, so a press in it does not pass through the option's handler.
    auto wrapper = fixed(platform::ui::div()).relative_position().flex_row().child(std::move(option));
    if (menu_open) {
        auto menu = platform::ui::div()
                        .absolute()
                        .top(32)
                        .left(0)
                        .w_full()
                        .flex_col()
                        .gap(2)
                        .p(4)
                        .rounded(8)
                        .border(1)
                        .border_color(from_rgba(palette.border_variant))
                        .bg(from_rgba(palette.elevated_surface_background))
                        .shadows(chrome::overlay_shadow(chrome::Roles::from(palette)))
                        .on_mouse_down(MouseButton::Left, fields::swallow_press);
        // `i` serves as the row number, which ties the highlight to the order of `kFormats`.
        for (std::size_t i = 0; i < kFormats.size(); ++i)
            menu.child(render_raw_format_option(kFormats[i], i, format, app, palette, cx));
        // Deferred so that it is drawn over the panel, which comes later in the tab and would
        // otherwise cover it.
        wrapper.child(platform::ui::deferred(std::move(menu)).priority(1));
    }
    return wrapper.into_any();
}

AnyElement render_body_tab(VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx,
                           BodyMode mode) {
    // The highlighted option follows the request, while the panel below follows `mode`. The two
    // agree only when the caller passes the request's own mode.
    auto const current = app.active_tab().request.body_mode;
    auto picker = platform::ui::div()
                      .flex_row()
                      .items_center()
                      .gap(2)
                      .p(2)
                      .rounded(6)
                      .border(1)
                      .border_color(from_rgba(palette.border))
                      .bg(from_rgba(palette.element_background));
    for (std::size_t i = 0; i < kPickerOrder.size(); ++i)
        picker.child(render_body_mode_option(kPickerOrder[i], i, current, app.transient.body_mode_menu, app,
                                             palette, cx));
    auto tab = platform::ui::div().flex_col().gap(8).flex_grow().min_h(0.f);
    // The extra row lets the picker keep its natural width instead of stretching across the
    // column.
    tab.child(platform::ui::div().flex_row().items_center().gap(12).child(std::move(picker)));
    // Raw adds several children to the tab itself, and the other modes add one scrolling panel. A
    // new mode needs a case here as well as a place in `kPickerOrder`, or it would show the picker
    // with nothing below.
    switch (mode) {
        case BodyMode::raw: add_raw_panel(tab, app, palette, cx); break;
        case BodyMode::form_url_encoded: tab.child(form_panel(app, palette, cx)); break;
        case BodyMode::multipart_form: tab.child(multipart_panel(app, palette, cx)); break;
        case BodyMode::graph_ql: tab.child(graphql_panel(app, palette, cx)); break;
        case BodyMode::binary_file: tab.child(binary_panel(app, palette, cx)); break;
    }
    return tab.into_any();
}

}  // namespace ui::body
