/*
 * Draws one row of the git changes list per call: the row at the given index is a group header, a
 * folder, a file or a note, and each kind has its own builder. A left press on a header, folder or
 * file selects the row by its key, not its index, so the selection survives rows moving. What
 * takes a pass over the whole status or row list is worked out once per set of rows and kept in a
 * thread-local `RowFacts`, which the builders share.
 */
#include "ui/git/changes_tree.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/collection_git/changes/change_groups.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/panel_state.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/git/change_marks.h"
#include "ui/git/git_modal.h"

namespace ui::git {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
namespace gc = app::collection_git::git_changes;
using chrome::ViewContext;
using domain::persistence::GitPathStyle;
using domain::persistence::GitStatusStyle;
using GitCx = pui::Context<app::VelmorApp>;
using Tag = app::model::InputFieldTag;

namespace {

constexpr float kRowHeight = 28;

pui::Hsla alpha_of(pui::Hsla c, float a) { return {c.h, c.s, c.l, a}; }

bool listed(std::vector<std::string> const& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Runs `fn` inside an app update and stops the event first. The stop matters where targets are
// nested: without it, a press on a row's tick box would go on to the row and select, fold or open
// it. The handler holds the app weakly, so a drawn row does not keep it alive.
template <class F>
pui::Handler<pui::MouseDownEvent> press(pui::WeakEntity<app::VelmorApp> weak, F fn) {
    return [weak, fn = std::move(fn)](pui::MouseDownEvent const& e, pui::Window& w, pui::App& ui) {
        w.stop_propagation();
        chrome::update_app(weak, ui, [&](app::VelmorApp& v, GitCx& c) { fn(v, e, w, c); });
    };
}

// When not shown, the border is transparent rather than absent, so a row keeps its inner size and
// its content does not shift as the frame comes and goes.
pui::Div focus_frame(pui::Div box, bool shown, ViewContext const& cx) {
    auto const colour = shown ? pui::from_rgba(cx.palette.panel_focused_border) : pui::kTransparent;
    return std::move(box).border_t(1).border_b(1).border_l(1).border_r(2).border_color(colour);
}

pui::Div row_box(bool shown, ViewContext const& cx) {
    return focus_frame(pui::div(), shown, cx)
        .flex_row()
        .items_center()
        .cursor_pointer()
        .h(kRowHeight)
        .w_full()
        .pl(10)
        .pr(4)
        .flex_none();
}

// Selected rows are tinted with `info`; others only under the pointer.
pui::Div row_fills(pui::Div box, bool selected, float rest, ViewContext const& cx) {
    auto const info = cx.roles.info;
    if (selected)
        return std::move(box)
            .bg(alpha_of(info, rest))
            .hover([c = alpha_of(info, 0.12f)](pui::StyleRefinement& s) { s.bg(c); })
            .active([c = alpha_of(info, 0.16f)](pui::StyleRefinement& s) { s.bg(c); });
    // An unselected row can have a resting tint too: a file among the selected paths comes in with
    // 0.12.
    if (rest > 0) box.bg(alpha_of(info, rest));
    return std::move(box)
        .hover([c = cx.roles.element_hover](pui::StyleRefinement& s) { s.bg(c); })
        .active([c = pui::from_rgba(cx.palette.element_active)](pui::StyleRefinement& s) { s.bg(c); });
}

// The tick box of a group header or folder. Its press captures the key and not the entries: the
// status may have been replaced by the time of the press, and pointers into the old one would
// dangle.
pui::AnyElement group_checkbox(std::string id, int state, std::string_view section, std::string key,
                               ViewContext const& cx) {
    bool const is_section = !section.empty();
    // The tooltip copies the roles and its text but holds just a pointer to the slots, which have
    // to outlive the drawn row.
    return pui::div()
        .id(std::move(id))
        .size(20)
        .flex_none()
        .flex_row()
        .items_center()
        .justify_center()
        .cursor_pointer()
        .tooltip(
            [text = std::string(state == 2 ? "Unstage All" : "Stage All"), roles = cx.roles,
             slots = &cx.slots](pui::Window&, pui::App&) { return slots->text_tooltip(roles, text, {}); })
        .on_mouse_down(
            pui::MouseButton::Left,
            press(cx.entity,
                  [key = std::move(key), is_section](app::VelmorApp& v, pui::MouseDownEvent const& e,
                                                     pui::Window&, GitCx& c) {
                      // Stored before the staging call, so the code behind it finds this press's
                      // shift state in `v`.
                      v.git.shift_held = e.modifiers.shift;
                      if (is_section)
                          git_panel::toggle_folder_staged(v, key, c);
                      else
                          git_panel::stage_rows(
                              v, gc::entry_paths(v.git.entries_of_group(key, v.settings.git_panel)), 2, c);
                  }))
        .child(chrome::render_checkbox(static_cast<chrome::CheckState>(state), false, cx.roles))
        .into_any();
}

// What visible rows ask of the whole status, kept for as long as the rows
// they were found for (a status change builds new rows): a group's staged
// state, which reads every entry of the status to find the group's, every
// folder's entries, found at the first folder row in one pass, and a file
// row's place among the file rows.
struct RowFacts {
    struct Group {
        int state = 0;
        bool empty = true;
    };
    // Tells which rows the facts belong to. Weak, so that the cache does not keep replaced rows
    // alive.
    std::weak_ptr<gc::ChangesView const> rows;
    // By row key, filled when a group is first asked for.
    std::unordered_map<std::string, Group> groups;
    std::optional<gc::FolderIndex> folders;
    // For each row, the number of file rows before it. Header, file, file, folder, file gives 0,
    // 0, 1, 2, 2.
    std::vector<std::uint32_t> file_places;

    // Returns this thread's facts, emptied first if they were found for other rows. The returned
    // reference stays usable, but its contents are replaced by the next call with different rows.
    static RowFacts& of(std::shared_ptr<gc::ChangesView const> const& rows) {
        thread_local RowFacts facts;
        // Compares owners instead of addresses, as a new view could be allocated where a freed one
        // lay and would then pass for it. Two pointers have the same owner when neither orders
        // before the other; the check for expiry covers the first call, when no rows are set.
        bool const same =
            !facts.rows.expired() && !facts.rows.owner_before(rows) && !rows.owner_before(facts.rows);
        if (!same) facts = RowFacts{rows, {}, {}, {}};
        return facts;
    }
    // `added` is true just for a key not seen before, so repeated calls do not read the status
    // again. The reference stays valid when more groups are added, because an unordered map does
    // not move its elements.
    Group const& group(std::string const& key, ViewContext const& cx) {
        auto [it, added] = groups.try_emplace(key);
        if (added) {
            auto const entries = cx.app.git.entries_of_group(key, cx.app.settings.git_panel);
            it->second = {staged_state_of(entries), entries.empty()};
        }
        return it->second;
    }
    int folder_state(gc::FolderRow const& f, ViewContext const& cx) {
        auto const& g = cx.app.git;
        // Comes before the index is built, which needs the entries of a status.
        if (!g.status) return 0;
        if (!folders) folders.emplace(g.status->entries, cx.app.settings.git_panel.group_by);
        return staged_state_of(folders->entries(f.group, f.path));
    }
    // `view` has to be the rows these facts were made for, and `index` within them;
    // `render_git_changes` checks the index before it calls.
    std::size_t file_place(gc::ChangesView const& view, std::size_t index) {
        // Empty can stand for "not built yet", since a view that has a row at `index` leaves at
        // least one place in the table.
        if (file_places.empty()) {
            file_places.reserve(view.size());
            std::uint32_t files = 0;
            for (auto const& r : view) {
                file_places.push_back(files);
                if (std::holds_alternative<gc::FileRow>(r)) ++files;
            }
        }
        return file_places[index];
    }
};

pui::AnyElement section_row(gc::GroupHeader const& h, RowFacts& facts, ViewContext const& cx) {
    auto const& g = cx.app.git;
    auto const& r = cx.roles;
    std::string const name(h.name);
    // The prefixed key finds the group's entries and marks the selection, while `collapsed_groups`
    // holds the bare name. The two must not be mixed up.
    std::string const key = "h:" + name;
    auto const& group = facts.group(key, cx);
    int const state = group.state;
    bool const collapsed = listed(g.collapsed_groups, name);
    std::string lower = name;
    // Goes through `unsigned char` because `std::tolower` is undefined for negative values, which
    // a plain `char` can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    std::string const id = "git-section-" + lower;
    auto row =
        row_box(false, cx)
            .id(id)
            .justify_between()
            .gap(8)
            .hover([c = r.element_hover](pui::StyleRefinement& s) { s.bg(c); })
            .on_mouse_down(
                pui::MouseButton::Left,
                press(cx.entity,
                      [key, name](app::VelmorApp& v, pui::MouseDownEvent const&, pui::Window& w, GitCx&) {
                          // One press both selects the header and flips its fold. Presence in the
                          // list means collapsed, so the name is taken out if found and added if
                          // not.
                          select_git_row(v, key, w);
                          auto& list = v.git.collapsed_groups;
                          if (auto it = std::find(list.begin(), list.end(), name); it != list.end())
                              list.erase(it);
                          else
                              list.push_back(name);
                      }))
            .on_mouse_down(pui::MouseButton::Right,
                           press(cx.entity,
                                 [](app::VelmorApp& v, pui::MouseDownEvent const& e, pui::Window&, GitCx&) {
                                     // Both resets run before the menu is set, so that clearing
                                     // transient state cannot take the new menu with it.
                                     v.reset_transient_ui();
                                     v.git.clear_transient_ui();
                                     // A header's menu carries no row key; a folder's menu carries
                                     // the folder's.
                                     v.git.changes_menu = cg::ChangesMenu{std::nullopt, e.position};
                                 }))
            .child(pui::div()
                       .flex_row()
                       .items_center()
                       .gap(4)
                       .child(render_chevron_icon(collapsed, r.text_muted))
                       .child(pui::div().text_size(12).text_color(r.text_muted).child(pui::text(name))));
    // A group without entries gets no box, as there is nothing in it to stage.
    if (!group.empty) row.child(group_checkbox(id + "-checkbox", state, h.name, key, cx));
    return std::move(row).into_any();
}

pui::AnyElement folder_row(gc::FolderRow const& f, std::size_t index, std::string key, bool selected,
                           bool focused, RowFacts& facts, ViewContext const& cx) {
    auto const& r = cx.roles;
    int const state = facts.folder_state(f, cx);
    // The index names the element for this drawing only. The handlers below go by key, group and
    // path, which still mean the same folder after a fold has shifted the rows, and they own their
    // copies of these strings.
    std::string const id = "git-dir-" + std::to_string(index);
    // With folder icons switched off, a chevron takes the icon's place and shows the fold state.
    std::string icon = cx.app.settings.git_panel.folder_icons
                           ? (f.collapsed ? "icons/zed/folder.svg" : "icons/zed/folder_open.svg")
                           : (f.collapsed ? "icons/zed/chevron_right.svg" : "icons/zed/chevron_down.svg");
    auto row =
        row_fills(row_box(selected && focused, cx), selected, selected ? 0.08f : 0.f, cx)
            .id(id)
            .justify_between()
            .min_w_0()
            .gap(6)
            .on_mouse_down(pui::MouseButton::Left,
                           press(cx.entity,
                                 [key, group = std::string(f.group), path = f.path](
                                     app::VelmorApp& v, pui::MouseDownEvent const&, pui::Window& w, GitCx&) {
                                     select_git_row(v, key, w);
                                     git_panel::toggle_change_folder(v, group, path);
                                 }))
            .on_mouse_down(
                pui::MouseButton::Right,
                press(cx.entity,
                      [key](app::VelmorApp& v, pui::MouseDownEvent const& e, pui::Window&, GitCx&) {
                          v.reset_transient_ui();
                          v.git.clear_transient_ui();
                          v.git.changes_menu = cg::ChangesMenu{key, e.position};
                      }))
            .child(pui::div()
                       .flex_row()
                       .flex_1()
                       .min_w_0()
                       .items_center()
                       .gap(4)
                       .pl(static_cast<float>(f.depth) * 16)
                       .overflow_hidden()
                       .child(chrome::icon(std::move(icon), 14, r.text_muted))
                       .child(pui::div()
                                  .min_w_0()
                                  .overflow_hidden()
                                  .whitespace_nowrap()
                                  .text_ellipsis()
                                  .text_size(14)
                                  .text_color(r.text_muted)
                                  .child(pui::text(f.name).nowrap().ellipsis())))
            .child(group_checkbox(id + "-checkbox", state, {}, key, cx));
    return std::move(row).into_any();
}

struct KindLook {
    char const* icon;
    pui::Hsla colour;
};

// A kind without a case of its own gets the look of an added file.
KindLook kind_look(cg::GitChangeKind kind, app::theme::Theme const& p) {
    switch (kind) {
        case cg::GitChangeKind::Modified:
            return {"icons/zed/square_dot.svg", pui::from_rgba(p.version_control_modified)};
        case cg::GitChangeKind::Deleted:
            return {"icons/zed/square_minus.svg", pui::from_rgba(p.version_control_deleted)};
        case cg::GitChangeKind::Conflicted:
            return {"icons/zed/warning.svg", pui::from_rgba(p.version_control_conflict)};
        default: return {"icons/zed/square_plus.svg", pui::from_rgba(p.version_control_added)};
    }
}

// `f.entry` must be a valid index into the status entries: it is used unchecked here, and
// `render_git_changes` tests it before the call. `k` is the file's place among the file rows and
// names the row's element and its tick box.
pui::AnyElement entry_row(gc::FileRow const& f, std::size_t k, std::string key, bool selected, bool focused,
                          ViewContext const& cx) {
    auto const& g = cx.app.git;
    auto const& prefs = cx.app.settings.git_panel;
    auto const& r = cx.roles;
    auto const& e = g.status->entries[f.entry];
    auto const kind = cg::git_repo::change_kind(e.index_status, e.worktree_status);
    bool const deleted = kind == cg::GitChangeKind::Deleted;
    // One entry seen as a span of one, so a file's box follows the same rules as a group's.
    int const value = staged_state(std::span(&e, 1));
    bool const resolved = listed(g.resolved_conflicts, e.path);
    bool const in_range = listed(g.selected_paths, e.path);
    auto const look = kind_look(kind, cx.palette);

    // Selection and membership in the selected paths add up: 0.08 for the selected row alone, 0.12
    // for a path in the set, 0.2 for both, and no tint for neither.
    float const rest = selected ? (in_range ? 0.2f : 0.08f) : (in_range ? 0.12f : 0.f);
    // The handlers copy the path, because `e` refers into the status and may be gone when the
    // press comes.
    auto row =
        row_fills(row_box(selected && focused, cx), selected, rest, cx)
            .id("git-entry-" + std::to_string(k))
            .gap(6)
            .on_mouse_down(pui::MouseButton::Left,
                           press(cx.entity,
                                 [key, path = e.path](app::VelmorApp& v, pui::MouseDownEvent const& ev,
                                                      pui::Window& w, GitCx& c) {
                                     select_git_row(v, key, w);
                                     git_panel::open_entry(v, path, ev.modifiers.control, c);
                                 }))
            .on_mouse_down(pui::MouseButton::Right,
                           press(cx.entity, [path = e.path](app::VelmorApp& v, pui::MouseDownEvent const& ev,
                                                            pui::Window&, GitCx&) {
                               v.reset_transient_ui();
                               v.git.entry_menu = cg::EntryMenu{path, ev.position};
                           }));

    auto left = pui::div().flex_row().flex_1().min_w_0().items_center().gap(4).overflow_hidden();
    // 16 px per level, so a file at depth 2 starts 32 px in. The flat list shows the folder as
    // text and needs no indent.
    if (prefs.tree_view) left.pl(static_cast<float>(f.depth) * 16);
    if (prefs.file_icons) left.child(chrome::icon("icons/zed/file.svg", 14, r.text_muted));
    if (prefs.status_style == GitStatusStyle::icon) left.child(chrome::icon(look.icon, 16, look.colour));

    // `src/ui/a.cpp` splits into the name `a.cpp` and the folder `src/ui`. A path without a slash
    // is all name, and no folder is drawn for it.
    auto const slash = e.path.rfind('/');
    std::string name = slash == std::string::npos ? e.path : e.path.substr(slash + 1);
    pui::TextStyle strike;
    if (deleted) strike.strikethrough = true;
    // The name takes the change's colour in the label-colour style alone, and even there a deleted
    // file is greyed out instead.
    pui::Hsla const name_colour = prefs.status_style == GitStatusStyle::label_color
                                      ? (deleted ? r.text_disabled : look.colour)
                                      : r.text;
    bool const flat = !prefs.tree_view;
    // The space separates the name from the folder that follows it in the flat list.
    if (flat) name += ' ';
    auto names = pui::div().flex_row().min_w_0().overflow_hidden();
    // The name is added first in both styles; reversing the row puts the folder in front of it.
    // The name keeps its width either way, so in a narrow panel it is the folder that shrinks and
    // ends in an ellipsis.
    if (prefs.path_style == GitPathStyle::file_path_first) names.flex_row_reverse();
    names.child(pui::div()
                    .flex_none()
                    .text_size(14)
                    .text_color(name_colour)
                    .child(pui::text(std::move(name)).nowrap().style(strike)));
    if (flat && slash != std::string::npos) {
        std::string folder = e.path.substr(0, slash);
        // Needed just when the folder stands in front, where `src/ui/` and `a.cpp` then read as
        // one path.
        if (prefs.path_style == GitPathStyle::file_path_first) folder += '/';
        names.child(pui::div()
                        .min_w_0()
                        .overflow_hidden()
                        .whitespace_nowrap()
                        .text_ellipsis()
                        .text_size(14)
                        .text_color(deleted ? r.text_disabled : r.text_muted)
                        .child(pui::text(std::move(folder)).nowrap().ellipsis().style(strike)));
    }
    left.child(std::move(names));
    row.child(std::move(left));

    // Files that have not been counted, or whose two counts add up to 0, show no numbers.
    if (prefs.diff_stats)
        if (auto it = g.line_counts.find(e.path);
            it != g.line_counts.end() && it->second.first + it->second.second != 0)
            row.child(render_line_stats(it->second.first, it->second.second, cx.palette));
    row.child(
        render_git_entry_checkbox("git-entry-checkbox-" + std::to_string(k), value, resolved, e.path, cx));
    return std::move(row).into_any();
}

// As high as the other rows, but without an id, hover fill or press handler: a note cannot be
// selected.
pui::AnyElement placeholder_row(gc::EmptyNote const& n, ViewContext const& cx) {
    return pui::div()
        .flex_row()
        .items_center()
        .h(kRowHeight)
        .w_full()
        .pl(10)
        .pr(4)
        .flex_none()
        .opacity(0.8f)
        .text_size(12)
        .text_color(cx.roles.text_placeholder)
        .child(pui::text(std::string(n.text)))
        .into_any();
}

}  // namespace

void select_git_row(app::VelmorApp& v, std::optional<std::string> key, pui::Window& w) {
    // Moves the anchor along with the selection, so the two name the same row afterwards; an empty
    // key clears both. The anchor is copied first because the next line moves `key` away.
    v.git.selection_anchor = key;
    v.git.selected_row_key = std::move(key);
    // Marks the changes list as the focused field, the state that drawing tests for the focus
    // frame. Window focus goes to the app's root.
    v.focus_field(Tag::GitChanges);
    v.root_focus.focus(w);
}

// The tick box of one file. `value` is brought into 0 to 2 before the cast, so a number outside
// the range cannot become a check state that does not exist.
pui::AnyElement render_git_entry_checkbox(std::string id, int value, bool disabled, std::string path,
                                          ViewContext const& cx) {
    std::string tip = disabled ? "Conflict marked as resolved" : value == 2 ? "Unstage" : "Stage";
    auto box = pui::div()
                   .id(std::move(id))
                   .size(20)
                   .flex_none()
                   .flex_row()
                   .items_center()
                   .justify_center()
                   .tooltip([tip = std::move(tip), roles = cx.roles, slots = &cx.slots](
                                pui::Window&, pui::App&) { return slots->text_tooltip(roles, tip, {}); })
                   .on_mouse_down(
                       pui::MouseButton::Left,
                       press(cx.entity,
                             [path = std::move(path), disabled](
                                 app::VelmorApp& v, pui::MouseDownEvent const& e, pui::Window&, GitCx& c) {
                                 v.git.shift_held = e.modifiers.shift;
                                 // A disabled box still takes the press and does nothing with it.
                                 // Without a handler the press would reach the row beneath and
                                 // open the file.
                                 if (!disabled) git_panel::click_entry_stage_box(v, path, c);
                             }))
                   .child(chrome::render_checkbox(static_cast<chrome::CheckState>(std::clamp(value, 0, 2)),
                                                  disabled, cx.roles));
    if (!disabled) box.cursor_pointer();
    return std::move(box).into_any();
}

pui::AnyElement render_git_changes(ViewContext const& cx, std::size_t index) {
    auto const& g = cx.app.git;
    if (!g.status) return pui::div().into_any();
    // The rows the list counted this frame; hashing the whole status again
    // for every visible row would cost more than drawing it.
    auto rows =
        g.changes_view_cache.view ? g.changes_view_cache.view : g.changes_view(cx.app.settings.git_panel);
    // An index past the end of these rows gets an empty element instead of an out-of-range read.
    if (index >= rows->size()) return pui::div().into_any();
    auto const& row = (*rows)[index];
    auto const& entries = g.status->entries;
    // The selection is compared by key, so it stays with its row when entries are added or groups
    // folded above it.
    std::string key = gc::row_key(row, entries);
    bool const selected = g.selected_row_key == key;
    // Kept apart from `selected`: the tint shows on a selected row in either case, the frame just
    // while the list has the focus.
    bool const focused = cx.app.focus.focused_field && cx.app.focus.focused_field->tag() == Tag::GitChanges;
    auto& facts = RowFacts::of(rows);
    if (auto const* h = std::get_if<gc::GroupHeader>(&row)) return section_row(*h, facts, cx);
    if (auto const* f = std::get_if<gc::FolderRow>(&row))
        return folder_row(*f, index, std::move(key), selected, focused, facts, cx);
    if (auto const* f = std::get_if<gc::FileRow>(&row)) {
        // The row holds an index, not the entry, and `entry_row` uses it without a check of its
        // own.
        if (f->entry >= entries.size()) return pui::div().into_any();
        return entry_row(*f, facts.file_place(*rows, index), std::move(key), selected, focused, cx);
    }
    // The other kinds have returned by now. A new kind of row needs its own branch above, or
    // `std::get` throws here.
    return placeholder_row(std::get<gc::EmptyNote>(row), cx);
}

}  // namespace ui::git
