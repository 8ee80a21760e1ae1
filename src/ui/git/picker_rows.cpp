// The picker's rows: the row widget (hover selects, a click confirms), the
// branch list's section headers, branch rows with their delete button, the
// create rows, and the stash rows with their View, Pop and Drop buttons.
#include <variant>

#include "app/collection_git/commit_dates.h"
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/panel_state.h"
#include "platform/ui/elements.h"
#include "ui/git/picker.h"
#include "ui/git/picker_pieces.h"
#include "ui/git/project_diff/stack_tooltip.h"

namespace ui::git {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
namespace ps = app::collection_git::picker_state;
namespace row = app::collection_git::picker_row;
using chrome::ViewContext;
using GitCx = pui::Context<app::VelmorApp>;

namespace {

using TooltipFn = std::function<pui::AnyElement(pui::Window&, pui::App&)>;

// Runs `fn` only while item `index` of the shown tab still has the key it
// was drawn with.
template <class F>
void if_row_unchanged(app::VelmorApp& v, std::size_t index, std::optional<std::string> const& label, F&& fn) {
    // A missing label is tested first: two missing labels would compare equal and let `fn` run for
    // a row that doesn't exist.
    if (!label || v.git.picker_row_label(index) != label) return;
    fn();
}

// The 22 px icon button used by the branch, create and stash rows. It is returned open so that the
// caller can add its click and hover handlers; those click handlers stop propagation, as the
// button sits inside a row that has a click of its own.
pui::Div square_button(std::string id, std::string icon, pui::Hsla colour, TooltipFn tip,
                       ViewContext const& cx) {
    return pui::div()
        .id(std::move(id))
        .size(22)
        .flex_none()
        .flex_row()
        .items_center()
        .justify_center()
        .rounded(4)
        .cursor_pointer()
        .hover([c = cx.roles.element_hover](pui::StyleRefinement& s) { s.bg(c); })
        .active([c = pui::from_rgba(cx.palette.element_active)](pui::StyleRefinement& s) { s.bg(c); })
        .tooltip(std::move(tip))
        .child(render_picker_icon(std::move(icon), colour));
}

// Shown only while the pointer is over the row; it keeps its room.
pui::AnyElement trailing_part(std::string group, pui::AnyElement element) {
    // Opacity hides the element without taking it out of the layout, so the text beside it doesn't
    // move when the pointer enters. `group` has to be the name that the enclosing row registers,
    // or the hover never shows it.
    return pui::div()
        .flex_shrink(1)
        .overflow_hidden()
        .flex_row()
        .items_center()
        .opacity(0)
        .group_hover(std::move(group), [](pui::StyleRefinement& s) { s.alpha(1); })
        .child(std::move(element))
        .into_any();
}

// The frame that branch, create and stash rows share. `index` is the item's place in the filtered
// list of the shown tab, not its place among the drawn rows, because both handlers use it for the
// selection and for `picker_row_label`. `trailing` is left out for rows without buttons.
pui::AnyElement picker_row(std::string id, std::size_t index, bool selected, std::string icon,
                           pui::Hsla icon_colour, pui::AnyElement content,
                           std::optional<pui::AnyElement> trailing, ViewContext const& cx) {
    auto const& r = cx.roles;
    // Derived from the row's id, so rows with different ids reveal their buttons separately. It is
    // copied here because `id` is moved into the outer element later.
    std::string const group = id + "-group";
    auto inner =
        pui::div()
            .id(id + "-inner")
            .w_full()
            .py(4)
            .px(6)
            .flex_row()
            .items_center()
            .justify_between()
            .gap(4)
            .rounded(4)
            .hover([c = r.element_hover](pui::StyleRefinement& s) { s.bg(c); })
            .active([c = pui::from_rgba(cx.palette.element_active)](pui::StyleRefinement& s) { s.bg(c); })
            .child(pui::div()
                       .flex_1()
                       .min_w_0()
                       .overflow_hidden()
                       .flex_row()
                       .items_center()
                       .gap(10)
                       .child(render_picker_icon(std::move(icon), icon_colour))
                       .child(std::move(content)));
    // Set on the inner box, so the selection colour has the same rounded shape and the same 4 px
    // side margin as the hover colour.
    if (selected) inner.bg(r.element_selected);
    if (trailing) inner.child(trailing_part(group, std::move(*trailing)));
    return pui::div()
        .id(std::move(id))
        .group(group)
        .w_full()
        .flex_none()
        .cursor_pointer()
        .on_mouse_move([weak = cx.entity, index](pui::MouseMoveEvent const&, pui::Window&, pui::App& ui) {
            (void)weak.update(ui, [&](app::VelmorApp& v, GitCx& c) {
                // Mouse moves arrive in quick succession; without this return each one inside the
                // selected row would ask for another redraw.
                if (v.git.picker_selection == index) return;
                v.git.picker_selection = index;
                // Index and key are written as a pair here, in the click below and in the create
                // button. Setting one alone would leave the key naming a different row from the
                // one selected.
                v.git.picker_selected_key = v.git.picker_row_label(index);
                c.notify();
            });
        })
        .on_click([weak = cx.entity, index, label = cx.app.git.picker_row_label(index)](
                      pui::ClickEvent const& e, pui::Window& w, pui::App& ui) {
            // Keeps the click from also reaching the elements around the row.
            w.stop_propagation();
            chrome::update_app(weak, ui, [&](app::VelmorApp& v, GitCx& c) {
                // `label` was captured when the row was drawn, while the check reads the list as
                // it is at the click. If a refresh moved another branch to this index, the click
                // does nothing.
                if_row_unchanged(v, index, label, [&] {
                    v.git.picker_selection = index;
                    v.git.picker_selected_key = label;
                    // The selection is set just before, so the confirm finds the clicked row
                    // selected even if no mouse move came first. Control held at the press is
                    // passed on as the flag that the create row's extra button sets to true.
                    git_panel::confirm_git_picker(v, e.down.modifiers.control, c);
                });
            });
        })
        .child(pui::div().w_full().px(4).child(std::move(inner)))
        .into_any();
}

// A header isn't an item: it has no click handler and no index, so it can't be selected. The ids
// are fixed, which allows one header of each sort in a list.
pui::AnyElement section_header(bool remote, bool separator, ViewContext const& cx) {
    auto box = pui::div()
                   .id(remote ? "git-picker-section-remote" : "git-picker-section-local")
                   .w_full()
                   .flex_none()
                   .pt(6);
    // The line and its margin are added only when the display list asks for a gap above.
    if (separator) box.mt(4).border_t(1).border_color(cx.roles.border_variant);
    return std::move(box)
        .child(pui::div().w_full().pb(4).px(2).child(pui::div().h(20).px(8).flex_row().items_center().child(
            render_picker_note(remote ? "Remote Branches" : "Local Branches", cx.roles))))
        .into_any();
}

// Clamps the stored selection to the list, which may have become shorter since it was set. With 3
// rows a selection of 7 gives 2. With no rows the `max` keeps the subtraction from wrapping below
// zero, and the result is 0.
std::size_t selected_item(cg::CollectionGitState const& g) {
    auto const n = g.picker_row_count();
    return std::min(g.picker_selection, std::max<std::size_t>(n, 1) - 1);
}

// Draws one branch: icon, highlighted name, a line of details and, unless it is the current
// branch, a delete button. `item` is the index into the filtered items, which the ids, the
// handlers and the hovered delete state all share.
pui::AnyElement branch_item(PickerViewModel const& vm, row::Branch const& b, std::size_t item, bool selected,
                            ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& branch = b.branch;
    std::string icon = "icons/zed/git_branch.svg";
    pui::Hsla icon_colour = r.text_muted;
    // The check mark is tested first, so it wins over the remote icons.
    if (branch.is_current) {
        icon = "icons/zed/check.svg";
        icon_colour = r.text_accent;
    } else if (branch.is_remote) {
        icon = "icons/zed/server.svg";
        // The remote is the part before the first slash: "origin/feature/x" gives "origin".
        // Without a slash `find` returns `npos` and `substr` takes the whole name.
        auto const slash = branch.name.find('/');
        std::string const remote = branch.name.substr(0, slash);
        // The server icon stays when no entry names this remote. The loop doesn't stop at a match,
        // so the last matching entry decides.
        for (auto const& ri : cx.app.git.remote_host_icons)
            if (ri.remote == remote) icon = std::string(ri.icon);
    }
    // A time of zero or below counts as no date. The age and the tooltip's time are then left out
    // and "No commits found" is added.
    bool const dated = branch.committed_at > 0;
    auto meta = pui::div().w_full().min_w_0().flex_row().items_center().gap(6);
    // Short of room the subject shrinks first, then the author's name ends
    // in "…"; the age always shows whole.
    if (!branch.author.empty())
        meta.child(render_picker_note(branch.author, r)
                       .flex_shrink(1)
                       .min_w_0()
                       .overflow_hidden()
                       .whitespace_nowrap()
                       .text_ellipsis());
    // Dots belong between two parts, so this one is drawn only when an author stands before the
    // age.
    if (dated) {
        if (!branch.author.empty()) meta.child(render_dot_separator(r));
        meta.child(render_picker_note(cg::format_relative_age(cg::local_date_time(vm.now),
                                                              cg::local_date_time(branch.committed_at)),
                                      r)
                       .flex_none());
    }
    if (!branch.subject.empty()) {
        // The dot depends on the age alone. A subject without a date therefore follows the author
        // with just the gap between them.
        if (dated) meta.child(render_dot_separator(r));
        // A few letters of it at least, so that its dot leads somewhere.
        meta.child(render_picker_note(branch.subject, r)
                       .flex_1()
                       .min_w(40)
                       .overflow_hidden()
                       .whitespace_nowrap()
                       .text_ellipsis());
    }
    if (!dated) meta.child(render_picker_note("No commits found", r).flex_none());

    // Extra lines for the tooltip under the branch name. The list stays empty for an undated
    // branch that isn't current.
    std::vector<std::string> lines;
    if (branch.is_current) lines.emplace_back("Current Branch");
    if (dated)
        lines.push_back(cg::format_commit_time(cg::local_date_time(vm.now),
                                               cg::local_date_time(branch.committed_at), vm.twelve_hour));
    auto info = pui::div()
                    .id("git-branch-info-" + std::to_string(item))
                    .flex_1()
                    .min_w_0()
                    .flex_col()
                    .tooltip(project_diff::picker_row_tooltip(branch.name, std::nullopt, std::move(lines),
                                                              cx.palette))
                    .child(render_highlighted_label(branch.name, b.positions, r.text, r))
                    .child(std::move(meta));

    // Left empty for the current branch, so that row offers no delete button.
    std::optional<pui::AnyElement> trailing;
    if (!branch.is_current) {
        // Alt alone isn't enough: the pointer must also be on this row's delete button. Holding
        // Alt over row 2's button turns that one to the error colour and leaves the others as they
        // are. This flag only picks the look; the click reads the modifier again.
        bool const force = vm.alt_held && vm.hovered_delete == item;
        auto tip =
            force ? stack_tooltip("Force Delete Branch",
                                  ps::key_hint_label(true, true, true, false, "backspace"), {}, r)
                  : stack_tooltip("Delete Branch", ps::key_hint_label(true, false, true, false, "backspace"),
                                  {"Hold alt to force delete"}, r);
        auto button = square_button("git-branch-delete-" + std::to_string(item), "icons/zed/trash.svg",
                                    force ? r.error : r.text, std::move(tip), cx)
                          .on_hover([weak = cx.entity, item](bool entered, pui::Window&, pui::App& ui) {
                              chrome::update_app(weak, ui, [&](app::VelmorApp& v, auto&) {
                                  auto& h = v.git.picker_hovered_delete;
                                  // Leaving clears the value only while it still names this row.
                                  // If the pointer goes from button 3 to button 4 and 4 reports
                                  // the entry first, the late exit of 3 must not wipe out the 4.
                                  if (entered)
                                      h = item;
                                  else if (h == item)
                                      h.reset();
                              });
                          })
                          .on_click([weak = cx.entity, item, label = cx.app.git.picker_row_label(item)](
                                        pui::ClickEvent const& e, pui::Window& w, pui::App& ui) {
                              // The button lies inside the row, whose own click would otherwise
                              // confirm the branch as well as delete it.
                              w.stop_propagation();
                              chrome::update_app(weak, ui, [&](app::VelmorApp& v, GitCx& c) {
                                  if_row_unchanged(v, item, label, [&] {
                                      // Force is decided at the click, from Alt in the press event
                                      // or from the modifier flag kept in the state, and not from
                                      // the `force` the row was drawn with. The two can differ if
                                      // Alt changed after the last frame.
                                      git_panel::delete_picked_branch(
                                          v, item, e.down.modifiers.alt || v.git.picker_force_modifier, c);
                                  });
                              });
                          });
        trailing = std::move(button).into_any();
    }
    return picker_row("git-branch-" + std::to_string(item), item, selected, std::move(icon), icon_colour,
                      std::move(info).into_any(), std::move(trailing), cx);
}

// Draws the rows that offer to create something. The variant's alternative picks the title,
// subtitle and id; the layout, the plus icon and the handlers are the same for the three kinds.
pui::AnyElement create_item(PickerViewModel const& vm, cg::BranchPickerRow const& item_row, std::size_t item,
                            bool selected, ViewContext const& cx) {
    auto const& r = cx.roles;
    std::string title, subtitle, id;
    if (auto const* c = std::get_if<row::CreateBranch>(&item_row)) {
        title = "Create Branch: \"" + c->name + "\"\u2026";
        // `current_branch` may be missing, and the subtitle then uses general wording rather than
        // dereferencing an empty optional.
        subtitle = vm.current_branch ? "Based off " + *vm.current_branch : "Based off the current branch";
        id = "git-branch-create";
    } else if (auto const* u = std::get_if<row::CreateRemote>(&item_row)) {
        title = "Create Remote Repository";
        subtitle = "Based off " + u->url;
        id = "git-remote-create-url";
    } else if (auto const* a = std::get_if<row::AddRemote>(&item_row)) {
        title = "Create Remote: \"" + a->name + "\"";
        subtitle = "Based off " + a->url;
        id = "git-remote-create";
    }
    auto content = pui::div()
                       .flex_1()
                       .min_w_0()
                       .flex_col()
                       .child(pui::div()
                                  .overflow_hidden()
                                  .whitespace_nowrap()
                                  .text_ellipsis()
                                  .text_size(14)
                                  .line_height(1.618f)
                                  .text_color(r.text)
                                  .child(pui::text(std::move(title)).nowrap().ellipsis()))
                       .child(render_picker_note(std::move(subtitle), r)
                                  .overflow_hidden()
                                  .whitespace_nowrap()
                                  .text_ellipsis());
    std::optional<pui::AnyElement> trailing;
    // The extra button needs a default base whose name it can show. Without one the row has no
    // trailing part, though a click with Control still passes the same flag to the confirm.
    if (vm.default_base) {
        auto button =
            square_button("git-branch-create-default", "icons/zed/git_branch_plus.svg", r.text,
                          stack_tooltip("Create New From: " + vm.default_base->name,
                                        ps::key_hint_label(true, false, false, false, "enter"), {}, r),
                          cx)
                .on_click([weak = cx.entity, item, label = cx.app.git.picker_row_label(item)](
                              pui::ClickEvent const&, pui::Window& w, pui::App& ui) {
                    w.stop_propagation();
                    chrome::update_app(weak, ui, [&](app::VelmorApp& v, GitCx& c) {
                        if_row_unchanged(v, item, label, [&] {
                            // The selection moves to this row first, as the confirm is given no
                            // index of its own.
                            v.git.picker_selection = item;
                            v.git.picker_selected_key = label;
                            // The `true` stands in for Control, so a plain click on this button
                            // confirms in the same way as a Control click on the row.
                            git_panel::confirm_git_picker(v, true, c);
                        });
                    });
                });
        trailing = std::move(button).into_any();
    }
    return picker_row(std::move(id), item, selected, "icons/zed/plus.svg", r.text_muted,
                      std::move(content).into_any(), std::move(trailing), cx);
}

}  // namespace

// Two indices meet here. `index` counts drawn rows including headers, while `entry.row` counts the
// filtered items alone. With a header at 0, the first branch can be drawn row 1 and still be item
// 0. Whatever is passed on to the row builders uses the item index.
pui::AnyElement render_branch_row(PickerViewModel const& vm, std::size_t index, ViewContext const& cx) {
    auto const& g = cx.app.git;
    auto items = g.filtered_branches();
    // The second argument tells the display list whether a filter other than `All` is chosen.
    auto const entries =
        cg::picker_match::branch_display_rows(*items, g.branch_filter != cg::BranchFilter::All);
    // A list can shrink between the count and the drawing of a row, so an index past the end gives
    // an empty element instead of a read out of bounds.
    if (index >= entries.size()) return pui::div().into_any();
    auto const& entry = entries[index];
    // Headers are handled before `entry.row` is read, since that field is meant for items.
    if (entry.kind == cg::BranchDisplayItem::Kind::Header)
        return section_header(entry.remote, entry.gap_above, cx);
    if (entry.row >= items->size()) return pui::div().into_any();
    // The selection is stored as an item index, so it is compared with `entry.row`; comparing it
    // with `index` would be off by the headers above.
    bool const selected = entry.row == selected_item(g);
    auto const& item = (*items)[entry.row];
    // An item that isn't a branch is one of the create kinds, which `create_item` tells apart.
    if (auto const* b = std::get_if<row::Branch>(&item)) return branch_item(vm, *b, entry.row, selected, cx);
    return create_item(vm, item, entry.row, selected, cx);
}

// `index` is the place in the filtered list and `n` is the stash's own number. With a filter on
// they differ: the first match may be stash 5, so `index` is 0 and `n` is 5. Selection and the
// row's click use `index`, the three buttons use `n`.
pui::AnyElement render_stash_row(PickerViewModel const& vm, std::size_t index, ViewContext const& cx) {
    auto const& g = cx.app.git;
    auto const& r = cx.roles;
    auto list = g.filtered_stashes();
    if (index >= list->size()) return pui::div().into_any();
    auto const& entry = (*list)[index];
    auto const& stash = entry.stash;
    std::size_t const n = stash.index;
    std::string label = cg::picker_match::stash_label(stash);
    bool const dated = stash.created_at > 0;
    std::vector<std::string> lines;
    if (dated)
        lines.push_back(cg::format_commit_time(cg::local_date_time(vm.now),
                                               cg::local_date_time(stash.created_at), vm.twelve_hour));
    auto details = pui::div().w_full().min_w_0().flex_row().items_center().gap(6);
    if (!stash.branch.empty())
        details.child(render_picker_note(stash.branch, r)
                          .min_w_0()
                          .overflow_hidden()
                          .whitespace_nowrap()
                          .text_ellipsis());
    // Needs a part on both sides: a stash with only a branch or only a date shows no dot.
    if (!stash.branch.empty() && dated) details.child(render_dot_separator(r));
    if (dated)
        details.child(render_picker_note(cg::format_relative_age(cg::local_date_time(vm.now),
                                                                 cg::local_date_time(stash.created_at)),
                                         r)
                          .flex_none());
    // `label` is used twice and so is passed without a move, for the tooltip as the full text and
    // for the line that may be cut.
    auto info =
        pui::div()
            .id("git-stash-info-" + std::to_string(index))
            .flex_1()
            .min_w_0()
            .flex_col()
            .tooltip(project_diff::picker_row_tooltip(label, std::nullopt, std::move(lines), cx.palette))
            .child(render_highlighted_label(label, entry.positions, r.text, r))
            .child(std::move(details));

    // The stash as drawn; a stash pushed or dropped since renumbers the list.
    std::string const key = cg::picker_state::stash_row_key(entry);
    // Wraps a button's action in a click handler that first checks the stash. Number and key are
    // captured by value, because the handler runs after this frame's `entry` may be gone.
    auto act = [weak = cx.entity, n, key](auto fn) {
        return [weak, n, key, fn](pui::ClickEvent const&, pui::Window& w, pui::App& ui) {
            w.stop_propagation();
            chrome::update_app(weak, ui, [&](app::VelmorApp& v, GitCx& c) {
                // Searches the full stash list rather than the filtered one, so a filter changed
                // after drawing doesn't matter. No entry with this number means that nothing runs.
                for (auto const& s : v.git.stashes)
                    if (s.index == n) {
                        // The number alone isn't enough: after a push, the stash drawn as 0 may be
                        // 1 and a new one holds 0. The key then differs and the click is dropped.
                        // The return ends the loop at once, so it never goes on over a list that
                        // `fn` may have changed.
                        if (cg::git_repo::stash_row_key(s) == key) fn(v, c);
                        return;
                    }
            });
        };
    };
    // Captures by reference, which is fine as it is called only while this row is being built; the
    // handler from `act` holds its own copies.
    auto button = [&](std::string id, char const* icon, char const* title, std::string hint, auto fn) {
        return square_button(std::move(id), icon, r.text, stack_tooltip(title, std::move(hint), {}, r), cx)
            .on_click(act(fn))
            .into_any();
    };
    auto buttons =
        pui::div()
            .flex_row()
            .items_center()
            .gap(2)
            .child(button("git-stash-view-" + std::to_string(n), "icons/zed/eye.svg", "View Stash",
                          ps::key_hint_label(true, false, true, false, "v"),
                          [n](app::VelmorApp& v, GitCx& c) { git_panel::view_picked_stash(v, n, c); }))
            .child(button("git-stash-pop-" + std::to_string(n), "icons/zed/maximize_alt.svg", "Pop Stash",
                          ps::key_hint_label(true, false, false, false, "enter"),
                          [n](app::VelmorApp& v, GitCx& c) {
                              // The picker closes before the operation starts. `n` is a copy in
                              // the lambda, so closing can't change which stash is restored.
                              git_panel::dismiss_git_picker(v);
                              git_panel::run_git_operation(v, cg::kRestoringStash, n, true, c);
                          }))
            .child(button("git-stash-drop-" + std::to_string(n), "icons/zed/trash.svg", "Drop Stash",
                          ps::key_hint_label(true, false, true, false, "backspace"),
                          [n](app::VelmorApp& v, GitCx& c) { git_panel::drop_stash(v, n, c); }));
    // The id follows the stash number, while the selection and the click follow the place in the
    // filtered list.
    return picker_row("git-stash-" + std::to_string(n), index, index == selected_item(g),
                      "icons/zed/box_open.svg", r.text_muted, std::move(info).into_any(),
                      std::move(buttons).into_any(), cx);
}

}  // namespace ui::git
