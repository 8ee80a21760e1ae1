/*
 * Shows the modal question for a quit that was held back by a failed save, driven by two fields of
 * `saves`. `quit_refused` says whether to ask and carries the reason, and `quit_refused_change`
 * picks the wording. The two buttons hand the decision back to the app's shell functions.
 */
#include "ui/root/quit_save_prompt.h"

#include "app/shell/quit_save.h"
#include "platform/ui/elements.h"
#include "ui/root/overlay_parts.h"

namespace ui::root {

AnyElement render_quit_save_prompt(ViewContext const& cx) {
    // An optional string with three cases: unset draws nothing, set but empty asks without a
    // reason box, and set with text shows that text in the box.
    auto const& refused = cx.app.saves.quit_refused;
    if (!refused) return AnyElement();
    auto const& r = cx.roles;
    // True means a change to collections or settings was not written; false means the session with
    // the open tabs was not.
    bool const change = cx.app.saves.quit_refused_change;
    auto card = modal_card(400, cx)
                    .id("quit-save-card")
                    .child(modal_title(std::string(change ? kQuitChangeTitle : kQuitSaveTitle), r))
                    .child(modal_body(std::string(change ? kQuitChangeBody : kQuitSaveBody), r));
    if (!refused->empty())
        card.child(pui::div()
                       .id("quit-save-reason")
                       .p(10)
                       .rounded(8)
                       .border(1)
                       .border_color(r.border_variant)
                       .bg(r.editor_background)
                       .text_size(12.5f)
                       .font_family("JetBrains Mono")
                       .text_color(r.error)
                       .child(pui::text(*refused)));
    // The destructive choice comes first and "Stay" carries the primary tone.
    card.child(
        pui::div()
            .flex_row()
            .justify_end()
            .gap(8)
            .child(dialog_button("quit-save-quit", "Quit Anyway", ButtonTone::Destructive, cx,
                                 [](app::VelmorApp& v, auto& c) { app::shell::quit_without_session(v, c); }))
            .child(dialog_button("quit-save-stay", "Stay", ButtonTone::Primary, cx,
                                 [](app::VelmorApp& v, auto&) { app::shell::stay_after_refused_quit(v); })));
    return modal_backdrop("quit-save-prompt", cx).child(std::move(card)).into_any();
}

}  // namespace ui::root
