#include "ui/request_panels/collection_menu.h"

#include <algorithm>

#include "app/collection_menu/save_target.h"
#include "app/history/favorites.h"
#include "domain/collection/tree.h"
#include "platform/text/white_space.h"
#include "ui/chrome/roles.h"
#include "ui/fields/template_field.h"
#include "ui/request_panels/editor_pieces.h"
#include "ui/widgets/fixed.h"

namespace ui::request_panels {

using app::collection_menu::EntryKind;
using app::collection_menu::MenuEntry;
using app::collection_menu::MenuRowKind;
using app::collection_menu::MenuRows;
using app::model::InputField;
using app::model::InputFieldTag;
using widgets::fixed;

namespace {

constexpr float kGuideStep = 21;

pui::Div menu_row(pui::ElementId id, bool highlighted, chrome::Roles const& r) {
    auto row = pui::div()
                   .id(std::move(id))
                   .h(32)
                   .w_full()
                   .flex_row()
                   .items_center()
                   .gap(8)
                   .px(9)
                   .rounded(5)
                   .text_size(12.5f)
                   .text_color(r.text)
                   .cursor_pointer()
                   .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); });
    if (highlighted) row.bg(r.element_hover);
    return row;
}

pui::Div row_name(std::string name) {
    return pui::div().flex_grow().min_w_0().whitespace_nowrap().text_ellipsis().child(
        pui::text(std::move(name)));
}

constexpr float kMenuMaxHeight = 440;
constexpr float kMenuRowHeight = 32;
constexpr float kMenuGap = 4;
// Border, padding, the search row, the divider and the Favorites row, each
// after a gap.
constexpr float kMenuFixedHeight = 2 + 12 + 38 + kMenuGap + 1 + kMenuGap + kMenuRowHeight + kMenuGap;

// What the menu's height leaves the target list once the create entries
// below it are placed, so that the list scrolls inside the menu.
float target_list_height(std::vector<MenuEntry> const& entries) {
    auto const creates =
        std::ranges::count_if(entries, [](MenuEntry const& e) { return e.kind != EntryKind::Target; });
    return std::max(
        0.f, kMenuMaxHeight - kMenuFixedHeight - static_cast<float>(creates) * (kMenuRowHeight + kMenuGap));
}

struct TargetListScroll {
    pui::ScrollHandle handle;
    std::optional<std::size_t> shown_selection;
};

// The target list's scroll, kept by the window while the menu is drawn.
std::shared_ptr<TargetListScroll> const& target_list_scroll(ViewContext const& cx) {
    cx.window.push_id(pui::ElementId("collection-menu-target-scroll"));
    auto const gid = cx.window.current_id();
    cx.window.pop_id();
    return cx.window.use_state<std::shared_ptr<TargetListScroll>>(
        gid, [] { return std::make_shared<TargetListScroll>(); });
}

// The entry index of tree row `ix` (target entries come first, one per row).
bool highlighted_row(VelmorApp const& a, std::size_t ix) {
    return a.transient.collection_menu_selection == ix;
}

pui::AnyElement collection_row(ViewContext const& cx, MenuRows const& tree, std::size_t ix,
                               domain::collection::RequestCollection const& c) {
    auto const& r = cx.roles;
    auto const& row = tree.rows[ix];
    auto const index = static_cast<std::int64_t>(row.collection_index);
    std::string const id = c.id;
    auto el =
        menu_row({"collection-menu-option", index}, highlighted_row(cx.app, ix), r)
            .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true,
                                                         [id](VelmorApp& v, AppContext&) {
                                                             app::collection_menu::add_request_to_collection(
                                                                 v, id, std::nullopt);
                                                             app::collection_menu::close_menu(v);
                                                         }))
            .child(icon_box(row.expanded ? "icons/folder_open.svg" : "icons/folder.svg", 14, r.text))
            .child(row_name(c.name))
            .child(code_text(std::to_string(row.request_count), 11, r.text_placeholder));
    if (row.has_folders)
        el.child(fixed(pui::div())
                     .id({"collection-menu-toggle", index})
                     .size(20)
                     .flex_row()
                     .items_center()
                     .justify_center()
                     .rounded(4)
                     .hover([h = r.element_selected](pui::StyleRefinement& s) { s.bg(h); })
                     .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true,
                                                                  [id](VelmorApp& v, AppContext&) {
                                                                      app::collection_menu::toggle_expanded(
                                                                          v, id);
                                                                  }))
                     .child(chevron_down_icon(row.expanded, r.text_placeholder)));
    return pui::div().w_full().pt(row.top_spacing).child(std::move(el)).into_any();
}

pui::AnyElement folder_row(ViewContext const& cx, MenuRows const& tree, std::size_t ix,
                           app::collection_menu::SaveTarget const& target,
                           domain::collection::CollectionFolder const& f) {
    auto const& r = cx.roles;
    auto const& row = tree.rows[ix];
    auto wrapper = pui::div().w_full().relative_position().flex_row().pt(row.top_spacing);
    for (std::size_t j = 1; j <= row.depth; ++j)
        wrapper.child(pui::div()
                          .absolute()
                          .top(0)
                          .bottom(0)
                          .left(kGuideStep * static_cast<float>(j) - 7)
                          .w(1)
                          .bg(r.border));
    auto el =
        menu_row(pui::ElementId("collection-menu-folder-" + f.id), highlighted_row(cx.app, ix), r)
            .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true,
                                                         [target](VelmorApp& v, AppContext&) {
                                                             app::collection_menu::add_request_to_collection(
                                                                 v, target.collection_id, target.folder_id);
                                                             app::collection_menu::close_menu(v);
                                                         }))
            .child(icon_box("icons/folder.svg", 14, r.text))
            .child(row_name(f.name))
            .child(code_text(std::to_string(row.request_count), 11, r.text_placeholder));
    wrapper.child(
        pui::div().flex_grow().min_w_0().pl(kGuideStep * static_cast<float>(row.depth)).child(std::move(el)));
    return wrapper.into_any();
}

}  // namespace

pui::AnyElement collection_menu_list_row(ViewContext const& cx, MenuRows const& tree, std::size_t ix) {
    if (ix >= tree.rows.size()) return pui::div().into_any();
    auto const target = app::collection_menu::menu_target(cx.app, tree, ix);
    if (!target) return pui::div().into_any();
    domain::collection::RequestCollection const* c = nullptr;
    for (auto const* s : app::collection_menu::collections_in_scope(cx.app))
        if (s->id == target->collection_id) c = s;
    if (!c) return pui::div().into_any();
    if (tree.rows[ix].kind == MenuRowKind::Collection) return collection_row(cx, tree, ix, *c);
    auto const* f = domain::collection::find_folder(c->items, *target->folder_id);
    if (!f) return pui::div().into_any();
    return folder_row(cx, tree, ix, *target, *f);
}

void render_collection_menu_create_rows(pui::Div& menu, std::vector<MenuEntry> const& entries,
                                        ViewContext const& cx) {
    auto const& r = cx.roles;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto const kind = entries[i].kind;
        if (kind == EntryKind::Target) continue;
        bool const create = kind == EntryKind::CreateCollection;
        std::string label = create ? "Create collection \"" +
                                         std::string(platform::text::trim(cx.app.boxes.new_collection)) + "\""
                                   : "New Folder";
        menu.child(
            menu_row(create ? "collection-menu-create-collection" : "collection-menu-create-folder",
                     cx.app.transient.collection_menu_selection == i, r)
                .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true,
                                                             [i](VelmorApp& v, AppContext&) {
                                                                 v.transient.collection_menu_selection = i;
                                                                 app::collection_menu::confirm(
                                                                     v, app::collection_menu::menu_tree(v));
                                                             }))
                .child(fixed(pui::div()).w(12).text_size(12).text_color(r.text_accent).child(pui::text("+")))
                .child(pui::div().flex_grow().min_w_0().child(pui::text(std::move(label)))));
    }
}

pui::Div render_collection_menu(ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& r = cx.roles;
    auto menu = pui::div()
                    .id("collection-menu")
                    .absolute()
                    .top(38)
                    .right(0)
                    .w(272)
                    .max_h(kMenuMaxHeight)
                    .flex_col()
                    .gap(kMenuGap)
                    .p(6)
                    .rounded(8)
                    .border(1)
                    .border_color(r.border_variant)
                    .bg(r.elevated_surface)
                    .shadows(chrome::overlay_shadow(r))
                    .occlude()
                    .on_mouse_down(pui::MouseButton::Left, [](pui::MouseDownEvent const&, pui::Window& w,
                                                              pui::App&) { w.stop_propagation(); });
    menu.child(pui::div()
                   .h(38)
                   .flex_row()
                   .items_center()
                   .px(4)
                   .gap(6)
                   .child(icon_box("icons/search.svg", 13, r.text_placeholder))
                   .child(fields::render_template_field(
                              a, InputField(InputFieldTag::NewCollection), a.boxes.new_collection,
                              "Search collections, or type a name to create one",
                              fields::FieldLayout::Standalone, false, cx.palette, field_cx(cx))
                              .flex_grow()
                              .min_w_0()
                              .h_full()
                              .text_size(12.5f)));
    menu.child(pui::div().h(1).w_full().bg(r.border_variant));
    bool const favorite = app::history::active_request_is_favorite(a);
    menu.child(menu_row("collection-menu-favorites", false, r)
                   .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true,
                                                                [](VelmorApp& v, AppContext&) {
                                                                    app::history::toggle_favorite(v);
                                                                    app::collection_menu::close_menu(v);
                                                                }))
                   .child(icon_box(favorite ? "icons/folder_open.svg" : "icons/folder.svg", 14, r.text))
                   .child(pui::div().flex_grow().child(pui::text("Favorites")))
                   .child(code_text(std::to_string(a.profile.favorites.size()), 11, r.text_placeholder)));

    auto const tree = app::collection_menu::menu_tree(a);
    auto const entries = app::collection_menu::menu_entries(a, tree.rows.size());
    if (app::collection_menu::collections_in_scope(a).empty() &&
        platform::text::trim(a.boxes.new_collection).empty())
        menu.child(pui::div().py(8).px(9).child(label_text("No collections yet.", 12, r.text_placeholder)));
    if (!tree.rows.empty()) {
        auto const& scroll = target_list_scroll(cx);
        // A highlight moved onto a target row brings the row into view.
        auto const selected = a.transient.collection_menu_selection;
        if (scroll->shown_selection != selected && selected < tree.rows.size())
            scroll->handle.scroll_to_item(selected);
        scroll->shown_selection = selected;
        auto list = pui::div()
                        .id("collection-menu-target-list")
                        .flex_col()
                        .flex_grow()
                        .min_h(0.f)
                        .max_h(target_list_height(entries))
                        .overflow_y_scroll()
                        .track_scroll(scroll->handle);
        for (std::size_t ix = 0; ix < tree.rows.size(); ++ix)
            list.child(collection_menu_list_row(cx, tree, ix));
        menu.child(std::move(list));
    }
    render_collection_menu_create_rows(menu, entries, cx);
    return menu;
}

}  // namespace ui::request_panels
