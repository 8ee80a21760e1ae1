// Environment encryption in the settings window and in the modal: where a
// step shows, the card's layouts and buttons, the forms and their masks,
// Copy, Hide, Cancel and dismissing the modal.
#include <gtest/gtest.h>

#include <map>

#include "app/settings/sync_actions.h"
#include "app/shell/settings_ops.h"
#include "ui/root/frame_upkeep.h"
#include "ui/root/product_slots.h"
#include "ui/settings/settings_kit.h"
#include "ui/settings/settings_support.h"

namespace ui::settings {
namespace {

using testing::SettingsFixture;
using Calls = std::vector<std::string>;
namespace ss = app::settings;
constexpr std::size_t kSync = app::settings::kSyncPage;

struct EncryptionFixture : SettingsFixture {
    EncryptionFixture(std::uint8_t subpage = ss::kOverview, bool key = true) {
        connect(key);
        open_settings(kSync);
        model().settings_window.sync_subpage = subpage;
        redraw();
    }
};

// The steps that a sub-page shows in place (and owns).
bool step_of_subpage(int sub, int step) {
    switch (sub) {
        case 0: return step == 10 || step == 13;
        case 1: return step >= 7 && step <= 10;
        case 2: return step == 9 || step == 11;
        case 3: return step == 9 || step == 10 || step == 12;
        default: return false;
    }
}

TEST(env_encryption, PageShownFollowsTheSearchAndTheRepo) {
    EncryptionFixture f(ss::kChangePasswordPage);
    EXPECT_EQ(app::shell::settings_page_shown(f.read()), ss::kChangePasswordPage);
    f.model().boxes.settings_search = "theme";
    EXPECT_EQ(app::shell::settings_page_shown(f.read()), app::model::kNoSyncSubpage);
    // Another page chosen, but the search keeps only Sync.
    f.model().settings_window.category = 2;
    f.model().boxes.settings_search = " Sync";
    EXPECT_EQ(app::shell::settings_page_shown(f.read()), ss::kChangePasswordPage);
    f.model().sync.remote.reset();
    EXPECT_EQ(app::shell::settings_page_shown(f.read()), app::model::kNoSyncSubpage);

    // Working belongs to the forms but not to the overview.
    EncryptionFixture g(ss::kOverview);
    g.step(ss::kStepWorking);
    EXPECT_FALSE(app::shell::settings_sync_step_active(g.read()));
    g.model().settings_window.sync_subpage = ss::kSetUpPage;
    EXPECT_TRUE(app::shell::settings_sync_step_active(g.read()));
}

TEST(env_encryption, ModalShownAndDismissedBySubpageAndStep) {
    // Inline pairs; every other step 7..13 shows the modal.
    for (int sub = 0; sub <= 4; ++sub)
        for (int step = 7; step <= 13; ++step) {
            EncryptionFixture f(static_cast<std::uint8_t>(sub));
            f.step(static_cast<std::uint8_t>(step));
            f.sync->recovery_key = "VR-KEY";
            f.redraw();
            bool const modal = !step_of_subpage(sub, step);
            EXPECT_EQ(ss::env_encryption_modal_shown(f.read()), modal) << sub << " " << step;
            EXPECT_EQ(f.has("sync-env-modal-card"), modal) << sub << " " << step;
            ss::dismiss_env_encryption_modal(f.model());
            if (step == ss::kStepRecoveryKey) {
                EXPECT_EQ(f.sync->sync_state, 0);
                EXPECT_TRUE(f.sync->recovery_key.empty());
                EXPECT_TRUE(f.sync->calls.empty());
            } else if (modal) {
                EXPECT_EQ(f.sync->calls, Calls{"cancel_sync_operation"}) << sub << " " << step;
                EXPECT_EQ(f.sync->sync_message, "Cancelled");
            } else {
                EXPECT_EQ(f.sync->sync_state, step) << sub << " " << step;
                EXPECT_TRUE(f.sync->calls.empty());
            }
        }
    // Below 7 nothing shows.
    EncryptionFixture f;
    f.step(ss::kStepRunning);
    EXPECT_FALSE(ss::env_encryption_modal_shown(f.read()));
}

// A step is drawn once: by the sub-page it belongs to, or by the modal over
// any other; never by both, so no two elements of a frame share an id (two
// "Done" buttons, two key boxes).
TEST(env_encryption, EveryStepOnEveryPageDrawsEachIdOnce) {
    for (std::uint8_t sub = ss::kOverview; sub <= ss::kResetPage; ++sub)
        for (std::uint8_t step = 0; step <= 14; ++step)
            for (bool key : {true, false}) {
                EncryptionFixture f(sub, key);
                f.step(step);
                f.sync->recovery_key = "VR-KEY";
                f.redraw();
                EXPECT_EQ(f.w.window().repeated_ids(), std::vector<std::string>{})
                    << "sub-page " << int(sub) << ", step " << int(step) << (key ? ", a key stored" : "");
            }
}

TEST(env_encryption, EachStepInPlaceAndInTheModal) {
    struct Case {
        std::uint8_t step;
        std::uint8_t subpage;
        char const* primary;
        char const* modal_primary;
    } const cases[] = {
        {ss::kStepEncryptForm, ss::kSetUpPage, "sync-env-encrypt", "sync-env-encrypt"},
        {ss::kStepUnlockForm, ss::kSetUpPage, "sync-env-unlock", "sync-env-unlock"},
        {ss::kStepWorking, ss::kResetPage, "settings-sync-encryption-spinner", "sync-env-spinner"},
        {ss::kStepRecoveryKey, ss::kSetUpPage, "sync-env-key-done", "sync-env-key-done"},
        {ss::kStepChangePassword, ss::kChangePasswordPage, "sync-env-change-password",
         "sync-env-change-password"},
        {ss::kStepResetForm, ss::kResetPage, "sync-env-reset", "sync-env-reset"},
    };
    for (auto const& c : cases) {
        EncryptionFixture f(c.subpage);
        f.step(c.step);
        f.sync->sync_step_label = "Making a new key\u2026";
        f.redraw();
        EXPECT_TRUE(f.has("settings-sync-encryption-footer")) << int(c.step);
        EXPECT_TRUE(f.has(c.primary)) << int(c.step);
        EXPECT_FALSE(f.has("sync-env-modal-card")) << int(c.step);
        // Hidden by the search: the same step in the modal.
        f.model().boxes.settings_search = "theme";
        f.redraw();
        EXPECT_FALSE(f.has("settings-sync-encryption-footer")) << int(c.step);
        EXPECT_TRUE(f.has("sync-env-modal-card")) << int(c.step);
        EXPECT_TRUE(f.has(c.modal_primary)) << int(c.step);
    }
    // The breadcrumb of the set-up page names the step.
    EncryptionFixture f(ss::kSetUpPage);
    f.step(ss::kStepUnlockForm);
    f.redraw();
    EXPECT_TRUE(f.shows("Unlock Environments"));
    EXPECT_TRUE(f.shows("Environment Encryption"));
}

TEST(env_encryption, FormsMaskPerCharacterTheModalPerByte) {
    std::string const password = "p\xC3\xA4sswort\xC3\xB6";  // 9 characters, 11 bytes
    EXPECT_EQ(mask_per_character(password), std::string(9, '*'));
    EXPECT_EQ(mask_per_byte(password), std::string(11, '*'));
    EXPECT_EQ(mask_per_character(""), "");

    EncryptionFixture f(ss::kSetUpPage);
    f.step(ss::kStepEncryptForm);
    f.model().boxes.sync_env_password = password;
    f.redraw();
    EXPECT_TRUE(f.shows(std::string(9, '*')));
    EXPECT_FALSE(f.shows(password));
    EXPECT_TRUE(f.shows("confirm new password"));  // empty: the placeholder
    f.model().boxes.settings_search = "theme";
    f.redraw();
    EXPECT_TRUE(f.shows(std::string(11, '*')));
    EXPECT_TRUE(f.shows("confirm password"));
}

// Typed into while it has the focus, each password field shows only
// asterisks: on the forms of the settings page and in the modal, as the
// window draws them with the product's views and their hosted inputs.
TEST(env_encryption, FocusedPasswordFieldsStayMaskedWhileTyped) {
    using Tag = app::model::InputFieldTag;
    struct Case {
        char const* name;
        std::uint8_t subpage;
        std::uint8_t step;
        bool modal;
        Tag field;
    } const cases[] = {
        {"new password", ss::kSetUpPage, ss::kStepEncryptForm, false, Tag::SyncEnvPassword},
        {"confirmation", ss::kSetUpPage, ss::kStepEncryptForm, false, Tag::SyncEnvPasswordConfirm},
        {"password or recovery key", ss::kSetUpPage, ss::kStepUnlockForm, false, Tag::SyncEnvUnlock},
        {"current password", ss::kChangePasswordPage, ss::kStepChangePassword, false, Tag::SyncEnvUnlock},
        {"changed password", ss::kChangePasswordPage, ss::kStepChangePassword, false, Tag::SyncEnvPassword},
        {"reset password", ss::kResetPage, ss::kStepResetForm, false, Tag::SyncEnvPasswordConfirm},
        {"modal: new password", ss::kOverview, ss::kStepEncryptForm, true, Tag::SyncEnvPassword},
        {"modal: password or recovery key", ss::kOverview, ss::kStepUnlockForm, true, Tag::SyncEnvUnlock},
        {"modal: current password", ss::kOverview, ss::kStepChangePassword, true, Tag::SyncEnvUnlock},
    };
    std::string const secret = "hunter2-s\xC3\xA9same";  // 14 characters, 15 bytes
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EncryptionFixture f(c.subpage);
        f.step(c.step);
        root::install_view_services(f.model());
        f.model().settings.onboarding_done = true;
        auto w = f.t.open_window({1040, 720}, [&](pui::Window& win, pui::App& ui) {
            f.app.update(ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
                root::run_frame_upkeep(v, win, cx);
            });
            return chrome::with_view_context(
                ui.read(f.app), f.app.downgrade(), win, ui, root::product_slots(),
                [](chrome::ViewContext const& cx) { return render_root_with(cx, 255); });
        });
        w.draw();
        ASSERT_EQ(ss::env_encryption_modal_shown(f.read()), c.modal);
        // Pressed as a person does, then typed into.
        app::model::InputField const field(c.field);
        auto const box = w.center(pui::ElementId("field", static_cast<std::int64_t>(field.element_number())));
        ASSERT_TRUE(box);
        w.click(*box);
        w.draw();
        ASSERT_EQ(f.read().focus.focused_field, field);
        w.type_text(secret);
        w.draw();
        ASSERT_EQ(*f.read().field_text(field), secret);
        auto const* input = f.read().hosted_input(field);
        ASSERT_NE(input, nullptr);
        EXPECT_TRUE(input->read(*f.t.app).masked());
        bool stars = false;
        for (auto const* p : w.scene().all<pui::TextPrimitive>()) {
            EXPECT_EQ(p->text.find("hunter2"), std::string::npos) << p->text;
            stars = stars || p->text == std::string(secret.size(), '*');
        }
        EXPECT_TRUE(stars) << "one asterisk a byte";
    }
}

TEST(env_encryption, CardLayoutsAndInertButtons) {
    // Key but environments unticked: not set up.
    EncryptionFixture off(ss::kOverview, true);
    off.model().sync.remote->scope.environments = false;
    off.model().git_host->sync_message = "Cancelled";
    off.redraw();
    EXPECT_TRUE(off.has("settings-sync-encryption-set-up"));
    EXPECT_TRUE(off.has("settings-sync-encryption-message"));
    ASSERT_TRUE(off.click("settings-sync-encryption-set-up"));
    EXPECT_EQ(off.sync->calls, Calls{"check_sync_branch"});
    EXPECT_EQ(off.read().settings_window.sync_subpage, ss::kSetUpPage);
    EXPECT_FALSE(off.sync->sync_message);

    EncryptionFixture on;
    ASSERT_TRUE(on.has("settings-sync-encryption-card")) << ::testing::PrintToString(on.texts());
    // A repository step: busy, and no modal covers the card.
    on.step(ss::kStepRunning);
    on.redraw();
    for (char const* id : {"settings-sync-show-key", "settings-sync-reset-encryption",
                           "settings-sync-change-password", "settings-sync-disable-encryption"})
        on.click(id);
    EXPECT_TRUE(on.sync->calls.empty());
    EXPECT_EQ(on.read().settings_window.sync_subpage, ss::kOverview);

    on.step(ss::kStepIdle);
    on.redraw();
    on.click("settings-sync-show-key");
    on.click("settings-sync-disable-encryption");
    EXPECT_EQ(on.sync->calls, (Calls{"show_recovery_key", "ask_turn_off_env_sync"}));
}

TEST(env_encryption, CopyHideCancelAndChange) {
    EncryptionFixture f;
    f.step(ss::kStepRecoveryKey);
    f.sync->recovery_key = "VR0123-456789";
    f.redraw();
    EXPECT_TRUE(f.page_shows("Hide"));
    ASSERT_TRUE(f.click("sync-env-copy-key"));
    EXPECT_EQ(f.t.platform->clipboard, "VR0123-456789");
    EXPECT_EQ(f.sync->sync_message, "Copied the recovery key");
    EXPECT_FALSE(f.has("settings-sync-encryption-message"));  // not while the key shows
    ASSERT_TRUE(f.click("sync-env-key-done"));
    EXPECT_EQ(f.sync->sync_state, 0);
    EXPECT_TRUE(f.sync->recovery_key.empty());
    EXPECT_FALSE(f.sync->sync_message);
    EXPECT_TRUE(f.page_shows("Show"));

    // Cancel of the inline confirmation.
    f.step(ss::kStepConfirmTurnOff);
    f.redraw();
    ASSERT_TRUE(f.click("settings-sync-encryption-cancel"));
    EXPECT_EQ(f.sync->calls, Calls{"cancel_sync_operation"});
    EXPECT_FALSE(f.sync->sync_message);  // its "Cancelled" is cleared
    EXPECT_EQ(f.read().settings_window.sync_subpage, ss::kOverview);

    // Change: fields emptied, focus on the current password, the form shows.
    f.sync->calls.clear();
    f.sync->sync_message = "Cancelled";
    f.model().boxes.sync_env_password = "secret-one";
    f.model().boxes.sync_env_unlock = "secret-two";
    f.redraw();
    ASSERT_TRUE(f.click("settings-sync-change-password"));
    EXPECT_EQ(f.sync->sync_state, ss::kStepChangePassword);
    EXPECT_EQ(f.read().settings_window.sync_subpage, ss::kChangePasswordPage);
    EXPECT_TRUE(f.read().boxes.sync_env_password.empty());
    EXPECT_TRUE(f.read().boxes.sync_env_unlock.empty());
    EXPECT_FALSE(f.sync->sync_message);
    EXPECT_EQ(f.read().focus.focused_field, app::model::InputField(app::model::InputFieldTag::SyncEnvUnlock));
    EXPECT_TRUE(f.has("settings-sync-encryption-form"));
    // Back abandons the form's step and returns to the overview.
    ASSERT_TRUE(f.click("settings-sync-encryption-back"));
    EXPECT_EQ(f.sync->calls, Calls{"cancel_sync_operation"});
    EXPECT_EQ(f.read().settings_window.sync_subpage, ss::kOverview);
    EXPECT_FALSE(f.sync->sync_message);
}

// Each form's button starts the step's own operation.
TEST(env_encryption, EachFormsButtonRunsItsOperation) {
    struct Case {
        std::uint8_t step;
        std::uint8_t subpage;
        char const* button;
        char const* call;
    } const cases[] = {
        {ss::kStepEncryptForm, ss::kSetUpPage, "sync-env-encrypt", "encrypt_sync_environments"},
        {ss::kStepUnlockForm, ss::kSetUpPage, "sync-env-unlock", "unlock_sync_environments"},
        {ss::kStepChangePassword, ss::kChangePasswordPage, "sync-env-change-password", "change_env_password"},
        {ss::kStepResetForm, ss::kResetPage, "sync-env-reset", "make_env_key"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.button);
        EncryptionFixture f(c.subpage);
        f.step(c.step);
        f.redraw();
        ASSERT_TRUE(f.click(c.button));
        EXPECT_EQ(f.sync->calls, Calls{c.call});
    }
}

// The box around a password field takes the focused border while its own
// field has the keyboard focus, and only then.
TEST(env_encryption, APasswordBoxShowsWhetherItsFieldHasTheFocus) {
    using app::model::InputField;
    using Tag = app::model::InputFieldTag;
    EncryptionFixture f(ss::kSetUpPage);
    f.step(ss::kStepEncryptForm);
    auto const roles = chrome::Roles::from(f.read().themes.active_palette());
    // The two boxes' borders, top to bottom.
    auto borders = [&] {
        f.redraw();
        std::vector<std::pair<float, pui::Hsla>> boxes;
        for (auto const* q : f.w.scene().all<pui::QuadPrimitive>())
            if (q->bounds.size.height == 32 && q->bounds.size.width >= 256 && q->border_widths.top == 1)
                boxes.emplace_back(q->bounds.origin.y, q->border_color);
        std::sort(boxes.begin(), boxes.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
        std::vector<pui::Hsla> out;
        for (auto const& b : boxes) out.push_back(b.second);
        return out;
    };
    struct Case {
        char const* name;
        std::optional<InputField> focused;
        std::vector<pui::Hsla> want;
    } const cases[] = {
        {"none", std::nullopt, {roles.border, roles.border}},
        {"the new password", InputField(Tag::SyncEnvPassword), {roles.border_focused, roles.border}},
        {"its confirmation", InputField(Tag::SyncEnvPasswordConfirm), {roles.border, roles.border_focused}},
        {"another field", InputField(Tag::SettingsSearch), {roles.border, roles.border}},
    };
    for (auto const& c : cases) {
        if (c.focused)
            f.model().focus_field(*c.focused);
        else
            f.model().clear_focus();
        EXPECT_EQ(borders(), c.want) << c.name;
    }
}

// Escape on the overview ends the step it shows as its Cancel does: the
// recovery key is put away without cancelling anything, a confirmation is
// cancelled; the message line is cleared either way. With no step Cancel
// only clears the message.
TEST(env_encryption, EscapeOnTheOverviewEndsItsStepAsCancelDoes) {
    struct Case {
        char const* name;
        std::uint8_t step;
        Calls calls;
    } const cases[] = {
        {"the recovery key", ss::kStepRecoveryKey, {}},
        {"the turn-off confirmation", ss::kStepConfirmTurnOff, {"cancel_sync_operation"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EncryptionFixture f;
        f.step(c.step);
        f.sync->recovery_key = "VR0123-456789";
        f.sync->sync_message = "working";
        f.redraw();
        f.w.keys("escape");
        f.redraw();
        EXPECT_EQ(f.sync->calls, c.calls);
        if (c.step == ss::kStepRecoveryKey) {
            EXPECT_EQ(f.sync->sync_state, ss::kStepIdle);
            EXPECT_TRUE(f.sync->recovery_key.empty());
            EXPECT_FALSE(f.page_shows("VR0123-456789"));
        }
        EXPECT_FALSE(f.sync->sync_message);
        EXPECT_TRUE(f.read().settings_window.open);
        EXPECT_EQ(f.read().settings_window.sync_subpage, ss::kOverview);
    }
    EncryptionFixture idle;
    idle.sync->sync_message = "Copied the recovery key";
    app::settings::cancel_settings_sync_step(idle.model());
    EXPECT_TRUE(idle.sync->calls.empty());
    EXPECT_EQ(idle.sync->sync_state, ss::kStepIdle);
    EXPECT_FALSE(idle.sync->sync_message);
    EXPECT_EQ(idle.read().settings_window.sync_subpage, ss::kOverview);
}

// Each section of the encryption card is headed by its own icon.
TEST(env_encryption, EachSectionIsHeadedByItsIcon) {
    EncryptionFixture f;
    // Caption to the icons drawn on its line just before it, over the
    // whole page scrolled through.
    std::map<std::string, std::vector<std::string>> seen;
    auto look = [&] {
        for (auto const* t : f.w.scene().all<pui::TextPrimitive>()) {
            if (t->line.font_size != 12) continue;
            std::vector<std::string> beside;
            for (auto const* svg : f.w.scene().all<pui::SvgPrimitive>())
                if (svg->bounds.right() <= t->origin.x && svg->bounds.right() > t->origin.x - 12 &&
                    svg->bounds.bottom() > t->origin.y && svg->bounds.top() < t->origin.y + t->line_height)
                    beside.push_back(svg->path);
            if (!beside.empty()) seen[t->text] = beside;
        }
    };
    f.model().settings_window.scroll.set_offset({0, 0});
    f.redraw();
    auto const page = f.w.bounds("settings-page");
    ASSERT_TRUE(page);
    for (int i = 0; i < 30; ++i) {
        look();
        auto const before = f.read().settings_window.scroll.offset();
        f.w.scroll({page->origin.x + 20, page->origin.y + 20}, {0, -120.f});
        f.redraw();
        if (f.read().settings_window.scroll.offset() == before) break;
    }
    struct Case {
        char const* caption;
        char const* icon;
    } const cases[] = {
        {"Encryption Key", "icons/zed/file_lock.svg"},
        {"Recovery Key", "icons/zed/eye.svg"},
        {"Password", "icons/zed/lock.svg"},
        {"Turn Off", "icons/zed/lock_off.svg"},
    };
    for (auto const& c : cases) EXPECT_EQ(seen[c.caption], std::vector<std::string>{c.icon}) << c.caption;
}

TEST(env_encryption, UnlockResetOpensTheResetForm) {
    EncryptionFixture f(ss::kSetUpPage);
    f.step(ss::kStepUnlockForm);
    f.redraw();
    ASSERT_TRUE(f.click("sync-env-unlock-reset"));
    EXPECT_EQ(f.sync->calls, (Calls{"cancel_sync_operation", "open_env_encryption_dialog"}));
    EXPECT_EQ(f.read().settings_window.sync_subpage, ss::kResetPage);
    EXPECT_FALSE(f.sync->sync_message);
}

TEST(env_encryption, EscapeLeavesTheFormPageOrCancelsTheModal) {
    // On the reset form Escape is the settings window's: back to the
    // overview, ending the form's step; the modal never takes it.
    EncryptionFixture f(ss::kResetPage);
    f.step(ss::kStepWorking);
    f.redraw();
    ASSERT_FALSE(f.has("sync-env-modal-card"));
    f.w.keys("escape");
    f.redraw();
    EXPECT_EQ(f.sync->calls, Calls{"cancel_sync_operation"});
    EXPECT_EQ(f.read().settings_window.sync_subpage, ss::kOverview);
    EXPECT_FALSE(f.sync->sync_message);
    EXPECT_FALSE(f.has("sync-env-modal-card"));
    // With the settings window closed the modal takes Escape and cancels.
    EncryptionFixture g;
    app::shell::toggle_settings(g.model());
    g.step(ss::kStepWorking);
    g.redraw();
    ASSERT_TRUE(g.has("sync-env-modal-card"));
    g.w.keys("escape");
    g.redraw();
    EXPECT_EQ(g.sync->calls, Calls{"cancel_sync_operation"});
    EXPECT_EQ(g.sync->sync_message, "Cancelled");
    EXPECT_FALSE(g.has("sync-env-modal-card"));
}

// Presses inside the card never dismiss the modal; a press on the window
// around it does. A confirmation without a message has no body.
TEST(env_encryption, OnlyAPressOutsideTheCardDismisses) {
    EncryptionFixture f;
    app::shell::toggle_settings(f.model());
    f.step(ss::kStepEncryptForm);
    f.sync->sync_message = "The passwords don't match";
    f.redraw();
    ASSERT_TRUE(f.has("sync-env-modal-card"));
    auto at_text = [&](std::string_view text) -> std::optional<pui::Point> {
        for (auto const* t : f.w.scene().all<pui::TextPrimitive>())
            if (t->text == text) return pui::Point{t->origin.x + 4, t->origin.y + 4};
        return std::nullopt;
    };
    for (char const* inside : {"Encrypt Environments", "password", "The passwords don't match"}) {
        auto p = at_text(inside);
        ASSERT_TRUE(p) << inside;
        f.w.click(*p);
        f.redraw();
        EXPECT_TRUE(f.has("sync-env-modal-card")) << inside;
        EXPECT_TRUE(f.sync->calls.empty()) << inside;
    }
    // The overlay's top padding lies over the window, outside the card.
    auto const card = f.w.bounds("sync-env-modal-card");
    ASSERT_TRUE(card);
    f.w.click({card->origin.x + 10, card->origin.y - 20});
    f.redraw();
    EXPECT_EQ(f.sync->calls, Calls{"cancel_sync_operation"});
    EXPECT_FALSE(f.has("sync-env-modal-card"));

    for (bool message : {false, true}) {
        EncryptionFixture g;
        app::shell::toggle_settings(g.model());
        g.step(ss::kStepConfirmTurnOff);
        if (message) g.sync->sync_message = "Cancelled";
        g.redraw();
        auto const footer = g.w.bounds("sync-env-modal-footer");
        ASSERT_TRUE(footer) << message;
        EXPECT_EQ(g.has("sync-env-modal-message"), message);
        // Without a body the footer follows the description's last line
        // and the header's 4 px; with one, the body's message ends right
        // above the footer.
        float last = 0;
        for (auto const* t : g.w.scene().all<pui::TextPrimitive>())
            if (t->origin.y < footer->origin.y) last = std::max(last, t->origin.y + t->line_height);
        EXPECT_NEAR(footer->origin.y - last, message ? 0.f : 4.f, 0.5f) << message;
    }
}

// Leaving a sub-page, by closing the window or by Back, ends the sync step
// that the page shows (the recovery key is only put away) and no other.
TEST(env_encryption, LeavingASubpageEndsOnlyItsOwnStep) {
    enum class Leave { Close, Back };
    for (auto leave : {Leave::Close, Leave::Back})
        for (int sub = 0; sub <= 4; ++sub)
            for (int step = 7; step <= 13; ++step) {
                EncryptionFixture f(static_cast<std::uint8_t>(sub));
                f.step(static_cast<std::uint8_t>(step));
                f.sync->sync_message = "working";
                if (leave == Leave::Close)
                    f.model().close_settings();
                else
                    app::shell::settings_page_back(f.model());
                auto const where = std::to_string(sub) + " " + std::to_string(step);
                if (!step_of_subpage(sub, step)) {
                    EXPECT_EQ(f.sync->sync_state, step) << where;
                    EXPECT_TRUE(f.sync->calls.empty()) << where;
                    EXPECT_EQ(f.sync->sync_message, "working") << where;
                } else if (step == ss::kStepRecoveryKey) {
                    EXPECT_EQ(f.sync->sync_state, ss::kStepIdle) << where;
                    EXPECT_TRUE(f.sync->calls.empty()) << where;
                    EXPECT_FALSE(f.sync->sync_message) << where;
                } else {
                    EXPECT_EQ(f.sync->calls, Calls{"cancel_sync_operation"}) << where;
                    EXPECT_FALSE(f.sync->sync_message) << where;
                }
                // Back from a form page lands on the overview; from the
                // overview it leaves the sub-pages.
                auto const after = f.read().settings_window.sync_subpage;
                if (leave == Leave::Back && sub >= 1 && sub <= 3)
                    EXPECT_EQ(after, ss::kOverview) << where;
                else
                    EXPECT_EQ(after, app::model::kNoSyncSubpage) << where;
            }
}

// Every text line of the encryption pages is its size and 6 px high; the
// notes are 12 px on 18 px.
TEST(env_encryption, TextLinesAreTheirSizeAndSixPixelsHigh) {
    EncryptionFixture f;
    f.sync->sync_message = "Cancelled";
    f.redraw();
    struct Case {
        char const* text;
        float size, line;
    };
    Case const cases[] = {
        {"Environments Encrypted", 14, 20},  // the card's title
        {"Change Password", 14, 20},         // a row's title
        {"Encryption Key", 12, 18},          // a section's caption
        {"Cancelled", 12, 18},               // the message note
    };
    auto const texts = f.w.scene().all<pui::TextPrimitive>();
    for (auto const& c : cases) {
        auto it = std::find_if(texts.begin(), texts.end(), [&](auto const* t) { return t->text == c.text; });
        ASSERT_NE(it, texts.end()) << c.text;
        EXPECT_FLOAT_EQ((*it)->line.font_size, c.size) << c.text;
        EXPECT_NEAR((*it)->line_height, c.line, 0.01f) << c.text;
    }
}

}  // namespace
}  // namespace ui::settings
