/*
 * Builds the dialog as a header row, with source tabs and a scan button, above the content of the
 * chosen source. `settings_window.import_source` decides the lit tab, what the scan button scans
 * and which list or message appears, so the parts cannot disagree within one render. Rendering
 * only reads the import state; changes happen in the press handlers, which get the application
 * passed in again. The message functions turn errors and searched folders into text and hold no
 * state.
 */
#include "ui/import_dialog/import_dialog.h"

#include <fmt/format.h>

#include "app/import/app_host.h"
#include "app/import/selection.h"
#include "app/library/app_state.h"
#include "app/onboarding/onboarding.h"
#include "domain/onboarding/environment.h"
#include "ui/import_dialog/bruno_list.h"
#include "ui/import_dialog/checkbox.h"
#include "ui/import_dialog/list_parts.h"
#include "ui/import_dialog/postman_list.h"

namespace ui::import_dialog {

namespace ob = app::onboarding;
using app::model::ImportSource;

namespace {

app::import::ImportState const& imports(app::VelmorApp const& app) {
    return app::library::library_state(app).imports;
}

// The id follows the source, so the scan button is a different element on each tab. The empty
// string is returned only for a value outside the four enumerators.
char const* scan_button_id(ImportSource source) {
    switch (source) {
        case ImportSource::Postman: return "scan-postman-btn";
        case ImportSource::Bruno: return "scan-bruno-btn";
        case ImportSource::Yaak: return "scan-yaak-btn";
        case ImportSource::Insomnia: return "scan-insomnia-btn";
    }
    return "";
}

// Hover is added only to tabs that are not shown, so it cannot replace the tint that marks the
// current one.
pui::AnyElement source_tab(chrome::ViewContext const& cx, ImportSource source) {
    auto const& p = cx.palette;
    bool const shown = cx.app.settings_window.import_source == source;
    Hsla const hover = colour(p.element_hover);
    return pui::div()
        .id(pui::ElementId("import-source-tab", static_cast<std::int64_t>(source)))
        .flex_row()
        .items_center()
        .h(24)
        .px(10)
        .rounded(4)
        .cursor_pointer()
        .when(shown, [&](pui::Div& d) { d.bg(onboarding::tab_tint(p)); })
        .when(!shown, [&](pui::Div& d) { d.hover([hover](pui::StyleRefinement& s) { s.bg(hover); }); })
        .on_mouse_down(pui::MouseButton::Left, on_press(cx, true,
                                                        [source](app::VelmorApp& v, auto&) {
                                                            // Switching tabs only stores the source. This
                                                            // handler starts no scan, and what earlier scans
                                                            // found stays in the import state.
                                                            v.settings_window.import_source = source;
                                                        }))
        .child(pui::text(std::string(ob::source_name(source)))
                   .size(11.5f)
                   .color(colour(shown ? p.accent : p.text_muted)))
        .into_any();
}

pui::AnyElement header_row(chrome::ViewContext const& cx) {
    auto const& p = cx.palette;
    auto const source = cx.app.settings_window.import_source;
    auto tabs = pui::div()
                    .flex_row()
                    .p(2)
                    .gap(2)
                    .rounded(6)
                    .border(1)
                    .border_color(with_opacity(p.border, 0.6f))
                    .bg(colour(p.element_background));
    for (auto s : ob::kSources) tabs.child(source_tab(cx, s));
    // Affects just the icon's colour: the press handler stays registered during a scan, so `scan`
    // can be called while one is running.
    bool const busy = ob::scanning(imports(cx.app), source);
    Hsla const hover = colour(p.element_hover);
    auto scan = pui::div()
                    .id(scan_button_id(source))
                    .flex_row()
                    .flex_none()
                    .size(24)
                    .items_center()
                    .justify_center()
                    .border(1)
                    .border_color(colour(p.border))
                    .rounded(4)
                    .cursor_pointer()
                    .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
                    .on_mouse_down(pui::MouseButton::Left,
                                   on_press(cx, true,
                                            [source](app::VelmorApp& v, auto& c) {
                                                app::onboarding::import_actions(v).scan(v, c, source);
                                            }))
                    .child(pui::svg()
                               .path("icons/refresh-sync.svg")
                               .size(12)
                               .color(colour(busy ? p.text_placeholder : p.text_muted)));
    return pui::div()
        .flex_row()
        .items_center()
        .gap(6)
        .child(std::move(tabs))
        .child(std::move(scan))
        .into_any();
}

// Returns the open `Div` rather than a finished element so that callers can add their own icon and
// text before converting it.
pui::Div message_panel(chrome::ViewContext const& cx, pui::ElementId id) {
    auto const& p = cx.palette;
    return pui::div()
        .id(std::move(id))
        .flex_row()
        .w_full()
        .items_center()
        .gap(8)
        .p(20)
        .rounded(6)
        .border(1)
        .border_color(colour(p.border_variant))
        .bg(colour(p.panel_background))
        .text_size(12.5f)
        .text_color(colour(p.text_muted));
}

// The Yaak and Insomnia lists differ only in their texts, ids, badge and
// the operations they call.
struct WorkspaceList {
    ImportSource source;
    char const* title;
    char const* button_id;
    char const* list_id;
    // Combined with the entry's index to form each row's element id.
    char const* row_id;
    // A reference into the import state. The struct is built for one `workspace_list` call and
    // must not be stored or captured by a handler.
    app::import::Selection const& selection;
    std::size_t count;
};

// `Entry` must have `name` and `summary`; `project` is optional. `entries` has to be the list that
// `l.selection` indexes and `l.count` measures, since nothing here checks that they match.
template <class Entry>
pui::AnyElement workspace_list(chrome::ViewContext const& cx, WorkspaceList const& l,
                               std::vector<Entry> const& entries) {
    auto const& p = cx.palette;
    // Copied out so that the handlers capture the value and not `l`, which is gone by the time
    // they run.
    auto const source = l.source;
    std::size_t const selected = l.selection.size();
    bool const enabled = selected > 0 && !ob::collection_operation_running(cx.app);
    auto select_all = [source](app::VelmorApp& v, auto&) {
        app::import::AppImportHost host(v);
        // Everything that is not Yaak is handled as Insomnia, here and in the clear and row
        // handlers. Another source using this list needs its own branch in all three.
        if (source == ImportSource::Yaak)
            app::import::set_all_yaak_workspaces_selected(host, true);
        else
            app::import::set_all_insomnia_workspaces_selected(host, true);
    };
    auto clear = [source](app::VelmorApp& v, auto&) {
        auto& s = app::library::library_state(v).imports;
        (source == ImportSource::Yaak ? s.yaak_selection : s.insomnia_selection).clear();
    };
    // With two workspaces ticked the label is "Import (2)"; with none it is "Import Selected" and
    // the button is disabled. A running collection operation disables it too, but leaves the count
    // in place.
    auto button = import_button(cx, l.button_id, "icons/download.svg",
                                selected > 0 ? fmt::format("Import ({})", selected) : "Import Selected",
                                enabled, [source](app::VelmorApp& v, auto& c) {
                                    app::onboarding::import_actions(v).import_selected(v, c, source);
                                });
    auto list = scrolling_list(l.list_id);
    Hsla const hover = colour(p.element_hover);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto const& e = entries[i];
        std::string tag = "Workspace";
        // Decided at compile time for each entry type, so a type without `project` still compiles
        // and keeps the "Workspace" badge. Where the member exists it is tested before being
        // dereferenced, and an unset project keeps that badge as well.
        if constexpr (requires { e.project; })
            if (e.project) tag = *e.project;
        list.child(
            pui::div()
                .id(pui::ElementId(l.row_id, static_cast<std::int64_t>(i)))
                .flex_col()
                .w_full()
                .gap(4)
                .py(8)
                .px(14)
                .border_b(1)
                .border_color(colour(p.border_variant))
                .cursor_pointer()
                .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
                .on_mouse_down(pui::MouseButton::Left,
                               on_press(cx, true,
                                        [source, i](app::VelmorApp& v, auto&) {
                                            // `i` is the position at the time of rendering, and
                                            // the toggle looks the workspace up by it in the state
                                            // as it is when pressed.
                                            app::import::AppImportHost host(v);
                                            if (source == ImportSource::Yaak)
                                                app::import::toggle_yaak_workspace(host, i);
                                            else
                                                app::import::toggle_insomnia_workspace(host, i);
                                        }))
                .child(pui::div()
                           .flex_row()
                           .w_full()
                           .items_center()
                           .gap(10)
                           .child(render_import_checkbox(l.selection.contains(i), false, p))
                           .child(pui::svg().path("icons/file-text.svg").size(13).color(colour(p.text_muted)))
                           .child(row_texts(
                               e.name, colour(p.text), badge(std::move(tag), colour(p.accent)),
                               pui::into_any(pui::text(e.summary).size(11).color(colour(p.text_muted)))))));
    }
    // With three workspaces and two ticked, 2 differs from both 3 and 0, so selecting all and
    // clearing both apply. With all three ticked only clearing does, with none only selecting all.
    return list_card(cx)
        .child(header_bar(cx, fmt::format("{} ({})", l.title, l.count),
                          list_actions(cx, selected != l.count, select_all, selected != 0, clear),
                          std::move(button)))
        .child(std::move(list))
        .into_any();
}

// After a scan that found nothing: where it looked and what to do instead.
std::optional<pui::AnyElement> nothing_found_panel(chrome::ViewContext const& cx, ImportSource source) {
    auto const& s = imports(cx.app);
    // Indexed by the enumerator's numeric value, so the order of `ImportSource` and the layout of
    // `searched` must stay in step.
    auto const& searched = s.searched[static_cast<std::size_t>(source)];
    // No places are recorded for this source, so there is nothing to report and the area below the
    // header stays empty.
    if (!searched) return std::nullopt;
    // A failed read of Yaak's database is reported in place of the places searched, because "no
    // data found" would hide the cause.
    std::string text = source == ImportSource::Yaak && s.yaak_scan_error
                           ? "Could not read Yaak's database: " + *s.yaak_scan_error
                           : nothing_found_message(source, *searched);
    return message_panel(cx, "import-nothing-found")
        .child(pui::div().flex_1().min_w_0().child(pui::text(std::move(text))))
        .into_any();
}

// Gives nullopt when the source has nothing to show yet. The scanning test comes first, so during
// a new scan the progress message replaces the results of the previous one.
std::optional<pui::AnyElement> content(chrome::ViewContext const& cx) {
    auto const& s = imports(cx.app);
    auto const source = cx.app.settings_window.import_source;
    if (ob::scanning(s, source))
        return message_panel(cx, "import-scanning")
            .child(pui::svg().path("icons/loader-circle.svg").size(14).color(colour(cx.palette.accent)))
            .child(pui::text(std::string(scanning_text(source))))
            .into_any();
    switch (source) {
        case ImportSource::Postman:
            if (s.postman_items.empty()) return nothing_found_panel(cx, source);
            return render_discovered_postman_items(cx);
        case ImportSource::Bruno:
            if (s.bruno_folders.empty()) return nothing_found_panel(cx, source);
            return render_discovered_bruno_folders(cx);
        case ImportSource::Yaak:
            if (s.yaak_workspaces.empty()) return nothing_found_panel(cx, source);
            // Filled by position: title, button id, list id and row id are neighbours of the same
            // type, so swapping two of them would still compile.
            return workspace_list(cx,
                                  {ImportSource::Yaak, "Yaak Workspaces", "import-selected-yaak-btn",
                                   "discovered-yaak-items-list", "yaak-discovered-item", s.yaak_selection,
                                   s.yaak_workspaces.size()},
                                  s.yaak_workspaces);
        case ImportSource::Insomnia:
            if (!s.insomnia_workspaces.empty())
                return workspace_list(
                    cx,
                    {ImportSource::Insomnia, "Insomnia Workspaces", "import-selected-insomnia-btn",
                     "discovered-insomnia-items-list", "insomnia-discovered-item", s.insomnia_selection,
                     s.insomnia_workspaces.size()},
                    s.insomnia_workspaces);
            // Insomnia has its own flag for a finished scan, and its message is chosen by
            // `insomnia_message` instead of `nothing_found_panel`, as an empty result can have
            // more than one cause here.
            if (!s.insomnia_scanned) return std::nullopt;
            return message_panel(cx, "insomnia-message").child(pui::text(insomnia_message(s))).into_any();
    }
    return std::nullopt;
}

}  // namespace

std::string_view scanning_text(ImportSource source) {
    switch (source) {
        case ImportSource::Postman: return "Scanning for Postman data...";
        case ImportSource::Bruno: return "Reading Bruno preferences and workspace...";
        case ImportSource::Yaak: return "Reading Yaak's database...";
        case ImportSource::Insomnia: return "Reading Insomnia's data...";
    }
    return "";
}

namespace {

// Stands alone when no searched places are recorded, and is followed by them when they are.
constexpr std::string_view kNoInsomniaData =
    "No Insomnia data found on this machine. Export a collection from Insomnia and use Import to bring the "
    "file in.";

// Shortens a path under the home folder for display. With `HOME` set to "/home/dev/", the folder
// "/home/dev/Downloads" becomes "~/Downloads"; a path outside it is returned unchanged.
std::string place_text(std::filesystem::path const& folder) {
    std::string text = folder.string();
    // Trailing slashes are dropped so that the comparisons below see one form of the path. The
    // size test keeps a home of "/" from being emptied.
    if (auto home = domain::onboarding::env_text("HOME")) {
        while (home->size() > 1 && home->back() == '/') home->pop_back();
        if (text == *home) return "~";
        // The slash is part of the prefix, so with a home of "/home/dev" the path "/home/devtools"
        // is not mistaken for a folder inside it. `substr` starts at that slash, which gives "~/"
        // and the rest.
        if (text.starts_with(*home + "/")) return "~" + text.substr(home->size());
    }
    return text;
}

// Joins the folders as a sentence would: one gives "A", two "A and B", three "A, B and C". An
// empty list gives an empty string, so `nothing_found_message` tests for that before calling.
std::string places_text(std::vector<std::filesystem::path> const& folders) {
    std::string out;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // The separator is written before an item, and " and " is used when that item is the last.
        if (i > 0) out += i + 1 == folders.size() ? " and " : ", ";
        out += place_text(folders[i]);
    }
    return out;
}

}  // namespace

std::string nothing_found_message(ImportSource source, domain::onboarding::SearchPlaces const& places) {
    std::string looked;
    if (!places.data.empty()) looked = "Looked in " + places_text(places.data);
    // The wording depends on whether the data folders already began the sentence. Data in "~/a"
    // and exports in "~/b" give "Looked in ~/a and, for exported files, in ~/b"; exports alone
    // give "Looked for exported files in ~/b".
    if (!places.exports.empty())
        looked += (looked.empty() ? "Looked for exported files in " : " and, for exported files, in ") +
                  places_text(places.exports);
    // Adds the closing full stop only to a sentence built above; the fallback text brings its own.
    // The result is never empty, so the cases below can append to it directly.
    looked = looked.empty() ? "No home folder is set, so there was nowhere to look." : looked + ".";
    switch (source) {
        case ImportSource::Postman:
            return "No Postman data found. " + looked +
                   " Export a collection or environment from Postman and drop the file on this window to "
                   "import it, or save it in one of those folders and scan again.";
        case ImportSource::Bruno:
            return "No Bruno collections found. " + looked +
                   " Drop a Bruno collection folder on this window to open it.";
        case ImportSource::Yaak:
            return "No Yaak data found. " + looked +
                   " Drop a file exported from Yaak on this window to import it.";
        case ImportSource::Insomnia: return std::string(kNoInsomniaData) + " " + looked;
    }
    return looked;
}

// The most specific cause wins: a read error, then a data folder without collections, then the
// places searched, then the general text. The error must be tested before the folder, or a folder
// that was found but could not be read would be reported as having no collections.
std::string insomnia_message(app::import::ImportState const& s) {
    if (s.insomnia_scan_error) return "Could not read Insomnia's data: " + *s.insomnia_scan_error;
    if (s.insomnia_data_folder) return "Insomnia has no collections on this machine yet.";
    if (auto const& searched = s.searched[static_cast<std::size_t>(ImportSource::Insomnia)])
        return nothing_found_message(ImportSource::Insomnia, *searched);
    return std::string(kNoInsomniaData);
}

void render_import_dialog(chrome::ViewContext const& cx, pui::Div& parent) {
    auto root = pui::div()
                    .id("import-dialog")
                    .flex_col()
                    .w_full()
                    .gap(16)
                    .pl(32)
                    .pr(32)
                    .pb(32)
                    .text_color(colour(cx.palette.text))
                    .child(header_row(cx));
    // Without content no child is added, so the dialog consists of the header row alone.
    if (auto body = content(cx)) root.child(std::move(*body));
    parent.child(std::move(root));
}

}  // namespace ui::import_dialog
