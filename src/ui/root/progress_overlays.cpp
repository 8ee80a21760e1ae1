#include "ui/root/progress_overlays.h"

#include "platform/ui/div.h"
#include "ui/chrome/widgets.h"

namespace ui::root {

namespace pui = platform::ui;

namespace {

chrome::AnyElement progress_overlay(std::string overlay_id, std::string window_id, std::string title,
                                    std::optional<std::string> subtitle, std::string step, std::uint64_t run,
                                    chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    auto card = chrome::render_modal_window(std::move(window_id), r)
                    .child(chrome::render_modal_header(std::move(title), std::move(subtitle), r))
                    .child(chrome::render_loader_strip(std::move(step), run, cx.app.settings.animations, r));
    auto column = pui::div().w_full().flex_col().items_center().pt(80).child(std::move(card));
    // The backdrop is a finished element: the column goes above it, in a
    // box of the same place.
    return pui::div()
        .id(std::move(overlay_id))
        .absolute()
        .top(0)
        .left(0)
        .size_full()
        .child(chrome::render_modal_backdrop("progress-backdrop", r))
        .child(pui::div().absolute().top(0).left(0).size_full().child(std::move(column)))
        .into_any();
}

}  // namespace

std::string workspace_switch_title(std::optional<std::string> const& name) {
    return name ? "Switching to " + *name : "Switching workspace";
}

chrome::AnyElement render_workspace_switch_overlay(chrome::ViewContext const& cx) {
    return progress_overlay("workspace-switch-overlay", "workspace-switch-window",
                            workspace_switch_title(cx.app.workspace_switch.switching_name), std::nullopt,
                            "Loading collections", 0, cx);
}

}  // namespace ui::root
