/*
 * Builds the project picker's rows from a list of collection ids, looking each one up in the
 * profile's collection list at render time. A row's position in that list is what ties it to the
 * app's project_picker_highlight, which decides the highlighted row and is set by a press before
 * the picker is confirmed. The current project, found by comparing ids with the layout, also gets
 * a check mark and a close button.
 */
#include "ui/dialogs/project_picker_rows.h"

#include "app/library/projects.h"
#include "domain/collection/names.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/dialogs/switcher_rows.h"

namespace ui::dialogs {

namespace pui = platform::ui;

namespace {

pui::AnyElement project_row(ui::chrome::ViewContext const& cx, std::string const& id, std::size_t position) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    auto const& list = app.profile.collection_list();
    auto it = std::find_if(list.begin(), list.end(), [&](auto const& c) { return c.id == id; });
    // A collection may be gone while its id is still listed. The empty element keeps the output
    // the same length as the ids, so later rows keep their positions.
    if (it == list.end()) return pui::AnyElement();
    std::string folder;
    if (it->source_folder) folder = domain::collection::path_display_name(*it->source_folder);
    bool const current = app.layout.project_collection_id == id;
    bool const highlighted = app.root_host->project_picker_highlight == position;

    auto row =
        pui::div()
            .id("project-picker-row-" + id)
            .flex_none()
            .h(34)
            .px(8)
            .flex_row()
            .items_center()
            .gap(8)
            .rounded(5)
            .cursor_pointer()
            .when(highlighted, [&](pui::Div& d) { d.bg(r.element_hover); })
            .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
            .on_mouse_down(pui::MouseButton::Left,
                           ui::chrome::press_action_listener(cx.entity, [position](app::VelmorApp& v, auto&) {
                               // Confirming takes no row of its own, so the highlight has to be
                               // moved to the pressed row first; in the other order the row
                               // highlighted before would be the one in place.
                               v.root_host->project_picker_highlight = position;
                               app::library::confirm_project_picker(v);
                           }));
    // The column keeps its 12 px width when there is no check, so all names start at the same
    // place.
    row.child(pui::div()
                  .flex_none()
                  .w(12)
                  .text_size(12)
                  .text_color(r.text_accent)
                  .child(pui::text(current ? "\u2713" : "")));
    row.child(pui::div()
                  .flex_1()
                  .min_w_0()
                  .overflow_hidden()
                  .whitespace_nowrap()
                  .text_ellipsis()
                  .text_size(12.5f)
                  .text_color(r.text)
                  .child(pui::text(it->name)));
    // Only a collection with a source folder has this label. It does not shrink but is cut at 180
    // px, and the name takes the space that is left.
    if (!folder.empty())
        row.child(pui::div()
                      .flex_none()
                      .max_w(180)
                      .overflow_hidden()
                      .whitespace_nowrap()
                      .text_ellipsis()
                      .text_size(11)
                      .text_color(r.text_placeholder)
                      .child(pui::text(folder)));
    if (current)
        row.child(render_row_delete_button(
            pui::ElementId("project-picker-close-" + id), r,
            ui::chrome::press_action_listener(
                cx.entity, [](app::VelmorApp& v, auto&) { app::library::close_project(v); })));
    // The builder is a named variable because parts are added by condition; the move hands its
    // content over instead of copying it.
    return std::move(row).into_any();
}

}  // namespace

std::vector<pui::AnyElement> render_project_picker_rows(ui::chrome::ViewContext const& cx,
                                                        std::vector<std::string> const& ids) {
    std::vector<pui::AnyElement> out;
    out.reserve(ids.size());
    // The position passed on counts ids, including those that give an empty element.
    for (std::size_t i = 0; i < ids.size(); ++i) out.push_back(project_row(cx, ids[i], i));
    return out;
}

}  // namespace ui::dialogs
