/*
 * Turns application state into the window's bottom bar and carries out the presses made on it.
 * Small functions first choose texts and active states, such as the badge text, the import chip
 * and the update indicator. The two render functions then build elements from those answers, the
 * left one creating the bar and appending the right group to it. Mouse listeners attached during
 * rendering run later and call the press handlers, which work on the same application object the
 * next render reads. For the Git panel, the open flag, dock side and sidebar collapse flag must be
 * read together, since a panel docked left shares the sidebar's place.
 */
#include "ui/status_bar/status_bar.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>

#include "app/library/app_state.h"
#include "app/shell/sidebar_toggle.h"
#include "domain/request/body.h"
#include "domain/request_url/body.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/widgets/tooltips.h"

namespace ui::status_bar {

namespace pui = platform::ui;
using chrome::Roles;
using chrome::ViewContext;
using domain::persistence::GitPanelDock;
using keymap::KeymapCommand;

namespace {

constexpr std::string_view kCopiedError = "Copied error message";

// Replaces the colour's own alpha with `a` and does not multiply the two, so an already
// translucent colour loses its former value.
pui::Hsla alpha(pui::Hsla c, float a) { return {c.h, c.s, c.l, a}; }

std::optional<std::string> shortcut(ViewContext const& cx, KeymapCommand c) {
    return widgets::shortcut_meta(cx.app.shortcut_label(c));
}

// A fixed 20 by 20 button around a 12 unit icon. `active` picks only the resting colour, as
// hovering shows the same colours in both states. The hover colours are captured by value because
// the lambda is called after this function has returned. The caller still has to add the tooltip
// and the press listener.
pui::Div icon_button(char const* id, char const* icon_path, bool active, Roles const& r) {
    auto const colour = active ? r.text_accent : r.text_muted;
    return pui::div()
        .id(id)
        .w(20)
        .h(20)
        .flex_none()
        .flex_row()
        .items_center()
        .justify_center()
        .rounded(4)
        .cursor_pointer()
        .text_color(colour)
        .hover([h = r.element_hover, t = r.text](pui::StyleRefinement& s) { s.bg(h).text_color(t); })
        .child(pui::svg().path(icon_path).size(12));
}

// Same height and hover look as `icon_button`, but with no fixed width, so it grows with the
// children the caller appends; `gap` is the space between them. `flex_none` keeps it from being
// squeezed when the row is short of room.
pui::Div chip(char const* id, pui::Hsla colour, float gap, Roles const& r) {
    return pui::div()
        .id(id)
        .flex_row()
        .items_center()
        .flex_none()
        .h(20)
        .px(4)
        .gap(gap)
        .rounded(4)
        .cursor_pointer()
        .text_color(colour)
        .hover([h = r.element_hover, t = r.text](pui::StyleRefinement& s) { s.bg(h).text_color(t); });
}

// As tall as the buttons beside it. Without `flex_none` a line only one unit wide could shrink
// away in a crowded row.
pui::AnyElement divider(Roles const& r) {
    return pui::div().w(1).h(20).flex_none().bg(r.border_variant).into_any();
}

// The bare flag, which may be set while a collapsed sidebar keeps a left-docked panel out of
// sight. `status_toggle_active` accounts for that; use it when visibility matters.
bool git_open(app::VelmorApp const& app) { return app.git.git_panel_open; }
bool git_left(app::VelmorApp const& app) { return app.settings.git_panel.dock == GitPanelDock::left; }

// One builder for both the Git and the Sync button. The tooltip names what a press would do, so
// `active_text` is the "Hide" wording and `inactive` the "Show" one.
pui::AnyElement status_toggle(ViewContext const& cx, StatusToggleKind kind, char const* id,
                              char const* icon_path, std::string inactive, std::string active_text) {
    auto const& r = cx.roles;
    bool const active = status_toggle_active(cx.app, kind);
    std::size_t count = 0;
    // Sync never gets past the first test, so its count stays 0 and it has no badge. The status is
    // tested last, just before it is dereferenced; with no status loaded the count is 0 as well.
    if (kind == StatusToggleKind::Git && cx.app.settings.git_panel.show_count_badge && cx.app.git.status)
        count = cx.app.git.status->entries.size();
    // The relative position makes the button the reference for the absolutely placed badge, which
    // hangs slightly outside its top right corner.
    auto b = icon_button(id, icon_path, active, r)
                 .relative_position()
                 .tooltip(widgets::meta_tooltip_builder(icon_path, std::nullopt,
                                                        active ? active_text : inactive, r))
                 .on_mouse_down(pui::MouseButton::Left,
                                chrome::press_action_listener(cx.entity, [kind](app::VelmorApp& v, auto&) {
                                    // `kind` is captured by value since the press comes long after
                                    // this call has ended.
                                    if (kind == StatusToggleKind::Git)
                                        press_git_toggle(v);
                                    else
                                        press_sync_toggle(v);
                                }));
    // With nothing to count the badge is left out altogether, so `badge_text` is not asked for its
    // empty result here.
    if (count > 0)
        b.child(pui::div()
                    .id(std::string(id) + "-badge")
                    .absolute()
                    .top(-3)
                    .right(-4)
                    .px(3)
                    .rounded(6)
                    .bg(r.text_accent)
                    .text_size(8)
                    .text_color(r.editor_background)
                    .child(pui::text(badge_text(count))));
    return std::move(b).into_any();
}

}  // namespace

// The limit itself is still written out: 99 gives "99" and 100 is the first to give "99+". No
// result is longer than three characters, which keeps the badge small enough for its button.
std::string badge_text(std::size_t count) {
    if (count == 0) return {};
    if (count > 99) return "99+";
    return std::to_string(count);
}

// Issues take precedence over scripts: a report with 3 notes and 2 script entries yields only "3
// issues". The empty result also serves `open_import_report` as the test for whether there is
// anything to open, so changing when it is returned changes both the chip and the dialog.
std::optional<std::pair<std::string, std::string>> import_chip_texts(
    app::import::ImportReport const& report) {
    auto const issues = report.notes.size();
    if (issues == 0 && report.scripts.empty()) return std::nullopt;
    if (issues > 0)
        return std::pair{std::string("\u26A0"),
                         fmt::format("{} {}", issues, issues == 1 ? "issue" : "issues")};
    // Each entry carries its own number of scripts, so these are summed and the entries themselves
    // are not counted. Two entries with 2 and 3 scripts give "5 scripts".
    std::size_t m = 0;
    for (auto const& s : report.scripts) m += s.scripts;
    return std::pair{std::string("\u24D8"), fmt::format("{} {}", m, m == 1 ? "script" : "scripts")};
}

// Maps the update state to what the bar shows, without touching any element. There are three
// outcomes: nothing at all, a filled indicator, or an empty slot for a state none of the branches
// names.
std::optional<UpdateIndicator> update_indicator(app::update::UpdateModel const& updates) {
    namespace st = app::update::state;
    UpdateIndicator u;
    if (std::holds_alternative<st::Idle>(updates.state)) return std::nullopt;
    if (std::holds_alternative<st::Checking>(updates.state)) {
        // A check that was not started by hand runs without showing anything.
        if (!updates.manual) return std::nullopt;
        // The braces build a whole new indicator from four strings, which resets `percent` and the
        // flags to their defaults. Here and in the branches below, anything else must therefore be
        // set after this assignment.
        u = {"update-status", "icons/loader-circle.svg", "Checking for Velmor Updates\u2026",
             "Checking for Velmor Updates\u2026"};
    } else if (auto const* d = std::get_if<st::Downloading>(&updates.state)) {
        u = {"update-status", "icons/download.svg", "Downloading Velmor Update\u2026",
             "Update to Velmor " + d->version};
        u.accent = true;
        // Progress may be unknown; then the percentage stays unset and the tooltip ends with the
        // version.
        if (d->progress) {
            // Clamping comes before rounding, so a value outside the range cannot show as less
            // than 0% or more than 100%. For example, 0.756 gives "76%" and 1.2 gives "100%".
            auto const pct = std::lround(std::clamp(*d->progress, 0.f, 1.f) * 100.f);
            u.percent = fmt::format("{}%", pct);
            u.tooltip += fmt::format(" ({}% downloaded)", pct);
        }
    } else if (auto const* i = std::get_if<st::Installing>(&updates.state)) {
        // Neither flag is set, so this state is drawn muted and faded and takes no press.
        u = {"update-status", "icons/loader-circle.svg", "Installing Velmor Update\u2026",
             "Update to Velmor " + i->version};
    } else if (auto const* ready = std::get_if<st::Ready>(&updates.state)) {
        u = {"restart-to-update", "icons/download.svg", "Restart to Update",
             "Update to Velmor " + ready->version};
        // Only this state and the failed update are clickable, and `press_update_indicator` acts
        // on exactly these two. A further clickable state needs its own branch there, or its press
        // does nothing.
        u.clickable = u.accent = true;
    } else if (auto const* f = std::get_if<st::UpdateFailed>(&updates.state)) {
        u = {
            "update-available", "icons/download.svg", "Update Available",
            fmt::format("Velmor {} is available, but the automatic update failed ({}). Click to download it.",
                        f->version, f->error)};
        u.clickable = u.accent = true;
    } else {
        u.empty_slot = true;
    }
    return u;
}

// The heading ends in a newline, so the body, whether the hint or the list of scopes, starts on
// the second line.
std::string scripts_tooltip(app::VelmorApp const& app) {
    std::string out = "Collection and folder scripts\n";
    auto const scopes = app.shared_script_scopes();
    if (scopes.empty()) return out + "None yet. Click to add collection or folder scripts.";
    for (std::size_t i = 0; i < scopes.size(); ++i) {
        // The break goes before every row but the first, so the text does not end in an empty
        // line.
        if (i) out += "\n";
        out += fmt::format("{}: {} ({})", scopes[i].label, scopes[i].name,
                           app::shared_scripts::script_kind_summary(scopes[i]));
    }
    return out;
}

// An expanded sidebar is not enough: with `git` set the result is false, as the Git panel can
// stand where the collection list would be. The answer picks the button's icon, colour and tooltip
// wording.
bool sidebar_toggle_active(app::VelmorApp const& app, bool git) {
    return !app.layout.sidebar_collapsed && !git;
}

// A Git panel docked left is visible only while the sidebar is expanded, so an open flag behind a
// collapsed sidebar counts as inactive. Docked elsewhere, the flag alone decides.
// `press_git_toggle` closes a left-docked panel under this same condition, so the button's look
// and its action have to change together.
bool status_toggle_active(app::VelmorApp const& app, StatusToggleKind kind) {
    if (kind == StatusToggleKind::Git)
        return git_open(app) && !(app.layout.sidebar_collapsed && git_left(app));
    return app.layout.sync_panel_open;
}

void press_sidebar_toggle(app::VelmorApp& app) { app::shell::toggle_sidebar(app); }

// Three cases. A panel not docked left just flips and leaves the sidebar alone. A visible
// left-docked panel closes and gives the sidebar back its earlier state. Otherwise, closed or
// hidden by a collapsed sidebar, it opens and expands the sidebar. Example: from a collapsed
// sidebar, the first press remembers true and expands it, and the second closes the panel and
// collapses it again.
void press_git_toggle(app::VelmorApp& app) {
    // Read before the branches overwrite the flag; the comparison at the end depends on the old
    // value.
    bool const was_collapsed = app.layout.sidebar_collapsed;
    if (!git_left(app)) {
        app.git.git_panel_open = !app.git.git_panel_open;
        app.git.refresh_requested = true;
    } else if (app.git.git_panel_open && !app.layout.sidebar_collapsed) {
        // The place shows what it showed before: the collection list, or
        // nothing when the sidebar was collapsed.
        app.git.git_panel_open = false;
        app.layout.sidebar_collapsed = app.git.sidebar_collapsed_under_git;
    } else {
        app.git.refresh_requested = true;
        // Must come before the flag is cleared below. Otherwise the remembered value would always
        // be false, and closing the panel would leave expanded a sidebar that had been collapsed.
        app.git.sidebar_collapsed_under_git = app.layout.sidebar_collapsed;
        app.git.git_panel_open = true;
        app.layout.sidebar_collapsed = false;
        app.make_room_for_sidebar();
    }
    // Reached from all three branches: the panels may just have changed places, so a drag begun in
    // the old layout is dropped.
    app.layout.drag.kind = app::model::DragKind::None;
    // The panel's own open state is not kept; only a sidebar it opened or
    // closed with it changes what is saved.
    if (app.layout.sidebar_collapsed != was_collapsed) app.save();
}

void press_sync_toggle(app::VelmorApp& app) { app.toggle_sync_panel(); }

// Copies the status text as it stands, then reports the outcome in that same status line.
bool press_copy_status(app::VelmorApp& app, pui::App& ui) {
    if (!ui.platform().write_to_clipboard(app.status.text)) {
        app.set_error_status("Could not copy to the clipboard");
        return false;
    }
    // Has to follow the clipboard write, because it replaces the very text being copied; the other
    // way round, the confirmation would land on the clipboard.
    app.set_status(std::string(kCopiedError));
    return true;
}

// Looks at the state afresh at the time of the press, since it may have moved on after the
// indicator was drawn. In states other than these two the press has no effect.
void press_update_indicator(app::VelmorApp& app, pui::App& ui) {
    namespace st = app::update::state;
    if (std::holds_alternative<st::UpdateFailed>(app.updates.state)) {
        ui.platform().open_url(kDownloadPage);
    } else if (std::holds_alternative<st::Ready>(app.updates.state)) {
        // Nothing the user changed may be lost to the restart.
        app.save();
        // The order matters: the flush must come after the save to cover what it wrote, and the
        // restart must come after both.
        app.env.storage().flush();
        ui.restart();
    }
}

// Works on the application's own import state, whatever `StatusBarInputs::import` points to. The
// report is tested for presence before it is dereferenced.
void open_import_report(app::VelmorApp& app) {
    auto& imports = app::library::library_state(app).imports;
    if (imports.import_report && import_chip_texts(*imports.import_report)) imports.import_report_open = true;
}

// Saves on every press, unlike the Git toggle, which saves only when the sidebar's collapse flag
// changed.
void press_response_toggle(app::VelmorApp& app) {
    app.layout.response_hidden = !app.layout.response_hidden;
    app.save();
}

// Lays out the full bar with its two groups pushed to opposite ends. The left group may shrink and
// clip while the right one keeps its width, so a narrow window cuts into the left side first.
pui::AnyElement render_status_bar_left(ViewContext const& cx, StatusBarInputs const& in) {
    auto const& r = cx.roles;
    auto const& app = cx.app;
    bool const git = cx.slots.git_panel_open(app) || git_open(app);
    auto bar = pui::div()
                   .id("status-bar")
                   .flex_row()
                   .items_center()
                   .justify_between()
                   .min_h(24)
                   .p(4)
                   .gap(8)
                   .flex_shrink_0()
                   .w_full()
                   .border_t(1)
                   .border_color(r.border)
                   .bg(pui::from_rgba(cx.palette.status_bar_background))
                   .text_size(11.5f)
                   .text_color(r.text_placeholder);
    auto& pw = cx.window.platform_window();
    // Corners are rounded only when the application draws its own window frame and the window can
    // be transparent. A bottom corner stays square where its side is tiled: tiled on the left
    // alone, the radii are 0, 0, 10, 0, which rounds just the bottom right. Tiled at the bottom,
    // both stay square.
    if (pw.decorations() == pui::WindowDecorations::Client && pw.shows_transparency()) {
        auto const t = pw.tiling();
        if (!t.bottom) bar.rounded_corners({0, 0, t.right ? 0.f : 10.f, t.left ? 0.f : 10.f});
    }
    auto left = pui::div().flex_row().items_center().min_w_0().overflow_hidden().gap(4);
    bool const sidebar_active = sidebar_toggle_active(app, git);
    char const* sidebar_icon =
        sidebar_active ? "icons/threads_sidebar_left_open.svg" : "icons/threads_sidebar_left_closed.svg";
    left.child(
        icon_button("sidebar-toggle-button", sidebar_icon, sidebar_active, r)
            .tooltip(widgets::meta_tooltip_builder(sidebar_icon, shortcut(cx, KeymapCommand::CollapseSidebar),
                                                   sidebar_active ? "Hide Sidebar" : "Show Sidebar", r))
            .on_mouse_down(
                pui::MouseButton::Left,
                chrome::press_action_listener(cx.entity, [](auto& v, auto&) { press_sidebar_toggle(v); })));
    if (app.settings.git_panel.status_bar_button)
        left.child(status_toggle(cx, StatusToggleKind::Git, "collection-git-toggle-button",
                                 "icons/git-branch.svg", "Show Git", "Hide Git"));
    left.child(pui::div().id("status-accent-dot").w(6).h(6).flex_none().rounded(9999).bg(r.text_accent));
    if (in.selected_collection_id) {
        auto const& list = app.profile.collection_list();
        auto it =
            std::ranges::find_if(list, [&](auto const& c) { return c.id == *in.selected_collection_id; });
        // An id that matches no collection in the list is treated like no selection: the name, the
        // save chip and the separating dot are all left out together.
        if (it != list.end()) {
            left.child(pui::div()
                           .id("status-collection-name")
                           .flex_none()
                           .max_w(160)
                           .overflow_hidden()
                           .text_color(r.text)
                           .child(pui::text(it->name).nowrap().ellipsis()));
            // The chip needs an active saved request. Its colour and wording follow the unsaved
            // state, but a press calls the save in either case.
            if (app.active_saved_request()) {
                bool const unsaved = app.active_request_unsaved();
                left.child(
                    chip("project-save-button", unsaved ? r.text_accent : r.text_muted, 4, r)
                        .tooltip(widgets::meta_tooltip_builder("icons/save.svg",
                                                               shortcut(cx, KeymapCommand::Save),
                                                               unsaved ? "Save to Collection" : "Saved", r))
                        .on_mouse_down(pui::MouseButton::Left,
                                       chrome::press_action_listener(
                                           cx.entity, [](auto& v, auto&) { v.save_request_to_collection(); }))
                        .child(pui::svg().path("icons/save.svg").size(11))
                        .child(pui::div().flex_none().child(pui::text(unsaved ? "Unsaved" : "Saved"))));
            }
            left.child(pui::div().flex_none().text_color(r.border).child(pui::text("\u00B7")));
        }
    }
    // A message longer than the bar ends in "…"; the whole of it shows
    // while the pointer rests on it.
    auto line = pui::div().id("status-line").min_w_0().overflow_hidden().whitespace_nowrap();
    if (app.status.is_error) line.text_color(r.error);
    // Skipped for an empty text, so resting the pointer on an idle line does not bring up an empty
    // tooltip.
    if (!app.status.text.empty()) line.tooltip(widgets::long_text_tooltip_builder(app.status.text, r));
    // The ellipsis depends on the zero minimum width set on both this line and the left group;
    // without it a long message would hold its full width instead of being cut.
    line.child(pui::text(app.status.text).nowrap().ellipsis());
    left.child(std::move(line));
    if (app.status.is_error)
        left.child(icon_button("copy-status-message-button", "icons/copy.svg", false, r)
                       .tooltip(widgets::meta_tooltip_builder("icons/copy.svg", std::nullopt,
                                                              "Copy Error Message", r))
                       .on_mouse_down(pui::MouseButton::Left,
                                      chrome::press_action_listener(
                                          cx.entity, [](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
                                              press_copy_status(v, c.app());
                                          })));
    // Used only during this call. The chip's listener captures the callback and not this pointer,
    // so the import state need not outlive the render on its account.
    auto const* imports = in.import ? in.import : &app::library::library_state(app).imports;
    // The chip belongs to the import's message and goes with it.
    if (imports->import_report && !imports->import_report_open && app.status.import_report)
        if (auto texts = import_chip_texts(*imports->import_report)) {
            // Follows the same precedence as the chip's text, so the warning colour goes with the
            // issue count and not with the script count.
            bool const issues = !imports->import_report->notes.empty();
            left.child(chip("import-report-chip", issues ? r.warning : r.text_placeholder, 2, r)
                           .tooltip(widgets::meta_tooltip_builder(std::nullopt, std::nullopt,
                                                                  "Show Import Report", r))
                           .on_mouse_down(
                               pui::MouseButton::Left,
                               chrome::press_action_listener(cx.entity,
                                                             [open = in.open_import_report](auto& v, auto&) {
                                                                 // `open` is a copy held by the listener, because the
                                                                 // inputs, which may be a default argument, can be
                                                                 // gone by the time of the press.
                                                                 if (open)
                                                                     open(v);
                                                                 else
                                                                     open_import_report(v);
                                                             }))
                           .child(pui::text(texts->first))
                           .child(pui::text(texts->second)));
        }
    bar.child(std::move(left));
    bar.child(render_status_bar_right(cx));
    return std::move(bar).into_any();
}

pui::AnyElement render_status_bar_right(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& app = cx.app;
    auto group =
        pui::div().id("status-bar-right").flex_row().items_center().flex_shrink_0().overflow_hidden().gap(4);
    auto const& request = app.active_tab().request;
    // Both tests are needed: a body still held by a request whose method does not allow one is not
    // announced.
    if (domain::request_url::method_allows_body(request.method) && domain::request::has_body(request))
        group.child(
            pui::div().id("status-body-set").flex_none().whitespace_nowrap().child(pui::text("body set")));
    if (auto u = update_indicator(app.updates)) {
        // An empty slot still gets an element and the divider below, whereas no indicator at all
        // adds neither.
        if (u->empty_slot) {
            group.child(pui::div().id("update-empty"));
        } else {
            auto const fg = u->accent ? r.text_accent : r.text_muted;
            auto ind = pui::div()
                           .id(pui::ElementId(u->id.c_str()))
                           .flex_row()
                           .items_center()
                           .flex_none()
                           .gap(4)
                           .h(20)
                           .px(4)
                           .rounded(4)
                           .border(1)
                           .border_color(alpha(r.text_accent, 0.32f))
                           .text_color(fg)
                           .opacity(u->clickable ? 1.f : 0.65f)
                           .tooltip(widgets::meta_tooltip_builder(u->icon, std::nullopt, u->tooltip, r))
                           .child(pui::svg().path(u->icon).size(12))
                           .child(pui::text(u->label).nowrap());
            if (u->percent) ind.child(pui::text(*u->percent));
            // Background, pointer, hover and listener come as a set, so an indicator that only
            // reports progress neither looks nor acts like a button.
            if (u->clickable)
                ind.bg(chrome::mix(r.editor_background, r.text_accent, 0.1f))
                    .cursor_pointer()
                    .hover(
                        [h = r.element_hover, t = r.text](pui::StyleRefinement& s) { s.bg(h).text_color(t); })
                    .on_mouse_down(pui::MouseButton::Left, [weak = cx.entity](pui::MouseDownEvent const&,
                                                                              pui::Window& w, pui::App& ui) {
                        // This listener is written out instead of going through
                        // `press_action_listener`, so it stops the press itself from travelling on
                        // to other elements.
                        w.stop_propagation();
                        (void)weak.update(ui,
                                          [&](app::VelmorApp& v, auto&) { press_update_indicator(v, ui); });
                    });
            group.child(std::move(ind));
        }
        group.child(divider(r));
    }
    // The accent runs opposite to the other panel toggles: it marks the response panel as hidden,
    // not as open.
    bool const hidden = app.layout.response_hidden;
    char const* resp_icon =
        hidden ? "icons/threads_sidebar_left_closed.svg" : "icons/threads_sidebar_left_open.svg";
    // Repeats the layout of `icon_button` because that function adds its icon itself and leaves no
    // way to rotate it.
    group.child(
        pui::div()
            .id("response-panel-toggle-button")
            .w(20)
            .h(20)
            .flex_none()
            .flex_row()
            .items_center()
            .justify_center()
            .rounded(4)
            .cursor_pointer()
            .text_color(hidden ? r.text_accent : r.text_muted)
            .hover([h = r.element_hover, t = r.text](pui::StyleRefinement& s) { s.bg(h).text_color(t); })
            .tooltip(widgets::meta_tooltip_builder(resp_icon, shortcut(cx, KeymapCommand::ChangeLayout),
                                                   hidden ? "Show Response Panel" : "Hide Response Panel", r))
            .on_mouse_down(
                pui::MouseButton::Left,
                chrome::press_action_listener(cx.entity, [](auto& v, auto&) { press_response_toggle(v); }))
            .child(pui::svg()
                       .path(resp_icon)
                       .size(12)
                       // The picture is symmetric top to bottom, so the flip
                       // before the turn changes nothing.
                       .rotate(-std::numbers::pi_v<float> / 2)));
    group.child(divider(r));
    bool const code = app.layout.code_panel_open;
    group.child(icon_button("code-panel-toggle-button", "icons/code.svg", code, r)
                    .tooltip(widgets::meta_tooltip_builder(
                        "icons/code.svg", shortcut(cx, KeymapCommand::ToggleCodePanel),
                        code ? "Hide Generated Code" : "Show Generated Code", r))
                    .on_mouse_down(pui::MouseButton::Left,
                                   chrome::press_action_listener(
                                       cx.entity, [](auto& v, auto&) { v.toggle_code_panel(); })));
    group.child(divider(r));
    // The accent means that shared scripts exist or their panel is open, so it can stay lit with
    // the panel closed.
    bool const scripts = !app.shared_script_scopes().empty() || app.layout.scripts_panel_open;
    group.child(chip("shared-scripts-chip", scripts ? r.text_accent : r.text_muted, 2, r)
                    .tooltip(widgets::simple_tooltip_builder(scripts_tooltip(app), r))
                    .on_mouse_down(pui::MouseButton::Left,
                                   chrome::press_action_listener(
                                       cx.entity, [](auto& v, auto&) { v.toggle_scripts_panel(); }))
                    .child(pui::text("{ }")));
    // Lit in the same way by an active environment, even while the panel is closed.
    bool const env = app.layout.env_panel_open || app.has_active_environment();
    group.child(
        chip("env-manager-button", env ? r.text_accent : r.text_muted, 4, r)
            .tooltip(widgets::meta_tooltip_builder(
                "icons/variable.svg", shortcut(cx, KeymapCommand::EditEnvironment), "Environments", r))
            .on_mouse_down(pui::MouseButton::Left,
                           chrome::press_action_listener(
                               cx.entity, [](auto& v, auto&) { v.toggle_environment_panel(); }))
            .child(pui::svg().path("icons/variable.svg").size(12))
            .child(pui::div().max_w(120).overflow_hidden().child(
                pui::text(app.active_environment_label()).nowrap().ellipsis())));
    if (app.settings.show_advanced_sync_panel) {
        // Added inside the condition, so the group does not end in a stray divider when the Sync
        // button is switched off.
        group.child(divider(r));
        group.child(status_toggle(cx, StatusToggleKind::Sync, "sync-panel-toggle-button",
                                  "icons/refresh-sync.svg", "Show Sync", "Hide Sync"));
    }
    return std::move(group).into_any();
}

}  // namespace ui::status_bar
