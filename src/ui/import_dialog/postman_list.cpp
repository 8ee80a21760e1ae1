/*
 * Draws the Postman items of the last scan as a card of foldable groups, rebuilt from the
 * application's import state on each call. An item is known by its index in postman_items: the
 * selection, the row ids and the press handlers share that number, so ticks and counts are right
 * only while the selection belongs to the current list. Drawing changes no state; presses run
 * steps on the application, with the toggles and Select all going through with_host, and a later
 * drawing shows the result.
 */
#include "ui/import_dialog/postman_list.h"

#include <fmt/format.h>

#include "app/import/app_host.h"
#include "app/import/selection.h"
#include "app/library/app_state.h"
#include "app/onboarding/onboarding.h"
#include "ui/import_dialog/checkbox.h"
#include "ui/import_dialog/list_parts.h"

namespace ui::import_dialog {

using app::import::PostmanItemKind;

namespace {

// `group` is the header's text and `label` the badge on each item row. `icon` also belongs to the
// item rows; the header shows a folder that follows the folded state.
struct PostmanKindRow {
    PostmanItemKind kind;
    char const* group;
    char const* label;
    char const* icon;
    // Backups are drawn in the faint colour, the others in the accent.
    bool faint;
};

// The order here is the order of the groups on screen. An item whose kind had no entry would count
// in the title's total but appear in no group.
constexpr PostmanKindRow kPostmanKinds[] = {
    {PostmanItemKind::Collection, "Collections", "Collection", "icons/file-text.svg", false},
    {PostmanItemKind::Environment, "Environments", "Environment", "icons/variable.svg", false},
    {PostmanItemKind::History, "History", "History", "icons/clock.svg", false},
    {PostmanItemKind::BackupSnapshot, "Backup Snapshots", "Backup Snapshot", "icons/save.svg", true},
};

// The host lives only for the call to `f`, so `f` must not keep a reference to it.
template <class F>
void with_host(app::VelmorApp& v, F f) {
    app::import::AppImportHost host(v);
    f(host);
}

}  // namespace

pui::AnyElement render_discovered_postman_items(chrome::ViewContext const& cx) {
    auto const& p = cx.palette;
    auto const& s = app::library::library_state(cx.app).imports;
    auto const& items = s.postman_items;
    auto const& sel = s.postman_selection;
    // The size of the selection stands for the number of ticked items, which relies on the set
    // holding only indices below `n`.
    std::size_t const n = items.size(), chosen = sel.size();
    Hsla const hover = colour(p.element_hover);

    auto list = scrolling_list("discovered-postman-items-list");
    for (auto const& kind : kPostmanKinds) {
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < n; ++i)
            if (items[i].kind == kind.kind) members.push_back(i);
        // Skipping an empty group also matters for the checkbox below: 0 picked of 0 members would
        // compare equal and show as fully ticked.
        if (members.empty()) continue;
        std::size_t picked = 0;
        if (!sel.empty())
            for (auto i : members) picked += sel.contains(i) ? 1 : 0;
        bool const folded = s.collapsed_postman_groups.contains(kind.kind);
        Hsla const ink = colour(kind.faint ? p.text_placeholder : p.accent);
        auto const k = kind.kind;
        // In a group of 4, none picked gives an empty box and no status, 3 picked gives the
        // partial mark and "3 of 4 selected", and 4 picked gives the full tick.
        list.child(
            group_header(
                cx, GroupHeader{
                        .id = pui::ElementId("postman-folder-header", static_cast<std::int64_t>(k)),
                        .checkbox_id = pui::ElementId("postman-group-checkbox", static_cast<std::int64_t>(k)),
                        .folded = folded,
                        .checked = picked == members.size(),
                        .partial = picked > 0 && picked<members.size(),
                                                        .toggle_group =
                                                            [k](app::VelmorApp& v, auto&) {
                                                                with_host(v, [&](auto& h) {
                                                                    app::import::toggle_postman_group(h, k);
                                                                });
                                                            },
                                                        .folder_ink = ink, .label = kind.group,
                                                        .count = members.size(), .status = picked> 0
                                       ? fmt::format("{} of {} selected", picked, members.size())
                                       : "",
                        .status_ink = colour(p.accent),
                        .fill = with_opacity(p.elevated_surface_background, 0.7f),
                        .fold =
                            [k](app::VelmorApp& v, auto&) {
                                with_host(
                                    v, [&](auto& h) { app::import::toggle_postman_group_collapsed(h, k); });
                            },
                    }));
        // The header is already in the list, so a folded group still shows its count and status.
        // Its ticked items stay selected and still count in the import button's label.
        if (folded) continue;
        for (auto i : members) {
            auto const& item = items[i];
            // The id is made from the index in the whole item list, not from the place within the
            // group, which keeps it unique across groups.
            list.child(
                pui::div()
                    .id(pui::ElementId("postman-discovered-item", static_cast<std::int64_t>(i)))
                    .flex_row()
                    .w_full()
                    .items_center()
                    .gap(10)
                    .py(8)
                    .pr(14)
                    .pl(36)
                    .border_b(1)
                    .border_color(colour(p.border_variant))
                    .cursor_pointer()
                    .hover([hover](pui::StyleRefinement& st) { st.bg(hover); })
                    .on_mouse_down(pui::MouseButton::Left, on_press(cx, true,
                                                                    [i](app::VelmorApp& v, auto&) {
                                                                        with_host(v, [&](auto& h) {
                                                                            app::import::toggle_postman_item(
                                                                                h, i);
                                                                        });
                                                                    }))
                    .child(render_import_checkbox(sel.contains(i), false, p))
                    .child(pui::div().flex_none().child(pui::svg().path(kind.icon).size(13).color(ink)))
                    .child(row_texts(
                        item.name, colour(p.text), badge(kind.label, ink),
                        pui::into_any(pui::text(item.summary).size(11).color(colour(p.text_placeholder))))));
        }
    }

    // The step hands over the source but no indices; the number in the label is the count at
    // drawing time.
    auto button = import_button(cx, "import-selected-postman-btn", "icons/download.svg",
                                chosen > 0 ? fmt::format("Import ({})", chosen) : "Import Selected",
                                chosen != 0, [](app::VelmorApp& v, auto& c) {
                                    app::onboarding::import_actions(v).import_selected(
                                        v, c, app::model::ImportSource::Postman);
                                });
    // With 5 items and 2 chosen both actions are live, with 5 chosen only Clear, with none chosen
    // only Select all. With no items at all 0 equals 0 and both are off.
    auto actions = list_actions(
        cx, chosen != n,
        [](app::VelmorApp& v, auto&) {
            with_host(v, [](auto& h) { app::import::set_all_postman_items_selected(h, true); });
        },
        chosen != 0,
        [](app::VelmorApp& v, auto&) { app::library::library_state(v).imports.postman_selection.clear(); });
    return list_card(cx)
        .child(header_bar(cx, fmt::format("Discovered Items ({})", n), std::move(actions), std::move(button)))
        .child(std::move(list))
        .into_any();
}

}  // namespace ui::import_dialog
