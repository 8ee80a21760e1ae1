// The no-repository card and the connect form under the sync panel's
// footer: Connect or Create, the address box (typed through the sync URL
// prompt), the hints and the action button.
#include <vector>

#include "app/collection_git/git_text.h"
#include "app/git_sync/create.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/git_sync/tool_probe.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/sync/sync_panel.h"
#include "ui/widgets/segmented_switcher.h"
#include "ui/widgets/tooltips.h"

namespace ui::sync {

namespace {

namespace pui = platform::ui;
using app::VelmorApp;
using FieldTag = app::model::InputFieldTag;

// Sets the prompt flag and moves the focus to the address field in one step, so that typing lands
// there. Shared by the address box and by the action button when the box is empty. v.git_host must
// be set.
void ask_for_url(VelmorApp& v) {
    v.git_host->sync_url_prompt = true;
    v.focus_field(FieldTag::SyncRemoteUrl);
}

// The line height is a factor of the text size: 15/11 at size 11 gives 15 px lines.
AnyElement hint(std::string text, pui::Hsla colour) {
    return pui::div()
        .text_size(11)
        .line_height(15.f / 11)
        .text_color(colour)
        .child(pui::text(std::move(text)))
        .into_any();
}

constexpr std::string_view kGithubNewRepo = "https://github.com/new";

// "Need a repo? Create one at <link> — keep it Private.", the link opening
// GitHub's new-repository page in the browser.
AnyElement new_repo_row(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto accent_hover = r.accent_hover;
    auto link =
        pui::div()
            .id("sync-open-github-new")
            .font_family("JetBrains Mono")
            .text_color(r.text_accent)
            .cursor_pointer()
            .hover([accent_hover](pui::StyleRefinement& s) { s.text_color(accent_hover); })
            .on_mouse_down(
                pui::MouseButton::Left,
                chrome::press_action_listener(cx.entity,
                                              [](VelmorApp& v, pui::Context<VelmorApp>& c) {
                                                  c.app().platform().open_url(kGithubNewRepo);
                                                  v.set_status("Opened " + std::string(kGithubNewRepo));
                                              }))
            .child(pui::text(std::string(kGithubNewRepo.substr(std::string_view("https://").size()))));
    return pui::div()
        .flex_row()
        .flex_wrap()
        .items_center()
        .gap(4)
        .text_size(11)
        .line_height(15.f / 11)
        .text_color(r.text_placeholder)
        .child(pui::text("Need a repo? Create one at"))
        .child(std::move(link))
        .child(pui::text("\u2014 keep it Private."))
        .into_any();
}

// The Connect/Create switch: its indicator slides between the two slots it
// measures.
AnyElement mode_switch(ViewContext const& cx) {
    auto const& app = cx.app;
    bool const create = app.sync.setup_create_tab;
    // Index into two_strip: slot 0 is Connect, slot 1 is Create. The loop below adds the items in
    // the same order and gives them the same numbers; if these drift apart, the indicator slides
    // to the wrong half.
    auto const chosen = static_cast<std::size_t>(create ? 1 : 0);
    std::vector<ui::widgets::SegmentedItem> items;
    // A press changes the tab flag and nothing else, so an address already typed survives
    // switching between Connect and Create.
    for (bool mode : {false, true})
        items.push_back({mode ? "Create" : "Connect",
                         [mode](VelmorApp& v, pui::Context<VelmorApp>&) { v.sync.setup_create_tab = mode; },
                         std::nullopt, mode ? 1 : 0, mode == create});
    // The track is rebuilt on each render, so what it measures is written to app.animations
    // through these callbacks: the strip's origin, and the x and width of each slot.
    ui::widgets::SegmentedTrack track;
    track.read_origin = [](VelmorApp const& v) { return v.animations.two_strip_origin; };
    track.write_origin = [](VelmorApp& v, float x) { v.animations.two_strip_origin = x; };
    track.record_bounds = [](VelmorApp& v, int i, float x, float w) {
        return app::model::record_strip_bounds(v.animations.two_strip, static_cast<std::size_t>(i), x, w);
    };
    // Uses the bounds stored for the chosen slot, which record_bounds fills in once the strip has
    // been laid out. It has to come before render_segmented_switcher, which draws from the track.
    ui::widgets::place_indicator(track, app.animations.sync_form_indicator, &app.animations.two_strip[chosen],
                                 cx.ui.dispatcher().now());
    ui::widgets::SegmentedStyle style;
    style.width = 180;
    style.padding = 3;
    style.item_height = 22;
    style.font_size = 11;
    style.stop_press = true;
    return ui::widgets::render_segmented_switcher(style, track, std::move(items), cx.palette, cx.entity)
        .id("sync-form-switch")
        .into_any();
}

}  // namespace

// Has two forms. Without git on PATH the card is a single message with no button, because
// connecting needs git; otherwise it offers the button that opens the connect form. The early
// return moves card away, so nothing after it may run on that path.
AnyElement render_sync_empty_card(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto card =
        pui::div().id("sync-empty-card").flex_col().flex_grow().items_center().justify_center().px(12).gap(6);
    if (!app::git_sync::git_available())
        return std::move(card)
            .child(pui::div()
                       .text_size(12)
                       .text_color(r.text_placeholder)
                       .child(pui::text("git was not found on PATH")))
            .into_any();
    auto hover = r.element_hover;
    auto border = r.border;
    return std::move(card)
        .child(pui::div().text_size(12).text_color(r.text_placeholder).child(pui::text("No repo connected")))
        .child(pui::div()
                   .id("sync-empty-connect")
                   .h(22)
                   .px(4)
                   .rounded(4)
                   .border(1)
                   .border_color(r.border_variant)
                   .bg(r.element_background)
                   .text_size(12)
                   .text_color(r.text)
                   .flex_row()
                   .items_center()
                   .justify_center()
                   .cursor_pointer()
                   .hover([hover, border](pui::StyleRefinement& s) {
                       s.background = hover;
                       s.border_color = border;
                   })
                   .on_mouse_down(pui::MouseButton::Left,
                                  chrome::press_action_listener(cx.entity,
                                                                [](VelmorApp& v, auto&) {
                                                                    // Opens the form and focuses its address field in
                                                                    // one press. Unlike ask_for_url it leaves
                                                                    // sync_url_prompt alone, so the form appears without
                                                                    // the prompt being requested.
                                                                    v.sync.setup_open = true;
                                                                    v.focus_field(FieldTag::SyncRemoteUrl);
                                                                }))
                   .child(pui::text("Connect a Repo").nowrap()))
        .into_any();
}

// Stacks the mode switch, the address box, the hints and the action button. The tab flag is read
// once at the top and picks the hints as well as the button's id, label and action, so within one
// render they agree.
AnyElement render_sync_connect_form(ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    bool const create = app.sync.setup_create_tab;
    auto header = pui::div().flex_row().items_center().justify_between();
    header.child(mode_switch(cx));
    // The close button is there just when a remote is already connected, that is, when the form
    // was opened over a working setup. With no remote the header holds the switch alone.
    if (app.sync.remote) {
        auto hover = r.element_hover;
        header.child(
            pui::div()
                .id("sync-form-close")
                .size(20)
                .rounded(4)
                .flex_row()
                .items_center()
                .justify_center()
                .cursor_pointer()
                .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
                .tooltip(build_tooltip("Close", r))
                .on_mouse_down(pui::MouseButton::Left,
                               chrome::press_action_listener(
                                   cx.entity, [](VelmorApp& v, auto&) { v.sync.setup_open = false; }))
                .child(chrome::icon("icons/x.svg", 12, r.text_placeholder)));
    }
    // For display and for the empty test; the box itself is not changed. An address of blanks
    // alone trims to nothing, so it counts as empty and the sample address is shown in the
    // placeholder colour.
    auto const typed = std::string(app::collection_git::trim_unicode(app.boxes.sync_remote_url));
    auto focused = r.border_focused;
    // Not an editor but a box that shows the text: a press calls ask_for_url, and the typing
    // happens in the prompt.
    auto address =
        pui::div()
            .id("sync-url-field")
            .w_full()
            .h(28)
            .px(6)
            .rounded(6)
            .flex_row()
            .items_center()
            .cursor_pointer()
            .border(1)
            .border_color(r.border)
            .bg(r.editor_background)
            .font_family("JetBrains Mono")
            .text_size(12)
            .text_color(typed.empty() ? r.text_placeholder : r.text)
            .text_ellipsis()
            .hover([focused](pui::StyleRefinement& s) { s.border_color = focused; })
            .on_mouse_down(
                pui::MouseButton::Left,
                chrome::press_action_listener(cx.entity, [](VelmorApp& v, auto&) { ask_for_url(v); }))
            .child(pui::text(typed.empty() ? "git@github.com:you/velmor-data.git" : typed).nowrap());
    // Missing git comes first and hides the hints of both tabs, since neither Connect nor Create
    // works without it. After that the chosen tab decides.
    auto hints = pui::div().flex_col().gap(4);
    if (!app::git_sync::git_available()) {
        hints.child(hint("git was not found on PATH. Install git to use sync.", r.text_placeholder));
    } else if (create) {
        hints.child(
            hint("Creates the repo and pushes this workspace's branch in one go.", r.text_placeholder));
        // The gh CLI matters for GitHub alone, so its absence is a warning and does not disable
        // the action button: an address on another host can still be created by the push.
        if (app::git_sync::gh_available())
            hints.child(
                hint("GitHub repos are created private through your gh CLI session.", r.text_placeholder));
        else
            hints.child(
                hint("GitHub needs the gh CLI (not found on PATH) \u2014 install it and run `gh auth login`, "
                     "or create the repo in your browser and use Connect.",
                     r.warning));
        // Outside the if/else above, so it is shown with and without gh.
        hints.child(
            hint("GitLab, Gitea, and Forgejo need no CLI \u2014 the push itself creates the repo. "
                 "Check it ended up private afterwards.",
                 r.text_placeholder));
    } else {
        hints.child(
            hint("One repo carries every workspace: each gets a branch of its own, named by its id, plus a "
                 "`settings` branch.",
                 r.text_placeholder));
        hints.child(new_repo_row(cx));
    }
    auto accent_hover = r.accent_hover;
    // The id follows the mode, which makes Connect and Create two distinct elements and not one
    // that changes its meaning.
    auto action =
        pui::div()
            .id(create ? "sync-create-remote" : "sync-add-remote")
            .h(24)
            .px(8)
            .rounded(5)
            .flex_row()
            .items_center()
            .justify_center()
            .cursor_pointer()
            .bg(r.text_accent)
            .text_size(11.5f)
            .font_weight(pui::FontWeight::Medium)
            .text_color(r.editor_background)
            .hover([accent_hover](pui::StyleRefinement& s) { s.background = accent_hover; })
            .on_mouse_down(pui::MouseButton::Left,
                           chrome::press_action_listener(
                               cx.entity,
                               [create](VelmorApp& v, auto& c) {
                                   // The box is read again at press time instead of using typed,
                                   // which belongs to an earlier render. An empty or blank box
                                   // opens the prompt and starts nothing; otherwise the mode
                                   // captured at render picks the operation. With
                                   // "git@host:a/b.git" in the box, the Create tab runs
                                   // create_sync_repo_from_form and the Connect tab
                                   // connect_sync_repo. Both are passed no address.
                                   if (app::collection_git::trim_unicode(v.boxes.sync_remote_url).empty())
                                       ask_for_url(v);
                                   else if (create)
                                       app::git_sync::ops::create_sync_repo_from_form(v, c);
                                   else
                                       app::git_sync::ops::connect_sync_repo(v, c);
                               }))
            .child(pui::text(create ? "Create & Push" : "Connect").nowrap());
    // Two blocks, each with a line above it: the inputs and hints, then the action on the right.
    // flex_none keeps the form at its full height when the panel gets short.
    return pui::div()
        .id("sync-connect-form")
        .w_full()
        .flex_none()
        .flex_col()
        .bg(r.editor_background)
        .border_t(1)
        .border_color(r.border)
        .child(pui::div()
                   .flex_col()
                   .p(8)
                   .gap(6)
                   .child(std::move(header))
                   .child(std::move(address))
                   .child(std::move(hints)))
        .child(pui::div()
                   .flex_row()
                   .items_center()
                   .justify_end()
                   .p(6)
                   .border_t(1)
                   .border_color(r.border_variant)
                   .child(std::move(action)))
        .into_any();
}

}  // namespace ui::sync
