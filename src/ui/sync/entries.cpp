// The pending changes list of the sync panel's Scope tab: one foldable
// header per category with its tick box, the rows a push would change
// (one per changed setting for settings rows), at most 100 rows, and the
// notes under them.
#include "app/git_sync/diff/display.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/library/library_actions.h"
#include "app/settings/sync_actions.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/sync/sync_panel.h"

namespace ui::sync {

namespace {

namespace pui = platform::ui;
using app::VelmorApp;
using domain::sync::PendingChange;

// Shared by all categories: the row counter runs on from one to the next, so many rows under
// Favorites leave fewer for Collections and those after it. Headers are not counted.
constexpr std::size_t kMaxRows = 100;

// The label is the text shown, the key that sync_change_category results are compared with, and
// the key of the folded list. Changing one here means changing it in that function too, or its
// changes match no header.
struct Category {
    std::string_view label;
    // The scope index, or 5 for none.
    std::size_t scope;
};

// Listed in display order, which is not the order of the scope numbers: Favorites comes first with
// 1, History fourth with 0. The entry with 5 has to stay last, see the skip in
// render_sync_entries.
constexpr Category kCategories[] = {{"Favorites", 1}, {"Collections", 2},  {"Settings", 4},
                                    {"History", 0},   {"Environments", 3}, {"Other files", 5}};

// The numbering is the one handed to toggle_sync_scope by the tick boxes, so the two must agree.
// Number 5 falls to the default: those files have no switch and count as included.
bool ticked(domain::sync::SyncScope const& s, std::size_t scope) {
    switch (scope) {
        case 0: return s.history;
        case 1: return s.favorites;
        case 2: return s.collections;
        case 3: return s.environments;
        case 4: return s.settings;
        default: return true;
    }
}

// The result points into *all, so it may be used while that vector stays unchanged, here for one
// render. A null list and a list without matches both give an empty result; the caller tells them
// apart by looking at the preview itself.
std::vector<PendingChange const*> changes_in(std::vector<PendingChange> const* all, std::string_view label) {
    std::vector<PendingChange const*> out;
    if (!all) return out;
    for (auto const& c : *all)
        if (sync_change_category(c.category) == label) out.push_back(&c);
    return out;
}

// Shared frame of the change rows and the encryption row. Its left padding of 14 against the
// header's 10 sets the rows in under their category.
pui::Div row_box(std::string id) {
    return pui::div().id(std::move(id)).flex_none().w_full().h(28).pl(14).flex_row().items_center().gap(6);
}

// Opens the settings window on the Sync section's encryption page.
AnyElement env_settings_link(ViewContext const& cx) {
    auto const& r = cx.roles;
    return pui::div()
        .id("sync-env-settings-link")
        .flex_none()
        .p(4)
        .rounded(4)
        .cursor_pointer()
        .text_size(11.5f)
        .text_color(r.text_muted)
        .hover([h = r.element_hover, t = r.text](pui::StyleRefinement& s) {
            s.background = h;
            s.text.color = t;
        })
        .on_mouse_down(
            pui::MouseButton::Left,
            chrome::press_action_listener(
                cx.entity, [](VelmorApp& v, auto&) { app::settings::open_encryption_overview(v); }))
        .child(pui::text("Environment Settings\u2026").nowrap())
        .into_any();
}

AnyElement change_icon(std::string_view path, pui::Hsla tint) {
    return AnyElement(chrome::icon(std::string(path), 14, tint));
}

// Shows one setting by which sides have a value. Local "14" alone gives a plus and "14"; remote
// "12" with local "14" gives a dot and "12 → 14"; remote "12" alone gives a dot and "12 → —". With
// neither side set, the dot and the key stand without a detail.
AnyElement field_row(std::size_t n, domain::sync::SettingChange const& f, chrome::Roles const& r) {
    auto row = row_box("sync-pending-" + std::to_string(n));
    std::optional<std::string> detail;
    if (!f.remote && f.local) {
        row.child(change_icon("icons/square-plus.svg", r.success));
        detail = *f.local;
    } else {
        row.child(change_icon("icons/square-dot.svg", r.warning));
        if (f.remote && f.local)
            detail = *f.remote + " \u2192 " + *f.local;
        else if (f.remote)
            detail = *f.remote + " \u2192 \u2014";
    }
    row.child(pui::div().flex_shrink_0().text_size(12).text_color(r.text).child(pui::text(f.key).nowrap()));
    if (detail)
        row.child(pui::div()
                      .min_w_0()
                      .flex_grow()
                      .text_size(11.5f)
                      .text_color(r.text_placeholder)
                      .text_ellipsis()
                      .child(pui::text(std::move(*detail)).nowrap()));
    return std::move(row).into_any();
}

// The change itself gives the kind, which picks the icon; title, method and request id are looked
// up in the profile's history, favourites and collections.
AnyElement change_row(std::size_t n, PendingChange const& c, ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& p = cx.app.profile;
    auto shown = app::git_sync::pending_change_display(c, p.history, p.favorites, p.collection_list());
    auto row = row_box("sync-pending-" + std::to_string(n));
    bool const deleted = c.kind == domain::sync::PendingChangeKind::deleted;
    switch (c.kind) {
        case domain::sync::PendingChangeKind::added:
            row.child(change_icon("icons/square-plus.svg", r.success));
            break;
        case domain::sync::PendingChangeKind::modified:
            row.child(change_icon("icons/square-dot.svg", r.warning));
            break;
        case domain::sync::PendingChangeKind::deleted:
            row.child(change_icon("icons/square-minus.svg", r.error));
            break;
    }
    if (shown.method)
        row.child(pui::div()
                      .font_family("JetBrains Mono")
                      .text_size(10.5f)
                      .text_color(r.text_placeholder)
                      .child(pui::text(*shown.method).nowrap()));
    row.child(pui::div()
                  .text_size(12)
                  .text_color(deleted ? r.text_placeholder : r.text)
                  .text_ellipsis()
                  .child(pui::text(shown.title).nowrap()));
    row.child(pui::div()
                  .flex_grow()
                  .min_w_0()
                  .text_size(11.5f)
                  .text_color(r.text_placeholder)
                  .text_ellipsis()
                  .child(pui::text(app::git_sync::pending_change_group(c, p.collection_list())).nowrap()));
    // Just rows that lead to a request react to the pointer. The others get no handler, no hover
    // and no pointer cursor, so they do not look pressable.
    if (shown.request_id) {
        auto hover = r.element_hover;
        row.cursor_pointer()
            .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
            .active([pressed = r.element_selected](pui::StyleRefinement& s) { s.background = pressed; })
            .on_mouse_down(
                pui::MouseButton::Left,
                chrome::press_action_listener(cx.entity, [id = *shown.request_id](VelmorApp& v, auto&) {
                    (void)app::library::open_request_in_tab(v, std::nullopt, id, v.tabs.tabs.size());
                }));
    }
    return std::move(row).into_any();
}

}  // namespace

// Folds the kinds of a change into the labels of kCategories: "Requests" and "Folders" both become
// "Collections", and a kind not named here, such as "Themes", becomes "Other files", so no change
// is lost. The match is exact, including case. The result views a string literal and so stays
// valid for good.
std::string_view sync_change_category(std::string_view kind) {
    if (kind == "Requests" || kind == "Folders" || kind == "Collections") return "Collections";
    for (auto label : {"Settings", "Favorites", "History", "Environments"})
        if (kind == label) return label;
    return "Other files";
}

AnyElement render_sync_entries(ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    // Without a remote the defaults of SyncScope decide what is shown as ticked.
    domain::sync::SyncScope scope;
    if (app.sync.remote) scope = app.sync.remote->scope;
    // Null means that no preview has been made yet, which is not the same as a preview with no
    // changes; the message under an empty category depends on the difference.
    auto const* all = app.sync.preview ? &*app.sync.preview : nullptr;
    auto list = pui::div().id("sync-entries").flex_col().flex_grow().min_h(0.f).overflow_y_scroll();
    std::size_t n = 0;
    std::size_t i = 0;
    bool any_ticked = false;
    for (auto const& cat : kCategories) {
        bool const other = cat.scope == 5;
        // The five categories with a tick box are listed even when empty, so they can be switched
        // on and off; this one appears when it has something to show. The skip also passes over
        // ++i, which affects no other header id because this entry is last.
        if (other && changes_in(all, cat.label).empty()) continue;
        bool const included = ticked(scope, cat.scope);
        // Leaves out the entry without a tick box. It always counts as included, so with it the
        // note that nothing is selected could never appear.
        any_ticked = any_ticked || (!other && ticked(scope, cat.scope));
        // An unticked category gets an empty list even if the preview holds changes for it, so its
        // header shows no count.
        auto changes = included ? changes_in(all, cat.label) : std::vector<PendingChange const*>{};
        std::size_t count = 0;
        // Counts rows, not changes: one change with three settings and one without any give 4. The
        // number is not cut by kMaxRows, so a header can show more than is listed under it.
        for (auto const* c : changes) count += c->settings.empty() ? 1 : c->settings.size();
        auto const& folded_list = app.sync.collapsed_categories;
        bool const folded = std::find(folded_list.begin(), folded_list.end(), cat.label) != folded_list.end();
        // Affects how the tick box is drawn. Its handler is attached either way, so what a press
        // does without a key is up to toggle_sync_scope.
        bool const env_locked = cat.scope == 3 && !app::git_sync::ops::active_env_key(app);

        auto left = pui::div().flex_row().items_center().gap(4);
        left.child(chrome::icon(folded ? "icons/chevron-right.svg" : "icons/chevron-down.svg", 12,
                                r.text_placeholder));
        left.child(pui::div()
                       .text_size(12)
                       .text_color(included ? r.text_muted : r.text_placeholder)
                       .child(pui::text(std::string(cat.label)).nowrap()));
        if (included && count > 0)
            left.child(pui::div()
                           .text_size(11)
                           .text_color(r.text_placeholder)
                           .child(pui::text(std::to_string(count))));
        auto hover = r.element_hover;
        auto header =
            pui::div()
                .id("sync-entry-" + std::to_string(i))
                .w_full()
                .h(28)
                .flex_row()
                .items_center()
                .justify_between()
                .pl(10)
                .pr(4)
                .cursor_pointer()
                .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
                .active([pressed = r.element_selected](pui::StyleRefinement& s) { s.background = pressed; })
                .on_mouse_down(pui::MouseButton::Left,
                               chrome::press_action_listener(
                                   cx.entity,
                                   [label = std::string(cat.label)](VelmorApp& v, auto&) {
                                       auto& c = v.sync.collapsed_categories;
                                       // A label in the list means folded. It is added when absent
                                       // and erased when present, so it is there at most once and
                                       // one erase unfolds it. Categories start unfolded with an
                                       // empty list.
                                       if (auto it = std::find(c.begin(), c.end(), label); it != c.end())
                                           c.erase(it);
                                       else
                                           c.push_back(label);
                                   }))
                .child(std::move(left));
        if (!other)
            header.child(pui::div()
                             .id("sync-entry-checkbox-" + std::to_string(i))
                             .size(20)
                             .flex_row()
                             .items_center()
                             .justify_center()
                             .cursor_pointer()
                             .on_mouse_down(pui::MouseButton::Left,
                                            chrome::press_action_listener(
                                                cx.entity,
                                                [s = cat.scope](VelmorApp& v, auto&) {
                                                    app::git_sync::ops::toggle_sync_scope(v, s);
                                                }))
                             .child(chrome::render_checkbox(
                                 included ? chrome::CheckState::Checked : chrome::CheckState::Unchecked,
                                 env_locked, r)));
        list.child(std::move(header));
        // An unticked category stays a bare header, whatever its fold state.
        if (included && !folded) {
            // Comes before the changes and does not use up a row number, so it appears even when
            // there are no environment changes.
            if (cat.scope == 3)
                list.child(row_box("sync-env-info")
                               .child(pui::div()
                                          .flex_grow()
                                          .min_w_0()
                                          .text_size(11.5f)
                                          .text_color(r.text_placeholder)
                                          .child(pui::text("Encrypted").nowrap().ellipsis()))
                               .child(env_settings_link(cx)));
            if (changes.empty()) {
                list.child(pui::div().flex_none().pl(14).child(render_message_line(
                    app.sync.preview ? "No changes" : "Counting\u2026", r.text_placeholder)));
            }
            for (auto const* c : changes) {
                if (n >= kMaxRows) break;
                if (c->settings.empty()) {
                    // n gives the row its id as well as its count. It is never reset between
                    // categories, which keeps the "sync-pending-" ids unique in the whole list.
                    list.child(change_row(n++, *c, cx));
                    continue;
                }
                // A settings change has no row of its own: each of its fields takes one, numbered
                // like the others.
                for (auto const& f : c->settings) list.child(field_row(n++, f, r));
            }
        }
        ++i;
    }
    if (n >= kMaxRows) list.child(render_message_line("Showing the first 100 changes.", r.text_placeholder));
    // The error is shown when there is no preview to fall back on; with one present, its rows stay
    // and the error is left out. With nothing ticked, the note about the empty selection takes the
    // place of both.
    if (any_ticked) {
        if (!app.sync.preview && app.sync.preview_error)
            list.child(render_message_line(*app.sync.preview_error, r.warning));
    } else {
        list.child(
            render_message_line("Nothing selected \u2014 this branch has nothing to push.", r.warning));
    }
    return std::move(list).into_any();
}

}  // namespace ui::sync
