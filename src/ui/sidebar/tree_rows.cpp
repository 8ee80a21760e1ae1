// The rows of the Collections and Project views: the favourites header,
// collection headers with their run buttons, folder headers, loading
// placeholders and notes, each in the common wrapper with its indent and
// guide lines.
#include <cmath>
#include <numbers>

#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/runner_link.h"
#include "platform/crypto/siphash.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/sidebar/drag_card.h"
#include "ui/sidebar/sidebar.h"

namespace ui::sidebar {

namespace pui = platform::ui;
using app::VelmorApp;
using app::library::RowKind;
using app::library::SidebarRow;
using app::library::SidebarRows;
using domain::persistence::SidebarView;

namespace {

// Gives the left padding of a row's content. Depth 0 starts at 0, depth 1 at 21, and each further
// level adds 27, so depth 3 starts at 21 + 27 * 2 = 75. Rows under the favorites header have a
// fixed indent instead, whatever their depth.
float indent_of(SidebarRow const& row) {
    if (row.kind == RowKind::Favorite || (row.kind == RowKind::Message && row.favorites)) return 27;
    if (row.kind == RowKind::Folder || row.kind == RowKind::Request || row.kind == RowKind::Message)
        return row.depth == 0 ? 0 : 21 + 27 * static_cast<float>(row.depth - 1);
    return 0;
}

// One vertical line is drawn for each level a row is nested in: a request at depth 2 gets two, a
// collection header none. The kinds handled here must match those in indent_of, or lines would run
// through content that was not indented to make room for them.
std::size_t guide_count(SidebarRow const& row) {
    if (row.kind == RowKind::Favorite) return 1;
    if (row.kind == RowKind::Message && row.favorites) return 1;
    if (row.kind == RowKind::Folder || row.kind == RowKind::Request || row.kind == RowKind::Message)
        return row.depth;
    return 0;
}

// The common frame of the favorites and collection headers. The group name links the row to
// children that react to its hover, such as the run button, so both places must use the same name.
// Callers add their children and mouse handlers to the returned element.
pui::Div header_row(std::string id, chrome::Roles const& r) {
    return pui::div()
        .id(std::move(id))
        .group("collection-header")
        .flex_row()
        .justify_between()
        .items_center()
        .cursor_pointer()
        .flex_grow()
        .min_w_0()
        .py(6)
        .px(8)
        .rounded(6)
        .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); });
}

// The label comes in as a finished element, so the same layout serves a plain name and a rename
// field.
pui::Div header_left(bool expanded, chrome::Roles const& r, AnyElement label) {
    return pui::div()
        .flex_row()
        .items_center()
        .gap(6)
        .min_w_0()
        .child(chrome::icon(expanded ? "icons/folder_open.svg" : "icons/folder.svg", 14, r.text))
        .child(std::move(label));
}

// The ellipsis needs all of these together: no wrapping, hidden overflow and a minimum width of 0,
// which lets the flex item shrink below the width of its text. Without the last, a long name would
// push the header's right side out.
pui::Div name_label(std::string text, chrome::Roles const& r) {
    return pui::div()
        .min_w_0()
        .font_weight(pui::FontWeight::Medium)
        .text_color(r.text)
        .whitespace_nowrap()
        .text_ellipsis()
        .overflow_hidden()
        .child(pui::text(std::move(text)));
}

// The field's size is fixed and may not shrink, so it does not depend on the length of the text
// being edited. The tag decides which input the field is bound to.
AnyElement rename_field(chrome::ViewContext const& cx, app::model::InputFieldTag tag, std::string const& text,
                        std::string const& placeholder) {
    return pui::div()
        .w(150)
        .h(26)
        .flex_shrink_0()
        .child(cx.slots.template_field(cx, app::model::InputField(tag), text, placeholder))
        .into_any();
}

// The index picks one of three bar widths in turn, so placeholders 0 to 3 are 132, 96, 118 and
// again 132 px wide. It is also part of the animation's id, which keeps the placeholders'
// animations apart.
AnyElement skeleton(chrome::ViewContext const& cx, std::size_t i) {
    auto const base = cx.roles.text_placeholder;
    auto square = base, bar = base;
    square.a = 0.18f;
    bar.a = 0.22f;
    static constexpr float kWidths[] = {132, 96, 118};
    // Captures by copy because the animation calls it again after this function has returned. The
    // opacity multiplies the alphas already set on the two shapes.
    auto build = [=](float opacity) {
        return pui::div()
            .w_full()
            .flex_row()
            .items_center()
            .gap(6)
            .py(6)
            .px(8)
            .opacity(opacity)
            .child(pui::div().w(14).h(14).rounded(3).flex_shrink_0().bg(square))
            .child(pui::div().w(kWidths[i % 3]).h(12).rounded(4).bg(bar))
            .into_any();
    };
    // With animations off, the placeholder is built once at full opacity and no repeating
    // animation is started.
    if (!cx.app.settings.animations) return build(1);
    pui::Animation pulse{std::chrono::milliseconds(1200)};
    pulse.repeat = true;
    return pui::into_any(
        pui::animate({"collections-skeleton", static_cast<std::int64_t>(i)}, pulse, [build](float t) {
            // The sine is mapped from -1..1 to 0..1 and then to 0.45..1. The opacity is 0.725 at t
            // = 0, 1 at t = 0.25 and 0.45 at t = 0.75, and it is back at 0.725 at t = 1, so the
            // repeat shows no jump.
            return build(0.45f + 0.55f * (0.5f + 0.5f * std::sin(2 * std::numbers::pi_v<float> * t)));
        }));
}

// Builds a header whose left side is the name or a rename field and whose right side is a spinner
// or the run button. The right side is a child of the clickable row, so its own presses have to be
// kept from the row's handlers.
AnyElement collection_header(chrome::ViewContext const& cx, domain::collection::RequestCollection const& c) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    bool const expanded = app.layout.expanded_collections.contains(c.id);
    bool const renaming = app.rename.collection_id == c.id;
    auto weak = cx.entity;
    // The mouse handlers keep their own copy of the id, since they run after this call and must
    // not depend on the collection still being at the same place.
    std::string const id = c.id;
    auto row = header_row("collection-header-" + c.id, r);
    auto label = renaming ? rename_field(cx, app::model::InputFieldTag::CollectionRename, app.rename.text,
                                         "Collection name")
                          : name_label(c.name, r).into_any();
    row.child(header_left(expanded, r, std::move(label)));
    AnyElement right = pui::div().into_any();
    // The loading flag belongs to the whole app, so while it is set every collection header shows
    // a spinner and none offers the run button. Both are 22 px square, which keeps the name's
    // space the same when one replaces the other.
    if (app.saves.collections_loading) {
        // Keyed by the collection, so each header's spinner turns on its own.
        auto const key = platform::crypto::siphash_1_3(0, 0, c.id + '\xFF');
        right =
            pui::div()
                .w(22)
                .h(22)
                .flex_shrink_0()
                .flex_row()
                .items_center()
                .justify_center()
                .child(chrome::render_spinner("collection-items-loading", key, app.settings.animations, r))
                .into_any();
    } else {
        // The button is hidden by opacity, not left out: it keeps its place in the row at all
        // times, and the name does not move when hovering the header reveals it.
        right = pui::div()
                    .id("run-collection-" + c.id)
                    .w(22)
                    .h(22)
                    .flex_shrink_0()
                    .flex_row()
                    .items_center()
                    .justify_center()
                    .rounded(5)
                    .cursor_pointer()
                    .opacity(0)
                    .group_hover("collection-header", [](pui::StyleRefinement& s) { s.opacity = 1; })
                    .hover([sel = r.element_selected](pui::StyleRefinement& s) { s.bg(sel); })
                    .child(chrome::icon("icons/play.svg", 13, r.text))
                    .on_mouse_down(pui::MouseButton::Left,
                                   [weak, id](pui::MouseDownEvent const&, pui::Window& w, pui::App& ui) {
                                       // Without this, the press would go on to the header row and
                                       // also expand or collapse the collection.
                                       w.stop_propagation();
                                       chrome::update_app(weak, ui, [&](VelmorApp& v, auto&) {
                                           app::library::open_runner_tab(v, id, std::nullopt);
                                       });
                                   })
                    .into_any();
    }
    return pui::div()
        .flex_row()
        .items_center()
        .flex_grow()
        .min_w_0()
        .child(std::move(row)
                   .on_mouse_down(
                       pui::MouseButton::Left,
                       [weak, id, renaming](pui::MouseDownEvent const&, pui::Window&, pui::App& ui) {
                           // While the name is being edited, a press in the row belongs to the
                           // field and must not fold the collection.
                           if (renaming) return;
                           chrome::update_app(
                               weak, ui, [&](VelmorApp& v, auto&) { app::library::toggle_expanded(v, id); });
                       })
                   .on_mouse_down(pui::MouseButton::Right,
                                  [weak, id](pui::MouseDownEvent const& e, pui::Window& w, pui::App& ui) {
                                      // The list's container has a right-press handler of its own
                                      // that opens the general sidebar menu and clears the
                                      // collection menu. Stopping here keeps it from undoing the
                                      // menu opened below.
                                      w.stop_propagation();
                                      chrome::update_app(weak, ui, [&](VelmorApp& v, auto&) {
                                          app::library::open_collection_context_menu(v, id, e.position);
                                      });
                                  })
                   .child(std::move(right)))
        .into_any();
}

// Needs the id of the owning collection besides the folder, both to recognise a rename in progress
// and to tell the folder menu where the folder lives.
AnyElement folder_header(chrome::ViewContext const& cx, domain::collection::CollectionFolder const& f,
                         std::string const& collection_id) {
    auto const& app = cx.app;
    // Folder ids share one set with collection ids and the favorites id, so toggle_expanded serves
    // all of them, and an id has to be unique across these kinds.
    bool const expanded = app.layout.expanded_collections.contains(f.id);
    // Both ids must match, so a folder with the same id in another collection keeps its plain name
    // while this one is renamed.
    bool const renaming = app::library::sidebar_state(app).folder_rename &&
                          app::library::sidebar_state(app).folder_rename->item_id == f.id &&
                          app::library::sidebar_state(app).folder_rename->collection_id == collection_id;
    auto weak = cx.entity;
    std::string const id = f.id;
    auto left = pui::div().flex_row().items_center().gap(6).min_w_0().child(
        chrome::icon(expanded ? "icons/folder_open.svg" : "icons/folder.svg", 14, cx.roles.text));
    if (renaming)
        left.child(rename_field(cx, app::model::InputFieldTag::FolderRename, app.boxes.folder_rename,
                                "Folder name"));
    else
        left.child(name_label(f.name, cx.roles));
    // Uses the same group name and hover colour as the other headers. A drag carries only the
    // folder's id, while the card drawn for it shows the folder's name.
    return pui::div()
        .id("folder-header-" + f.id)
        .group("collection-header")
        .flex_row()
        .items_center()
        .justify_between()
        .flex_grow()
        .min_w_0()
        .px(8)
        .py(6)
        .rounded(6)
        .cursor_pointer()
        .hover([h = cx.roles.element_hover](pui::StyleRefinement& s) { s.bg(h); })
        .child(std::move(left))
        .on_drag(DraggedSidebarItem{id}, drag_card(cx.palette, {f.name}))
        .on_mouse_down(pui::MouseButton::Left,
                       [weak, id](pui::MouseDownEvent const&, pui::Window&, pui::App& ui) {
                           chrome::update_app(
                               weak, ui, [&](VelmorApp& v, auto&) { app::library::toggle_expanded(v, id); });
                       })
        .on_mouse_down(pui::MouseButton::Right,
                       [weak, id, collection_id](pui::MouseDownEvent const& e, pui::Window& w, pui::App& ui) {
                           // Keeps the press from the list container, which would otherwise handle
                           // it as a right press on empty space.
                           w.stop_propagation();
                           chrome::update_app(weak, ui, [&](VelmorApp& v, auto&) {
                               app::library::open_folder_menu(v, collection_id, id, e.position);
                           });
                       })
        .into_any();
}

}  // namespace

// Turns one row record into an element. A record holds indexes and not the objects themselves, so
// each one is resolved against the current profile and checked first. One that no longer resolves
// leaves the content empty instead of reading past a list.
AnyElement render_sidebar_row(chrome::ViewContext const& cx, SidebarRows const& rows, std::size_t index,
                              bool overflow) {
    if (index >= rows.rows.size()) return pui::div().into_any();
    auto const& row = rows.rows[index];
    auto const& app = cx.app;
    auto const& r = cx.roles;
    bool const project = app.layout.sidebar_view == SidebarView::project;
    // Only the view, the collections and the project id are filled in, as this copy serves just to
    // find which collections are shown.
    app::library::RowInputs shown;
    shown.view = app.layout.sidebar_view;
    shown.collections = &app.profile.collection_list();
    shown.project_id = app.layout.project_collection_id;
    auto const chosen = app::library::shown_collections(shown);
    auto const* list = &app.profile.collection_list();
    // Row indexes count the shown collections. In the Project view they go through chosen: if it
    // holds only 4, row index 0 means collection 4 of the full list. In the Collections view, the
    // index is used on the full list directly.
    auto collection_at = [&](std::size_t i) -> domain::collection::RequestCollection const* {
        if (project) return i < chosen.size() ? &(*list)[chosen[i]] : nullptr;
        return i < list->size() ? &(*list)[i] : nullptr;
    };

    float const w = indent_of(row);
    AnyElement content = pui::div().into_any();
    switch (row.kind) {
        // The favorites section has no collection object. Its fixed id stands in the expanded set
        // like a collection's and also serves as the element's id.
        case RowKind::FavoritesHeader: {
            bool const expanded =
                app.layout.expanded_collections.contains(std::string(app::library::kFavoritesId));
            auto weak = cx.entity;
            content = header_row(std::string(app::library::kFavoritesId), r)
                          .child(header_left(expanded, r, name_label("Favorites", r).into_any()))
                          .on_mouse_down(pui::MouseButton::Left,
                                         [weak](pui::MouseDownEvent const&, pui::Window&, pui::App& ui) {
                                             chrome::update_app(weak, ui, [&](VelmorApp& v, auto&) {
                                                 app::library::toggle_expanded(v, app::library::kFavoritesId);
                                             });
                                         })
                          .into_any();
            break;
        }
        // An index beyond the favorites leaves the row empty.
        case RowKind::Favorite:
            if (row.index < app.profile.favorites.size())
                content = render_request_row(cx, "favorite-item", app.profile.favorites[row.index],
                                             RowContext::Favorites, std::nullopt, 26, overflow);
            break;
        case RowKind::CollectionsEmpty:
            content = pui::div()
                          .flex_grow()
                          .m(8)
                          .py(26)
                          .px(12)
                          .border(1)
                          .border_dashed()
                          .border_color(r.border)
                          .rounded(8)
                          .text_size(12.5f)
                          .text_color(r.text_placeholder)
                          .flex_row()
                          .justify_center()
                          .child(pui::text(project ? "No project requests found." : "No collections yet."))
                          .into_any();
            break;
        case RowKind::Skeleton: content = skeleton(cx, row.index); break;
        case RowKind::CollectionHeader:
            if (auto const* c = collection_at(row.index)) content = collection_header(cx, *c);
            break;
        case RowKind::Folder:
        case RowKind::Request: {
            // Two steps: the index finds the collection, then the row's path finds the item inside
            // it. A failure in either gives a null item, and the break leaves the row empty.
            auto const* c = collection_at(row.index);
            auto const* item = c ? app::library::resolve_row_item(*c, row, rows.paths) : nullptr;
            if (!item) break;
            // An item is either a folder or a request, so once folder() has returned null, the
            // request is used without a further test.
            if (auto const* f = item->folder())
                content = folder_header(cx, *f, c->id);
            else
                content = render_request_row(cx, "collection-item", *item->request(), RowContext::Collection,
                                             c->id, w, overflow);
            break;
        }
        case RowKind::Message:
            content = pui::div()
                          .text_size(12)
                          .text_color(r.text_placeholder)
                          .py(10)
                          .child(pui::text(std::string(row.text)))
                          .into_any();
            break;
    }

    // Favorites are kept out of the last test because they are nested under their header even when
    // their depth is 0. The four kinds named first count as top level whatever depth they carry.
    bool const depth_zero = row.kind == RowKind::FavoritesHeader || row.kind == RowKind::CollectionsEmpty ||
                            row.kind == RowKind::Skeleton || row.kind == RowKind::CollectionHeader ||
                            (row.kind != RowKind::Favorite && row.depth == 0);
    // Top-level rows get 4 px above them, nested rows 2 and the very first row none. It is padding
    // inside the row, so it is part of the height the list measures.
    float const pad = index == 0 ? 0 : (depth_zero ? 4 : 2);
    // Nothing stretches: a row is measured against an unbounded height.
    auto wrapper = pui::div().relative_position().flex_row().items_start().w_full().pt(pad);
    bool const fav_guides = row.kind == RowKind::Favorite || (row.kind == RowKind::Message && row.favorites);
    for (std::size_t level = 1; level <= guide_count(row); ++level) {
        // Lines stand at 14, 41, 68 and so on, or at 20 for favorites, which is 7 px left of where
        // the content of that level begins (21, 48, 75 and 27). A change to the steps in indent_of
        // has to be made here too. Each line starts below the row's top padding, so the gap
        // between rows stays open.
        float const x = fav_guides ? 20 : 14 + 27 * static_cast<float>(level - 1);
        wrapper.child(pui::div().absolute().top(pad).bottom(0).left(x).w(1).bg(r.border));
    }
    // The indent is applied to the content's box alone. The guide lines are placed against the
    // wrapper, so they are not shifted by it.
    return std::move(wrapper)
        .child(pui::div().flex_row().items_center().flex_grow().min_w_0().pl(w).child(std::move(content)))
        .into_any();
}

}  // namespace ui::sidebar
