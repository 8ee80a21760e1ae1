// The folder and collection context menus of the sidebar's tree, drawn
// above the window at the pointer while their target is set.
#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/library_messages.h"
#include "app/library/projects.h"
#include "app/library/runner_link.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/own_folder.h"
#include "keymap/command.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/sidebar/sidebar.h"

namespace ui::sidebar {

namespace pui = platform::ui;
using app::VelmorApp;
using Action = std::function<void(VelmorApp&, pui::Context<VelmorApp>&)>;

namespace {

// One line of a menu. The shortcut is only the hint text at the right and binds no key; an empty
// one draws no hint. The action is also responsible for closing the menu, as menu_surface does not
// do it.
struct Entry {
    std::string id;
    std::string label;
    std::string shortcut;
    Action action;
};

// Shared by both menus: it builds the panel, gives each entry a row that runs its action, and
// places the result at the given point.
AnyElement menu_surface(chrome::ViewContext const& cx, std::string id, pui::Point at, float width,
                        std::vector<Entry> entries) {
    auto const& r = cx.roles;
    auto weak = cx.entity;
    // Presses on the padding or in the gaps between rows belong to no entry. Stopping them here,
    // for both buttons, keeps them from travelling on to the menu's ancestors, and occlude keeps
    // the mouse from what lies underneath.
    auto surface = pui::div()
                       .id(std::move(id))
                       .flex_col()
                       .w(width)
                       .p(4)
                       .gap(2)
                       .rounded(8)
                       .border(1)
                       .border_color(r.border_variant)
                       .bg(r.elevated_surface)
                       .shadows(chrome::overlay_shadow(r))
                       .occlude()
                       .on_mouse_down(pui::MouseButton::Left, [](pui::MouseDownEvent const&, pui::Window& w,
                                                                 pui::App&) { w.stop_propagation(); })
                       .on_mouse_down(pui::MouseButton::Right, [](pui::MouseDownEvent const&, pui::Window& w,
                                                                  pui::App&) { w.stop_propagation(); });
    for (auto& e : entries) {
        // The label may shrink and end in an ellipsis, while the shortcut keeps its full width, so
        // a long label never pushes the hint out of the menu.
        auto row = chrome::render_menu_row(e.id, r).justify_between().gap(16).child(
            pui::div().min_w_0().whitespace_nowrap().text_ellipsis().overflow_hidden().child(
                pui::text(e.label)));
        if (!e.shortcut.empty())
            row.child(pui::div()
                          .flex_none()
                          .font_family("JetBrains Mono")
                          .text_size(11.5f)
                          .text_color(r.text_placeholder)
                          .child(pui::text(e.shortcut)));
        // Entries run on the press, not on the release. The action is moved out of the entry, so
        // the list is used up once its rows are built.
        row.on_mouse_down(
            pui::MouseButton::Left,
            [weak, action = std::move(e.action)](pui::MouseDownEvent const&, pui::Window& w, pui::App& ui) {
                // Comes before the action, which may reset the menu state this row was drawn from.
                w.stop_propagation();
                chrome::update_app(weak, ui, [&](VelmorApp& v, pui::Context<VelmorApp>& c) { action(v, c); });
            });
        surface.child(std::move(row));
    }
    // Deferred drawing lifts the menu out of its parent's paint order, so the rows that follow in
    // the sidebar do not cover it.
    auto layer = pui::deferred(pui::anchored().position(at).child(std::move(surface)));
    layer.priority(2);
    return pui::into_any(std::move(layer));
}

// Looks the label up in the app at each render, so the hint follows the key the command has now.
std::string rename_shortcut(VelmorApp const& app) {
    return app.shortcut_label(keymap::KeymapCommand::RenameItem);
}

}  // namespace

// Returns an empty element when no folder menu is open, so the caller can add the result
// unconditionally.
AnyElement render_folder_context_menu(chrome::ViewContext const& cx) {
    auto const& menu = cx.app.transient.folder_menu;
    if (!menu) return pui::div().into_any();
    // Copied because the target lives in folder_menu, which most actions reset. A reference into
    // it would dangle as soon as reset runs, before new_folder or delete_folder has used the ids.
    std::string const c = menu->collection_id, f = menu->folder_id;
    namespace lib = app::library;
    // Rename is the one entry here that does not reset folder_menu itself; the others do so next
    // to their call.
    std::vector<Entry> entries{
        {"folder-menu-run", "Run", "",
         [c, f](VelmorApp& v, auto&) {
             lib::open_runner_tab(v, c, f);
             v.transient.folder_menu.reset();
         }},
        {"folder-menu-new-folder", "New Folder", "",
         [c, f](VelmorApp& v, auto&) {
             v.transient.folder_menu.reset();
             // Passes this folder's id where the collection menu passes nullopt, so the new folder
             // goes inside this one instead of at the collection's top level.
             lib::new_folder(v, c, f, lib::kNewFolderName);
         }},
        {"folder-menu-rename", "Rename", rename_shortcut(cx.app),
         [c, f](VelmorApp& v, auto&) { lib::begin_rename_folder(v, c, f); }},
        {"folder-menu-variables", "Variables\u2026", "",
         [c, f](VelmorApp& v, auto&) {
             v.transient.folder_menu.reset();
             v.show_folder_variables(c, f);
         }},
        {"folder-menu-delete", "Delete", "Ctrl+Delete",
         [c, f](VelmorApp& v, auto&) {
             v.transient.folder_menu.reset();
             lib::delete_folder(v, c, f);
         }},
    };
    return menu_surface(cx, "folder-context-menu", menu->at, 160, std::move(entries));
}

// The entries depend on two things: the sidebar's current view, and whether the collection has a
// source folder. They are worked out again at every render, so the list follows a change while the
// menu is open.
AnyElement render_collection_context_menu(chrome::ViewContext const& cx) {
    auto const& menu = cx.app.transient.collection_menu;
    if (!menu) return pui::div().into_any();
    // Its own copy for the same reason as in the folder menu: the handlers capture it by value and
    // outlast the reset of collection_menu.
    std::string const c = menu->collection_id;
    namespace lib = app::library;
    namespace lw = app::linked_watcher;
    domain::collection::RequestCollection const* collection = nullptr;
    for (auto const& each : cx.app.profile.collection_list())
        if (each.id == c) collection = &each;
    // An id that is no longer in the profile leaves the pointer null. The menu then counts as not
    // linked and offers Enable Git in place of the three folder entries.
    bool const linked = collection && collection->source_folder;
    std::vector<Entry> entries;
    entries.push_back({"collection-menu-new-folder", "New Folder", "", [c](VelmorApp& v, auto&) {
                           v.transient.collection_menu.reset();
                           lib::new_folder(v, c, std::nullopt, lib::kNewFolderName);
                       }});
    // Offered only in the collections view. If this collection is already the project the label
    // changes, but the action is open_as_project either way.
    if (cx.app.layout.sidebar_view == domain::persistence::SidebarView::collections)
        entries.push_back(
            {"collection-menu-project",
             cx.app.layout.project_collection_id == c ? "Show in Project Tab" : "Open as project", "",
             [c](VelmorApp& v, auto&) { lib::open_as_project(v, c); }});
    entries.push_back({"collection-menu-variables", "Variables\u2026", "", [c](VelmorApp& v, auto&) {
                           v.transient.collection_menu.reset();
                           v.show_collection_variables(c);
                       }});
    // The branches exclude each other: a linked collection can be revealed, reloaded or unlinked,
    // and one without a folder can only be given Git.
    if (linked) {
        entries.push_back({"collection-menu-reveal", "Reveal in File Manager", "",
                           [c](VelmorApp& v, pui::Context<VelmorApp>& ctx) {
                               // Closes the menu first; c is the handler's own copy, so it is
                               // still valid for the call that follows.
                               v.transient.collection_menu.reset();
                               lw::reveal_collection_folder(v, c, ctx);
                           }});
        entries.push_back({"collection-menu-reload", "Reload from Disk", "", [c](VelmorApp& v, auto&) {
                               lw::reload_collection_from_disk(v, c);
                               v.transient.collection_menu.reset();
                           }});
        // Calls arm_collection_unlink and leaves collection_menu set here, unlike Reveal and
        // Reload, which reset it on the spot.
        entries.push_back({"collection-menu-unlink", "Unlink Collection", "",
                           [c](VelmorApp& v, auto&) { lib::arm_collection_unlink(v, c); }});
    } else {
        // Closes the menu only when the collection got its folder.
        entries.push_back({"collection-menu-enable-git", "Enable Git", "",
                           [c](VelmorApp& v, auto&) { lw::enable_collection_git(v, c); }});
    }
    // Closes the menu only when the collection is there to rename.
    entries.push_back({"collection-menu-rename", "Rename", rename_shortcut(cx.app),
                       [c](VelmorApp& v, auto&) { v.begin_rename_collection(c); }});
    // Goes through arm_collection_delete without resetting the menu, whereas the folder menu
    // closes itself and calls delete_folder directly.
    entries.push_back({"collection-menu-delete", "Delete", "Ctrl+Delete",
                       [c](VelmorApp& v, auto&) { lib::arm_collection_delete(v, c); }});
    return menu_surface(cx, "collection-context-menu", menu->at, 180, std::move(entries));
}

}  // namespace ui::sidebar
