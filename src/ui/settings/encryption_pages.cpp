// The Sync page's environment encryption sub-page: the breadcrumb header,
// the overview card with its two layouts, the set-up, change-password and
// reset forms by step, and the footer with the step's message and buttons.
#include "app/settings/sync_actions.h"
#include "app/settings/sync_steps.h"
#include "app/shell/settings_ops.h"
#include "ui/chrome/widgets.h"
#include "ui/settings/settings_page.h"

namespace ui::settings {

namespace {

using Tag = app::model::InputFieldTag;
namespace ss = app::settings;

// Reads the step through git_host without a null test, so the host must exist before anything here
// is rendered. The card, form, header and footer all choose their contents from this one value,
// which keeps them in agreement within a render.
std::uint8_t step(app::VelmorApp const& app) { return app.git_host->sync_state; }

// Used for the page names and for the slashes between them, so both share one size and colour.
AnyElement crumb(std::string text, ViewContext const& cx) {
    return pui::div()
        .text_size(14)
        .text_color(cx.roles.text_muted)
        .child(pui::text(std::move(text)).nowrap())
        .into_any();
}

// A disabled button keeps its place and label but gets the disabled text colour and no pointer,
// hover or click handler, so op is simply dropped and a click does nothing.
AnyElement text_button(std::string id, std::string label, float size, bool enabled, ViewContext const& cx,
                       chrome::AppOperation op) {
    auto const& r = cx.roles;
    auto b = pui::div()
                 .id(pui::ElementId(std::move(id)))
                 .flex_none()
                 .h(22)
                 .px(4)
                 .gap(4)
                 .rounded(4)
                 .flex_row()
                 .items_center()
                 .text_size(size)
                 .text_color(enabled ? r.text : r.text_disabled)
                 .child(pui::text(std::move(label)).nowrap());
    // The hover colour is copied into the lambda as h, so the handler holds no reference to the
    // roles after the render ends. The click handler is attached only in this branch, and that is
    // what makes a disabled button inert.
    if (enabled)
        b.cursor_pointer()
            .hover([h = r.element_hover](pui::StyleRefinement& s) { s.background = h; })
            .on_click(click_action(cx.entity, std::move(op)));
    return std::move(b).into_any();
}

// The first section of a card gets 16 above it and the later ones 32, which is what separates the
// groups, as no line is drawn between them.
pui::Div section(bool first) { return pui::div().flex_col().min_w_0().gap(6).pt(first ? 16 : 32); }

// Shown as long as encryption is off, even while a step is running. In that case busy is true and
// the button is handed !busy, so a second set-up is not offered on top of the first.
AnyElement not_set_up_layout(pui::Div card, bool busy, ViewContext const& cx) {
    return std::move(card)
        .child(section(true)
                   .child(render_settings_icon_heading("icons/zed/file_lock.svg", "Encryption Key", cx))
                   .child(render_setting_row(
                       "Encrypt Environments",
                       "Environments don't sync yet. Set a password to encrypt them before they leave this "
                       "machine; if the repo already has encrypted environments, unlock them instead.",
                       render_outlined_button("settings-sync-encryption-set-up", "Set Up", true, !busy, cx,
                                              ss::set_up_encryption),
                       cx)))
        .into_any();
}

// Appends four sections to the card in screen order: key status, recovery key, password and
// turning off. The step changes only parts of them: it sets the enabled flag of the buttons, opens
// the recovery key, or swaps the last button for a confirmation.
AnyElement set_up_layout(pui::Div card, ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const s = step(cx.app);
    // Any step other than idle counts as busy, including the ones this card shows in place. While
    // the recovery key is on view, for example, Reset Key, Change and Turn Off are all passed
    // false.
    bool const busy = s != ss::kStepIdle;
    bool const key_shown = s == ss::kStepRecoveryKey;
    auto status = pui::div()
                      .id("settings-sync-encryption-card")
                      .w_full()
                      .mt(2)
                      .p(4)
                      .border(1)
                      .border_color(r.border_variant)
                      .rounded(6)
                      .bg(with_alpha(pui::from_rgba(cx.palette.background), 0.5f))
                      .flex_row()
                      .flex_wrap()
                      .items_center()
                      .justify_between()
                      .child(pui::div()
                                 .flex_row()
                                 .items_center()
                                 .gap(4)
                                 .child(chrome::icon("icons/zed/check.svg", 16, r.success))
                                 .child(render_settings_text("Environments Encrypted", 14, r.text)))
                      .child(text_button("settings-sync-reset-encryption", "Reset Key", 12, !busy, cx,
                                         [](app::VelmorApp& v, auto&) { ss::open_reset_encryption(v); }));
    // child changes card in place, here and below, so the order of these calls is the order of the
    // sections on the page.
    card.child(section(true)
                   .child(render_settings_icon_heading("icons/zed/file_lock.svg", "Encryption Key", cx))
                   .child(std::move(status)));

    // Both states of the recovery key row use this text, so the wording stays put when the key is
    // shown or hidden.
    constexpr std::string_view kKeyText =
        "With it, or your password, the environments unlock on another machine. Keep it somewhere safe.";
    auto key_section =
        section(false).child(render_settings_icon_heading("icons/zed/eye.svg", "Recovery Key", cx));
    // Showing the key is itself a step, so busy is true in this branch. Hide therefore does not
    // depend on busy; if it did, the key could not be put away again from this row.
    if (key_shown) {
        // A reference to the host's own string, used just to build the box and the copy button
        // during this render.
        auto const& key = cx.app.git_host->recovery_key;
        key_section.child(
            pui::div()
                .flex_col()
                .gap(6)
                .child(render_setting_row("Recovery Key", kKeyText,
                                          render_settings_action_button(
                                              "sync-env-key-done", "Hide", cx,
                                              [](app::VelmorApp& v, auto&) { ss::dismiss_recovery_key(v); }),
                                          cx))
                .child(render_recovery_key_box(key, cx))
                .child(pui::div().flex_row().items_center().justify_end().gap(4).child(
                    render_recovery_key_copy_button(key, cx))));
    } else {
        // Show asks the host to reveal the key. The opened row above appears on a later render,
        // once the step has become kStepRecoveryKey.
        key_section.child(render_setting_row(
            "Recovery Key", kKeyText,
            render_outlined_button("settings-sync-show-key", "Show", false, !busy, cx,
                                   [](app::VelmorApp& v, auto&) { v.git_host->show_recovery_key(v); }),
            cx));
    }
    card.child(std::move(key_section));

    card.child(
        section(false)
            .child(render_settings_icon_heading("icons/zed/lock.svg", "Password", cx))
            .child(render_setting_row(
                "Change Password",
                "Enter the current password or the recovery key, then the new one. The recovery key stays "
                "the same.",
                render_outlined_button("settings-sync-change-password", "Change", true, !busy, cx,
                                       [](app::VelmorApp& v, auto&) { ss::open_change_password(v); }),
                cx)));

    // Turning off takes two clicks in the same row. The first calls ask_turn_off_env_sync; when
    // the step is kStepConfirmTurnOff, the row holds Cancel and a second Turn Off, and only that
    // one calls turn_off_env_sync. The confirming buttons do not look at busy, which is true
    // during this step. into_any lets both arms of the conditional meet in one type.
    AnyElement control =
        s == ss::kStepConfirmTurnOff
            ? pui::div()
                  .flex_row()
                  .items_center()
                  .justify_end()
                  .gap(4)
                  .child(render_sync_step_cancel_button(cx))
                  .child(render_settings_action_button(
                      "sync-env-disable", "Turn Off", cx,
                      [](app::VelmorApp& v, auto&) { v.git_host->turn_off_env_sync(v); }))
                  .into_any()
            : render_outlined_button("settings-sync-disable-encryption", "Turn Off", false, !busy, cx,
                                     [](app::VelmorApp& v, auto&) { v.git_host->ask_turn_off_env_sync(v); });
    card.child(
        section(false)
            .child(render_settings_icon_heading("icons/zed/lock_off.svg", "Turn Off", cx))
            .child(render_setting_row("Stop Syncing Environments",
                                      "The next sync removes the encrypted environments from the repo. They "
                                      "stay on this machine, and this machine forgets its key.",
                                      std::move(control), cx)));
    return std::move(card).into_any();
}

// One masked input of a form. The texts are views and own nothing, so whatever they point at must
// outlive the form being built; the string literals used here last for the whole run.
struct FormField {
    std::string_view label;
    std::string_view hint;
    Tag field;
    std::string_view placeholder;
};

// Shared by the encrypt, change-password and reset forms, which therefore all edit the same app
// field. The minimum of 8 is plain text in the hint, so it has to be edited by hand if the rule
// changes.
constexpr FormField kNewPassword{"New Password",
                                 "At least 8 characters. Other machines unlock the environments with it.",
                                 Tag::SyncEnvPassword, "new password"};
// Goes right after kNewPassword in each form that uses it. It has a tag of its own, so the two
// entries are kept apart and can be compared.
constexpr FormField kConfirmPassword{"Confirm Password", "The same password again.",
                                     Tag::SyncEnvPasswordConfirm, "confirm new password"};

// Dereferences the lookup's result without testing it, so pass only tags for which the app holds a
// field. The reference points at text kept by the app and is meant for use within the render.
std::string const& field_text(app::VelmorApp const& app, Tag t) {
    return *app.field_text(app::model::InputField(t));
}

// Lays out the message, a dividing line and then one password field per entry, so the order of the
// vector is the order on screen. An empty vector would leave just the message and the line.
AnyElement form(std::string_view message, std::vector<FormField> const& fields, ViewContext const& cx) {
    auto const& r = cx.roles;
    auto f = pui::div()
                 .id("settings-sync-encryption-form")
                 .pt(10)
                 .flex_col()
                 .gap(16)
                 .child(render_settings_text(message, 14, r.text))
                 .child(pui::div().w_full().h(1).bg(r.border));
    // The tag does two jobs: it tells the field widget which input it edits, and it finds the text
    // typed so far.
    for (auto const& field : fields)
        f.child(render_password_field(field.label, field.hint, field.field, field_text(cx.app, field.field),
                                      std::string(field.placeholder), cx));
    return std::move(f).into_any();
}

// Picks the form from the step alone; whether that step belongs to the open page is the caller's
// test. Steps without a form here, such as idle and the turn-off confirmation, give nullopt, and a
// new step does too until it gets a case.
std::optional<AnyElement> form_for_step(ViewContext const& cx) {
    auto const& r = cx.roles;
    switch (step(cx.app)) {
        case ss::kStepEncryptForm:
            return form(
                "Environments are encrypted before they leave this machine. A recovery key is shown next; "
                "it or the password unlocks them on another machine.",
                {kNewPassword, kConfirmPassword}, cx);
        // The single field accepts either secret, so there is one input and no choice between
        // password and key.
        case ss::kStepUnlockForm:
            return form(
                "This branch's environments were encrypted on another machine. Enter that password or the "
                "recovery key to unlock them here.",
                {{"Password or Recovery Key", "Either one opens the branch's key.", Tag::SyncEnvUnlock,
                  "password or recovery key"}},
                cx);
        // An empty element, not nullopt: the fields leave the page while the work runs, and the
        // footer shows the spinner and label instead.
        case ss::kStepWorking: return pui::div().id("settings-sync-encryption-form").into_any();
        // Has no input fields, so it is built by hand instead of through form. The id, top
        // padding, gap and dividing line repeat the values used there and need the same edit when
        // those change.
        case ss::kStepRecoveryKey:
            return pui::div()
                .id("settings-sync-encryption-form")
                .pt(10)
                .flex_col()
                .gap(16)
                .child(render_settings_text(
                    "Keep it somewhere safe: with it, or your password, the environments "
                    "can be unlocked on another machine. Environment Encryption can show "
                    "it again.",
                    14, r.text))
                .child(pui::div().w_full().h(1).bg(r.border))
                .child(pui::div()
                           .flex_col()
                           .gap(6)
                           .child(render_settings_text("Recovery Key", 12, r.text))
                           .child(render_recovery_key_box(cx.app.git_host->recovery_key, cx)))
                .into_any();
        // The current password goes into the SyncEnvUnlock field, the same one the unlock step
        // uses, so the two forms share one stored text. With the two new-password entries the form
        // has three fields.
        case ss::kStepChangePassword:
            return form(
                "The key stays the same, so nothing on the repo is re-encrypted and the recovery key keeps "
                "working.",
                {{"Current Password", "The password in use now, or the recovery key.", Tag::SyncEnvUnlock,
                  "current password or recovery key"},
                 kNewPassword,
                 kConfirmPassword},
                cx);
        case ss::kStepResetForm:
            return form(
                "Reset makes a new key and recovery key under a new password. The next sync replaces the "
                "environments on the repo, and other machines will need the new password or recovery key "
                "to unlock them.",
                {kNewPassword, kConfirmPassword}, cx);
        // Lets the page leave the form out altogether instead of drawing an empty one.
        default: return std::nullopt;
    }
}

}  // namespace

// Chooses between the two layouts by whether encryption is on, and puts the last sync message
// above either of them.
AnyElement render_env_encryption_card(ViewContext const& cx) {
    auto const& app = cx.app;
    auto const s = step(app);
    bool const on = ss::env_encryption_on(app);
    auto card = pui::div().id("settings-sync-encryption-overview").flex_col();
    auto const& message = app.git_host->sync_message;
    // The message is held back in one case only: encryption is on and the recovery key is showing.
    // With encryption off, the same step still prints it, and so does every other step.
    if (message && !(on && s == ss::kStepRecoveryKey))
        card.child(pui::div().pt(12).child(
            render_settings_note(*message, cx.roles.text_muted).id("settings-sync-encryption-message")));
    // card is moved into exactly one of the two layouts, which the early return guarantees.
    // Everything both layouts share, such as the message, must be added before this point.
    if (!on) return not_set_up_layout(std::move(card), s != ss::kStepIdle, cx);
    return set_up_layout(std::move(card), cx);
}

// Builds the trail from the open sub-page. The overview adds nothing to the first two names, and
// the set-up page looks at the step as well, because it serves both encrypting and unlocking.
AnyElement render_encryption_header(ViewContext const& cx) {
    auto const& app = cx.app;
    auto const sub = app.settings_window.sync_subpage;
    std::vector<std::string> crumbs{"Sync", "Environment Encryption"};
    if (sub == ss::kSetUpPage)
        crumbs.emplace_back(step(app) == ss::kStepUnlockForm ? "Unlock Environments"
                                                             : "Encrypt Environments");
    else if (sub == ss::kChangePasswordPage)
        crumbs.emplace_back("Change Password");
    else if (sub == ss::kResetPage)
        crumbs.emplace_back("Reset Encryption");
    // The margin of -6 pulls the row to the left of the header's padding of 32, so the back
    // button's box begins at 26.
    auto row = pui::div().w_full().min_w_0().ml(-6).flex_row().items_center().gap(4).child(
        pui::div()
            .id("settings-sync-encryption-back")
            .w(18)
            .h(18)
            .flex_none()
            .rounded(4)
            .flex_row()
            .items_center()
            .justify_center()
            .cursor_pointer()
            .hover([h = cx.roles.element_hover](pui::StyleRefinement& s) { s.background = h; })
            .on_click(
                click_action(cx.entity, [](app::VelmorApp& v, auto&) { app::shell::settings_page_back(v); }))
            .child(chrome::icon("icons/zed/arrow_left.svg", 14, cx.roles.text)));
    // A slash goes before each name but the first, so three names give five children: Sync, slash,
    // Environment Encryption, slash, Reset Encryption. The names are moved out, which leaves
    // nothing to read in crumbs after the loop.
    for (std::size_t i = 0; i < crumbs.size(); ++i) {
        if (i > 0) row.child(crumb("/", cx));
        row.child(crumb(std::move(crumbs[i]), cx));
    }
    return pui::div()
        .id("settings-sync-encryption-header")
        .px(32)
        .pt(24)
        .pb(16)
        .flex_col()
        .child(std::move(row))
        .into_any();
}

// The overview draws its card whatever the step is, while the other pages draw a form only when
// the current step is one of theirs. If it is not, the page keeps its padding and stays empty.
AnyElement render_encryption_page(ViewContext const& cx) {
    auto page = pui::div().id("settings-sync-encryption-page").px(32).pb(64).flex_col();
    auto const sub = cx.app.settings_window.sync_subpage;
    // A step of another page shows in the modal over this one, not here too.
    if (sub == ss::kOverview) {
        page.child(render_env_encryption_card(cx));
    } else if (app::shell::sync_state_belongs_to(sub, step(cx.app))) {
        // A step can belong to the page and still have no form, so the optional is tested before
        // its element is moved out.
        if (auto f = form_for_step(cx)) page.child(std::move(*f));
    }
    return std::move(page).into_any();
}

// Returns nullopt when there is no footer to draw, so the caller can leave out the bar and its top
// border together.
std::optional<AnyElement> render_encryption_footer(ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    auto const sub = app.settings_window.sync_subpage;
    // The range test leans on the numeric order of the page constants: pages numbered from
    // kSetUpPage to kResetPage pass. A page added outside that range gets no footer until the
    // bounds change. The footer is also left out when the page actually shown differs from the
    // stored one.
    if (sub < ss::kSetUpPage || sub > ss::kResetPage || app::shell::settings_page_shown(app) != sub)
        return std::nullopt;
    auto const s = step(app);
    // The same test that render_encryption_page makes before drawing a form, so the form and its
    // buttons come and go together. Change both or neither.
    if (!app::shell::sync_state_belongs_to(sub, s)) return std::nullopt;
    auto buttons = pui::div().w_full().flex_row().items_center().justify_end().gap(4);
    // Turns a pointer to a GitHost method into a click operation that passes on the app and its
    // context. The host is looked up through v when the click arrives, so the closure holds only
    // the method pointer. Operations that need the app alone use plain lambdas instead.
    auto op = [](auto member) {
        return [member](app::VelmorApp& v, app::settings::AppContext& c) { ((*v.git_host).*member)(v, c); };
    };
    using Host = app::shell::GitHost;
    // Each case adds its buttons from left to right with the main action last, and justify_end
    // gathers them at the right edge.
    switch (s) {
        case ss::kStepEncryptForm:
            buttons.child(render_sync_step_cancel_button(cx))
                .child(render_settings_action_button("sync-env-encrypt", "Encrypt", cx,
                                                     op(&Host::encrypt_sync_environments)));
            break;
        case ss::kStepUnlockForm:
            // The growing wrapper takes all the free width, which leaves Reset Encryption at the
            // left edge and pushes Cancel and Unlock to the right.
            buttons
                .child(pui::div().flex_grow().child(render_settings_plain_button(
                    "sync-env-unlock-reset", "Reset Encryption\u2026", cx,
                    [](app::VelmorApp& v, auto&) { ss::open_reset_encryption(v); })))
                .child(render_sync_step_cancel_button(cx))
                .child(render_settings_action_button("sync-env-unlock", "Unlock", cx,
                                                     op(&Host::unlock_sync_environments)));
            break;
        case ss::kStepWorking:
            // The spinner and its label replace the main action while work runs, so it cannot be
            // started twice from here, and Cancel stays within reach. The 1 in the inner ElementId
            // tells the spinner apart from the row around it, which has the same name.
            buttons
                .child(pui::div()
                           .id("settings-sync-encryption-spinner")
                           .flex_grow()
                           .flex_row()
                           .items_center()
                           .gap(8)
                           .child(chrome::render_accent_spinner(
                               pui::ElementId("settings-sync-encryption-spinner", 1), app.settings.animations,
                               r))
                           .child(pui::div()
                                      .text_size(12)
                                      .text_color(r.text_muted)
                                      .child(pui::text(app.git_host->sync_step_label))))
                .child(render_sync_step_cancel_button(cx));
            break;
        case ss::kStepRecoveryKey:
            // There is no Cancel at this step. Copy comes first, and Done leaves through
            // dismiss_recovery_key, the same call that Hide makes on the card.
            buttons.child(render_recovery_key_copy_button(app.git_host->recovery_key, cx))
                .child(render_settings_action_button(
                    "sync-env-key-done", "Done", cx,
                    [](app::VelmorApp& v, auto&) { ss::dismiss_recovery_key(v); }));
            break;
        case ss::kStepChangePassword:
            buttons.child(render_sync_step_cancel_button(cx))
                .child(render_settings_action_button("sync-env-change-password", "Change Password", cx,
                                                     op(&Host::change_env_password)));
            break;
        case ss::kStepResetForm:
            buttons.child(render_sync_step_cancel_button(cx))
                .child(render_settings_action_button("sync-env-reset", "Reset Encryption", cx,
                                                     op(&Host::make_env_key)));
            break;
        // Drops the button row built so far, so a step without buttons, such as idle, yields no
        // footer at all.
        default: return std::nullopt;
    }
    auto footer = pui::div()
                      .id("settings-sync-encryption-footer")
                      .px(32)
                      .py(10)
                      .gap(4)
                      .flex_col()
                      .border_t(1)
                      .border_color(r.border_variant);
    // The message line is added before the buttons and so sits above them; without a message the
    // footer holds just the button row.
    if (auto const& m = app.git_host->sync_message) {
        auto line =
            pui::div().id("settings-sync-encryption-message").w_full().flex_row().items_center().gap(8);
        // At the recovery key step the message is a plain note in muted text. At every other step
        // that reaches this point it is drawn as an error, with the red icon and colour, so a
        // neutral message set during those steps would look like a failure.
        if (s == ss::kStepRecoveryKey) {
            line.child(render_settings_note(*m, r.text_muted));
        } else {
            line.child(chrome::icon("icons/zed/x_circle.svg", 14, r.error))
                .child(render_settings_note(*m, r.error));
        }
        footer.child(std::move(line));
    }
    footer.child(std::move(buttons));
    return std::move(footer).into_any();
}

}  // namespace ui::settings
