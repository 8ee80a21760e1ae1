/*
 * Draws the conflict modal from the linked state's conflict record, and nothing when there is
 * none. The record also picks the wording, since a conflict over an open tab reads differently
 * from one over a waiting change. The three buttons pass the choice to the root handlers and leave
 * the record alone here.
 */
#include "ui/root/disk_conflict_modal.h"

#include "app/library/app_state.h"
#include "app/root_handlers/root_handlers.h"
#include "ui/root/overlay_parts.h"

namespace ui::root {

namespace rh = app::root_handlers;

std::string disk_conflict_body(std::string const& request_name) {
    return "\"" + request_name +
           "\" was modified on disk while you have local edits. Reload the disk version, or overwrite the "
           "file with your edits.";
}

// For a removed item "Users" whose file is /w/users.json, the text starts: "Users" was modified on
// disk (users.json) after you removed or moved it. Only the file's last path part is shown.
std::string disk_conflict_body(app::linked_watcher::DiskConflict const& conflict) {
    if (conflict.about_tab()) return disk_conflict_body(conflict.request_name);
    // Both branches begin with the bracket that closes the file name, so a new wording must keep
    // it.
    return "\"" + conflict.request_name + "\" was modified on disk (" + conflict.file.filename().string() +
           (conflict.removed ? ") after you removed or moved it" : ") while you have local changes") +
           ". Reload the disk version, or overwrite the file with your changes.";
}

AnyElement render_disk_conflict_modal(ViewContext const& cx) {
    auto const& conflict = app::library::linked_state(cx.app).disk_conflict;
    if (!conflict) return AnyElement();
    auto const& r = cx.roles;
    // Wrapping lets the three long labels take a second line when the card is too narrow for them.
    auto buttons =
        pui::div()
            .flex_row()
            .flex_wrap()
            .justify_end()
            .gap(8)
            .child(dialog_button("disk-conflict-dismiss", "Dismiss", ButtonTone::Neutral, cx,
                                 [](app::VelmorApp& v, auto& c) { rh::disk_conflict_dismiss(v, c); }))
            .child(dialog_button("disk-conflict-reload", "Reload Disk Version", ButtonTone::Neutral, cx,
                                 [](app::VelmorApp& v, auto& c) { rh::disk_conflict_reload(v, c); }))
            .child(dialog_button("disk-conflict-overwrite", "Overwrite Disk", ButtonTone::Destructive, cx,
                                 [](app::VelmorApp& v, auto& c) { rh::disk_conflict_overwrite(v, c); }));
    return modal_backdrop("disk-conflict-modal", cx)
        .child(modal_card(400, cx)
                   .id("disk-conflict-card")
                   .child(modal_title("Changed on disk", r))
                   .child(modal_body(disk_conflict_body(*conflict), r))
                   .child(std::move(buttons)))
        .into_any();
}

}  // namespace ui::root
