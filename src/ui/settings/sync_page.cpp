// The Sync page's body: the connection line with Sync Now and Change URL,
// the state banner and message, What to Sync, the Environment Encryption
// row, the schedule with its interval chips, and the close and panel
// switches.
#include <fmt/format.h>

#include "app/settings/sync_actions.h"
#include "app/settings/sync_steps.h"
#include "app/shell/settings_ops.h"
#include "app/shell/settings_switches.h"
#include "app/workspaces/workspace_ops.h"
#include "platform/ascii.h"
#include "ui/chrome/widgets.h"
#include "ui/settings/settings_page.h"
#include "ui/sync/sync_panel.h"

namespace ui::settings {

namespace {

using Weight = pui::FontWeight;
namespace ss = app::settings;

// One checkbox row of What to Sync. The scope number ties three places together: scope_flag reads
// the matching flag by it, toggle_sync_scope is called with it, and scope_row treats 3 as the row
// that needs an encryption key.
struct ScopeRow {
    std::string_view label;
    std::uint8_t scope;
    std::string_view description;
};

// Rows appear in this order, which is independent of the scope numbers, so a row can move without
// touching them. The lowercased label becomes part of the element id ("Settings" gives
// "settings-sync-scope-settings"), so labels must stay distinct and renaming one changes its id.
constexpr ScopeRow kScopeRows[] = {
    {"Settings", 4, "Theme, keymap and the rest of these preferences."},
    {"Collections", 2, "Your collections with their folders and requests."},
    {"Environments", 3,
     "Environments and globals, encrypted with a password before they leave this machine."},
    {"Requests", 1, "Requests you saved to Favorites."},
    {"History", 0, "The requests you have sent."},
};

// Stands in encryption_row both when no repository is connected and when one is connected but
// encryption is off.
constexpr std::string_view kNotSetUp =
    "Environments don't sync yet. Set a password to encrypt them before they leave this machine.";

// Settings, number 4, has no case of its own and is answered by the default. A new scope number
// therefore needs its own case, or its row would show the Settings flag.
bool scope_flag(domain::sync::SyncScope const& s, std::uint8_t scope) {
    switch (scope) {
        case 0: return s.history;
        case 1: return s.favorites;
        case 2: return s.collections;
        case 3: return s.environments;
        default: return s.settings;
    }
}

// Gates the controls that would start or change a sync: the two status buttons, the scope rows and
// Configure. The interval chips do not ask it.
bool idle(app::VelmorApp const& app) { return app.git_host->sync_state == ss::kStepIdle; }

// Takes over the operation and wires it to a click only when enabled. A disabled button keeps its
// size and fill but has greyed text.
AnyElement status_button(std::string id, std::string label, bool enabled, ViewContext const& cx,
                         chrome::AppOperation op) {
    auto const& r = cx.roles;
    auto b = pui::div()
                 .id(pui::ElementId(std::move(id)))
                 .flex_none()
                 .h(24)
                 .px(10)
                 .rounded(5)
                 .bg(r.element_background)
                 .flex_row()
                 .items_center()
                 .text_size(12)
                 .text_color(enabled ? r.text : r.text_placeholder)
                 .child(pui::text(std::move(label)).nowrap());
    // A disabled button gets no click handler at all, so its operation cannot run. The hover
    // colour is captured by value because the callback runs after this function has returned.
    if (enabled)
        b.cursor_pointer()
            .hover([h = r.element_hover](pui::StyleRefinement& s) { s.background = h; })
            .on_click(click_action(cx.entity, std::move(op)));
    return std::move(b).into_any();
}

// Sync Now exists only with a connected repository. The second button is there either way and
// calls change_sync_url in both cases; only its label tells connecting from changing.
AnyElement status_row(ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    auto const& remote = app.sync.remote;
    std::string text = remote
                           ? "Syncing to " + remote->url
                           : "No repo connected yet. Connect one to sync this workspace; nothing below does "
                             "anything until then.";
    // Computed once for both buttons, so they grey out together during a step. The label turns to
    // "Syncing…" for kStepRunning alone; in another step that is not idle the button is grey but
    // still reads "Sync Now".
    bool const enabled = idle(app);
    auto buttons = pui::div().flex_none().flex_row().gap(8);
    if (remote)
        buttons.child(status_button(
            "settings-sync-now", app.git_host->sync_state == ss::kStepRunning ? "Syncing\u2026" : "Sync Now",
            enabled, cx, ss::sync_now));
    buttons.child(status_button("settings-sync-change-url", remote ? "Change URL" : "Connect\u2026", enabled,
                                cx, [](app::VelmorApp& v, auto&) { ss::change_sync_url(v); }));
    return pui::div()
        .pt(16)
        .pb(8)
        .px(32)
        .flex_row()
        .items_center()
        .justify_between()
        .gap(16)
        .child(pui::div()
                   .id("settings-git-sync-status")
                   .flex_shrink()
                   .min_w_0()
                   .text_size(11.5f)
                   .line_height(16.f / 11.5f)
                   .text_color(r.text_placeholder)
                   // Wraps rather than hide the end of the sentence or of the URL.
                   .child(pui::text(std::move(text))))
        .child(std::move(buttons))
        .into_any();
}

// The card of a sync step that waits (connecting, a chooser, the missing
// repository) and the sync message; nothing when neither is shown.
std::optional<AnyElement> state_column(ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& g = *app.git_host;
    // Up to state 6 a message is shown as soon as there is one. Beyond that, at 7 for example,
    // settings_sync_step_active must also agree, otherwise the message is held back from this
    // page.
    bool const repo_step = g.sync_state <= 6;
    // May come back empty, as not every state has a card; the card and the message are decided
    // independently, so either can appear without the other.
    auto card = ui::sync::render_sync_state_card(cx);
    bool const message = g.sync_message && (repo_step || app::shell::settings_sync_step_active(app));
    // Returning nothing rather than an empty column lets render_sync_settings skip the child
    // altogether.
    if (!card && !message) return std::nullopt;
    auto column = pui::div().px(32).flex_col().gap(8);
    // The rounded frame belongs to this page, and hiding the overflow clips the card's contents to
    // its corners.
    if (card)
        column.child(pui::div()
                         .id("settings-sync-banner")
                         .flex_col()
                         .rounded(6)
                         .border(1)
                         .border_color(cx.roles.border_variant)
                         .overflow_hidden()
                         .child(std::move(*card)));
    // True only when sync_message holds a value, which is what allows the dereference below.
    if (message)
        column.child(pui::div()
                         .id("settings-sync-message")
                         .text_size(11.5f)
                         .line_height(16.f / 11.5f)
                         .text_color(cx.roles.text_muted)
                         .child(pui::text(*g.sync_message)));
    return std::move(column).into_any();
}

// Builds a row with two click targets, the box and the row around it, that share one toggle.
// Whether it can be changed and whether it looks ticked are worked out separately, because a row
// can be ticked while locked.
AnyElement scope_row(ScopeRow const& row, ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    bool const connected = app.sync.remote.has_value();
    bool const env = row.scope == 3;
    bool const key = ss::active_env_key_stored(app);
    // Needs a connection and an idle sync, and for Environments a stored key as well. While a sync
    // step is under way the rows turn grey but keep their ticks, since the tick below does not
    // look at idle.
    bool enabled = connected && idle(app) && (!env || key);
    // Without a connection there is no stored scope to read, so every row but Environments shows
    // ticked. With one, the saved flag decides, except that Environments stays unticked until a
    // key is stored: environments = true with no key draws an empty box.
    bool ticked = connected ? scope_flag(app.sync.remote->scope, row.scope) && (!env || key) : !env;
    std::string const key_name = platform::ascii::lowered(row.label);
    std::string const id = "settings-sync-scope-" + key_name;
    // Holds the enabled value of this render. The check inside is needed because the box keeps its
    // click handler when disabled, so a press there must end without changing the scope.
    auto toggle = [scope = row.scope, enabled](app::VelmorApp& v, auto&) {
        if (enabled) v.git_host->toggle_sync_scope(v, scope);
    };
    // The box tells the checkbox cells' shared Shift flag about its press,
    // disabled or not.
    auto press_box = [weak = cx.entity, toggle](pui::ClickEvent const& e, pui::Window& w, pui::App& ui) {
        // The box lies inside the row, which has a click handler with the same toggle. Without
        // this, one press on the box would reach both and switch the scope there and back.
        w.stop_propagation();
        chrome::update_app(weak, ui, [&](app::VelmorApp& v, auto& c) {
            v.git.shift_held = e.down.modifiers.shift;
            toggle(v, c);
        });
    };
    // The checkbox is told it is disabled through !enabled, which affects how it is drawn; the
    // handler on this wrapper is attached regardless.
    auto box = pui::div()
                   .id(pui::ElementId(id))
                   .w(20)
                   .h(20)
                   .flex_none()
                   .flex_row()
                   .items_center()
                   .justify_center()
                   .cursor_pointer()
                   .on_click(std::move(press_box))
                   .child(chrome::render_checkbox(
                       ticked ? chrome::CheckState::Checked : chrome::CheckState::Unchecked, !enabled, r));
    // The row takes the box's id plus "-row" so the two targets stay distinct. An Environments row
    // without a key replaces its description with the hint to set up encryption, whether or not a
    // repository is connected.
    auto d = pui::div()
                 .id(pui::ElementId(id + "-row"))
                 .flex_row()
                 .gap(10)
                 .py(6)
                 .child(std::move(box))
                 .child(pui::div()
                            .flex_col()
                            .pt(1)
                            .gap(1)
                            .child(pui::div()
                                       .text_size(13)
                                       .text_color(enabled ? r.text : r.text_placeholder)
                                       .child(pui::text(std::string(row.label))))
                            .child(pui::div()
                                       .text_size(11.5f)
                                       .line_height(16.f / 11.5f)
                                       .text_color(r.text_placeholder)
                                       .child(pui::text(std::string(
                                           env && !key ? "Set up Environment Encryption below first."
                                                       : row.description)))));
    // Lets a press on the label or description toggle too. Unlike the box, a disabled row gets no
    // handler and no pointer cursor.
    if (enabled) d.cursor_pointer().on_click(click_action(cx.entity, toggle));
    return std::move(d).into_any();
}

// The heading names the active workspace because the ticks below it come from that workspace's
// remote, not from a global preference.
AnyElement scope_section(ViewContext const& cx) {
    auto rows = pui::div().flex_col();
    for (auto const& row : kScopeRows) rows.child(scope_row(row, cx));
    return pui::div()
        .id("settings-sync-scope")
        .py(16)
        .px(32)
        .flex_col()
        .gap(8)
        .child(render_settings_section_header("What to Sync",
                                              fmt::format("What the sync carries for the {} workspace.",
                                                          app::workspaces::active_workspace_name(cx.app)),
                                              cx))
        .child(std::move(rows))
        .into_any();
}

// Worded by env_encryption_on, while the Environments checkbox is unlocked by
// active_env_key_stored. A change to how encryption is detected has to consider both.
AnyElement encryption_row(ViewContext const& cx) {
    auto const& app = cx.app;
    bool const connected = app.sync.remote.has_value();
    std::string description =
        connected && ss::env_encryption_on(app)
            ? "Environments leave this machine encrypted. Your password or the recovery key "
              "unlocks them on another machine."
            : std::string(kNotSetUp);
    // Configure needs a connection first, so the order for a user is connect, set up encryption,
    // then tick Environments.
    bool const enabled = connected && idle(app);
    auto button = render_outlined_button("settings-sync-encryption-configure", "Configure", true, enabled, cx,
                                         [](app::VelmorApp& v, auto&) { ss::open_encryption_overview(v); });
    return pui::div()
        .id("settings-sync-encryption")
        .py(16)
        .px(32)
        .flex_row()
        .items_center()
        .justify_between()
        .gap(24)
        .child(
            pui::div()
                .max_w(pui::relative(0.5f))
                .child(render_settings_section_header("Environment Encryption", std::move(description), cx)))
        .child(std::move(button))
        .into_any();
}

// The chips stay clickable while the schedule is off; off only dims the heading and the chips.
AnyElement interval_row(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const minutes = cx.app.settings.git_sync_interval_minutes;
    // An interval of 0 minutes stands for no schedule, so there is no separate flag to keep in
    // step with it.
    bool const on = minutes != 0;
    auto strip = pui::div()
                     .mt(10)
                     .flex_row()
                     .gap(2)
                     .p(2)
                     .rounded(6)
                     .border(1)
                     .border_color(r.border_variant)
                     .bg(r.element_background);
    // The loop index makes each chip's id unique under a shared name. An interval that is not in
    // kSyncIntervals leaves every chip unpicked.
    for (std::size_t i = 0; i < std::size(ss::kSyncIntervals); ++i) {
        auto const n = ss::kSyncIntervals[i];
        // With minutes at 0 no chip can show as picked, whatever the list holds. The handler
        // copies n, so each chip keeps its own interval after the loop has moved on.
        strip.child(render_choice_chip(
            pui::ElementId("settings-git-sync-interval", static_cast<std::int64_t>(i)),
            fmt::format("{} min", n), on && n == minutes, on ? r.text_muted : r.text_placeholder, cx,
            [n](app::VelmorApp& v, auto&) { ss::choose_sync_interval(v, n); }));
    }
    return pui::div()
        .id("settings-git-sync-interval")
        .px(32)
        .pb(16)
        .flex_col()
        .items_start()
        .child(pui::div()
                   .text_size(13)
                   .font_weight(Weight::Medium)
                   .text_color(on ? r.text : r.text_placeholder)
                   .child(pui::text("Sync Interval")))
        .child(pui::div()
                   .mt(2)
                   .text_size(11.5f)
                   .line_height(16.f / 11.5f)
                   .text_color(r.text_placeholder)
                   .child(pui::text("How long to wait between pushes.")))
        .child(std::move(strip))
        .into_any();
}

}  // namespace

// Puts the page together from the current app state. Nothing is cached here, so a finished step or
// a new connection shows up with the next render.
AnyElement render_sync_settings(ViewContext const& cx) {
    auto page = pui::div().id("settings-sync").flex_col().pb(32).child(status_row(cx));
    if (auto state = state_column(cx)) page.child(std::move(*state));
    page.child(scope_section(cx))
        .child(render_settings_rule(cx))
        .child(encryption_row(cx))
        .child(render_settings_rule(cx));
    // The switches come from lists in app::shell, so a switch added to one of them gets its row
    // here without a change to this page.
    for (auto const& t : app::shell::sync_schedule_switches())
        page.child(render_settings_toggle_row(t, false, cx));
    // No rule is drawn between the schedule switches and the interval, so they read as one group;
    // the rule comes after the interval.
    page.child(interval_row(cx)).child(render_settings_rule(cx));
    for (auto const& t : app::shell::sync_close_switches())
        page.child(render_settings_toggle_row(t, false, cx));
    page.child(render_settings_rule(cx));
    for (auto const& t : app::shell::sync_panel_switches())
        page.child(render_settings_toggle_row(t, false, cx));
    return std::move(page).into_any();
}

}  // namespace ui::settings
