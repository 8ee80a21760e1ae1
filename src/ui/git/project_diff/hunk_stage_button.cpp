/*
 * Builds the small hunk button as a row of label and optional icon, with a left-press handler
 * bound to one hunk. The handler carries its own copy of the hunk reference and picks the stage or
 * unstage call from it when pressed.
 */
#include "ui/git/project_diff/hunk_stage_button.h"

#include <utility>

#include "app/collection_git/panel/panel_ops.h"
#include "platform/ui/elements.h"
#include "ui/git/row_handlers.h"

namespace ui::git::project_diff {

namespace pui = platform::ui;

pui::Div hunk_stage_button(std::string id_name, std::int64_t id_number, std::string label,
                           std::optional<ButtonIcon> icon, app::theme::Theme const& theme,
                           pui::WeakEntity<app::VelmorApp> entity, HunkRef hunk) {
    auto const muted = pui::from_rgba(theme.text_muted);
    // A lambda and not a ready element, because `icon->path` may be read only when `icon` is set;
    // both calls below test that first.
    auto icon_el = [&] { return pui::svg().path(icon->path).size(14).color(muted); };
    auto b = pui::div()
                 .id(pui::ElementId(std::move(id_name), id_number))
                 .flex_row()
                 .flex_none()
                 .h(22)
                 .px(4)
                 .gap(4)
                 .items_center()
                 .justify_center()
                 .rounded(4)
                 .cursor_pointer()
                 .hover([h = pui::from_rgba(theme.element_hover)](pui::StyleRefinement& s) { s.bg(h); })
                 .on_mouse_down(
                     pui::MouseButton::Left, row_press(std::move(entity), [hunk](app::VelmorApp& v, GitCx& cx,
                                                                                 pui::MouseDownEvent const&) {
                         // `hunk` was copied when the button was built, so the press acts on the
                         // file and hunk numbers of that moment.
                         if (hunk.stage)
                             app::collection_git::panel::stage_hunk(v, hunk.file, hunk.hunk, false, cx);
                         else
                             app::collection_git::panel::unstage_hunk(v, hunk.file, hunk.hunk, false, cx);
                     }));
    if (icon && icon->place == IconPlace::Before) b.child(icon_el());
    b.child(
        pui::div().text_size(14).text_color(pui::from_rgba(theme.text)).child(pui::text(std::move(label))));
    if (icon && icon->place == IconPlace::After) b.child(icon_el());
    return b;
}

// Same button with its type erased. Use `hunk_stage_button` where the caller still wants to chain
// styles or children onto the `Div`, since `AnyElement` no longer offers that here.
pui::AnyElement render_hunk_stage_button(std::string id_name, std::int64_t id_number, std::string label,
                                         std::optional<ButtonIcon> icon, app::theme::Theme const& theme,
                                         pui::WeakEntity<app::VelmorApp> entity, HunkRef hunk) {
    return hunk_stage_button(std::move(id_name), id_number, std::move(label), std::move(icon), theme,
                             std::move(entity), hunk)
        .into_any();
}

}  // namespace ui::git::project_diff
