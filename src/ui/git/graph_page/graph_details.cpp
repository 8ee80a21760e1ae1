/*
 * Builds the commit detail panel from the selected commit and its loaded details, and first checks
 * that the two belong together. The changed files become a list of rows, either a tree with folded
 * folders left out or a flat list, and each row keeps its index into the full list. Drawing only
 * reads the git state; presses change it later through one shared handler wrapper, and the next
 * drawing picks the change up. Handlers therefore copy the sha, subject, path or folder key they
 * need. The header, message and footer keep their own height, while the file list takes what is
 * left and scrolls.
 */
#include "ui/git/graph_page/graph_details.h"

#include <algorithm>
#include <chrono>

#include "app/collection_git/commit_dates.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/root_handlers/root_handlers.h"
#include "platform/text/white_space.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/git/author_avatar.h"
#include "ui/git/commit_badges.h"
#include "ui/git/git_modal.h"
#include "ui/git/graph_page/commit_links.h"
#include "ui/git/graph_rows.h"
#include "ui/git/history_rows.h"
#include "ui/widgets/tooltips.h"

namespace ui::git {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
using Kind = cg::CommitFileRowKind;

namespace {

// Strips all slashes at the end, so "src/" gives "src" and "/" gives an empty string. Both the
// fold keys and the folder names on screen go through here.
std::string without_trailing_slashes(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

pui::Div small_button(std::string id, chrome::Roles const& r) {
    return pui::div()
        .id(std::move(id))
        .size(22)
        .flex_none()
        .flex()
        .items_center()
        .justify_center()
        .rounded(4)
        .cursor_pointer()
        .hover([bg = r.element_hover](pui::StyleRefinement& s) { s.bg(bg); });
}

pui::AnyElement divider(chrome::Roles const& r) {
    return pui::div().w_full().h(1).flex_none().bg(r.border_variant).into_any();
}

// Left press handler running `fn` in an update.
template <class F>
pui::Handler<pui::MouseDownEvent> press(pui::WeakEntity<app::VelmorApp> weak, F fn) {
    // The wrapper does not look at the button: whoever registers it decides, and file_row uses it
    // for right presses too. `fn` is copied into the handler, but the inner lambda borrows `fn`
    // and the event by reference, so it may only run while the handler is still on the stack.
    return [weak, fn](pui::MouseDownEvent const& e, pui::Window& w, pui::App& ui) {
        w.stop_propagation();
        chrome::update_app(weak, ui, [&](app::VelmorApp& v, auto& c) { fn(v, c, e); });
    };
}

// The path is a bare pointer that owns nothing, so it must point to a string literal or something
// else that lives as long.
struct StatusIcon {
    char const* path;
    platform::ui::Rgba colour;
};

// Added, copied and renamed files share one icon. Letters without a case of their own, 'M' among
// them, get the modified icon, so an unknown status still draws something.
StatusIcon status_icon(char status, app::theme::Theme const& p) {
    switch (status) {
        case 'A':
        case 'C':
        case 'R': return {"icons/zed/square_plus.svg", p.version_control_added};
        case 'D': return {"icons/zed/square_minus.svg", p.version_control_deleted};
        case 'U': return {"icons/zed/warning.svg", p.version_control_conflict};
        default: return {"icons/zed/square_dot.svg", p.version_control_modified};
    }
}

}  // namespace

// Walks the rows once and needs each folder to come directly before its contents, with depth
// counting the folders above a row. Take src (0), ui (1), a.cpp (2), main.cpp (1) with "src/ui"
// collapsed: src and ui are kept, ui sets the skip depth to 1, a.cpp is dropped as 2 > 1, and
// main.cpp ends the skip and is kept.
std::vector<VisibleFileRow> visible_file_rows(std::vector<cg::CommitFileRow> const& rows,
                                              std::set<std::string> const& collapsed) {
    std::vector<VisibleFileRow> out;
    // Names of the folders leading to the current row, top first.
    std::vector<std::string> stack;
    // Depth of the collapsed folder whose contents are being skipped, or empty when nothing is.
    std::optional<std::size_t> skip_depth;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto const& row = rows[i];
        if (skip_depth) {
            // Folders inside a collapsed one are dropped here as well, before their own key is
            // looked up, so their fold state does not matter until the outer folder opens.
            if (row.depth > *skip_depth) continue;
            // A row at the same depth or higher up lies outside the collapsed folder. It goes on
            // through the normal path, so it can itself be a collapsed folder and start a new
            // skip.
            skip_depth.reset();
        }
        if (row.kind == Kind::File) {
            out.push_back({i, std::nullopt});
            continue;
        }
        // Cuts the path back to this folder's parents before adding its name. With src and ui on
        // the stack, a folder core at depth 1 leaves src and gives the key "src/core". The min
        // keeps resize from padding the stack with empty names if a depth jumps ahead.
        stack.resize(std::min(stack.size(), row.depth));
        stack.push_back(without_trailing_slashes(row.name));
        std::string key;
        for (std::size_t k = 0; k < stack.size(); ++k) key += (k ? "/" : "") + stack[k];
        // Only the rows below are skipped; the collapsed folder itself is still added, or there
        // would be nothing left to press to open it again.
        if (collapsed.contains(key)) skip_depth = row.depth;
        out.push_back({i, std::move(key)});
    }
    return out;
}

// Keeps the order and drops nothing, since a flat list has no folders to fold. It exists so the
// caller can draw both views with the same loop.
std::vector<VisibleFileRow> detail_flat_rows(std::vector<cg::CommitFileRow> const& rows) {
    std::vector<VisibleFileRow> out;
    out.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) out.push_back({i, std::nullopt});
    return out;
}

// Only exactly 1 takes the singular, so an empty commit reads "0 Changed Files".
std::string changed_files_label(std::size_t n) {
    return std::to_string(n) + " Changed " + (n == 1 ? "File" : "Files");
}

// The "sha" key has to match the one the copy button passes to mark_graph_copied.
bool sha_copied_recently(cg::CollectionGitState const& g, platform::ui::Duration now) {
    return copied_recently(g, "sha", now);
}

namespace {

// Draws one row, as a folder or as a file. `index` is the position in the unfolded list and not on
// screen, and `key` is expected to hold a value for folder rows of the tree view.
pui::AnyElement file_row(cg::CommitFileRow const& row, std::size_t index,
                         std::optional<std::string> const& key, bool tree, cg::CommitDetails const& d,
                         std::string const& subject, chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& g = cx.app.git;
    // Each tree level indents by 20 after a base of 8, so depth 2 starts at 48. The flat list
    // ignores depth and stays at 8.
    auto el = pui::div()
                  .id("git-graph-detail-file-" + std::to_string(index))
                  .flex_row()
                  .items_center()
                  .gap(4)
                  .h(24)
                  .flex_none()
                  .pr(6)
                  .pl(tree ? 8 + 20 * static_cast<float>(row.depth) : 8)
                  .cursor_pointer()
                  .hover([bg = r.element_hover](pui::StyleRefinement& s) { s.bg(bg); });
    if (row.kind == Kind::Folder) {
        bool const folded = key && g.detail_collapsed_folders.contains(*key);
        el.child(chrome::icon(folded ? "icons/zed/chevron_right.svg" : "icons/zed/chevron_down.svg", 12,
                              r.text_placeholder))
            .child(ellipsis_line(without_trailing_slashes(row.name), 12, r.text_placeholder))
            .tooltip(widgets::simple_tooltip_builder("Toggle Folder", r))
            .on_mouse_down(pui::MouseButton::Left,
                           press(cx.entity, [k = key.value_or("")](app::VelmorApp& v, auto&, auto const&) {
                               auto& set = v.git.detail_collapsed_folders;
                               // erase returns how many entries it removed. Zero means the folder
                               // was open, so its key is inserted; otherwise the erase has already
                               // opened it.
                               if (!set.erase(k)) set.insert(k);
                           }));
        // Folder rows leave here, so file_index is read for file rows only.
        return std::move(el).into_any();
    }
    // The index is not checked. It holds because the rows were built from this same `d.files`.
    auto const& file = d.files[row.file_index];
    auto const icon = status_icon(file.status, cx.palette);
    el.child(chrome::icon(icon.path, 14, pui::from_rgba(icon.colour)));
    if (tree) {
        el.child(ellipsis_line(row.name, 12, r.text));
    } else {
        // The flat list shows the name first and the directory dimmed after it: "src/ui/a.cpp"
        // gives "a.cpp" and "src/ui". A path without a slash is shown whole.
        auto const slash = file.path.rfind('/');
        el.child(
            ellipsis_line(slash == std::string::npos ? file.path : file.path.substr(slash + 1), 12, r.text));
        // The test for a slash past position 0 avoids adding an empty directory label for a path
        // like "/a.cpp".
        if (slash != std::string::npos && slash > 0)
            el.child(pui::div()
                         .flex_grow()
                         .flex_shrink(1)
                         .flex_basis(pui::px(0))
                         .min_w_0()
                         .overflow_hidden()
                         .whitespace_nowrap()
                         .text_ellipsis()
                         .text_size(12)
                         .text_color(r.text_placeholder)
                         .child(pui::text(file.path.substr(0, slash))));
    }
    // A left press makes the same call as the View Commit button, with the commit's sha and
    // subject, while a right press opens the history of this file's path. The values are copied
    // because `d` may have been replaced by the time of the press.
    el.tooltip(widgets::meta_tooltip_builder(std::nullopt, file.path, "View Changes", r))
        .on_mouse_down(pui::MouseButton::Left,
                       press(cx.entity,
                             [sha = d.sha, subject](app::VelmorApp& v, auto& c, auto const&) {
                                 git_panel::open_commit_diff(v, sha, subject, c);
                             }))
        .on_mouse_down(pui::MouseButton::Right,
                       press(cx.entity, [path = file.path](app::VelmorApp& v, auto&, auto const&) {
                           git_panel::open_path_history(v, path);
                       }));
    return std::move(el).into_any();
}

}  // namespace

std::optional<chrome::AnyElement> render_graph_details(chrome::ViewContext const& cx) {
    auto const& g = cx.app.git;
    auto const& r = cx.roles;
    // The selection is an index that can outlive the list it pointed into, for example after a
    // reload with fewer commits, so it is checked against the current size before use.
    if (!g.commit_details || !g.graph_selection || *g.graph_selection >= g.graph_commits.size())
        return std::nullopt;
    std::size_t const sel = *g.graph_selection;
    auto const& commit = g.graph_commits[sel];
    auto const& d = *g.commit_details;
    // The selection can move on while the details still describe the commit chosen before.
    // Comparing shas hides the panel then, so one commit's refs are not drawn beside another's
    // message.
    if (commit.sha != d.sha) return std::nullopt;

    auto [subject, body] = cg::git_repo::split_commit_message(d.message);
    // The lanes may hold fewer entries than the commits, so a commit without a lane falls back to
    // the accent colour.
    auto const lane =
        sel < g.graph_lanes.size() ? lane_accent(cx.palette, g.graph_lanes[sel].colour) : cx.palette.accent;
    auto const now = cx.ui.dispatcher().now();
    // May be empty, in which case the avatar is drawn without a repository folder. The view passed
    // to it below points into this local, which has to stay alive during that call.
    auto const folder = g.repo_folder(git_panel::current_git_target(cx.app));

    // Header: close button, identity, refs, actions.
    auto header = pui::div().flex_col().flex_none().w_full().p(8).gap(8).relative_position();
    header.child(pui::div().absolute().top(8).right(8).child(
        small_button("git-graph-detail-close", r)
            .tooltip(widgets::simple_tooltip_builder("Close", r))
            .child(chrome::icon("icons/zed/close.svg", 14, r.text_placeholder))
            .on_mouse_down(pui::MouseButton::Left,
                           press(cx.entity, [](app::VelmorApp& v, auto&, auto const&) {
                               // Either reset alone would already hide the panel through the
                               // checks at the top. Doing both leaves no details behind for a
                               // commit that is no longer selected.
                               v.git.graph_selection.reset();
                               v.git.commit_details.reset();
                           }))));
    header.child(
        pui::div()
            .flex_col()
            .items_center()
            .w_full()
            .py(4)
            .child(render_author_avatar("git-graph-detail-avatar",
                                        folder ? std::optional<std::string_view>(*folder) : std::nullopt,
                                        d.sha, d.email, 32, cx))
            .child(pui::div().mt(6).text_size(14).text_color(r.text).child(pui::text(d.author)))
            .child(pui::div()
                       .text_size(12)
                       .text_color(r.text_placeholder)
                       .child(pui::text(cg::format_commit_date(d.time)))));
    // The wrapping row is left out when there are no refs, so the header's gap is not applied to
    // an empty element.
    if (!commit.refs.empty()) {
        auto refs = pui::div().flex_row().flex_wrap().justify_center().gap(4);
        for (std::size_t k = 0; k < commit.refs.size(); ++k) {
            auto const& ref = commit.refs[k];
            refs.child(render_ref_chip(kDetailsChipRow, k, ref.name, ref.kind == cg::RefKind::Head, lane, r));
        }
        header.child(std::move(refs));
    }
    auto actions = pui::div().flex_col().gap(6).ml(-4);
    if (!d.email.empty()) actions.child(render_copy_email_button(d.email, cx));
    // Read once and used for both the icon and the tooltip, so the two agree within one drawing.
    bool const flash = sha_copied_recently(g, now);
    actions.child(pui::div()
                      .id("git-graph-detail-copy-sha")
                      .flex_row()
                      .flex_none()
                      .items_center()
                      .gap(6)
                      .h(28)
                      .px(6)
                      .rounded(4)
                      .max_w(pui::relative(1))
                      .text_size(12)
                      .text_color(r.text_placeholder)
                      .cursor_pointer()
                      .hover([bg = r.element_hover](pui::StyleRefinement& s) { s.bg(bg); })
                      .child(flash
                                 ? chrome::icon("icons/zed/check.svg", 14, pui::from_rgba(cx.palette.created))
                                 : chrome::icon("icons/zed/hash.svg", 14, r.text_placeholder))
                      .child(ellipsis_line(d.sha, 12, r.text_placeholder))
                      .tooltip(widgets::meta_tooltip_builder(
                          std::nullopt, d.sha, flash ? "Commit SHA Copied!" : "Copy Commit SHA", r))
                      .on_mouse_down(pui::MouseButton::Left,
                                     press(cx.entity, [sha = d.sha](app::VelmorApp& v, auto& c, auto const&) {
                                         (void)c.app().platform().write_to_clipboard(sha);
                                         // This mark is what switches the button to its tick and
                                         // "Commit SHA Copied!" on later drawings.
                                         git_panel::mark_graph_copied(v, "sha", c);
                                     })));
    // Without a known web address for the repository there is nothing to link to, so the button is
    // left out.
    if (g.commit_web_base) actions.child(render_host_link(d.sha, *g.commit_web_base, cx));
    header.child(std::move(actions));

    // The message.
    auto message = pui::div()
                       .id("git-graph-detail-message")
                       .flex_none()
                       .w_full()
                       .max_h(268)
                       .overflow_y_scroll()
                       .p(8)
                       .text_size(14)
                       .text_color(r.text)
                       .child(pui::div().child(pui::text(subject)));
    // A body of nothing but white space counts as empty, which avoids a blank block with a top
    // margin under the subject.
    auto const trimmed = platform::text::trim(body);
    if (!trimmed.empty())
        message.child(pui::div().mt(4).text_color(r.text_muted).child(pui::text(std::string(trimmed))));

    // The changed files.
    bool const tree = g.detail_tree_view;
    // Must stay alive and unchanged until the list is built, because `visible` holds only indices
    // into it.
    auto const rows = cg::commit_file_rows(d.files, tree);
    // Folding applies to the tree alone. Switching to the flat list leaves the collapsed set as it
    // is, so the same folders are still closed on the way back. Its keys are folder paths with no
    // commit in them.
    auto const visible = tree ? visible_file_rows(rows, g.detail_collapsed_folders) : detail_flat_rows(rows);
    auto toggle = small_button("git-graph-detail-tree", r)
                      .tooltip(widgets::simple_tooltip_builder(tree ? "Show Flat View" : "Show Tree View", r))
                      .child(chrome::icon("icons/zed/list_tree.svg", 14, tree ? r.text : r.text_placeholder))
                      .on_mouse_down(pui::MouseButton::Left,
                                     press(cx.entity, [](app::VelmorApp& v, auto&, auto const&) {
                                         // Flips the value found at the time of the press and not
                                         // the `tree` captured while drawing, so two presses
                                         // before a redraw cancel out.
                                         v.git.detail_tree_view = !v.git.detail_tree_view;
                                     }));
    if (tree) toggle.bg(r.element_selected);
    // The count comes from the commit's files and not from the visible rows, so folding a folder
    // does not change it.
    auto files_header = pui::div()
                            .flex_row()
                            .flex_none()
                            .w_full()
                            .items_center()
                            .justify_between()
                            .gap(4)
                            .pt(8)
                            .pr(12)
                            .pb(4)
                            .pl(8)
                            .child(pui::div()
                                       .flex_row()
                                       .items_center()
                                       .gap(4)
                                       .child(pui::div()
                                                  .id("git-graph-detail-count")
                                                  .text_size(12)
                                                  .text_color(r.text_placeholder)
                                                  .child(pui::text(changed_files_label(d.files.size()))))
                                       .child(pui::div().w(1).h(16).bg(r.border_variant))
                                       .child(std::move(toggle)))
                            .child(render_line_stats(d.added, d.removed, cx.palette));
    // The zero basis and zero minimum height let the list shrink below its content. Without them a
    // long list would push the footer out of the panel instead of scrolling.
    auto list = pui::div()
                    .id("git-graph-detail-files")
                    .flex_col()
                    .flex_grow()
                    .flex_shrink(1)
                    .flex_basis(pui::px(0))
                    .min_h(0.f)
                    .overflow_y_scroll();
    // The row index is passed on as the id, so a file below a folded folder keeps the element id
    // it had before the fold.
    for (auto const& v : visible)
        list.child(file_row(rows[v.row], v.row, v.folder_key, tree, d, subject, cx));
    auto files = pui::div()
                     .flex_col()
                     .flex_grow()
                     .flex_shrink(1)
                     .flex_basis(pui::px(0))
                     .min_h(0.f)
                     .child(std::move(files_header))
                     .child(std::move(list));

    // Sits outside the scrolling list, so the button stays in view however many files there are.
    auto footer = pui::div().flex_row().flex_none().w_full().p(6).child(
        pui::div()
            .id("git-graph-detail-view-commit")
            .flex_row()
            .flex_grow()
            .flex_shrink(1)
            .flex_basis(pui::px(0))
            .items_center()
            .justify_center()
            .gap(6)
            .h(28)
            .rounded(5)
            .border(1)
            .border_color(r.border_variant)
            .text_size(12)
            .text_color(r.text)
            .cursor_pointer()
            .hover([bg = r.element_hover](pui::StyleRefinement& s) { s.bg(bg); })
            .child(chrome::icon("icons/zed/git_commit.svg", 14, r.text_placeholder))
            .child(pui::text("View Commit"))
            .on_mouse_down(pui::MouseButton::Left,
                           press(cx.entity, [sha = d.sha, subject](app::VelmorApp& v, auto& c, auto const&) {
                               git_panel::open_commit_diff(v, sha, subject, c);
                           })));

    // The constant is the lower limit as well as the default: a stored width below it, such as 0
    // before any resize, draws at the constant, and a larger one is used as it is.
    float const width = std::max(g.graph_details_width, cg::kGraphDetailsWidth);
    auto panel = pui::div()
                     .id("git-graph-detail")
                     .flex_col()
                     .h_full()
                     .bg(r.editor_background)
                     .min_w(cg::kGraphDetailsWidth)
                     .w(width)
                     .child(std::move(header))
                     .child(divider(r))
                     .child(std::move(message))
                     .child(divider(r))
                     .child(std::move(files))
                     .child(divider(r))
                     .child(std::move(footer));
    // The outer box is positioned so that the handle's offsets count from it. At 8 wide and 4 to
    // the left, the handle is centred on the panel's left edge.
    return pui::div()
        .flex_row()
        .relative_position()
        .h_full()
        .flex_none()
        .child(pui::div().w(1).h_full().bg(r.border_variant))
        .child(pui::div()
                   .id("git-graph-detail-handle")
                   .absolute()
                   .top(0)
                   .left(-4)
                   .w(8)
                   .h_full()
                   .cursor(pui::CursorStyle::ResizeColumn)
                   .on_mouse_down(pui::MouseButton::Left,
                                  press(cx.entity,
                                        [](app::VelmorApp& v, auto& c, pui::MouseDownEvent const& e) {
                                            // The click count goes along with the x position, so
                                            // the root handler can tell a double click from the
                                            // start of a drag.
                                            app::root_handlers::start_detail_panel_resize(v, e.click_count,
                                                                                          e.position.x, c);
                                        })))
        .child(std::move(panel))
        .into_any();
}

}  // namespace ui::git
