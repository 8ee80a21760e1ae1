/*
 * Turns the app state into the element tree of the commit editor and answers a few questions about
 * the message text. render_commit_editor stacks the warning, the field row and the footer, and
 * hands the footer the line count it needs for its divider. Rendering reads the git state; the
 * press handlers change it later, through panel_press, on the live app. The text helpers walk
 * views into the message, so they copy none of its lines.
 */
#include "ui/sync/collection_git/commit_editor.h"

#include <fmt/format.h>

#include <memory>

#include "app/collection_git/git_text.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/panel_state.h"
#include "app/collection_git/repo_queries.h"
#include "platform/ui/div.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/fields/code_field.h"
#include "ui/sync/collection_git/commit_button.h"
#include "ui/sync/collection_git/split_button.h"

namespace ui::sync::collection_git {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
using GitCx = pui::Context<app::VelmorApp>;
using Tag = app::model::InputFieldTag;

namespace {

// A fixed ASCII set: the answer does not depend on the locale, and a char with a negative value (a
// UTF-8 byte) is fine here, while std::isspace has no defined result for it.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The result is a view into the same text, so that text must outlive it. Nothing but white space
// comes out empty: the first loop eats it all and the second finds nothing to do.
std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// Folds A to Z and compares other bytes as they are, so "É" and "é" stay different.
bool ascii_iequal(std::string_view a, std::string_view b) {
    // Besides settling the answer early, equal lengths keep b[i] in range in the loop below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Hands f one line at a time, without its line feed, and stops at the first true. "a\n\nb\n" gives
// "a", "" and "b": the feed at the end leaves an empty rest, which ends the loop. Empty text gives
// false without a call. A carriage return stays on the line for f to deal with.
template <class F>
bool any_line(std::string_view text, F&& f) {
    while (!text.empty()) {
        auto const nl = text.find('\n');
        if (f(text.substr(0, nl))) return true;
        // The last line has no feed after it. Without this break, nl + 1 would wrap to 0,
        // remove_prefix would cut nothing and the loop would not end.
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return false;
}

// Returns the Div unfinished: the callers add the tooltip, the press handler and the icon. The
// colours are copied into the style callbacks, which therefore hold no reference to cx.
pui::Div small_button(std::string id, chrome::ViewContext const& cx, float size) {
    auto const& r = cx.roles;
    return pui::div()
        .id(std::move(id))
        .size(size)
        .flex_none()
        .rounded(4)
        .flex_row()
        .items_center()
        .justify_center()
        .cursor_pointer()
        .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
        .active([a = pui::from_rgba(cx.palette.element_active)](pui::StyleRefinement& s) { s.bg(a); });
}

constexpr float kCoauthorButton = 20;
constexpr float kPickerLift = 28;

// Opens upward with its right edge on the button's, 28 px above the
// button's foot; moved back inside the window when the panel sits at its
// left edge.
pui::AnyElement placed_above_button(pui::Div surface) {
    // The offset comes to -20 across and 28 - 20 = 8 down. Both parts use the button's size, so a
    // change to kCoauthorButton carries over to the picker.
    return pui::into_any(
        pui::deferred(pui::into_any(pui::anchored()
                                        .anchor(pui::Corner::BottomRight)
                                        .offset({-kCoauthorButton, kPickerLift - kCoauthorButton})
                                        .child(std::move(surface))))
            .priority(1));
}

// A row's check mark comes from looking for that author's trailer in the current message, not from
// a stored choice, so it also follows edits made by hand.
pui::AnyElement coauthor_picker(chrome::ViewContext const& cx, std::vector<cg::CommitAuthor> const& authors) {
    auto const& r = cx.roles;
    auto const& message = cx.app.git.message;
    auto surface = chrome::render_menu_surface(r)
                       .relative_position()
                       .id("git-coauthor-picker")
                       .w(240)
                       .flex_shrink_0()
                       .child(pui::div()
                                  .py(2)
                                  .px(6)
                                  .text_size(10.5f)
                                  .text_color(r.text_placeholder)
                                  .child(pui::text("Co-authored-by")));
    // An empty list still opens the picker, with a note in place of the rows.
    if (authors.empty()) {
        surface.child(chrome::render_note_line("No one else has committed here", r.text_placeholder));
        return placed_above_button(std::move(surface));
    }
    for (std::size_t i = 0; i < authors.size(); ++i) {
        auto const& a = authors[i];
        std::string const id = "git-coauthor-" + std::to_string(i);
        // The handler owns a copy of the author, because the list belongs to the git state and may
        // be replaced or dropped before the press is handled. The trailer goes in first, then both
        // sets of transient UI state are cleared.
        surface.child(render_check_row(
            id, fmt::format("{} <{}>", a.name, a.email), coauthor_added(message, a), true,
            [a](app::VelmorApp& v, GitCx&) {
                git_panel::add_coauthor(v, a);
                v.reset_transient_ui();
                v.git.clear_transient_ui();
            },
            cx));
    }
    return placed_above_button(std::move(surface));
}

pui::AnyElement footer(chrome::ViewContext const& cx, std::size_t lines) {
    auto const& r = cx.roles;
    auto const& g = cx.app.git;
    bool const trailer = has_coauthor_trailer(g.message);
    auto button =
        small_button("git-coauthor", cx, kCoauthorButton)
            .tooltip(
                panel_tooltip(trailer ? "Remove co-authored-by" : "Add co-authored-by", std::nullopt, cx))
            .on_mouse_down(
                pui::MouseButton::Left,
                panel_press(cx.entity, [](app::VelmorApp& v, GitCx& c) { git_panel::load_coauthors(v, c); }))
            .child(trailer ? chrome::icon("icons/zed/person.svg", 16, r.text_accent)
                           : chrome::icon("icons/zed/user_check.svg", 16, r.text_disabled));
    auto anchor = pui::div().relative_position().flex_none().child(std::move(button));
    // A list in the state means the picker is open, even when that list is empty. It shares a
    // relative box with the button, so its place is worked out from the button and not from the
    // panel.
    if (g.coauthor_picker) anchor.child(coauthor_picker(cx, *g.coauthor_picker));
    // The top border keeps its 1 px and turns transparent below 7 lines, so the layout does not
    // jump when the seventh line is typed.
    return pui::div()
        .id("commit-footer")
        .flex_row()
        .items_center()
        .justify_end()
        .w_full()
        .p(6)
        .border_t(1)
        .border_color(lines >= 7 ? r.border_variant : pui::kTransparent)
        .child(pui::div()
                   .flex_row()
                   .gap(2)
                   .items_center()
                   .child(std::move(anchor))
                   .child(render_commit_split_button(cx, "git-commit")))
        .into_any();
}

}  // namespace

// Same walk as any_line, counting instead of testing: "" is 0, "\n" is 1 and "a\n\nb" is 3, since
// empty lines inside the text count.
std::size_t message_line_count(std::string_view message) {
    std::size_t n = 0;
    while (!message.empty()) {
        ++n;
        auto const nl = message.find('\n');
        if (nl == std::string_view::npos) break;
        message.remove_prefix(nl + 1);
    }
    return n;
}

// The prefix must match in exact case. The trailer may stand on any line, not just in the last
// block of the message.
bool has_coauthor_trailer(std::string_view message) {
    return any_line(message, [](std::string_view line) {
        while (!line.empty() && is_space(line.front())) line.remove_prefix(1);
        return line.starts_with("Co-authored-by:");
    });
}

// Builds the whole trailer and compares it line by line. Trimming also drops a '\r', so text with
// CRLF endings matches. Spaces inside the line count: two blanks after the colon make it a
// different line.
bool coauthor_added(std::string_view message, cg::CommitAuthor const& author) {
    auto const trailer = fmt::format("Co-authored-by: {} <{}>", author.name, author.email);
    return any_line(message, [&](std::string_view line) { return ascii_iequal(trim(line), trailer); });
}

// The two forms differ in where the height comes from. Collapsed, the field's fixed 138 px sets
// it. Expanded, outer, container and editor_row each grow, shrink and lower their minimum height
// to 0, so the free height is passed down to the field; a level left out would break that chain.
pui::AnyElement render_commit_editor(chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& g = cx.app.git;
    bool const expanded = g.commit_editor_expanded;
    auto const limit = cx.app.settings.git_panel.commit_title_max_length;
    // One flag drives both the warning strip and the colour of the container's top border, so the
    // two agree.
    bool const too_long = g.commit_title_too_long(limit);
    std::size_t const lines = message_line_count(g.message);

    auto outer = pui::div().id("git-commit-editor").flex_col().w_full();
    if (expanded)
        outer.flex_grow().flex_shrink(1).min_h(0.f);
    else
        outer.flex_none();
    if (too_long)
        outer.child(pui::div()
                        .id("git-title-warning")
                        .flex_row()
                        .items_center()
                        .gap(4)
                        .py(4)
                        .px(8)
                        .bg(pui::from_rgba(cx.palette.warning_background))
                        .border_t(1)
                        .border_color(pui::from_rgba(cx.palette.warning_border))
                        .child(chrome::icon("icons/zed/warning.svg", 12, pui::from_rgba(cx.palette.warning)))
                        .child(pui::div().text_size(12).text_color(r.text).child(pui::text(
                            fmt::format("Commit message title exceeds {}-character limit.", limit)))));

    // Without a status there are no entries to derive a placeholder from, hence the fixed text.
    std::string placeholder =
        g.status ? cg::git_commit_placeholder(g.status->entries) : "Enter commit message";
    auto field =
        fields::render_multiline_field(cx.app, Tag::GitCommitMessage, g.message, std::move(placeholder),
                                       cx.palette, ViewCx{cx.window, cx.ui, cx.entity});
    // The editor block is the frame; the field draws none of its own.
    field.border(0).rounded(0).bg(pui::kTransparent);
    if (expanded)
        field.w_full().h_full();
    else
        field.w_full().h(138);
    auto field_area = pui::div().flex_grow().min_w_0().pt(8).pl(8).pr(8).child(std::move(field));
    if (expanded) field_area.h_full();

    // Holds cx and r by reference, so it must not outlive this call. The press handler it installs
    // works from the entity handle and fn instead.
    auto icon_button = [&](std::string id, std::string icon, std::string tip, PanelPress fn) {
        return small_button(std::move(id), cx, 22)
            .tooltip(panel_tooltip(std::move(tip), std::nullopt, cx))
            .on_mouse_down(pui::MouseButton::Left, panel_press(cx.entity, std::move(fn)))
            .child(chrome::icon(std::move(icon), 14, r.text));
    };
    auto buttons =
        pui::div()
            .group("git-commit-buttons")
            .flex_col()
            .flex_none()
            .gap(1)
            .p(6)
            .opacity(0.6f)
            .hover([](pui::StyleRefinement& s) { s.alpha(1.f); })
            .child(icon_button("git-expand-commit-modal", "icons/zed/maximize_alt.svg", "Open Commit Modal",
                               [](app::VelmorApp& v, GitCx&) { git_panel::open_commit_modal(v); }))
            .child(icon_button(
                "git-expand-commit-editor", expanded ? "icons/zed/minimize.svg" : "icons/zed/maximize.svg",
                expanded ? "Collapse Commit Editor" : "Expand Commit Editor", [](app::VelmorApp& v, GitCx&) {
                    // Flips the flag in the live state instead of using the local "expanded",
                    // which is as old as the render that drew the button.
                    v.git.commit_editor_expanded = !v.git.commit_editor_expanded;
                    // Puts the focus on the message field, so typing can go on after the press.
                    v.focus_field(Tag::GitCommitMessage);
                }));
    auto editor_row = pui::div().flex_row().w_full().child(std::move(field_area)).child(std::move(buttons));
    if (expanded) editor_row.flex_grow().flex_shrink(1).min_h(0.f);

    auto container = pui::div()
                         .id("commit-editor-container")
                         .flex_col()
                         .w_full()
                         .bg(r.editor_background)
                         .border_t(1)
                         .border_color(too_long ? pui::from_rgba(cx.palette.warning_border) : r.border)
                         .child(std::move(editor_row))
                         .child(footer(cx, lines));
    if (expanded) container.flex_grow().flex_shrink(1).min_h(0.f);
    outer.child(std::move(container));
    return std::move(outer).into_any();
}

}  // namespace ui::sync::collection_git
