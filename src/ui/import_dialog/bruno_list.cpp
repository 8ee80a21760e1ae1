/*
 * Builds the Bruno card anew from the import state on each call. It first works out which folders
 * are linked and which can be ticked, then walks the kind table and adds a header and, unless
 * folded, the rows of each kind present. Flags, rows and selection all use the position in
 * `bruno_folders` as their key, so an index must never be replaced by a position inside a group.
 * Presses change the state later, through handlers that receive the application again.
 */
#include "ui/import_dialog/bruno_list.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/import/app_host.h"
#include "app/import/selection.h"
#include "app/library/app_state.h"
#include "app/onboarding/onboarding.h"
#include "ui/import_dialog/checkbox.h"
#include "ui/import_dialog/list_parts.h"

namespace ui::import_dialog {

namespace ob = app::onboarding;
using app::import::BrunoFolderEntry;
using app::import::BrunoFolderKind;

namespace {

// The texts one folder kind shows: `group` heads its section, `badge` marks each of its rows, and
// `note` is an extra line under a row, null for a kind that needs none.
struct KindRow {
    BrunoFolderKind kind;
    char const* group;
    char const* badge;
    char const* note;
};

// The order here is the order of the groups on screen. A kind without an entry would get no header
// and no rows, though its folders would still count in the card's title.
constexpr KindRow kKinds[] = {
    {BrunoFolderKind::OpenCollection, "OpenCollection folders", "OpenCollection", nullptr},
    {BrunoFolderKind::NativeBruno, "Native Bruno collections", "Bruno (.bru)",
     "Imported as a copy — edits stay in Velmor and don't change Bruno's folder."},
    {BrunoFolderKind::Missing, "Missing folders", "Missing",
     "Bruno lists this folder but it no longer exists on disk."},
    {BrunoFolderKind::Unrecognized, "Unrecognized folders", "Unreadable",
     "This folder has neither opencollection.yml nor bruno.json."},
};

// Judges the kind alone; `render_discovered_bruno_folders` also rules out folders that are already
// linked.
bool takeable(BrunoFolderKind k) {
    return k == BrunoFolderKind::OpenCollection || k == BrunoFolderKind::NativeBruno;
}

Hsla kind_ink(app::theme::Theme const& p, BrunoFolderKind k) {
    return colour(takeable(k) ? p.accent : p.text_placeholder);
}

// `i` is the folder's index in the whole list, not in its group, because it serves both as the
// element id and as the argument of `toggle_bruno_item`.
pui::AnyElement folder_row(chrome::ViewContext const& cx, KindRow const& kind, std::size_t i,
                           BrunoFolderEntry const& f, bool linked, bool selectable, bool ticked) {
    auto const& p = cx.palette;
    Hsla const ink = kind_ink(p, f.kind);
    Hsla const hover = colour(p.element_hover);
    auto detail =
        pui::div()
            .flex_row()
            .items_center()
            .gap(8)
            .text_size(11)
            .text_color(colour(p.text_muted))
            .child(pui::div().flex_none().child(pui::text(f.detail)))
            .child(one_line("• " + f.path.string(), 11, colour(p.text_muted)))
            .when(linked, [&](pui::Div& d) {
                d.child(pui::div().flex_none().child(pui::text("already linked").color(colour(p.accent))));
            });
    auto row = pui::div()
                   .id(pui::ElementId("bruno-discovered-item", static_cast<std::int64_t>(i)))
                   .flex_col()
                   .w_full()
                   .gap(4)
                   .pt(8)
                   .pb(8)
                   .pr(14)
                   .pl(36)
                   .border_b(1)
                   .border_color(colour(p.border_variant))
                   .child(pui::div()
                              .flex_row()
                              .w_full()
                              .items_center()
                              .gap(10)
                              .child(render_import_checkbox(ticked, false, p))
                              .child(pui::svg().path("icons/folder.svg").size(13).color(ink))
                              .child(row_texts(f.name, colour(selectable ? p.text : p.text_placeholder),
                                               badge(kind.badge, ink), std::move(detail).into_any())));
    // The native Bruno note describes what an import does, so it is left out for a linked folder,
    // which cannot be ticked for import.
    bool const noted = kind.note && !(f.kind == BrunoFolderKind::NativeBruno && linked);
    if (noted) row.child(pui::div().pl(23).child(pui::text(kind.note).size(11).color(colour(p.text_muted))));
    // A row that cannot be ticked ends here, without pointer cursor, hover fill or press handler.
    // Its checkbox is still drawn, which keeps the columns aligned with the other rows.
    if (!selectable) return std::move(row).into_any();
    return std::move(row)
        .cursor_pointer()
        .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
        .on_mouse_down(pui::MouseButton::Left, on_press(cx, true,
                                                        [i](app::VelmorApp& v, auto&) {
                                                            app::import::AppImportHost host(v);
                                                            app::import::toggle_bruno_item(host, i);
                                                        }))
        .into_any();
}

}  // namespace

std::string bruno_button_label(std::vector<BrunoFolderEntry> const& folders,
                               app::import::Selection const& selection) {
    if (selection.empty()) return "Link / Import Selected";
    std::size_t links = 0, others = 0;
    for (auto i : selection) {
        // Keeps an index beyond the list from reaching `folders[i]`; such an index adds to neither
        // count.
        if (i >= folders.size()) continue;
        (folders[i].kind == BrunoFolderKind::OpenCollection ? links : others) += 1;
    }
    // The verb needs one count to be zero and the other not. Two OpenCollection folders and one
    // native one give links 2 and others 1, hence "Link & Import (3)".
    char const* verb = links > 0 && others == 0   ? "Link"
                       : links == 0 && others > 0 ? "Import"
                                                  : "Link & Import";
    return fmt::format("{} ({})", verb, selection.size());
}

pui::AnyElement render_discovered_bruno_folders(chrome::ViewContext const& cx) {
    auto const& p = cx.palette;
    auto const& s = app::library::library_state(cx.app).imports;
    auto const collections = cx.app.profile.collection_list();
    auto const& folders = s.bruno_folders;
    // Both vectors run parallel to `folders`, while `selectable_list` holds only the indexes that
    // can be ticked.
    std::vector<bool> linked(folders.size()), selectable(folders.size());
    std::vector<std::size_t> selectable_list;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // Compared with the current collections on each render, so a folder linked since the scan
        // stops being selectable without another scan.
        linked[i] = app::import::is_linked_path(collections, folders[i].path);
        selectable[i] = takeable(folders[i].kind) && !linked[i];
        if (selectable[i]) selectable_list.push_back(i);
    }
    auto const& sel = s.bruno_selection;
    // `all_of` is true for an empty list, so the first test is what keeps a list with nothing to
    // tick from counting as fully selected.
    bool const all_selected = !selectable_list.empty() && !sel.empty() &&
                              std::ranges::all_of(selectable_list, [&](auto i) { return sel.contains(i); });
    bool const enabled = !sel.empty() && !ob::collection_operation_running(cx.app);

    auto list = scrolling_list("discovered-bruno-items-list");
    for (auto const& kind : kKinds) {
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < folders.size(); ++i)
            if (folders[i].kind == kind.kind) members.push_back(i);
        // A kind with no folders gets no header at all.
        if (members.empty()) continue;
        std::size_t group_selectable = 0, group_selected = 0;
        for (auto i : members) {
            group_selectable += selectable[i] ? 1 : 0;
            group_selected += sel.contains(i) ? 1 : 0;
        }
        bool const folded = s.collapsed_bruno_groups.contains(kind.kind);
        auto const k = kind.kind;
        // Checked and partial are measured against the selectable members, the status text against
        // all members. With three folders of which one is linked, ticking one gives a partial box
        // and "1 of 3 selected"; ticking the other gives a checked box and "2 of 3 selected".
        GroupHeader h{
            .id = pui::ElementId("bruno-folder-header", static_cast<std::int64_t>(k)),
            .checkbox_id = pui::ElementId("bruno-group-checkbox", static_cast<std::int64_t>(k)),
            .folded = folded,
            .checked = group_selectable > 0 && group_selected == group_selectable,
            .partial =
                group_selected > 0 && group_selected<group_selectable, .toggle_group = std::nullopt,
                                                     .folder_ink = kind_ink(p, k), .label = kind.group,
                                                     .count = members.size(), .status = group_selected> 0
                    ? fmt::format("{} of {} selected", group_selected, members.size())
                : group_selectable > 0 ? ""
                                       : "not importable",
            .status_ink = colour(group_selected > 0 ? p.accent : p.text_placeholder),
            .fill = colour(p.elevated_surface_background),
            .fold =
                [k](app::VelmorApp& v, auto&) {
                    app::import::AppImportHost host(v);
                    app::import::toggle_bruno_group_collapsed(host, k);
                },
        };
        // Stays nullopt for a group with nothing to tick, such as missing folders.
        if (group_selectable > 0)
            h.toggle_group = [k](app::VelmorApp& v, auto&) {
                app::import::AppImportHost host(v);
                app::import::toggle_bruno_group(host, k);
            };
        list.child(group_header(cx, std::move(h)));
        // Folding hides the rows only. Ticks inside a folded group stay in the selection and still
        // count in the button's label.
        if (folded) continue;
        for (auto i : members)
            list.child(folder_row(cx, kind, i, folders[i], linked[i], selectable[i], sel.contains(i)));
    }

    // The handler passes just the source, not the ticked folders, so it captures nothing from this
    // render.
    auto button = import_button(cx, "link-selected-bruno-btn", "icons/folder_open.svg",
                                bruno_button_label(folders, sel), enabled, [](app::VelmorApp& v, auto& c) {
                                    app::onboarding::import_actions(v).import_selected(
                                        v, c, app::model::ImportSource::Bruno);
                                });
    // The first condition holds while some selectable folder is still unticked, the second while
    // anything is ticked; with a part of the folders ticked, both hold.
    auto actions = list_actions(
        cx, !selectable_list.empty() && !all_selected,
        [](app::VelmorApp& v, auto&) {
            app::import::AppImportHost host(v);
            app::import::set_all_bruno_items_selected(host, true);
        },
        !sel.empty(),
        [](app::VelmorApp& v, auto&) { app::library::library_state(v).imports.bruno_selection.clear(); });
    return list_card(cx)
        .child(header_bar(cx, fmt::format("Bruno Collections ({})", folders.size()), std::move(actions),
                          std::move(button)))
        .child(std::move(list))
        .into_any();
}

}  // namespace ui::import_dialog
