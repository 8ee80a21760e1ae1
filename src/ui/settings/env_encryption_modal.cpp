// The environment encryption modal: the card over the window for an
// encryption step that the settings window does not show in place, with
// its title, description, masked fields, message and footer buttons.
#include "app/settings/sync_actions.h"
#include "app/settings/sync_steps.h"
#include "ui/chrome/modal_layer.h"
#include "ui/chrome/widgets.h"
#include "ui/settings/settings_page.h"

namespace ui::settings {

namespace {

using Tag = app::model::InputFieldTag;
using Host = app::shell::GitHost;
using Weight = pui::FontWeight;
namespace ss = app::settings;

// The input a field edits and the grey text shown while it is empty. Unlike the page's FormField
// it has no label or hint, so the placeholder alone says what to type.
struct Field {
    Tag tag;
    std::string_view placeholder;
};

// What differs between steps in the modal's header and form. The views point at string literals
// and stay valid after step_view returns. fields is in screen order and is empty for steps that
// ask for nothing.
struct StepView {
    std::string_view title;
    std::string_view description;
    std::vector<Field> fields;
};

// Maps a step to its texts and inputs. The turn-off confirmation has no case of its own and is the
// default, so a new step without a case here would appear under the title about stopping the sync.
// The footer's switch has the same shape, so add a step to both.
StepView step_view(std::uint8_t step) {
    switch (step) {
        case ss::kStepEncryptForm:
            return {"Encrypt Environments",
                    "Environments are encrypted before they leave this machine. Pick a password; a recovery "
                    "key is "
                    "shown next. Either one unlocks them on another machine.",
                    {{Tag::SyncEnvPassword, "password"}, {Tag::SyncEnvPasswordConfirm, "confirm password"}}};
        case ss::kStepUnlockForm:
            return {
                "Unlock Environments",
                "This branch's environments were encrypted on another machine. Enter that password or the "
                "recovery key to unlock them.",
                {{Tag::SyncEnvUnlock, "password or recovery key"}}};
        // The description is empty because the modal skips that line while work runs; the
        // spinner's label takes its place.
        case ss::kStepWorking: return {"Environment Encryption", "", {}};
        case ss::kStepRecoveryKey:
            return {"Recovery Key",
                    "Keep it somewhere safe: with it, or your password, the environments can be unlocked on "
                    "another machine. Settings \u2192 Sync can show it again.",
                    {}};
        // Uses the unlock field for the current password, then the two new-password fields, three
        // in all.
        case ss::kStepChangePassword:
            return {"Change Password",
                    "Enter the current password or the recovery key, then the new password. The recovery key "
                    "stays "
                    "the same.",
                    {{Tag::SyncEnvUnlock, "current password or recovery key"},
                     {Tag::SyncEnvPassword, "new password"},
                     {Tag::SyncEnvPasswordConfirm, "confirm new password"}}};
        case ss::kStepResetForm:
            return {
                "Reset Encryption",
                "Reset makes a new key and recovery key under a new password. The next sync replaces the "
                "environments on the repo, and other machines will need the new password or recovery key to "
                "unlock them.",
                {{Tag::SyncEnvPassword, "new password"},
                 {Tag::SyncEnvPasswordConfirm, "confirm new password"}}};
        default:
            return {"Stop Syncing Environments?",
                    "The next sync removes the encrypted environments from the repo. They stay on this "
                    "machine, and "
                    "this machine forgets its key.",
                    {}};
    }
}

// Dereferences the lookup's result without testing it, so the tags listed in step_view must all be
// fields the app holds. The text stays with the app, and the caller gets only a reference to it.
std::string const& text_of(app::VelmorApp const& app, Tag t) {
    return *app.field_text(app::model::InputField(t));
}

// Takes a weak handle, so a listener does not keep the app alive by itself. The modal's buttons
// and the layer behind the card both get their press handlers here.
pui::Handler<pui::MouseDownEvent> press(pui::WeakEntity<app::VelmorApp> weak, chrome::AppOperation op) {
    return chrome::press_action_listener(std::move(weak), std::move(op));
}

// The operation runs when the left button goes down, not on release. primary swaps the fill, text
// and hover colours together and changes nothing else. There is no disabled look, so a step that
// must not offer an action leaves its button out.
AnyElement modal_button(std::string id, std::string label, bool primary, ViewContext const& cx,
                        chrome::AppOperation op) {
    auto const& r = cx.roles;
    auto b = pui::div()
                 .id(pui::ElementId(std::move(id)))
                 .flex_none()
                 .h(24)
                 .px(8)
                 .rounded(5)
                 .flex_row()
                 .items_center()
                 .justify_center()
                 .cursor_pointer()
                 .text_size(11.5f)
                 .font_weight(Weight::Medium)
                 .bg(primary ? r.text_accent : r.element_background)
                 .text_color(primary ? r.editor_background : r.text)
                 .hover([h = primary ? r.accent_hover : r.element_hover](pui::StyleRefinement& s) {
                     s.background = h;
                 })
                 .on_mouse_down(pui::MouseButton::Left, press(cx.entity, std::move(op)))
                 .child(pui::text(std::move(label)).nowrap());
    return std::move(b).into_any();
}

// The same operation serves each step that has a Cancel button, so what gets cancelled is decided
// by the host from its own state.
AnyElement cancel_button(ViewContext const& cx) {
    return modal_button("sync-cancel", "Cancel", false, cx,
                        [](app::VelmorApp& v, auto&) { v.git_host->cancel_sync_operation(v); });
}

// Wraps a GitHost method taking the app and the context as a button operation. Only the method
// pointer is captured; git_host is read when the button is pressed, so it must be set at that
// moment. Methods that take the app alone do not fit this shape and are called from lambdas.
template <class Member>
chrome::AppOperation host_op(Member m) {
    return [m](app::VelmorApp& v, app::settings::AppContext& c) { ((*v.git_host).*m)(v, c); };
}

// Chooses the buttons for a step, with the main action last at the right. The cases must match
// those in step_view, since the title and the buttons are picked separately.
pui::Div footer(ViewContext const& cx, std::uint8_t step) {
    auto row = pui::div()
                   .id("sync-env-modal-footer")
                   .w_full()
                   .flex_row()
                   .items_center()
                   .justify_end()
                   .gap(4)
                   .p(8)
                   .border_t(1)
                   .border_color(cx.roles.border_variant);
    switch (step) {
        case ss::kStepEncryptForm:
            row.child(cancel_button(cx))
                .child(modal_button("sync-env-encrypt", "Encrypt", true, cx,
                                    host_op(&Host::encrypt_sync_environments)));
            break;
        case ss::kStepUnlockForm:
            // The growing wrapper uses up the free width, so Reset Encryption stays at the left
            // while Cancel and Unlock sit at the right.
            row.child(pui::div().flex_grow().child(modal_button("sync-env-unlock-reset",
                                                                "Reset Encryption\u2026", false, cx,
                                                                [](app::VelmorApp& v, auto&) {
                                                                    // The order matters. The unlock attempt is cancelled
                                                                    // before another dialog opens, and the message is
                                                                    // cleared in between: anything the cancel wrote goes
                                                                    // with it, while a message set by opening the dialog
                                                                    // is kept.
                                                                    v.git_host->cancel_sync_operation(v);
                                                                    v.git_host->sync_message.reset();
                                                                    v.git_host->open_env_encryption_dialog(v);
                                                                })))
                .child(cancel_button(cx))
                .child(modal_button("sync-env-unlock", "Unlock", true, cx,
                                    host_op(&Host::unlock_sync_environments)));
            break;
        // Cancel is the only button while work runs, so the action that started it cannot be
        // pressed again.
        case ss::kStepWorking: row.child(cancel_button(cx)); break;
        case ss::kStepRecoveryKey: {
            // A copy, not a reference: the lambda keeps its own string, so a press made after this
            // render has ended still copies the key that was on screen.
            auto key = cx.app.git_host->recovery_key;
            row.child(modal_button("sync-env-copy-key", "Copy", false, cx,
                                   [key](app::VelmorApp& v, auto& c) { ss::copy_recovery_key(v, c, key); }))
                .child(modal_button("sync-env-key-done", "Done", true, cx,
                                    [](app::VelmorApp& v, auto&) { ss::dismiss_recovery_key(v); }));
            break;
        }
        case ss::kStepChangePassword:
            row.child(cancel_button(cx))
                .child(modal_button("sync-env-change-password", "Change Password", true, cx,
                                    host_op(&Host::change_env_password)));
            break;
        case ss::kStepResetForm:
            row.child(cancel_button(cx))
                .child(modal_button("sync-env-reset", "Reset Encryption", true, cx,
                                    host_op(&Host::make_env_key)));
            break;
        // The turn-off confirmation, paired with the default in step_view. Any step without a case
        // above would get this Turn Off button too, so give new steps their own case.
        default:
            row.child(cancel_button(cx))
                .child(modal_button("sync-env-disable", "Turn Off", true, cx,
                                    [](app::VelmorApp& v, auto&) { v.git_host->turn_off_env_sync(v); }));
    }
    return row;
}

// Stacks four black shadows, each given as vertical offset, blur and opacity. A dark theme uses
// stronger values for the first, second and fourth, for example 0.12 instead of 0.06 for the
// first, while the third stays at 0.04. The fourth has no blur and so draws a crisp edge one pixel
// lower.
std::vector<pui::BoxShadow> card_shadows(bool dark) {
    auto shadow = [](float y, float blur, float a) {
        pui::BoxShadow s;
        s.color = pui::Hsla{0, 0, 0, a};
        s.offset = {0, y};
        s.blur = blur;
        return s;
    };
    return {shadow(2, 3, dark ? 0.12f : 0.06f), shadow(3, 6, dark ? 0.08f : 0.06f), shadow(6, 12, 0.04f),
            shadow(1, 0, dark ? 0.12f : 0.04f)};
}

}  // namespace

// Reads the step once and builds everything from that value, so header, form and footer describe
// the same step. The card is a header, an optional body and a footer, placed on a layer that
// covers the window.
AnyElement render_env_encryption_modal(ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    auto const step = app.git_host->sync_state;
    // Must come before step_view, whose default would give any step it has no case for the title
    // and buttons for turning the sync off. The empty element lets the caller place the result
    // without a test of its own.
    if (!ss::is_encryption_step(step)) return pui::div().into_any();
    auto const view = step_view(step);
    auto header = pui::div().w_full().flex_col().pt(8).px(12).pb(4).child(
        pui::div()
            .flex_row()
            .items_center()
            .justify_between()
            .gap(8)
            .child(pui::div()
                       .font_family("Inter")
                       .text_size(16)
                       .line_height(25.6f / 16.f)
                       .text_color(r.text)
                       .child(pui::text(std::string(view.title))))
            .child(pui::div()
                       .id("sync-env-modal-dismiss")
                       .w(22)
                       .h(22)
                       .flex_none()
                       .rounded(4)
                       .flex_row()
                       .items_center()
                       .justify_center()
                       .cursor_pointer()
                       .hover([h = r.element_hover](pui::StyleRefinement& s) { s.background = h; })
                       .on_click(click_action(
                           cx.entity, [](app::VelmorApp& v, auto&) { ss::dismiss_env_encryption_modal(v); }))
                       .child(chrome::icon("icons/zed/close.svg", 14, r.text_muted))));
    // Skipped while working because step_view leaves the description empty there, and an empty
    // text block would still sit in the header.
    if (step != ss::kStepWorking)
        header.child(pui::div()
                         .text_size(14)
                         .line_height(20.f / 14.f)
                         .text_color(r.text_muted)
                         .child(pui::text(std::string(view.description))));
    // The card is 440 wide but at most 92 percent of its parent, so in a parent 400 wide it
    // shrinks to 368. stop_press keeps a press inside the card from reaching the layer behind it,
    // whose handler dismisses the modal; without it, clicking into a field would close the card.
    auto card = pui::div()
                    .id("sync-env-modal-card")
                    .w(440)
                    .max_w(pui::relative(0.92f))
                    .flex_col()
                    .rounded(8)
                    .border(1)
                    .border_color(r.border_variant)
                    .bg(r.elevated_surface)
                    .overflow_hidden()
                    .shadows(card_shadows(r.is_dark))
                    .on_mouse_down(pui::MouseButton::Left, stop_press())
                    .child(std::move(header));
    auto const& message = app.git_host->sync_message;
    // The turn-off step has no fields, spinner or key, so without a message the body would be an
    // empty padded gap between header and footer. With a message it is built just to hold that.
    if (step != ss::kStepConfirmTurnOff || message) {
        auto form = pui::div().flex_col().gap(4).px(12).pb(8);
        for (auto const& f : view.fields) {
            // The box is given the masked form of the text, not the text itself, and the tag links
            // it to the input that holds the real value.
            auto const& text = text_of(app, f.tag);
            form.child(
                chrome::render_code_field_box(cx, f.tag, mask_per_byte(text), std::string(f.placeholder)));
        }
        // This step has no fields, so the spinner row is the only thing in the form. The label is
        // read from the host at each render and can change as the work moves on.
        if (step == ss::kStepWorking)
            form.child(pui::div()
                           .id("sync-env-spinner")
                           .flex_row()
                           .items_center()
                           .gap(8)
                           .child(chrome::render_accent_spinner(pui::ElementId("sync-env-spinner", 1),
                                                                app.settings.animations, r))
                           .child(pui::div()
                                      .text_size(14)
                                      .line_height(20.f / 14.f)
                                      .text_color(r.text_muted)
                                      .child(pui::text(app.git_host->sync_step_label))));
        // Also a step without fields. The key is printed unmasked, in a fixed-width font so that
        // similar characters are easier to tell apart when it is copied by hand.
        if (step == ss::kStepRecoveryKey)
            form.child(pui::div()
                           .id("sync-env-recovery-key")
                           .p(6)
                           .rounded(6)
                           .border(1)
                           .border_color(r.border)
                           .bg(r.editor_background)
                           .font_family("JetBrains Mono")
                           .text_size(11.5f)
                           .line_height(16.f / 11.5f)
                           .text_color(r.text)
                           .child(pui::text(app.git_host->recovery_key)));
        auto body = pui::div().flex_col().gap(8).child(std::move(form));
        // The message sits below the form and brings its own side padding, because only the form
        // has padding of 12. It is muted at every step, whereas the settings page's footer shows
        // most of its messages in the error colour.
        if (message)
            body.child(pui::div()
                           .id("sync-env-modal-message")
                           .px(12)
                           .text_size(14)
                           .line_height(17.f / 14.f)
                           .text_color(r.text_muted)
                           .child(pui::text(*message)));
        card.child(std::move(body));
    }
    // Added outside the body's condition, so the card has its buttons even when the body is left
    // out.
    card.child(footer(cx, step));
    // Pressing outside the card makes the same call as the close button in the header,
    // dismiss_env_encryption_modal. Cancel is a different path, through cancel_sync_operation on
    // the host, so a change to one does not reach the other.
    return chrome::top_modal_layer(
               "sync-env-modal",
               press(cx.entity, [](app::VelmorApp& v, auto&) { ss::dismiss_env_encryption_modal(v); }))
        .child(std::move(card))
        .into_any();
}

}  // namespace ui::settings
