// The picker's frame: the view model of a frame, the list keys, the card,
// the filter row with the branch filter menu, the branch list, the popover,
// and the modal with its tabs, stash list and footer.
#include "ui/git/picker.h"

#include <chrono>
#include <functional>

#include "app/collection_git/commit_dates.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/panel_state.h"
#include "components/scrollbars.h"
#include "platform/ui/elements.h"
#include "ui/chrome/modal_layer.h"
#include "ui/git/graph_rows.h"
#include "ui/git/picker_pieces.h"

namespace ui::git {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
namespace ps = app::collection_git::picker_state;
namespace row = app::collection_git::picker_row;
using chrome::ViewContext;
using GitCx = pui::Context<app::VelmorApp>;
using Tag = app::model::InputFieldTag;

namespace {

// A running 64-bit FNV-1a hash: each byte is xored in first and multiplied after. The result
// depends on the order of the calls, so a key must feed its fields in a fixed order.
struct Fnv {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void byte(std::uint8_t b) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    // Feeds eight bytes, lowest first, by shifting rather than by reading memory, so the result
    // doesn't depend on the machine's byte order.
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // The closing 0xFF can't occur in valid UTF-8, so it marks where a text ends: "ab" then "c"
    // hashes other bytes than "a" then "bc".
    void text(std::string_view s) {
        for (char c : s) byte(static_cast<std::uint8_t>(c));
        byte(0xFF);
    }
};

// The cap in pixels for the whole list container, including its 4 px of padding above and below.
constexpr float kListMaxHeight = 384;

// Wraps an action as a mouse handler. The press is stopped first, so handlers of the surrounding
// elements don't see it as well, and fn then runs inside an app update reached through the weak
// entity.
template <class F>
pui::Handler<pui::MouseDownEvent> left_press(pui::WeakEntity<app::VelmorApp> weak, F fn) {
    return [weak, fn = std::move(fn)](pui::MouseDownEvent const& e, pui::Window& w, pui::App& ui) {
        w.stop_propagation();
        chrome::update_app(weak, ui, [&](app::VelmorApp& v, GitCx& c) { fn(v, e, c); });
    };
}

// Keeps the list's rows while the inputs hash the same; any change starts it
// again at the top with unmeasured rows.
void keep_list(pui::ListState state, cg::PickerListKey key, std::size_t count,
               cg::CollectionGitState const& g) {
    // Both lists share this one key, and its flag tells branches (false) from stashes (true), so
    // changing between them also starts the list at the top. The key is written through a const
    // state because this runs while drawing.
    if (g.picker_list_key != key) {
        g.picker_list_key = key;
        state.reset(count);
    } else if (state.item_count() != count) {
        // The keys already hash the count, so this covers a list state that holds another number
        // of rows although the key still matches. Callers index their rows by the state's count,
        // so the two must agree.
        state.reset(count);
    }
}

// Connects a scrollbar to the drag state kept in the app, so a drag survives the elements being
// rebuilt each frame. If the app entity can't be read, the first hook reports a default drag.
components::ScrollbarHooks scrollbar_hooks(pui::WeakEntity<app::VelmorApp> weak) {
    return {[weak](pui::App& ui) {
                return weak.read_with(ui, [](app::VelmorApp const& v) { return v.git.picker_scrollbar_drag; })
                    .value_or(components::ScrollbarDrag{});
            },
            [weak](components::ScrollbarDrag d, pui::App& ui) {
                chrome::update_app(weak, ui,
                                   [&](app::VelmorApp& v, auto&) { v.git.picker_scrollbar_drag = d; });
            },
            {}};
}

// A picker row: 4 px above and below its 14 px name and 12 px note lines.
constexpr float kRowEstimate = 8 + 14 * 1.618f + 12 * 1.618f;

// The list's height: its rows as measured (or estimated until drawn), at
// most what the container leaves after its padding.
float list_height(pui::ListState const& state, std::function<float(std::size_t)> const& estimate) {
    // Stops adding once the cap is reached, so a long list isn't walked to its end. Undrawn rows
    // are estimated at about 50.07 px: seven give about 350.5, while eight pass 384 and end the
    // loop.
    float total = 0;
    for (std::size_t i = 0, n = state.item_count(); i < n && total < kListMaxHeight; ++i)
        total += state.measured_height(i).value_or(estimate(i));
    // The 8 px are the container's py(4) above and below, so a full list gets 376 px and fits the
    // 384 px container.
    return std::min(total, kListMaxHeight - 8);
}

// The list, the hover group of its scrollbar and the scrollbar column.
pui::Div list_container(std::string id, pui::ListState state, pui::ItemRenderer rows, float height,
                        ViewContext const& cx) {
    // While a drag is on, the pointer may leave the list. The bar then skips the hover rule below
    // and stays visible until the drag ends.
    bool const dragging = cx.app.git.picker_scrollbar_drag.dragging != 0;
    // The group name ties the bar's hover rule to the container. It and the bar's id are built
    // here, before id is moved into the container.
    std::string const group = id + "-scroll";
    auto bar = pui::div()
                   .id(id + "-scrollbar")
                   .absolute()
                   .top(0)
                   .right(0)
                   .w(14)
                   .h_full()
                   .child(components::render_scrollbar(
                       "git-picker-scrollbar", components::list_scroll_source(state),
                       {std::nullopt, cx.roles.text.opacity(0.21f), 1.f}, scrollbar_hooks(cx.entity)));
    // Hidden through opacity rather than left out, so the bar stays in the layout and hovering
    // anywhere in the group can reveal it.
    if (!dragging) bar.opacity(0).group_hover(group, [](pui::StyleRefinement& s) { s.alpha(1); });
    auto list = pui::list(std::move(state), std::move(rows));
    // The height worked out by list_height is set on the list itself; the container only limits it
    // with max_h.
    list.layout.height = pui::px(height);
    return pui::div()
        .id(std::move(id))
        .group(group)
        .relative_position()
        .flex_col()
        .w_full()
        .max_h(kListMaxHeight)
        .overflow_hidden()
        .child(pui::div().w_full().py(4).flex_col().child(std::move(list)))
        .child(std::move(bar));
}

// Makes the callback that builds a row when the list asks for it, which is after the ViewContext
// of this call may be gone. The palette, weak entity and view model are therefore captured by
// value. The slots are captured by address and must outlive the renderer.
template <class Row>
pui::ItemRenderer row_renderer(ViewContext const& cx, PickerViewModel vm, Row row) {
    return [palette = cx.palette, weak = cx.entity, slots = &cx.slots, vm = std::move(vm), row](
               std::size_t i, pui::Window& w, pui::App& ui) {
        // Asks for the range of just row i; build_row_range supplies a fresh ViewContext for it.
        auto out = build_row_range(palette, weak, slots, i, i + 1, w, ui,
                                   [&](std::size_t ix, ViewContext const& rcx) { return row(vm, ix, rcx); });
        // The range can come back empty, and the list still needs an element, so an empty box
        // stands in.
        return out.empty() ? pui::div().into_any() : std::move(out.front());
    };
}

// Builds the three-way filter menu. Two marks are independent: the check shows the filter in
// force, while the background shows the highlighted option, which may differ until one is chosen.
pui::AnyElement filter_menu(ViewContext const& cx) {
    auto const& g = cx.app.git;
    auto const& r = cx.roles;
    auto menu = pui::div()
                    .id("git-branch-filter-menu")
                    .absolute()
                    .flex_row()
                    .rounded(8)
                    .border(1)
                    .border_color(r.border_variant)
                    .bg(r.elevated_surface)
                    .shadows({{pui::kBlack.opacity(0.12f), {0, 2}, 3, 0},
                              {pui::kBlack.opacity(r.is_dark ? 0.06f : 0.03f), {0, 1}, 0, 0}})
                    .on_mouse_down(pui::MouseButton::Left, [](pui::MouseDownEvent const&, pui::Window& w,
                                                              pui::App&) { w.stop_propagation(); });
    // The modal has its filter row above the list, so the menu opens downwards there; the popover
    // has the row at its bottom, so the menu opens upwards.
    if (g.picker_tabs_switchable)
        menu.top(24).right(-2);
    else
        menu.bottom(24).right(0);
    auto options = pui::div().flex_col().min_w(200).pt(4).pb(4);
    struct Option {
        cg::BranchFilter value;
        char const* label;
        char const* id;
    };
    for (auto const& o : {Option{cg::BranchFilter::All, "All Branches", "git-branch-filter-all"},
                          Option{cg::BranchFilter::Local, "Local Branches", "git-branch-filter-local"},
                          Option{cg::BranchFilter::Remote, "Remote Branches", "git-branch-filter-remote"}}) {
        // The highlight is stored as the number of the enum value, so the option's value is
        // converted the same way before they are compared.
        auto const value = static_cast<std::uint8_t>(o.value);
        auto check =
            pui::div().size(14).flex_none().child(render_picker_icon("icons/zed/check.svg", r.text_accent));
        // An invisible check still takes its 14 px, so the options keep the same layout whichever
        // one is in force.
        if (g.branch_filter != o.value) check.invisible();
        auto option = pui::div()
                          .id(o.id)
                          .w_full()
                          .min_h(22.652f)
                          .px(6)
                          .gap(4)
                          .flex_row()
                          .items_center()
                          .justify_between()
                          .cursor_pointer()
                          .rounded(4)
                          .hover([c = r.element_hover](pui::StyleRefinement& s) { s.bg(c); })
                          .active([c = r.element_selected](pui::StyleRefinement& s) { s.bg(c); })
                          .on_click([weak = cx.entity, f = o.value](pui::ClickEvent const&, pui::Window& w,
                                                                    pui::App& ui) {
                              // Filter and menu change in one update, so no frame shows the new
                              // filter with the menu still open. The list needs no reset here:
                              // branch_list_key hashes the filter, and keep_list sees the change
                              // at the next draw.
                              w.stop_propagation();
                              chrome::update_app(weak, ui, [&](app::VelmorApp& v, auto&) {
                                  v.git.branch_filter = f;
                                  v.git.branch_filter_menu_open = false;
                              });
                          })
                          .child(pui::div().text_size(14).line_height(1.618f).text_color(r.text).child(
                              pui::text(o.label)))
                          .child(std::move(check));
        if (g.branch_filter_highlight == value) option.bg(r.element_selected);
        options.child(pui::div().w_full().px(4).child(std::move(option)));
    }
    return std::move(menu).child(std::move(options)).into_any();
}

// Builds the button that toggles the branch filter menu and holds the menu while it is open. The
// holder is positioned relatively so that the menu's offsets count from the button.
pui::AnyElement filter_button(ViewContext const& cx) {
    auto const& g = cx.app.git;
    auto const& r = cx.roles;
    // Anything but All counts as narrowed; it tints the icon, adds the dot and fills the button,
    // so a shortened list is noticeable with the menu closed.
    bool const narrowed = g.branch_filter != cg::BranchFilter::All;
    auto icon = pui::div().relative_position().size(14).flex_none().child(
        render_picker_icon("icons/zed/filter.svg", narrowed ? r.text_accent : r.text));
    // The outer circle is 10 px with a 2 px border in the surface colour, which leaves 10 - 2 * 2
    // = 6 px for the inner dot and cuts a gap between it and the icon.
    if (narrowed)
        icon.child(pui::div()
                       .id("git-branch-filter-dot")
                       .absolute()
                       .right(-2)
                       .bottom(-2)
                       .size(10)
                       .rounded(9999)
                       .border(2)
                       .border_color(r.elevated_surface)
                       .flex_row()
                       .items_center()
                       .justify_center()
                       .child(pui::div().size(6).rounded(9999).bg(r.info)));
    auto button =
        pui::div()
            .id("git-branch-filter")
            .size(22)
            .flex_none()
            .relative_position()
            .flex_row()
            .items_center()
            .justify_center()
            .rounded(4)
            .cursor_pointer()
            .hover([c = r.element_hover](pui::StyleRefinement& s) { s.bg(c); })
            .active([c = pui::from_rgba(cx.palette.element_active)](pui::StyleRefinement& s) { s.bg(c); })
            .tooltip(
                stack_tooltip("Filter Branches", ps::key_hint_label(true, false, false, false, "k"), {}, r))
            .on_mouse_down(pui::MouseButton::Left,
                           left_press(cx.entity,
                                      [](app::VelmorApp& v, pui::MouseDownEvent const&, GitCx&) {
                                          // The highlight is set back to the current filter on
                                          // each toggle, so the menu doesn't open on an option
                                          // that was highlighted earlier but not chosen.
                                          v.git.branch_filter_menu_open = !v.git.branch_filter_menu_open;
                                          v.git.branch_filter_highlight =
                                              static_cast<std::uint8_t>(v.git.branch_filter);
                                      }))
            .child(std::move(icon));
    if (narrowed) button.bg(r.element_selected);
    auto holder = pui::div().relative_position().flex_none().child(std::move(button));
    // The modal's list comes after the filter row, so its menu is drawn
    // later to stay above the rows; the popover's list comes before.
    if (g.branch_filter_menu_open && g.picker_tabs_switchable)
        holder.child(pui::deferred(filter_menu(cx)).priority(4));
    else if (g.branch_filter_menu_open)
        holder.child(filter_menu(cx));
    return std::move(holder).into_any();
}

// What a footer button shows. The hint is only text: the key itself is handled elsewhere, so a
// changed binding has to be changed here too.
struct FooterButton {
    std::string id;
    std::string label;
    std::string hint;
    bool enabled = true;
};

// Builds a footer button that runs fn with the app and its context; the mouse event is dropped,
// since the actions don't need it.
template <class F>
pui::AnyElement footer_button(FooterButton b, ViewContext const& cx, F fn) {
    auto const& r = cx.roles;
    auto button = pui::div()
                      .id(std::move(b.id))
                      .h(22)
                      .px(4)
                      .flex_row()
                      .items_center()
                      .gap(4)
                      .rounded(4)
                      .flex_none()
                      .child(pui::div().text_size(14).line_height(1.618f).text_color(r.text).child(
                          pui::text(std::move(b.label))))
                      .child(pui::div()
                                 .flex_none()
                                 .px(2)
                                 .text_size(12)
                                 .line_height(1.618f)
                                 .text_color(r.text_muted)
                                 .child(pui::text(std::move(b.hint))));
    // A disabled button returns before the cursor, hover and press handler are added, so pressing
    // it can't run fn.
    if (!b.enabled) return std::move(button).opacity(0.5f).into_any();
    return std::move(button)
        .cursor_pointer()
        .hover([c = r.element_hover](pui::StyleRefinement& s) { s.bg(c); })
        .active([c = pui::from_rgba(cx.palette.element_active)](pui::StyleRefinement& s) { s.bg(c); })
        .on_mouse_down(
            pui::MouseButton::Left,
            left_press(cx.entity, [fn = std::move(fn)](app::VelmorApp& v, pui::MouseDownEvent const&,
                                                       GitCx& c) { fn(v, c); }))
        .into_any();
}

// Acts on the selected item only while it is still the one drawn.
template <class F>
auto on_selected(ViewContext const& cx, F fn) {
    // Index and label are both taken while drawing. If index 2 was "main" when the button was
    // drawn and is "dev" at the press, after a reload for instance, the labels differ and nothing
    // runs.
    auto const at = cx.app.git.git_picker_selection();
    return [at, label = cx.app.git.picker_row_label(at), fn = std::move(fn)](app::VelmorApp& v, GitCx& c) {
        // No label at drawing time means there was no item to act on, so the press is ignored too.
        if (!label || v.git.picker_row_label(at) != label) return;
        fn(v, c);
    };
}

// Builds the actions for the picked stash, or returns nothing when no stash is picked, and the
// card then has no footer.
std::optional<pui::AnyElement> stash_footer(ViewContext const& cx) {
    auto const& g = cx.app.git;
    auto stash = g.picked_stash();
    if (!stash) return std::nullopt;
    // The stash's own index, not its row in the filtered list: with a query typed, the first row
    // may be stash 3. It is copied as a number so the handlers keep no reference to the stash.
    std::size_t const n = stash->stash.index;
    auto bar = render_picker_footer(cx.roles).gap(2).flex_wrap();
    bar.child(footer_button(
        {"git-picker-drop-stash", "Drop", ps::key_hint_label(true, false, true, false, "backspace")}, cx,
        on_selected(cx, [n](app::VelmorApp& v, GitCx& c) { git_panel::drop_stash(v, n, c); })));
    bar.child(footer_button(
        {"git-picker-view-stash", "View", ps::key_hint_label(true, false, true, false, "v")}, cx,
        on_selected(cx, [n](app::VelmorApp& v, GitCx& c) { git_panel::view_picked_stash(v, n, c); })));
    // Pop and Apply both go through confirm_git_picker and differ only in the secondary flag: true
    // pops, false applies. That function finds the stash itself, so no index is passed.
    bar.child(footer_button(
        {"git-picker-pop-stash", "Pop", ps::key_hint_label(true, false, false, false, "enter")}, cx,
        on_selected(cx, [](app::VelmorApp& v, GitCx& c) { git_panel::confirm_git_picker(v, true, c); })));
    bar.child(footer_button(
        {"git-picker-apply-stash", "Apply", ps::key_hint_label(false, false, false, false, "enter")}, cx,
        on_selected(cx, [](app::VelmorApp& v, GitCx& c) { git_panel::confirm_git_picker(v, false, c); })));
    return std::move(bar).into_any();
}

// Chooses the footer by state, and the order of the checks matters: naming a remote comes first
// and wins over whatever row is selected, then the two create rows, and the branch actions are
// what remains.
std::optional<pui::AnyElement> branch_footer(PickerViewModel const& vm, ViewContext const& cx) {
    auto const& g = cx.app.git;
    auto items = g.filtered_branches();
    auto const at = g.git_picker_selection();
    // The selection can lie past the end, for example when the list is empty, so it is checked
    // before use. The pointer looks into items, which stays alive until the function returns.
    cg::BranchPickerRow const* picked = at < items->size() ? &(*items)[at] : nullptr;
    // Makes a confirm action for the primary (false) or secondary (true) choice, to be wrapped by
    // on_selected.
    auto confirm = [](bool secondary) {
        return [secondary](app::VelmorApp& v, GitCx& c) { git_panel::confirm_git_picker(v, secondary, c); };
    };
    if (g.picker_remote_url) {
        // A name of only spaces trims to nothing and leaves Confirm disabled.
        bool const named = !cg::trim_unicode(g.picker_query).empty();
        return render_picker_footer(cx.roles)
            .child(footer_button({"git-picker-confirm-remote", "Confirm",
                                  ps::key_hint_label(false, false, false, false, "enter"), named},
                                 cx, on_selected(cx, confirm(false))))
            .into_any();
    }
    if (picked && std::holds_alternative<row::CreateBranch>(*picked)) {
        auto bar = render_picker_footer(cx.roles).gap(4);
        // The second way to create a branch needs a known default branch. With a default named
        // "main" the label reads "Create New From: main", and the press confirms with the
        // secondary flag.
        if (vm.default_base)
            bar.child(
                footer_button({"git-picker-create-from-default", "Create New From: " + vm.default_base->name,
                               ps::key_hint_label(true, false, false, false, "enter")},
                              cx, on_selected(cx, confirm(true))));
        bar.child(footer_button(
            {"git-picker-create", "Create", ps::key_hint_label(false, false, false, false, "enter")}, cx,
            on_selected(cx, confirm(false))));
        return std::move(bar).into_any();
    }
    // This row has no footer at all; returning here keeps it from falling through to Delete and
    // Switch.
    if (picked && std::holds_alternative<row::CreateRemote>(*picked)) return std::nullopt;
    // Null when nothing is picked or when the picked row is of another kind, so it has to be
    // tested before the branch is read.
    auto const* b = picked ? std::get_if<row::Branch>(picked) : nullptr;
    auto buttons = pui::div().flex_row().items_center().gap(4);
    // Delete is left out only for the current branch. With no branch picked both buttons are still
    // drawn, and on_selected ignores the press when there is no label for the index.
    if (!b || !b->branch.is_current)
        buttons.child(footer_button(
            {"git-picker-delete", "Delete", ps::key_hint_label(true, false, true, false, "backspace")}, cx,
            on_selected(cx, [at](app::VelmorApp& v, GitCx& c) {
                // The branch is named by its position in the filtered list, which is why the label
                // check in on_selected has to pass first.
                git_panel::delete_picked_branch(v, at, false, c);
            })));
    buttons.child(footer_button(
        {"git-picker-switch", "Switch", ps::key_hint_label(false, false, false, false, "enter")}, cx,
        on_selected(cx, confirm(false))));
    return render_picker_footer(cx.roles).child(std::move(buttons)).into_any();
}

// Builds one tab of the modal's header. The active one is read from the app's picker_tab, so the
// look follows the state and not the press.
pui::AnyElement picker_tab(ViewContext const& cx, std::string id, std::string label, cg::GitPickerTab tab,
                           std::string tooltip, std::string hint, bool last) {
    auto const& r = cx.roles;
    bool const active = cx.app.git.picker_tab == tab;
    auto t =
        pui::div()
            .id(std::move(id))
            .h(22)
            .px(8)
            .flex_row()
            .items_center()
            .justify_center()
            .cursor_pointer()
            .tooltip(stack_tooltip(std::move(tooltip), std::move(hint), {}, r))
            .on_mouse_down(pui::MouseButton::Left,
                           left_press(cx.entity, [tab](app::VelmorApp& v, pui::MouseDownEvent const&,
                                                       GitCx&) { git_panel::set_git_picker_tab(v, tab); }))
            .child(pui::div()
                       .text_size(14)
                       .line_height(1.618f)
                       .text_color(active ? r.text_accent : r.text)
                       .child(pui::text(std::move(label))));
    // Only a tab that isn't last draws a right border, which gives one line between two tabs and
    // none against the frame around them.
    if (!last) t.border_r(1).border_color(r.border.opacity(0.6f));
    if (active)
        t.bg(r.accent_tint);
    else
        t.hover([c = r.element_hover](pui::StyleRefinement& s) { s.bg(c); });
    return std::move(t).into_any();
}

pui::AnyElement divider(ViewContext const& cx) {
    return pui::div().flex_none().w_full().h(1).bg(cx.roles.border_variant).into_any();
}

}  // namespace

// Gathers what the rows of a frame need into a value that row_renderer can copy and keep. It is
// made anew for each draw, so ages and the delete hover are as of that draw.
PickerViewModel PickerViewModel::make(ViewContext const& cx) {
    auto const& g = cx.app.git;
    PickerViewModel vm;
    vm.hovered_delete = g.picker_hovered_delete;
    auto const branches = g.branch_entries();
    vm.default_base = ps::preferred_default_branch(branches, g.default_branch_hints);
    // Takes the first local branch marked current and stops. With no such branch the field keeps
    // its default.
    for (auto const& b : branches)
        if (b.is_current && !b.is_remote) {
            vm.current_branch = b.name;
            break;
        }
    vm.roles = cx.roles;
    auto const secs =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // A clock set before 1970 would give a negative time; it is raised to 0.
    vm.now = std::max<std::int64_t>(secs, 0);
    vm.twelve_hour = cg::uses_12_hour_clock();
    // The modifier is stored by the surface's on_modifiers_changed handler and reaches the rows
    // through this field.
    vm.alt_held = g.picker_force_modifier;
    return vm;
}

// Hashes what decides which branch rows exist and in what order. Anything new that changes the
// rows must be added here, or keep_list will keep old heights and the scroll position for
// different rows.
std::uint64_t branch_list_key(cg::CollectionGitState const& g, std::size_t row_count) {
    Fnv f;
    f.u64(g.branches_generation);
    f.u64(g.branches.size());
    f.byte(static_cast<std::uint8_t>(g.branch_filter));
    f.text(g.picker_query);
    // The presence flag comes before the text, so having no remote URL and having an empty one
    // hash differently.
    f.u64(g.picker_remote_url ? 1 : 0);
    if (g.picker_remote_url) f.text(*g.picker_remote_url);
    // Counts display rows, which can include headings, and not just branches.
    f.u64(row_count);
    return f.h;
}

// The same idea for the stash list. The branch filter is left out because it doesn't affect
// stashes, and so changing it leaves this key alone.
std::uint64_t stash_list_key(cg::CollectionGitState const& g, std::size_t matches) {
    Fnv f;
    f.u64(g.stashes_generation);
    f.u64(g.stashes.size());
    f.text(g.picker_query);
    f.u64(matches);
    return f.h;
}

// The card shared by the modal (544 px) and the popover (320 px). It also carries the behaviour
// common to both: a press gives focus to the query field, and changes of Alt are stored for the
// rows.
pui::Div render_picker_surface(float width, ViewContext const& cx) {
    auto const& r = cx.roles;
    bool const dark = r.is_dark;
    return pui::div()
        .id("git-picker")
        .w(width)
        .flex_none()
        .flex_col()
        .border(1)
        .border_color(r.border_variant)
        .rounded(8)
        .bg(r.elevated_surface)
        .occlude()
        .shadows({{pui::kBlack.opacity(dark ? 0.12f : 0.06f), {0, 2}, 3, 0},
                  {pui::kBlack.opacity(dark ? 0.08f : 0.06f), {0, 3}, 6, 0},
                  {pui::kBlack.opacity(0.04f), {0, 6}, 12, 0},
                  {pui::kBlack.opacity(dark ? 0.12f : 0.04f), {0, 1}, 0, 0}})
        .on_mouse_down(pui::MouseButton::Left,
                       [weak = cx.entity](pui::MouseDownEvent const&, pui::Window&, pui::App& ui) {
                           (void)weak.update(ui, [](app::VelmorApp& v, GitCx& c) {
                               // When the query field already has the focus, nothing is changed
                               // and no redraw is asked for.
                               auto const& f = v.focus.focused_field;
                               if (f && f->tag() == Tag::GitPickerQuery) return;
                               v.focus_field(Tag::GitPickerQuery);
                               c.notify();
                           });
                       })
        .on_modifiers_changed(
            [weak = cx.entity](pui::ModifiersChangedEvent const& e, pui::Window&, pui::App& ui) {
                (void)weak.update(ui, [&](app::VelmorApp& v, GitCx& c) {
                    // Other modifiers raise this event too; only a change of Alt is stored and
                    // redrawn.
                    if (v.git.picker_force_modifier == e.modifiers.alt) return;
                    v.git.picker_force_modifier = e.modifiers.alt;
                    c.notify();
                });
            });
}

// Builds the query row. The same field serves three purposes, finding a stash, naming a remote and
// switching or creating a branch, and the placeholder is what tells them apart.
pui::AnyElement render_git_picker_filter(bool stash_tab, ViewContext const& cx) {
    auto const& g = cx.app.git;
    std::string const placeholder = stash_tab             ? "Select a stash\u2026"
                                    : g.picker_remote_url ? "Enter a name for this remote\u2026"
                                                          : "Switch or type to create a branch\u2026";
    auto field =
        cx.slots.template_field(cx, app::model::InputField(Tag::GitPickerQuery), g.picker_query, placeholder);
    auto row =
        pui::div()
            .id("git-picker-filter")
            .flex_row()
            .w_full()
            .h(36)
            .pr(10)
            .gap(4)
            .items_center()
            .justify_between()
            .flex_none()
            .child(pui::div().flex_1().min_w_0().h_full().text_size(14).flex_row().items_center().child(
                std::move(field)));
    // The branch filter has no meaning for stashes, so its button is left out on that tab.
    if (!stash_tab) row.child(filter_button(cx));
    return std::move(row).into_any();
}

// Returns nothing when there are no rows, so the caller adds no empty box. While a remote is being
// named, an empty list means there is no usable name yet, and a message is shown instead.
std::optional<pui::AnyElement> render_git_picker_branches(PickerViewModel const& vm, ViewContext const& cx) {
    auto const& g = cx.app.git;
    auto items = g.filtered_branches();
    if (items->empty()) {
        if (g.picker_remote_url)
            return render_picker_empty("git-picker-empty", "Remote name can't be empty", cx.roles);
        return std::nullopt;
    }
    // A narrowed filter leaves one kind of branch, so the rows are laid out flat and one fixed
    // header further down names the kind.
    bool const flat = g.branch_filter != cg::BranchFilter::All;
    auto const count = cg::picker_match::branch_display_rows(*items, flat).size();
    // Must run before list_height: that walks the state's item count and uses each index in
    // display, so a count left from an earlier, longer list would read past the end.
    keep_list(g.branch_list_state, {false, branch_list_key(g, count)}, count, g);
    auto const display = cg::picker_match::branch_display_rows(*items, flat);
    // Estimates for rows not measured yet. An entry gets the usual row height; other rows get 30
    // px, or 35 px with a gap above.
    float const height = list_height(g.branch_list_state, [&](std::size_t i) {
        if (display[i].kind == cg::BranchDisplayItem::Kind::Entry) return kRowEstimate;
        return display[i].gap_above ? 35.f : 30.f;
    });
    auto container =
        list_container("git-picker-rows", g.branch_list_state,
                       row_renderer(cx, vm,
                                    [](PickerViewModel const& m, std::size_t i, ViewContext const& c) {
                                        return render_branch_row(m, i, c);
                                    }),
                       height, cx);
    // The header needs a branch in first place. If the query matches none and the list starts with
    // a create row, a "Local Branches" title would be wrong. The list isn't empty here, so front()
    // is valid.
    if (flat && std::holds_alternative<row::Branch>(items->front())) {
        auto header =
            pui::div()
                .id("git-picker-header")
                .w_full()
                .flex_none()
                .pt(6)
                .child(pui::div().w_full().pb(2).px(2).child(
                    pui::div().h(20).px(8).flex_row().items_center().child(render_picker_note(
                        g.branch_filter == cg::BranchFilter::Remote ? "Remote Branches" : "Local Branches",
                        cx.roles))));
        // Above the scrolling rows.
        return pui::div().flex_col().w_full().child(std::move(header)).child(std::move(container)).into_any();
    }
    return std::move(container).into_any();
}

// Lays the card out bottom up, with the list above, then the divider and the filter row, so the
// field stays in place next to the anchor while the list grows and shrinks.
pui::AnyElement render_git_picker_popover(ViewContext const& cx) {
    auto const vm = PickerViewModel::make(cx);
    auto card = render_picker_surface(320, cx);
    if (auto list = render_git_picker_branches(vm, cx)) card.child(std::move(*list));
    card.child(divider(cx)).child(render_git_picker_filter(false, cx));
    // A box of no size marks the point the card hangs from. The card is pinned by its bottom left
    // corner and so grows upwards, and it is deferred to be drawn over the content around it.
    return pui::div()
        .id("git-picker-anchor")
        .absolute()
        .top(0)
        .left(0)
        .size(0)
        .child(pui::deferred(pui::anchored()
                                 .anchor(pui::Corner::BottomLeft)
                                 .offset({0, 4})
                                 .snap_margin(8)
                                 .child(std::move(card)))
                   .priority(3))
        .into_any();
}

// Puts the modal together: tabs, query row, divider, then the list and footer of the chosen tab,
// all inside a layer where a press outside the card closes the picker.
pui::AnyElement render_git_picker(ViewContext const& cx) {
    auto const& g = cx.app.git;
    auto const& r = cx.roles;
    auto const vm = PickerViewModel::make(cx);
    bool const stashes = g.picker_tab == cg::GitPickerTab::Stashes;
    auto tabs = pui::div()
                    .flex_row()
                    .border(1)
                    .border_color(r.border.opacity(0.6f))
                    .rounded(6)
                    .overflow_hidden()
                    .child(picker_tab(cx, "git-picker-tab-branches", "Branches", cg::GitPickerTab::Branches,
                                      "Toggle Branch Picker",
                                      ps::key_hint_label(false, true, false, false, "1"), false))
                    .child(picker_tab(cx, "git-picker-tab-stashes", "Stashes", cg::GitPickerTab::Stashes,
                                      "Toggle Stash Picker",
                                      ps::key_hint_label(false, true, false, false, "2"), true));
    auto card =
        render_picker_surface(544, cx)
            .child(pui::div().flex_none().w_full().pt(8).px(8).pb(2).flex_row().child(std::move(tabs)))
            .child(render_git_picker_filter(stashes, cx))
            .child(divider(cx));
    // Filled by the chosen tab and added only after its list, so it ends up at the bottom. It
    // stays empty when no stash matches.
    std::optional<pui::AnyElement> footer;
    if (stashes) {
        auto matches = g.filtered_stashes();
        if (matches->empty()) {
            card.child(render_picker_empty("git-stash-empty", "No stashes found", r));
        } else {
            // Runs before list_height for the same reason as with branches: the height is summed
            // over the state's item count.
            keep_list(g.stash_list_state, {true, stash_list_key(g, matches->size())}, matches->size(), g);
            float const height = list_height(g.stash_list_state, [](std::size_t) { return kRowEstimate; });
            card.child(
                list_container("git-stash-rows", g.stash_list_state,
                               row_renderer(cx, vm,
                                            [](PickerViewModel const& m, std::size_t i,
                                               ViewContext const& c) { return render_stash_row(m, i, c); }),
                               height, cx));
            footer = stash_footer(cx);
        }
    } else {
        if (auto list = render_git_picker_branches(vm, cx)) card.child(std::move(*list));
        // Built even when the branch list gave nothing, so Confirm stays visible, though disabled,
        // while the remote's name is still empty.
        footer = branch_footer(vm, cx);
    }
    if (footer) card.child(std::move(*footer));
    return chrome::top_modal_layer("git-picker-modal",
                                   left_press(cx.entity, [](app::VelmorApp& v, pui::MouseDownEvent const&,
                                                            GitCx&) { git_panel::dismiss_git_picker(v); }))
        .occlude()
        .child(std::move(card))
        .into_any();
}

}  // namespace ui::git
