/*
 * Builds the menu that saves the active request into a collection or folder, toggles it as a
 * favourite, or creates a new target from the typed text. Each render takes the tree, the entries
 * and the selection from the app, with one index space for both: tree rows come first and the
 * create entries follow. The tree goes into a lazily built list whose callback reads a shared
 * snapshot, and the create entries are drawn directly below it. Handlers change the app and, for
 * saves and favourites, close the menu afterwards.
 */
#include "ui/request_panels/collection_menu.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

#include "app/collection_menu/picker.h"
#include "app/history/favorites.h"
#include "app/library/add_request.h"
#include "app/library/app_state.h"
#include "app/library/sidebar_rows.h"
#include "domain/collection/tree.h"
#include "platform/text/white_space.h"
#include "ui/chrome/held_context.h"
#include "ui/chrome/picker_pieces.h"
#include "ui/chrome/roles.h"
#include "ui/fields/template_field.h"
#include "ui/request_panels/editor_pieces.h"
#include "ui/widgets/fixed.h"

namespace ui::request_panels {

using app::model::InputField;
using app::model::InputFieldTag;
using widgets::fixed;

namespace {

// Gives the tree rows, the Favorites row and the create entries one common look. The highlight
// marks the keyboard selection and uses the same hover colour role for each of them.
pui::Div menu_row(pui::ElementId id, bool highlighted, chrome::Roles const& r) {
    auto row = chrome::picker_option_row(std::move(id), r);
    if (highlighted) row.bg(r.element_hover);
    return row;
}

// Saves the active request into the row's target and closes the menu.
void save_to_target(VelmorApp& v, app::collection_menu::SaveTarget const& target) {
    app::library::add_request_to_collection(v, target.collection_id, target.folder_id);
    v.transient.new_collection_popover = false;
    v.close_new_collection_input();
}

// Builds tree row ix, which must be below tree.rows.size(). The row's collection_index points into
// listed, so the tree and listed have to come from the same moment; mixing an older tree with a
// newer list could show the wrong collection.
pui::AnyElement target_row(ViewContext const& cx, app::collection_menu::MenuRows const& tree,
                           std::vector<domain::collection::RequestCollection const*> const& listed,
                           std::size_t ix, bool highlighted) {
    namespace cm = app::collection_menu;
    auto const& r = cx.roles;
    auto const& row = tree.rows[ix];
    auto const target = cm::collection_menu_target(cx.app, tree, ix);
    // A row without a save target is drawn as an empty box, so it can neither be pressed nor reach
    // the dereferences of target further down.
    if (!target) return pui::div().into_any();
    // The target is copied into the handler because the local one is gone by the time the row is
    // pressed. The handler and the count are moved into whichever branch builds the row, and each
    // branch returns, so neither is used twice.
    auto on_press =
        press(cx.entity, true, [t = *target](VelmorApp& v, AppContext&) { save_to_target(v, t); });
    auto count = code_text(std::to_string(row.request_count), 11, r.text_placeholder);
    auto wrapper = pui::div().w_full().pt(row.top_spacing);
    if (row.kind == cm::MenuRowKind::Collection) {
        auto const& c = *listed[row.collection_index];
        auto element =
            menu_row({"collection-menu-option", static_cast<std::int64_t>(row.collection_index)}, highlighted,
                     r)
                .on_mouse_down(pui::MouseButton::Left, std::move(on_press))
                .child(icon_box(row.expanded ? "icons/folder_open.svg" : "icons/folder.svg", 14, r.text))
                .child(pui::div().flex_grow().min_w_0().whitespace_nowrap().text_ellipsis().child(
                    pui::text(c.name)))
                .child(std::move(count));
        // The toggle sits inside a row whose own press saves and closes the menu; its handler
        // changes the expansion alone. It captures the collection's id, which still names the same
        // collection if the order changes before the press.
        if (row.expandable)
            element.child(fixed(pui::div())
                              .id({"collection-menu-toggle", static_cast<std::int64_t>(row.collection_index)})
                              .size(20)
                              .flex_row()
                              .items_center()
                              .justify_center()
                              .rounded(4)
                              .hover([h = r.element_selected](pui::StyleRefinement& s) { s.bg(h); })
                              .on_mouse_down(pui::MouseButton::Left,
                                             press(cx.entity, true,
                                                   [id = c.id](VelmorApp& v, AppContext&) {
                                                       cm::toggle_collection_menu_expanded(v, id);
                                                   }))
                              .child(chevron_down_icon(row.expanded, r.text_placeholder)));
        return wrapper.child(std::move(element)).into_any();
    }
    // From here the row is a folder, so its target must carry a folder_id. The lookup can still
    // come back null, in which case the name is left empty while the row and its count are drawn.
    auto const* folder =
        domain::collection::find_folder(listed[row.collection_index]->items, *target->folder_id);
    // The guide lines are absolute with top and bottom at 0, so the wrapper has to be their
    // positioned parent for them to span the row's height.
    wrapper.relative_position();
    // One line is drawn per ancestor level, 7 to the left of that level's indent. At depth 2 the
    // lines stand at 21 - 7 = 14 and 42 - 7 = 35, and the row itself is indented by 42. Depth 0
    // draws none.
    for (std::size_t j = 1; j <= row.depth; ++j)
        wrapper.child(pui::div()
                          .absolute()
                          .top(0)
                          .bottom(0)
                          .left(21.f * static_cast<float>(j) - 7.f)
                          .w(1)
                          .bg(r.border));
    auto name = pui::div().flex_grow().min_w_0().whitespace_nowrap().text_ellipsis().child(
        pui::text(folder ? folder->name : std::string()));
    auto element = menu_row("collection-menu-folder-" + *target->folder_id, highlighted, r)
                       .on_mouse_down(pui::MouseButton::Left, std::move(on_press))
                       .child(icon_box("icons/folder.svg", 14, r.text))
                       .child(std::move(name))
                       .child(std::move(count));
    return wrapper
        .child(pui::div().flex_grow().pl(21.f * static_cast<float>(row.depth)).child(std::move(element)))
        .into_any();
}

// What the lazily built rows read, held for the frame.
struct Rows {
    // The list calls back for its rows after render_collection_menu has returned, so the context
    // is held here instead of being kept as a reference to the caller's.
    chrome::HeldViewContext cx;
    app::collection_menu::MenuRows tree;
    // These are pointers, not copies: the collections themselves must stay in place for as long as
    // the rows can be built.
    std::vector<domain::collection::RequestCollection const*> listed;
    // An index into rows and create entries together. A value at or past the number of tree rows
    // highlights nothing in the list and belongs to an entry below it.
    std::size_t selected;
};

// Serves both as the menu's own limit and as the budget from which the list height is worked out,
// so the two cannot drift apart.
constexpr float kMenuMaxHeight = 440;
constexpr float kMenuWidth = 272;
constexpr std::string_view kSearchPlaceholder = "Search collections, or type a name to create one";
// Used to measure the placeholder and to draw the search field; with two separate sizes the
// computed menu width would no longer fit the text.
constexpr float kSearchTextSize = 12.5f;
// Around the placeholder: the menu's border and padding, the search row's
// padding, icon and gap, and the field's border and padding.
constexpr float kSearchChrome = 2 + 12 + 8 + 13 + 6 + 2 + 20 + 8;
// The height sums count each row and create entry at this height, so it has to agree with what
// menu_row really draws.
constexpr float kMenuRowHeight = 32;
constexpr float kMenuGap = 4;
// Border, padding, the search row, the divider and the Favorites row, each
// after a gap.
constexpr float kMenuFixedHeight = 2 + 12 + 38 + kMenuGap + 1 + kMenuGap + kMenuRowHeight + kMenuGap;

}  // namespace

// Wide enough for the whole placeholder, which says what typing does.
float menu_width(ViewContext const& cx) {
    pui::TextRun run;
    // The length is in bytes and covers the whole string, so a single run describes it.
    run.len = kSearchPlaceholder.size();
    float const text =
        cx.ui.text_system().shape_line(kSearchPlaceholder, kSearchTextSize, std::span(&run, 1)).width;
    // The surrounding pieces add up to 71, so the menu grows past 272 once the placeholder is
    // wider than 201. A text of 290.3 gives 361.3, rounded up to 362 so that no fraction of the
    // last character is lost.
    return std::max(kMenuWidth, std::ceil(text + kSearchChrome));
}

// Assembles the menu from top to bottom: search field, divider, Favorites, target list, create
// entries. The number of create entries must be known before the list is added, because they take
// their height out of the list's share.
pui::Div render_collection_menu(ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& r = cx.roles;
    auto menu = pui::div()
                    .id("collection-menu")
                    .absolute()
                    .top(38)
                    .right(0)
                    .w(menu_width(cx))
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
                   .child(fields::render_template_field(a, InputField(InputFieldTag::NewCollection),
                                                        a.boxes.new_collection, kSearchPlaceholder,
                                                        fields::FieldLayout::Standalone, false, cx.palette,
                                                        field_cx(cx))
                              .flex_grow()
                              .min_w_0()
                              .h_full()
                              .text_size(kSearchTextSize)));
    menu.child(pui::div().h(1).w_full().bg(r.border_variant));
    bool const favourite = app::history::active_request_is_favorite(a);
    // Favorites lies outside the selection's index space, so it is never drawn as highlighted. Its
    // press toggles the active request and then closes the menu in the same way as a save.
    menu.child(menu_row("collection-menu-favorites", false, r)
                   .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true,
                                                                [](VelmorApp& v, AppContext&) {
                                                                    app::history::toggle_favorite(v);
                                                                    v.transient.new_collection_popover =
                                                                        false;
                                                                    v.close_new_collection_input();
                                                                }))
                   .child(icon_box(favourite ? "icons/folder_open.svg" : "icons/folder.svg", 14, r.text))
                   .child(pui::div().flex_grow().child(pui::text("Favorites")))
                   .child(code_text(std::to_string(a.profile.favorites.size()), 11, r.text_placeholder)));

    namespace cm = app::collection_menu;
    auto tree = cm::collection_menu_tree(a);
    // Taken before the tree is moved into the shared rows, since the create entries below still
    // need it as their starting index.
    std::size_t const row_count = tree.rows.size();
    auto const entries = cm::collection_menu_entries(a, row_count);
    auto listed = cm::listed_collections(a);
    auto const selected = a.transient.collection_menu_selection;
    // The target list takes what the menu's height leaves once the create
    // entries below it are placed, and scrolls inside that.
    auto const creates = static_cast<float>(entries.size() - std::min(entries.size(), row_count));
    // The fixed parts come to 97, and each create entry takes 32 + 4. That leaves 343 for the list
    // with no create entry, 307 with one and 271 with two. The floor of 0 keeps many entries from
    // producing a negative height.
    float const list_height =
        std::max(0.f, kMenuMaxHeight - kMenuFixedHeight - creates * (kMenuRowHeight + kMenuGap));
    // Text made of blanks counts as empty. Once something is typed the hint goes away, even if
    // there is still no collection. The check must come before listed is moved away.
    if (listed.empty() && platform::text::trim(a.boxes.new_collection).empty())
        menu.child(pui::div().py(8).px(9).child(label_text("No collections yet.", 12, r.text_placeholder)));
    auto& side = app::library::sidebar_state(a);
    // Brings the persistent list state in line with this render's row ids before the list is built
    // from it. It also has to precede the move of the tree, which owns those ids.
    app::library::splice_rows(side.collection_menu_list, side.collection_menu_row_ids, tree.ids);
    if (!tree.rows.empty()) {
        // Only the rows in view are built; the list is as tall as its rows
        // up to what the menu leaves it.
        float rows_height = 0;
        // Three rows without top spacing need 96 and get exactly that; twelve need 384 and are
        // held to 343 when there is no create entry, with the remainder reached by scrolling.
        for (auto const& row : tree.rows) rows_height += kMenuRowHeight + row.top_spacing;
        // Shared ownership keeps the snapshot alive for the callback, which outlives this
        // function's locals. The tree and listed are empty or unspecified after the moves and must
        // not be read below.
        auto shared = std::make_shared<Rows>(
            Rows{chrome::HeldViewContext(cx), std::move(tree), std::move(listed), selected});
        menu.child(
            pui::div()
                .id("collection-menu-target-list")
                .flex_none()
                .w_full()
                .h(std::min(rows_height, list_height))
                .child(pui::list(side.collection_menu_list, [shared](std::size_t i, pui::Window&, pui::App&) {
                    // An index past the snapshot yields an empty element, so target_row's
                    // precondition holds even if the list state asks for more rows than the tree
                    // has.
                    if (i >= shared->tree.rows.size()) return pui::AnyElement();
                    return target_row(shared->cx.view(), shared->tree, shared->listed, i,
                                      i == shared->selected);
                })));
    }
    // Create entries continue the numbering of the tree rows: with five rows and two entries they
    // have indices 5 and 6, and these are the values compared with the selection.
    for (std::size_t i = row_count; i < entries.size(); ++i) {
        // Any entry that is not a CreateCollectionEntry is labelled as a new folder, so a further
        // kind of entry would need its own case here. The typed name is shown trimmed: "  Demo "
        // reads Create collection "Demo".
        bool const create = std::holds_alternative<cm::CreateCollectionEntry>(entries[i]);
        auto label =
            create ? "Create collection \"" + std::string(platform::text::trim(a.boxes.new_collection)) + "\""
                   : std::string("New Folder");
        menu.child(
            menu_row(create ? "collection-menu-create-collection" : "collection-menu-create-folder",
                     i == selected, r)
                .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true,
                                                             [i](VelmorApp& v, AppContext&) {
                                                                 // The confirm call takes no index, so the pressed
                                                                 // entry is first made the selection. The tree is
                                                                 // built afresh from the app, because the one drawn
                                                                 // with this entry may be out of date by the time of
                                                                 // the press.
                                                                 v.transient.collection_menu_selection = i;
                                                                 cm::confirm_collection_menu(
                                                                     v, cm::collection_menu_tree(v));
                                                             }))
                .child(fixed(pui::div()).w(12).text_size(12).text_color(r.text_accent).child(pui::text("+")))
                .child(pui::div().flex_grow().min_w_0().child(pui::text(std::move(label)))));
    }
    return menu;
}

}  // namespace ui::request_panels
