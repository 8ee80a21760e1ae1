/*
 * Supplies the frame of the git dialogs and the coloured line counts. Backdrop, card and title
 * adapt the shared overlay parts of the root view, adding the git panel's closing action and a
 * width limit. The dialogs' open state lives in the app, so closing means clearing it there.
 */
#include "ui/git/git_modal.h"

#include "app/collection_git/paint/diff_paint.h"
#include "app/collection_git/panel/panel_ops.h"
#include "platform/ui/elements.h"
#include "ui/root/overlay_parts.h"

namespace ui::git {

namespace pui = platform::ui;
namespace diff_paint = app::collection_git::diff_paint;

pui::Div render_git_modal_backdrop(std::string id, chrome::ViewContext const& cx) {
    return root::modal_backdrop(std::move(id), cx, [](app::VelmorApp& v, pui::Context<app::VelmorApp>&) {
        // Drops the typed message and the field's focus with it.
        app::collection_git::panel::close_stash_modal(v);
        // One backdrop serves both dialogs, so the handler clears the state of both without asking
        // which is open.
        v.git.remote_log_open = false;
        v.git_host->output_window_shown = false;
    });
}

pui::Div render_git_modal_card(float width, chrome::ViewContext const& cx) {
    // The relative limit wins in narrow windows: a 600 px card over a 500 px backdrop gets 460 px.
    return root::modal_card(width, cx).max_w(pui::relative(0.92f));
}

pui::AnyElement render_git_modal_title(std::string text, chrome::Roles const& roles) {
    return root::modal_title(std::move(text), roles);
}

pui::AnyElement render_line_stats(std::uint64_t added, std::uint64_t removed,
                                  app::theme::Theme const& palette) {
    // Not flexible, so a long neighbour in the same row cannot squeeze the numbers.
    return pui::div()
        .flex_row()
        .items_center()
        .flex_none()
        .gap(4)
        .text_size(12)
        .child(pui::div()
                   .text_color(pui::from_rgba(palette.created))
                   .child(pui::text("+\u2009" + diff_paint::format_grouped_count(added))))
        .child(pui::div()
                   .text_color(pui::from_rgba(palette.error))
                   .child(pui::text("\u2012\u2009" + diff_paint::format_grouped_count(removed))))
        .into_any();
}

}  // namespace ui::git
