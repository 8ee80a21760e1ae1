/*
 * Draws the side panel for scripts attached to a collection or folder. Selections held in the
 * application drive it: boxes.scripts_scope says whose script is shown, scripts_panel.folder_level
 * at which level to pick, and scripts_panel.kind in which phase it runs. render_scripts_panel
 * reads them on each build and stacks level tabs, scope picker, kind tabs, then the editor with
 * its notes and warnings. scope_menu_entries flattens the folder trees into rows, and pressing a
 * row hands its scope back through select_script_scope. With no scope chosen, or no collection at
 * all, a hint takes the place of the kind tabs and editor.
 */
#include "ui/request_panels/scripts_panel.h"

#include "domain/collection/tree.h"
#include "ui/chrome/picker_pieces.h"
#include "ui/chrome/resize_handle.h"
#include "ui/chrome/roles.h"
#include "ui/fields/code_field.h"
#include "ui/request_panels/editor_pieces.h"
#include "ui/scripts/script_editor.h"
#include "ui/widgets/fixed.h"

namespace ui::request_panels {

using app::model::InputField;
using app::model::ScriptsScope;
using domain::opencollection::ScriptKind;
using domain::opencollection::ScriptSyntax;
using widgets::fixed;

namespace {

// kind_labels in render_scripts_panel is indexed by the same position, which is also part of the
// tab's element id, so order and labels must change together. count_scripts walks this list too,
// hence a count of three at most.
constexpr std::array<ScriptKind, 3> kKinds = {ScriptKind::before_request, ScriptKind::after_response,
                                              ScriptKind::tests};

std::string_view run_order_note(ScriptKind kind) {
    switch (kind) {
        case ScriptKind::before_request:
            return "Runs before every request under this scope, collection first, then folders from the "
                   "outermost "
                   "in, then the request's own script.";
        case ScriptKind::after_response: return "Runs after every response under this scope, before Tests.";
        default: return "Checks that run after every response under this scope.";
    }
}

// Tests and after_response share a sample, as only before_request is told apart. Any syntax but
// postman and bruno falls to the last pair, so a tests script in Rhai shows assert_eq(res.status,
// 200);.
std::string_view example(ScriptKind kind, ScriptSyntax syntax) {
    bool const pre = kind == ScriptKind::before_request;
    switch (syntax) {
        case ScriptSyntax::postman:
            return pre ? "pm.request.headers.add({key: \"X-Trace\", value: pm.variables.get(\"trace\")});"
                       : "pm.test(\"ok\", () => pm.response.to.have.status(200));";
        case ScriptSyntax::bruno:
            return pre ? "req.setHeader(\"X-Trace\", bru.getVar(\"trace\"));"
                       : "test(\"ok\", () => expect(res.getStatus()).to.equal(200));";
        default: return pre ? "set_header(\"X-Trace\", get_var(\"trace\"));" : "assert_eq(res.status, 200);";
    }
}

pui::Div strip(chrome::Roles const& r) {
    return pui::div()
        .flex_row()
        .items_center()
        .gap(2)
        .p(2)
        .border(1)
        .border_color(r.border.opacity(0.6f))
        .rounded(6)
        .bg(r.element_background);
}

// A selected tab gets neither pointer nor hover colour, yet callers attach their press handler to
// it all the same, so a handler has to cope with a press on the tab already chosen.
pui::Div strip_tab(pui::ElementId id, std::string label, bool selected, chrome::Roles const& r) {
    auto t = pui::div()
                 .id(std::move(id))
                 .flex_1()
                 .h(24)
                 .flex_row()
                 .items_center()
                 .justify_center()
                 .gap(4)
                 .rounded(4)
                 .text_size(11.5f)
                 .child(pui::text(std::move(label)));
    if (selected)
        t.bg(r.accent_tint).text_color(r.text_accent);
    else
        t.text_color(r.text_muted).cursor_pointer().hover([h = r.element_hover](pui::StyleRefinement& s) {
            s.bg(h);
        });
    return t;
}

pui::AnyElement divider(chrome::Roles const& r) {
    return fixed(pui::div()).h(1).w_full().bg(r.border_variant).into_any();
}

// Counts the kinds present, not the lines of code: with before_request and tests filled in, the
// result is 2.
std::size_t count_scripts(VelmorApp const& app, ScriptsScope const& scope) {
    std::size_t n = 0;
    for (auto k : kKinds) n += app.scope_has_script(scope, k);
    return n;
}

// Walks the tree depth first and appends to out, so a folder's subfolders come right after it and
// before its next sibling. The caller passes depth 1 for the top folders; for A holding B, then C,
// the entries are A at 1, B at 2, C at 1.
void folder_entries(VelmorApp const& app, std::vector<domain::collection::CollectionItem> const& items,
                    std::string const& collection_id, std::size_t depth, std::vector<ScopeMenuEntry>& out) {
    for (auto const& item : items) {
        auto const* folder = item.folder();
        if (!folder) continue;
        ScriptsScope scope{collection_id, folder->id};
        out.push_back(
            {folder->name, scope, "scripts-menu-folder-" + folder->id, count_scripts(app, scope), depth});
        folder_entries(app, folder->children, collection_id, depth + 1, out);
    }
}

// An entry without a scope is a heading: it gets the placeholder colour and no pointer, hover or
// press handler.
pui::AnyElement scope_menu_row(ScopeMenuEntry const& e, VelmorApp const& app, ViewContext const& cx) {
    auto const& r = cx.roles;
    // Both sides are optional, and two empty ones compare equal, so without the first test every
    // heading would look selected while no scope is chosen.
    bool const selected = e.scope && app.boxes.scripts_scope == e.scope;
    auto row = pui::div()
                   .id(e.element_id)
                   .relative_position()
                   .h(32)
                   .w_full()
                   .flex_row()
                   .items_center()
                   .gap(8)
                   .pr(9)
                   .pl(9 + 21.f * static_cast<float>(e.depth))
                   .rounded(5)
                   .text_size(12.5f)
                   .text_color(e.scope ? r.text : r.text_placeholder);
    if (selected) row.bg(r.element_hover);
    if (e.scope)
        row.cursor_pointer()
            .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
            .on_mouse_down(pui::MouseButton::Left,
                           press(cx.entity, true,
                                 [s = *e.scope](VelmorApp& v, AppContext&) { v.select_script_scope(s); }));
    // One guide line per ancestor level, drawn at 21 per level less 7. At depth 2 the lines stand
    // at 14 and 35 and the content starts at 9 + 42 = 51; at depth 0 the loop doesn't run.
    for (std::size_t i = 1; i <= e.depth; ++i)
        row.child(
            pui::div().absolute().top(0).bottom(0).left(21.f * static_cast<float>(i) - 7).w(1).bg(r.border));
    row.child(pui::div()
                  .flex_row()
                  .items_center()
                  .gap(7)
                  .flex_grow()
                  .min_w_0()
                  .child(icon_box(selected ? "icons/folder_open.svg" : "icons/folder.svg", 14,
                                  e.scope ? r.text : r.text_placeholder))
                  .child(pui::div().flex_grow().min_w_0().whitespace_nowrap().text_ellipsis().child(
                      pui::text(e.name))));
    row.child(fixed(code_text(std::to_string(e.script_count), 11, r.text_placeholder)));
    return row.into_any();
}

pui::AnyElement picker_row(ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& r = cx.roles;
    bool const open = a.transient.scripts_scope_picker;
    auto anchor = pui::div().relative_position().w_full();
    anchor.child(chrome::picker_button("scripts-scope-picker", open, r)
                     .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                     .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true,
                                                                  [](VelmorApp& v, AppContext&) {
                                                                      // Read before the reset, which may clear this flag
                                                                      // with the rest of the transient state. An open
                                                                      // picker thus closes and a closed one opens, with
                                                                      // the reset done first in both cases.
                                                                      bool const was =
                                                                          v.transient.scripts_scope_picker;
                                                                      v.reset_transient_ui();
                                                                      v.transient.scripts_scope_picker = !was;
                                                                  }))
                     .child(icon_box("icons/folder.svg", 14, open ? r.text_accent : r.text))
                     .child(pui::div()
                                .flex_grow()
                                .min_w_0()
                                .whitespace_nowrap()
                                .text_ellipsis()
                                .text_size(12.5f)
                                .text_color(r.text)
                                .child(pui::text(scope_picker_label(a))))
                     .child(chevron_down_icon(open, open ? r.text_accent : r.text_placeholder)));
    // The card hangs over the rows added after this one, hence the deferred child with a priority.
    // It stops left presses that reach it, so one on its padding or on a heading doesn't go on to
    // what lies behind.
    if (open) {
        auto card = pui::div()
                        .id("scripts-menu-card")
                        .absolute()
                        .top(38)
                        .left(0)
                        .w_full()
                        .p(6)
                        .rounded(8)
                        .border(1)
                        .border_color(r.border)
                        .bg(r.elevated_surface)
                        .shadows(chrome::overlay_shadow(r))
                        .flex_col()
                        .gap(4)
                        .max_h(440)
                        .overflow_y_scroll()
                        .occlude()
                        .on_mouse_down(pui::MouseButton::Left, [](pui::MouseDownEvent const&, pui::Window& w,
                                                                  pui::App&) { w.stop_propagation(); });
        for (auto const& e : scope_menu_entries(a)) card.child(scope_menu_row(e, a, cx));
        anchor.child(pui::deferred(std::move(card)).priority(1));
    }
    return pui::div().px(12).py(6).bg(r.elevated_surface).flex_none().child(std::move(anchor)).into_any();
}

}  // namespace

std::vector<std::string> format_script_warnings(
    std::vector<domain::script::translate::ScriptWarning> const& w) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < w.size() && i < kListedWarnings; ++i)
        lines.push_back(w[i].line ? "\u2022 Line " + std::to_string(*w[i].line + 1) + ": " + w[i].message
                                  : "\u2022 " + w[i].message);
    return lines;
}

// With folder_level off, each collection is a row that can be picked. With it on, collections
// become headings without a scope, followed by their folders; a collection with no folders still
// leaves its heading.
std::vector<ScopeMenuEntry> scope_menu_entries(VelmorApp const& app) {
    std::vector<ScopeMenuEntry> out;
    bool const folders = app.scripts_panel.folder_level;
    for (auto const& c : app.profile.collection_list()) {
        ScriptsScope own{c.id, std::nullopt};
        ScopeMenuEntry e{c.name, std::nullopt, "scripts-menu-col-" + c.id, count_scripts(app, own), 0};
        if (!folders) e.scope = own;
        out.push_back(std::move(e));
        if (folders) folder_entries(app, c.items, c.id, 1, out);
    }
    return out;
}

// Looks the names up by id, so a scope whose target is gone still gives a label: a missing
// collection falls through to the last line and a missing folder gives Select folder. A scope with
// no folder id takes the collection's name, whichever level is on.
std::string scope_picker_label(VelmorApp const& app) {
    auto const& scope = app.boxes.scripts_scope;
    if (!scope) return app.scripts_panel.folder_level ? "Select folder" : "Select collection";
    for (auto const& c : app.profile.collection_list()) {
        if (c.id != scope->collection_id) continue;
        if (!scope->folder_id) return c.name;
        auto const* f = domain::collection::find_folder(c.items, *scope->folder_id);
        return f ? f->name : "Select folder";
    }
    return "Select collection";
}

pui::AnyElement render_scripts_panel(ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& r = cx.roles;
    bool const folder = a.scripts_panel.folder_level;
    bool const any_collection = !a.profile.collection_list().empty();
    // The width comes from env_panel_width, the same value the resize handle gets at the end. The
    // panel doesn't shrink in its row and isn't shown narrower than 300, whatever the stored
    // width.
    auto root = pui::div()
                    .id("scripts-side-panel")
                    .flex_col()
                    .relative_position()
                    .w(a.layout.env_panel_width)
                    .min_w(300)
                    .flex_shrink_0()
                    .bg(r.panel_background)
                    .border_l(1)
                    .border_color(r.border);
    auto tabs = strip(r);
    char const* const scope_labels[] = {"Collection", "Folder"};
    for (int i = 0; i < 2; ++i) {
        bool const is_folder = i == 1;
        tabs.child(strip_tab({"scripts-tab", i}, scope_labels[i], is_folder == folder, r)
                       .on_mouse_down(pui::MouseButton::Left,
                                      press(cx.entity, false, [is_folder](VelmorApp& v, AppContext&) {
                                          v.set_scope_level(is_folder);
                                      })));
    }
    root.child(pui::div()
                   .px(12)
                   .py(6)
                   .bg(r.elevated_surface)
                   .flex_none()
                   .flex_row()
                   .child(std::move(tabs).flex_grow()));
    root.child(divider(r));
    if (any_collection) {
        root.child(picker_row(cx));
        root.child(divider(r));
    }
    // The scope is optional and is dereferenced just below, so this test has to stay ahead of it.
    // The collection test counts as well: a scope left over with no collections would otherwise
    // bring up an editor.
    if (any_collection && a.boxes.scripts_scope) {
        auto const& scope = *a.boxes.scripts_scope;
        auto kinds = strip(r).flex_grow();
        char const* const kind_labels[] = {"Pre-request", "Post-response", "Tests"};
        for (std::size_t i = 0; i < kKinds.size(); ++i) {
            auto const kind = kKinds[i];
            bool const selected = a.scripts_panel.kind == kind;
            auto tab = strip_tab({"scripts-kind", static_cast<std::int64_t>(i)}, kind_labels[i], selected, r)
                           .on_mouse_down(pui::MouseButton::Left,
                                          press(cx.entity, false, [kind](VelmorApp& v, AppContext&) {
                                              // Pressing the current tab would otherwise take the
                                              // focus from the editor for nothing.
                                              if (v.scripts_panel.kind == kind) return;
                                              // Has to come before the new kind is stored: the
                                              // field is derived from the kind, so afterwards the
                                              // panel names a different script than the one being
                                              // edited.
                                              v.blur_scope_script();
                                              v.scripts_panel.kind = kind;
                                          }));
            if (a.scope_has_script(scope, kind))
                tab.child(fixed(pui::div())
                              .size(5)
                              .rounded(9999)
                              .bg(selected ? r.text_accent : r.text_placeholder));
            kinds.child(std::move(tab));
        }
        root.child(
            pui::div().px(12).pb(6).bg(r.elevated_surface).flex_none().flex_row().child(std::move(kinds)));
        root.child(divider(r));

        // The field carries the kind but not the scope, which the application has to supply itself
        // when it looks up the text or the analysis.
        auto const field = InputField::scope_script(a.scripts_panel.kind);
        auto analysis = a.services->script_field_analysis(a, field);
        // No analysis means Rhai is assumed, which decides the syntax line and the sample. In the
        // same way, a field without text gives an empty editor.
        auto const syntax = analysis ? analysis->syntax : ScriptSyntax::rhai;
        auto const* text = a.field_text(field);
        auto pane = pui::div()
                        .id("scripts-editor-pane")
                        .flex_col()
                        .flex_grow()
                        .min_h(0.f)
                        .p(12)
                        .gap(6)
                        .overflow_y_scroll();
        pane.child(label_text(std::string(run_order_note(a.scripts_panel.kind)), 11.5f, r.text_placeholder)
                       .line_height(16.f / 11.5f));
        pane.child(label_text(ui::scripts::script_syntax_line(syntax), 11.5f, r.text_placeholder));
        if (analysis && analysis->written_in)
            pane.child(
                ui::scripts::render_dialect_notice(field, *analysis->written_in, cx.palette, field_cx(cx)));
        // The editor grows into free height but keeps at least 220; when the panel is too short
        // for that, the pane scrolls instead of squeezing it.
        pane.child(fields::render_code_field(a, field, text ? *text : std::string(),
                                             example(a.scripts_panel.kind, syntax),
                                             fields::CodeFieldMode::Wrap, cx.palette, field_cx(cx))
                       .flex_grow()
                       .min_w_0()
                       .min_h(220));
        if (analysis && !analysis->warnings.empty()) {
            auto block = pui::div()
                             .id("scripts-panel-warnings")
                             .flex_col()
                             .gap(2)
                             .text_size(11.5f)
                             .text_color(r.warning);
            block.child(pui::text(std::to_string(analysis->warnings.size()) +
                                  " line(s) won't run as written in Rhai:"));
            for (auto& line : format_script_warnings(analysis->warnings))
                block.child(pui::div().child(pui::text(std::move(line))));
            pane.child(std::move(block));
        }
        root.child(std::move(pane));
    } else {
        // The order of the tests matters: having no collection outranks the level, so the other
        // two hints are reached only when a collection exists and no scope is chosen.
        std::string note =
            !any_collection ? "Create a collection to add scripts that run for every request in it."
            : folder        ? "This collection has no folders. Add one in the sidebar, or use the Collection "
                              "tab for scripts that run for the whole collection."
                            : "Pick a collection to add scripts that run for every request in it.";
        root.child(pui::div().flex_grow().p(16).child(
            label_text(std::move(note), 12.5f, r.text_placeholder).line_height(18.f / 12.5f)));
    }
    root.child(chrome::render_resize_handle("scripts-panel-resize", app::model::DragKind::SidePanel,
                                            a.layout.env_panel_width, cx));
    return root.into_any();
}

}  // namespace ui::request_panels
