#include "ui/request_panels/collection_menu.h"

#include "app/collection_menu/menu_tree.h"
#include "platform/text/white_space.h"
#include "ui/chrome/roles.h"
#include "ui/fields/template_field.h"
#include "ui/request_panels/editor_pieces.h"
#include "ui/widgets/fixed.h"

namespace ui::request_panels {

using app::model::InputField;
using app::model::InputFieldTag;
using widgets::fixed;

namespace {

std::string lowered(std::string_view s) {
    std::string out(platform::text::trim(s));
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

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

}  // namespace

pui::Div render_collection_menu(ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& r = cx.roles;
    auto menu = pui::div()
                    .id("collection-menu")
                    .absolute()
                    .top(38)
                    .right(0)
                    .w(272)
                    .max_h(440)
                    .flex_col()
                    .gap(4)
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
    menu.child(menu_row("collection-menu-favorites", false, r)
                   .child(icon_box("icons/folder.svg", 14, r.text))
                   .child(pui::div().flex_grow().child(pui::text("Favorites")))
                   .child(code_text(std::to_string(a.profile.favorites.size()), 11, r.text_placeholder)));

    auto const filter = lowered(a.boxes.new_collection);
    auto const& collections = a.profile.collection_list();
    bool any = false;
    std::size_t index = 0;
    auto list =
        pui::div().id("collection-menu-target-list").flex_col().flex_grow().min_h(0.f).overflow_y_scroll();
    for (auto const& c : collections) {
        ++index;
        if (!app::collection_menu::filter_matches(filter, lowered(c.name))) continue;
        app::collection_menu::RequestCounts counts;
        auto const requests = app::collection_menu::count_folder_requests(c.items, counts);
        list.child(
            pui::div()
                .w_full()
                .pt(any ? 4.f : 0.f)
                .child(menu_row({"collection-menu-option", static_cast<std::int64_t>(index - 1)},
                                a.transient.collection_menu_selection == index - 1, r)
                           .child(icon_box("icons/folder.svg", 14, r.text))
                           .child(pui::div().flex_grow().min_w_0().whitespace_nowrap().text_ellipsis().child(
                               pui::text(c.name)))
                           .child(code_text(std::to_string(requests), 11, r.text_placeholder))));
        any = true;
    }
    if (collections.empty() && filter.empty())
        menu.child(pui::div().py(8).px(9).child(label_text("No collections yet.", 12, r.text_placeholder)));
    if (any) menu.child(std::move(list));
    bool const taken = a.collection_name_taken(a.boxes.new_collection);
    if (!filter.empty() && filter != "new folder" && !taken)
        menu.child(
            menu_row("collection-menu-create-collection", false, r)
                .child(fixed(pui::div()).w(12).text_size(12).text_color(r.text_accent).child(pui::text("+")))
                .child(pui::div().flex_grow().min_w_0().child(
                    pui::text("Create collection \"" +
                              std::string(platform::text::trim(a.boxes.new_collection)) + "\""))));
    return menu;
}

}  // namespace ui::request_panels
