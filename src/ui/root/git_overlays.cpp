/*
 * Draws the git dialogs of the main window as element trees made from the model, chiefly `app.git`
 * and the texts of its input fields. Small pure functions first turn model values into labels and
 * rows, and the render functions then nest them as layer, card and content. The commit, stash and
 * log builders do not ask whether they are open, so the caller decides that, while the prompt and
 * the confirmation give an empty element when nothing is pending. Presses go back to the model
 * through handlers that receive the application anew, and the next build shows what they changed.
 */
#include "ui/root/git_overlays.h"

#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/repo_queries.h"
#include "app/root_handlers/root_handlers.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/modal_layer.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/fields/code_field.h"
#include "ui/fields/template_field.h"
#include "ui/git/git_modal.h"
#include "ui/git/picker.h"
#include "ui/request_panels/kit.h"
#include "ui/root/overlay_parts.h"
#include "ui/sync/collection_git/commit_button.h"
#include "ui/widgets/tooltips.h"

namespace ui::root {

namespace rh = app::root_handlers;
using Tag = app::model::InputFieldTag;
using Kind = app::collection_git::GitStashKind;

namespace {

// Ends a left press at the card that carries this handler. Without it the press would go on to the
// layer behind, whose own handler dismisses the modal, and a click inside the card would close it.
pui::Handler<pui::MouseDownEvent> stop_press_only() {
    return [](pui::MouseDownEvent const&, pui::Window& w, pui::App&) { w.stop_propagation(); };
}

// Adapts a plain function to a press listener. The lambda keeps only the function pointer and gets
// the application and context at the time of the press, so `op` has to find what it acts on in the
// model.
pui::Handler<pui::MouseDownEvent> run(ViewContext const& cx, void (*op)(app::VelmorApp&, rh::AppContext&)) {
    return chrome::press_action_listener(cx.entity, [op](app::VelmorApp& v, rh::AppContext& c) { op(v, c); });
}

// The small button of the git modals: 22 high, radius 4, bordered.
AnyElement git_modal_button(std::string id, std::string label, ViewContext const& cx,
                            void (*op)(app::VelmorApp&, rh::AppContext&)) {
    // The two hover colours are copied into the style callback, because it may run after this
    // function has returned and must not hold on to `r`. `flex_none` keeps the button at its full
    // width in a tight row.
    auto const& r = cx.roles;
    return pui::div()
        .id(std::move(id))
        .h(22)
        .px(4)
        .flex_none()
        .flex()
        .items_center()
        .justify_center()
        .rounded(4)
        .border(1)
        .border_color(r.border_variant)
        .bg(r.element_background)
        .text_size(12)
        .text_color(r.text)
        .cursor_pointer()
        .hover([bg = r.element_hover, b = r.border](pui::StyleRefinement& s) { s.bg(bg).border_col(b); })
        .child(pui::text(std::move(label)))
        .on_mouse_down(pui::MouseButton::Left, run(cx, op))
        .into_any();
}

// Only a label: it carries no handler, so the key itself is not bound here.
AnyElement esc_hint(Roles const& r) {
    return pui::div().text_size(11).text_color(r.text_placeholder).child(pui::text("esc Cancel")).into_any();
}

// The shared git modal frame: the dimmed backdrop whose press closes both
// git modals, and the card.
pui::Div git_modal(std::string id, float width, ViewContext const& cx, pui::Div card_content) {
    return git::render_git_modal_backdrop(std::move(id), cx)
        .child(git::render_git_modal_card(width, cx).child(std::move(card_content)));
}

// The default branch takes every kind other than the two named, including a number that was cast
// to `Kind` and matches no enumerator, so there is always a title.
std::string_view stash_title(Kind kind) {
    switch (kind) {
        case Kind::Tracked: return "Stash tracked changes";
        case Kind::Staged: return "Stash staged changes";
        default: return "Stash all changes";
    }
}

}  // namespace

// The short head counts only once there is a status: with a status, no branch and a short head of
// "a1b2c3d" the label is "a1b2c3d", but the same head without a status still gives "<no branch>".
std::string commit_branch_label(app::VelmorApp const& app) {
    auto const& g = app.git;
    if (!g.status) return "<no branch>";
    if (g.status->branch) return *g.status->branch;
    if (g.short_head) return *g.short_head;
    return "(no branch)";
}

// Without a status there are no entries to derive a text from, so a fixed one stands in.
std::string commit_placeholder(app::VelmorApp const& app) {
    auto const& g = app.git;
    if (!g.status) return "Enter commit message";
    return app::collection_git::git_commit_placeholder(g.status->entries);
}

// Cuts the text from the front, one line a turn. For "a\r\n\nb\n" the rows are "a", " " and "b":
// the loop ends when the last LF has been cut off and nothing remains. An empty text gives no rows
// at all.
std::vector<std::string> remote_log_rows(std::string_view text) {
    std::vector<std::string> rows;
    while (!text.empty()) {
        auto const lf = text.find('\n');
        // When no LF is left, `lf` is `npos` and `substr` takes the whole rest, which is the
        // unterminated last line.
        std::string_view line = text.substr(0, lf);
        // A CR goes only as part of a CR LF pair, and only one of them: "a\r\r\n" keeps the first,
        // and a CR at the very end of the text stays.
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Both sides of the choice are views, so the row is copied just once, into the string that
        // owns it.
        rows.emplace_back(line.empty() ? std::string_view(" ") : line);
        // This must come before the cut below: `npos + 1` wraps to 0, nothing would be removed and
        // the loop would never end.
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return rows;
}

// Both conditions must hold, and the comparison is case-sensitive: "Username for github.com" shows
// the hint, while "username for github.com" or a password question that names another host does
// not.
bool shows_github_hint(std::string_view q) {
    bool const asks =
        q.find("Password") != std::string_view::npos || q.find("Username") != std::string_view::npos;
    return asks && q.find("github.com") != std::string_view::npos;
}

// The commit modal tests the opposite value of the tab switch for its popover, so an open picker
// belongs to one of the two forms and never to both. A change to this condition needs the same
// change there.
bool git_picker_modal_shown(app::VelmorApp const& app) {
    // The picker opened with both tabs is the modal form (the stash list of
    // the panel's menu); the branch button's popover has one tab.
    return app.git.picker_open && app.git.picker_tabs_switchable;
}

AnyElement render_git_commit_modal(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& g = cx.app.git;
    // In this function the result only turns the border of the box to the warning colour; the
    // message stays editable.
    bool const too_long = g.commit_title_too_long(cx.app.settings.git_panel.commit_title_max_length);
    // The editor takes the height that the bottom row leaves. The zero basis and zero minimum let
    // it be smaller than its text, so a long message does not push the buttons out. Its own border
    // and background are switched off because the box around it draws them.
    auto editor = ui::fields::render_multiline_field(cx.app, app::model::InputField(Tag::GitCommitMessage),
                                                     g.message, commit_placeholder(cx.app), cx.palette,
                                                     request_panels::field_cx(cx))
                      .flex_1()
                      .flex_basis(pui::px(0))
                      .min_h(0.f)
                      .border(0)
                      .bg(pui::Hsla{0, 0, 0, 0});
    // The chip may shrink and its label ends in an ellipsis, so a long branch name gives way to
    // the commit button instead of pushing it aside.
    auto chip = pui::div()
                    .id("git-modal-branch")
                    .relative_position()
                    .flex_row()
                    .items_center()
                    .gap(6)
                    .min_w_0()
                    .flex_shrink(1)
                    .h(22)
                    .px(4)
                    .rounded(4)
                    .cursor_pointer()
                    .hover([bg = r.element_hover](pui::StyleRefinement& s) { s.bg(bg); })
                    .child(chrome::icon("icons/zed/git_branch.svg", 14, r.text_placeholder))
                    .child(pui::div()
                               .text_size(12)
                               .text_color(r.text)
                               .min_w_0()
                               .overflow_hidden()
                               .whitespace_nowrap()
                               .text_ellipsis()
                               .child(pui::text(commit_branch_label(cx.app))))
                    .on_mouse_down(pui::MouseButton::Left,
                                   chrome::press_action_listener(cx.entity, [](app::VelmorApp& v, auto&) {
                                       // The press is a toggle. It reads `picker_open` from the
                                       // model at that moment, not from the frame in which the
                                       // chip was built, so it acts on the current state.
                                       if (v.git.picker_open)
                                           app::collection_git::panel::close_git_picker(v);
                                       else
                                           app::collection_git::panel::open_git_picker(
                                               v, app::collection_git::GitPickerTab::Branches, false);
                                   }));
    // The open picker stands where the tooltip would.
    if (g.picker_open && !g.picker_tabs_switchable)
        chip.child(git::render_git_picker_popover(cx));
    else
        chip.tooltip(widgets::simple_tooltip_builder("Switch Branch", r));
    // `flex_none` holds the row's height while the editor above gives way, and `justify_between`
    // sets the chip at the left and the hint with the commit button at the right.
    auto bottom =
        pui::div()
            .flex_row()
            .items_center()
            .justify_between()
            .gap(4)
            .w_full()
            .flex_none()
            .child(std::move(chip))
            .child(pui::div()
                       .flex_row()
                       .items_center()
                       .gap(16)
                       .child(esc_hint(r))
                       .child(sync::collection_git::render_commit_split_button(cx, "git-modal-commit")));
    // The minimum of 438 is the card's 448 less its padding of 5 at the top and at the bottom, so
    // the two heights and the padding should change together.
    auto box = pui::div()
                   .flex_col()
                   .justify_between()
                   .size_full()
                   .min_h(438)
                   .gap(6)
                   .p(6)
                   .rounded(8)
                   .overflow_hidden()
                   .bg(r.editor_background)
                   .border(1)
                   .border_color(too_long ? r.warning : r.border_variant)
                   .child(std::move(editor))
                   .child(std::move(bottom));
    // The card is 460 wide but at most 92 % of its parent: in a parent 400 wide it gets 368. It
    // stops its own presses, since the layer around it dismisses the modal.
    auto card = pui::div()
                    .id("git-commit-modal-card")
                    .w(460)
                    .max_w(pui::relative(0.92f))
                    .min_h(448)
                    .p(5)
                    .rounded(12)
                    .border(1)
                    .border_color(r.border)
                    .bg(r.elevated_surface)
                    .shadows(chrome::overlay_shadow(r))
                    .overflow_hidden()
                    .on_mouse_down(pui::MouseButton::Left, stop_press_only())
                    .child(std::move(box));
    // The spacer keeps its share of the height and has no handler, so a press there still reaches
    // the layer and dismisses the modal. In a window 800 high the card starts 120 down.
    return chrome::window_modal_layer("git-commit-modal", run(cx, rh::dismiss_commit_modal))
        // 15 % of the window above the card.
        .child(pui::div().flex_none().w_full().h(pui::relative(0.15f)))
        .child(std::move(card))
        .into_any();
}

// The picker comes complete, so no card is put around it here; `git_picker_modal_shown` tells when
// this form is wanted.
AnyElement render_git_picker_modal(ViewContext const& cx) { return git::render_git_picker(cx); }

AnyElement render_git_stash_modal(ViewContext const& cx) {
    auto const& r = cx.roles;
    // The model holds the kind as a number. Without one the cast uses 0, so the modal can still be
    // built, with the title of whichever kind has that value.
    auto const kind = static_cast<Kind>(cx.app.git_host->stash_modal.value_or(0));
    // The kind affects only the title here. The confirm handler is not given it, nor the message,
    // and has to take both from the model.
    auto content =
        pui::div()
            .flex_col()
            .gap(14)
            .child(git::render_git_modal_title(std::string(stash_title(kind)), r))
            .child(chrome::render_code_field_box(cx, app::model::InputField(Tag::GitStashMessage),
                                                 cx.app.boxes.git_stash_message,
                                                 "Optionally provide a stash message"))
            .child(
                pui::div()
                    .flex_row()
                    .items_center()
                    .justify_end()
                    .gap(8)
                    .child(esc_hint(r))
                    .child(git_modal_button("git-stash-modal-cancel", "Cancel", cx, rh::git_stash_cancel))
                    .child(git_modal_button("git-stash-modal-confirm", "Stash", cx, rh::git_stash_confirm)));
    return git_modal("git-stash-modal", 400, cx, std::move(content)).into_any();
}

AnyElement render_git_remote_log(ViewContext const& cx) {
    auto const& r = cx.roles;
    // The box grows with its rows up to 320 and then scrolls, so a long log leaves the title and
    // the close button in place.
    auto lines = pui::div()
                     .id("git-remote-log-lines")
                     .flex_col()
                     .max_h(320)
                     .overflow_y_scroll()
                     .p(6)
                     .rounded(6)
                     .bg(r.editor_background)
                     .border(1)
                     .border_color(r.border_variant);
    // A missing log is read as an empty text and leaves the box without rows. Each row owns its
    // text, so it does not depend on the value that `value_or` returned. The line height is a
    // factor: 16 / 11.5 of a size of 11.5 makes rows of 16.
    for (auto& row : remote_log_rows(cx.app.git.remote_log.value_or("")))
        lines.child(pui::div()
                        .font_family("JetBrains Mono")
                        .text_size(11.5f)
                        .line_height(16.f / 11.5f)
                        .text_color(r.text)
                        .child(pui::text(std::move(row))));
    auto content = pui::div()
                       .flex_col()
                       .gap(14)
                       .child(git::render_git_modal_title("Git output", r))
                       .child(std::move(lines))
                       .child(pui::div().flex_row().justify_end().child(
                           git_modal_button("git-remote-log-close", "Close", cx, rh::git_output_close)));
    return git_modal("git-remote-log", 560, cx, std::move(content)).into_any();
}

AnyElement render_git_prompt_modal(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto prompt = cx.app.git_prompt();
    // No pending prompt means nothing to draw, and every line below reads the prompt.
    if (!prompt) return pui::div().into_any();
    // The answer lives in the model under the prompt's own field. The pointer may be null, which
    // the field below shows as an empty text.
    auto const* answer = cx.app.field_text(prompt->field);
    // A secret shows one asterisk a byte, also while it is typed in; the
    // field's box gives way to a bare line inside the body.
    auto input = ui::fields::render_template_field(cx.app, prompt->field, answer ? *answer : std::string(),
                                                   "", ui::fields::FieldLayout::Standalone, prompt->masked,
                                                   cx.palette, request_panels::field_cx(cx))
                     .w_full()
                     .min_w_0()
                     .h(22.652f)
                     .p(0)
                     .font_family("Inter")
                     .text_size(14)
                     .border(0)
                     .rounded(0)
                     .bg(pui::Hsla{0, 0, 0, 0})
                     .shadows({});
    // The title stays on one line and is cut with an ellipsis beyond 384, so a long one cannot
    // widen the card without limit.
    auto header = pui::div()
                      .id("credential-modal-header")
                      .flex_row()
                      .items_center()
                      .w_full()
                      .gap(6)
                      .pt(8)
                      .pb(4)
                      .px(12)
                      .rounded_corners({4, 4, 0, 0})
                      .child(chrome::icon("icons/zed/git_branch.svg", 12, r.text))
                      .child(pui::div()
                                 .font_family("Inter")
                                 .text_size(14.08f)
                                 .line_height(25.6f / 14.08f)
                                 .text_color(r.text)
                                 .whitespace_nowrap()
                                 .max_w(384)
                                 .overflow_hidden()
                                 .text_ellipsis()
                                 .child(pui::text(prompt->title)));
    // The question stays on one line too, and whatever passes the edge of the body is clipped. The
    // font set here applies to the question; the input sets its own.
    auto body = pui::div()
                    .id("credential-modal-body")
                    .flex_col()
                    .w_full()
                    .py(8)
                    .px(12)
                    .bg(r.editor_background)
                    .border_t(1)
                    .border_color(r.border_variant)
                    .overflow_hidden()
                    .font_family("JetBrains Mono")
                    .text_size(15)
                    .line_height(24.f / 15.f)
                    .text_color(r.text)
                    .child(pui::div().whitespace_nowrap().child(pui::text(prompt->question)))
                    .child(std::move(input));
    // The second shadow is twice as strong on a dark theme, 0.06 against 0.03.
    float const second_alpha = r.is_dark ? 0.06f : 0.03f;
    // `occlude` keeps the mouse from what lies behind the card, while the press handler keeps the
    // layer from dismissing the prompt. Both are needed, since the layer is the card's parent and
    // not an element behind it.
    auto card = pui::div()
                    .id("credential-modal-card")
                    .flex_col()
                    .rounded(8)
                    .border(1)
                    .border_color(r.border_variant)
                    .bg(r.elevated_surface)
                    .overflow_hidden()
                    .shadows({pui::BoxShadow{pui::Hsla{0, 0, 0, 0.12f}, {0, 2}, 3, 0},
                              pui::BoxShadow{pui::Hsla{0, 0, 0, second_alpha}, {0, 1}, 0, 0}})
                    .occlude()
                    .on_mouse_down(pui::MouseButton::Left, stop_press_only())
                    .child(std::move(header))
                    .child(std::move(body));
    // Added after the header and body, so the hint becomes the last strip of the card. Its top
    // border takes the accent's hue, saturation and lightness but an opacity of its own.
    if (shows_github_hint(prompt->question))
        card.child(
            pui::div()
                .id("credential-github-hint")
                .p(8)
                .bg(pui::from_rgba(cx.palette.info_background))
                .border_t(1)
                .border_color(pui::Hsla{r.text_accent.h, r.text_accent.s, r.text_accent.l, 0.32f})
                .child(pui::div()
                           .flex_row()
                           .items_center()
                           .gap(8)
                           .child(chrome::icon("icons/zed/github.svg", 14, r.text))
                           .child(pui::div().text_size(12).text_color(r.text).child(
                               pui::text("You may need to configure git for Github.")))
                           .child(pui::div()
                                      .id("credential-learn-more")
                                      .h(22)
                                      .px(4)
                                      .flex()
                                      .items_center()
                                      .rounded(4)
                                      .cursor_pointer()
                                      .text_size(12)
                                      .text_color(r.text_accent)
                                      .hover([bg = r.element_hover](pui::StyleRefinement& s) { s.bg(bg); })
                                      .child(pui::text("Learn more"))
                                      .on_mouse_down(pui::MouseButton::Left,
                                                     run(cx, rh::credential_learn_more)))));
    // The window stays undimmed under it.
    return chrome::top_modal_layer("credential-modal", run(cx, rh::dismiss_credential_modal))
        .occlude()
        .child(std::move(card))
        .into_any();
}

AnyElement render_git_confirm_modal(ViewContext const& cx) {
    auto const& r = cx.roles;
    // A reference into the model, so the title, message and button label are read straight from
    // the pending confirmation.
    auto const& c = cx.app.git.pending_confirmation;
    if (!c) return pui::div().into_any();
    // One dialog serves whatever is pending. The buttons pass no detail of it, so their handlers
    // must find it in the model, and the confirm button has the destructive tone in every case.
    return modal_backdrop("git-confirm-modal", cx)
        .child(modal_card(400, cx)
                   .child(pui::div()
                              .text_size(16)
                              .font_weight(pui::FontWeight::Semibold)
                              .text_color(r.text)
                              .child(pui::text(c->title)))
                   .child(modal_body(c->message, r))
                   .child(pui::div()
                              .flex_row()
                              .justify_end()
                              .gap(8)
                              .child(dialog_button(
                                  "git-confirm-cancel", "Cancel", ButtonTone::Neutral, cx,
                                  [](app::VelmorApp& v, auto& x) { rh::git_confirm_cancel(v, x); }))
                              .child(dialog_button(
                                  "git-confirm-ok", std::string(c->confirm_label), ButtonTone::Destructive,
                                  cx, [](app::VelmorApp& v, auto& x) { rh::git_confirm_ok(v, x); }))))
        .into_any();
}

}  // namespace ui::root
