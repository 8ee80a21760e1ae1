/*
 * Keeps the request editor in step with the active request from frame to frame. `layout_kv_tables`
 * counts a pass and places the grid cells, then `refresh_bulk_edit_text` rebuilds the texts; the
 * width probe reports through `note_panel_width`, whose result the next layout pass uses. The pass
 * counter shared by these two tells a width being dragged from a single change. The tab bar's
 * underline and hover mark are moved by the same clock, and `request_editor_animating` tells
 * whether any of it is still in motion.
 */
#include "app/kv_layout/editor_ops.h"

#include <cmath>

#include "app/kv_layout/bulk_text.h"
#include "components/indicator.h"

namespace app::kv_layout {

using model::BulkTarget;
using Tag = model::InputFieldTag;

namespace {

bool focused_on(VelmorApp const& app, Tag tag) {
    return app.focus.focused_field && app.focus.focused_field->tag() == tag;
}

std::vector<float> widths_of(std::vector<domain::request::KeyValue> const& rows, bool notes) {
    std::vector<float> w;
    w.reserve(rows.size());
    for (auto const& r : rows) w.push_back(kv_row_cell_width(r, notes));
    return w;
}

}  // namespace

// The reference points into the active tab's request, so it must not be kept across a change of
// tab or of the rows.
std::vector<domain::request::KeyValue> const& bulk_rows(VelmorApp const& app, BulkTarget table) {
    auto const& r = app.active_tab().request;
    switch (table) {
        case BulkTarget::QueryParams: return r.params;
        case BulkTarget::Headers: return r.headers;
        case BulkTarget::FormRows: break;
    }
    return r.form_params;
}

std::string_view bulk_table_name(BulkTarget table) {
    switch (table) {
        case BulkTarget::QueryParams: return "parameters";
        case BulkTarget::Headers: return "headers";
        case BulkTarget::FormRows: break;
    }
    return "fields";
}

void layout_kv_tables(VelmorApp& app, Instant now) {
    auto& e = app.request_editor;
    ++e.layout_pass;
    float const available = std::max(0.f, e.panel_width - 40);
    // A wrap of 0 gives each row a line of its own, since no second cell fits into it.
    float const wrap = app.settings.kv_grid_layout ? available : 0;
    // The mark is read and cleared at once, so one width report suppresses the slide for one pass;
    // a continuing drag sets it again.
    bool const skip = e.panel_resizing;
    e.panel_resizing = false;
    bool const animate = app.layout.drag.kind == model::DragKind::None && app.settings.animations && !skip;
    auto const& tab_id = app.tabs.active_id;
    auto const& r = app.active_tab().request;
    bool const notes = app.settings.show_kv_notes;
    e.params_layout.update(widths_of(r.params, notes), wrap, available, tab_id, animate, now);
    e.headers_layout.update(widths_of(r.headers, notes), wrap, available, tab_id, animate, now);
}

void refresh_bulk_edit_text(VelmorApp& app) {
    app.sync_path_params();
    auto& b = app.boxes;
    // Rebuilding the text of a focused field would overwrite what is being typed.
    if (b.bulk_edit_target && !focused_on(app, Tag::BulkEdit))
        b.bulk_edit = kv_rows_to_bulk_text(bulk_rows(app, *b.bulk_edit_target));
    auto const& s = app.active_tab().request.settings;
    if (!focused_on(app, Tag::SettingsMaxRedirects))
        b.settings_max_redirects = std::to_string(s.max_redirects);
    if (!focused_on(app, Tag::SettingsTimeout)) b.settings_timeout = std::to_string(s.timeout_secs);
    app.request_editor.template_rows = app.template_completion_rows();
}

void retarget_tab_underline(VelmorApp& app, Instant now) {
    auto const slot = static_cast<std::size_t>(app.layout.request_panel);
    // Bounds are recorded per slot, so a tab without any yet leaves the underline where it is.
    if (slot >= app.animations.section_bounds.size()) return;
    auto const& b = app.animations.section_bounds[slot];
    if (!b.recorded) return;
    app.request_editor.tab_selection.retarget({b.x, b.width, 1}, now);
}

bool request_editor_animating(VelmorApp const& app, Instant now) {
    auto const& e = app.request_editor;
    if (e.params_layout.animating(now) || e.headers_layout.animating(now)) return true;
    if (e.tab_selection.running(now)) return true;
    return components::indicator_running(e.tab_hover, now);
}

bool note_panel_width(VelmorApp& app, float width) {
    auto& e = app.request_editor;
    // Changes under half a pixel are ignored, so rounding in the measurement does not cause redraw
    // after redraw.
    if (std::abs(width - e.panel_width) < 0.5f) return false;
    // A change on this pass or the one before means the width is being dragged.
    e.panel_resizing = e.width_changed_once && e.width_change_pass + 1 >= e.layout_pass;
    e.width_changed_once = true;
    e.width_change_pass = e.layout_pass;
    e.panel_width = width;
    return true;
}

namespace {

std::string editing_as_text(BulkTarget table) {
    return "Editing " + std::string(bulk_table_name(table)) + " as text";
}

}  // namespace

// Asking for the table already shown leaves the text mode; asking for another switches straight to
// it. Leaving discards the text without writing it to the rows.
void toggle_bulk_edit(VelmorApp& app, BulkTarget table) {
    auto& b = app.boxes;
    if (b.bulk_edit_target == table) {
        b.bulk_edit_target.reset();
        if (focused_on(app, Tag::BulkEdit)) app.clear_focus();
        b.bulk_edit.clear();
        // The line said what the table was being edited as; that is over.
        if (app.status.text == editing_as_text(table)) app.set_status(std::string(model::kDefaultStatusText));
        return;
    }
    b.bulk_edit_target = table;
    b.bulk_edit = kv_rows_to_bulk_text(bulk_rows(app, table));
    app.focus_field(model::InputField(Tag::BulkEdit));
    app.set_tab_status(editing_as_text(table));
}

void hover_request_tab(VelmorApp& app, std::size_t slot, Instant now) {
    if (slot >= app.animations.section_bounds.size()) return;
    auto const& b = app.animations.section_bounds[slot];
    if (!b.recorded) return;
    auto& t = app.request_editor.tab_hover;
    components::IndicatorValue const target{b.x, b.width, 1};
    // The first hover puts the mark in place with no start time, so it does not slide in from
    // zero.
    if (!t.initialised) {
        t.from = t.to = target;
        t.start.reset();
        t.initialised = true;
        return;
    }
    // Moving the pointer within the same tab must not restart the slide.
    if (t.to == target) return;
    // Starting from the value at `now`, taken before `to` changes, keeps a mark redirected in
    // mid-slide from jumping.
    t.from = t.value_at(now);
    t.to = target;
    t.start = now;
}

void leave_request_tabs(VelmorApp& app, Instant now) {
    components::fade_indicator_out(app.request_editor.tab_hover, now);
}

}  // namespace app::kv_layout
