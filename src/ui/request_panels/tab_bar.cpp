/*
 * Draws the request editor's tab strip: a scrolling row of tabs with count badges, one action slot
 * that depends on the open panel, and a collection button. Tabs are addressed by slot number,
 * which ties together labels, counts, widths, recorded bounds and the RequestPanel value. What
 * folds is settled before drawing, by comparing widths computed from text with room that probes
 * reported from an earlier layout. The width constants therefore have to agree with the sizes set
 * in the rendering functions. Clicks and hovers go back to the app model, whose state the next
 * render reads.
 */
#include "ui/request_panels/tab_bar.h"

#include <algorithm>
#include <span>

#include "app/cookies/app_cookies.h"
#include "app/kv_layout/editor_ops.h"
#include "platform/text/white_space.h"
#include "ui/chrome/fold_row.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/request_panels/collection_menu.h"
#include "ui/request_panels/editor_pieces.h"
#include "ui/widgets/fixed.h"

namespace ui::request_panels {

using domain::persistence::RequestPanel;
using domain::persistence::ScriptTab;
using domain::persistence::VarsTab;
using model_bulk = app::model::BulkTarget;
using widgets::fixed;

namespace {

// Table 0 is the query parameters and 1 the headers; any other number means the form rows.
model_bulk bulk_target(int table) {
    return table == 0 ? model_bulk::QueryParams : table == 1 ? model_bulk::Headers : model_bulk::FormRows;
}

// The app holds a single bulk edit target, so at most one table is in bulk mode at a time.
bool bulk_on(VelmorApp const& app, int table) { return app.boxes.bulk_edit_target == bulk_target(table); }

// The outlined shape the panels' small buttons share; each adds its own
// colours and hover.
pui::Div outlined_button(pui::ElementId id, ViewContext const& cx) {
    // The horizontal padding, border and text size here are counted again in the width constants
    // and `add_button_width`; change them together, or the room check will be off.
    return fixed(pui::div())
        .id(std::move(id))
        .flex_row()
        .items_center()
        .h(24)
        .px(9)
        .rounded(6)
        .border(1)
        .border_color(cx.roles.border_variant)
        .text_size(11)
        .cursor_pointer();
}

// `action_slot` offers this only while `changed_settings_count` is not zero. `slot_action` repeats
// the label and the call for the menu, so a change here belongs there too.
pui::AnyElement reset_settings_button(ViewContext const& cx) {
    auto const& r = cx.roles;
    return outlined_button("reset-request-settings", cx)
        .bg(r.element_background)
        .text_color(r.text_muted)
        .hover(
            [r](pui::StyleRefinement& s) { s.bg(r.element_hover).border_col(r.border).text_color(r.text); })
        .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true,
                                                     [](VelmorApp& v, AppContext& c) {
                                                         v.reset_request_settings(c.app().dispatcher().now());
                                                     }))
        .child(pui::text("Reset to defaults"))
        .into_any();
}

// Built apart from `outlined_button` because its padding and text size differ. `slot_action` makes
// the same clearing call when the button is folded into the menu.
pui::AnyElement clear_cookies_button(ViewContext const& cx) {
    auto const& r = cx.roles;
    return fixed(pui::div())
        .id("clear-all-cookies")
        .flex_row()
        .items_center()
        .h(24)
        .px(10)
        .rounded(6)
        .border(1)
        .border_color(r.border_variant)
        .bg(r.element_background)
        .text_size(11.5f)
        .text_color(r.error)
        .cursor_pointer()
        .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
        .on_mouse_down(
            pui::MouseButton::Left,
            press(cx.entity, true, [](VelmorApp& v, AppContext&) { app::cookies::clear_cookies(v); }))
        .child(pui::text("Clear all cookies"))
        .into_any();
}

// These labels are shared constants because they are both drawn and measured:
// `tab_bar_has_room_for_add` must measure the very text that the button shows.
constexpr char const* kAddParameter = "Add parameter";
constexpr char const* kAddHeader = "Add header";
constexpr char const* kAddCapture = "Add capture";
constexpr char const* kAddVariable = "Add variable";
// The toggle names the mode a click leads to: "Bulk Edit" while the table shows rows, "Key-Value
// Edit" while bulk editing is on.
constexpr char const* kBulkEdit = "Bulk Edit";
constexpr char const* kKeyValueEdit = "Key-Value Edit";
// The sizes of `outlined_button` and `render_panel_action_button`.
constexpr float kButtonText = 11, kButtonPadding = 9, kPlusIcon = 12, kPlusGap = 4, kGroupGap = 6;
// These repeat the bar's gap of 8 in `render_request_tabs` and the 32 size of `collection_button`.
constexpr float kBarGap = 8, kCollectionButton = 32;

float button_label_width(ViewContext const& cx, std::string_view label) {
    return chrome::text_width(cx, label, kButtonText);
}

// Adds both paddings, 2 for the left and right borders, the icon, its gap and the label. The fixed
// part is 18 + 2 + 12 + 4 = 36, so a label 70 wide gives a button of 106.
float add_button_width(ViewContext const& cx, std::string_view label) {
    return 2 * kButtonPadding + 2 + kPlusIcon + kPlusGap + button_label_width(cx, label);
}

// The sizes of `render_request_tab`.
constexpr float kTabPadding = 12, kTabGap = 6, kBadge = 18, kTabText = 12.5f, kBarPadding = 20;

// A label 40 wide gives 24 + 40 = 64 without a badge and 64 + 6 + 18 = 88 with one. The badge
// counts as 18 however many digits it holds, because its box has a fixed size.
float tab_width(ViewContext const& cx, std::size_t slot, std::size_t count) {
    return 2 * kTabPadding + chrome::text_width(cx, kTabLabels[slot], kTabText, pui::FontWeight::Medium) +
           (count != 0 ? kTabGap + kBadge : 0);
}

// The result is indexed by slot, like the counts it is built from. A count moving between zero and
// nonzero changes a tab's width, and so can change what folds.
std::array<float, 8> tab_widths(ViewContext const& cx) {
    auto const counts = request_tab_counts(cx.app);
    std::array<float, 8> w{};
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = tab_width(cx, i, counts[i]);
    return w;
}

// Chooses what stands beside the tabs for the open panel; no value means the slot is left out.
// Parameters and headers show the add button with the bulk toggle when the panel is wide, and the
// toggle alone when it is not. The conditions must stay in step with `slot_action`, which
// describes the same slot as a menu entry.
std::optional<pui::AnyElement> action_slot(ViewContext const& cx) {
    auto const& a = cx.app;
    bool const wide = panel_is_wide(cx);
    switch (a.layout.request_panel) {
        case RequestPanel::params:
            if (!wide) return render_bulk_edit_toggle(0, bulk_on(a, 0), cx);
            return render_kv_panel_actions(
                "request-params-actions", "add-param-button", kAddParameter,
                [](VelmorApp& v, AppContext&) { v.add_param_row(); }, 0, cx);
        case RequestPanel::headers:
            if (!wide) return render_bulk_edit_toggle(1, bulk_on(a, 1), cx);
            return render_kv_panel_actions(
                "request-headers-actions", "add-header-button", kAddHeader,
                [](VelmorApp& v, AppContext&) { v.add_header_row(); }, 1, cx);
        case RequestPanel::script:
            if (a.layout.script_tab != ScriptTab::assert) return std::nullopt;
            return render_panel_action_button("add-assertion-button", "Add assertion", cx,
                                              [](VelmorApp& v, AppContext&) { v.add_assertion_row(); });
        case RequestPanel::vars:
            // In a narrow panel the variables get no button here, on either of their tabs.
            if (!wide) return std::nullopt;
            if (a.layout.vars_tab == VarsTab::post)
                return render_panel_action_button(
                    "add-capture", kAddCapture, cx,
                    [](VelmorApp& v, AppContext&) { v.add_post_response_variable(); });
            return render_panel_action_button("add-request-variable", kAddVariable, cx,
                                              [](VelmorApp& v, AppContext&) { v.add_request_variable(); });
        case RequestPanel::settings:
            // With nothing changed there is nothing to reset, so the slot stays empty.
            if (changed_settings_count(a.active_tab().request.settings) == 0) return std::nullopt;
            return reset_settings_button(cx);
        case RequestPanel::cookies:
            if (a.profile.cookie_jar.cookies.empty()) return std::nullopt;
            return clear_cookies_button(cx);
        default: return std::nullopt;
    }
}

// What the action slot does, when it holds one button: the entry it
// becomes in the tabs' menu when the bar has no room for it beside the
// selected tab.
struct SlotAction {
    std::string label;
    // Makes the same app call as the drawn button, so folding moves the command without changing
    // it.
    Action action;
};

// Returns an entry only where `action_slot` yields exactly one button that may fold. Wide
// parameter and header panels hold two buttons, and the variables panel has no entry here, so in
// those cases the slot is not folded. Adding a case needs the same condition in both functions.
std::optional<SlotAction> slot_action(ViewContext const& cx) {
    auto const& a = cx.app;
    // The label is worked out at once from the current mode, while the stored action captures only
    // the table number. It can therefore run later without referring to this render's locals.
    auto const bulk = [&](int table) {
        return SlotAction{bulk_on(a, table) ? kKeyValueEdit : kBulkEdit, [table](VelmorApp& v, AppContext&) {
                              app::kv_layout::toggle_bulk_edit(v, bulk_target(table));
                          }};
    };
    switch (a.layout.request_panel) {
        case RequestPanel::params:
            if (panel_is_wide(cx)) return std::nullopt;
            return bulk(0);
        case RequestPanel::headers:
            if (panel_is_wide(cx)) return std::nullopt;
            return bulk(1);
        case RequestPanel::script:
            if (a.layout.script_tab != ScriptTab::assert) return std::nullopt;
            return SlotAction{"Add assertion", [](VelmorApp& v, AppContext&) { v.add_assertion_row(); }};
        case RequestPanel::settings:
            if (changed_settings_count(a.active_tab().request.settings) == 0) return std::nullopt;
            return SlotAction{"Reset to defaults", [](VelmorApp& v, AppContext& c) {
                                  v.reset_request_settings(c.app().dispatcher().now());
                              }};
        case RequestPanel::cookies:
            if (a.profile.cookie_jar.cookies.empty()) return std::nullopt;
            return SlotAction{"Clear all cookies",
                              [](VelmorApp& v, AppContext&) { app::cookies::clear_cookies(v); }};
        default: return std::nullopt;
    }
}

// The menu entry that stands for the action slot.
constexpr std::size_t kSlotEntry = 100;

// Shows an open or closed folder according to the popover flag that its own click toggles.
pui::AnyElement collection_button(ViewContext const& cx) {
    auto const& r = cx.roles;
    bool const open = cx.app.transient.new_collection_popover;
    auto button =
        fixed(pui::div())
            .id("request-collection-button")
            .group("request-collection-button")
            .relative_position()
            .size(32)
            .rounded(16)
            .flex_row()
            .items_center()
            .justify_center()
            .cursor_pointer()
            .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true, [](VelmorApp& v, AppContext&) {
                               v.toggle_new_collection_popover();
                           }));
    // The open button wears the hover background permanently, so only the closed one needs hover
    // styles. The group name lets the icon brighten when the pointer is anywhere on the button.
    if (open) {
        button.bg(r.element_hover).child(icon_box("icons/folder_open.svg", 15, r.text));
    } else {
        button.hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
            .child(icon_box("icons/folder.svg", 15, r.text_placeholder)
                       .group_hover("request-collection-button",
                                    [t = r.text](pui::StyleRefinement& s) { s.text_color(t); }));
        // The closed button is finished here, so the menu is built only while the popover is open.
        return button.into_any();
    }
    button.child(pui::deferred(render_collection_menu(cx)).priority(1));
    return button.into_any();
}

}  // namespace

// Tells whether the complete tab row, with nothing folded, fits beside the full add and bulk
// group. Panels without a case below answer true, since no width is worked out for them.
bool tab_bar_has_room_for_add(ViewContext const& cx) {
    auto const& a = cx.app;
    float actions = 0;
    auto const bulk = [&](int table) {
        // Two paddings and two borders make 20 plus the label. The label in use now is measured,
        // so the answer can differ between bulk and row mode.
        return 2 * kButtonPadding + 2 + button_label_width(cx, bulk_on(a, table) ? kKeyValueEdit : kBulkEdit);
    };
    switch (a.layout.request_panel) {
        case RequestPanel::params: actions = add_button_width(cx, kAddParameter) + kGroupGap + bulk(0); break;
        case RequestPanel::headers: actions = add_button_width(cx, kAddHeader) + kGroupGap + bulk(1); break;
        case RequestPanel::vars:
            actions = add_button_width(cx, a.layout.vars_tab == VarsTab::post ? kAddCapture : kAddVariable);
            break;
        default: return true;
    }
    // Until the bar was laid out once, the tabs are taken to fit.
    float const bar = chrome::fold_room(a, "request-tabs");
    if (bar <= 0) return true;
    float tabs = 0;
    for (float w : tab_widths(cx)) tabs += w;
    // Both bar paddings, the tabs, the actions, the collection button and the two gaps between
    // them must fit. With tabs of 600 and actions of 190 that is 40 + 600 + 8 + 190 + 8 + 32 =
    // 878, and a bar of exactly 878 still has room.
    return 2 * kBarPadding + tabs + kBarGap + actions + kBarGap + kCollectionButton <= bar;
}

// Each comparison adds 0 or 1, so the result runs from 0 to 6: a timeout of 30 with SSL
// verification off gives 2. A blank proxy counts as unchanged. The count feeds the settings badge
// and decides whether the reset button appears, so a new setting must be added here to affect
// either.
std::size_t changed_settings_count(domain::request::RequestSettings const& s) {
    return (s.max_redirects != 10) + !s.follow_redirects + (s.timeout_secs != 0) +
           !platform::text::is_blank(s.proxy_url) + !s.verify_ssl + !s.encode_url;
}

// Indexes are tab slots and must follow the order of `kTabLabels` and of RequestPanel. Slot 3 is
// not assigned and stays zero, which leaves that tab without a badge.
std::array<std::size_t, 8> request_tab_counts(VelmorApp const& app) {
    auto const& r = app.active_tab().request;
    std::array<std::size_t, 8> c{};
    // Path parameters are added by the size of their list, with no check on the individual
    // entries.
    c[0] = app.active_enabled_param_count() + r.path_params.size();
    c[1] = app.active_enabled_header_count();
    // Authentication is either set up or not, so its badge can only read 1.
    c[2] = r.auth.is_configured() ? 1 : 0;
    c[4] = app.active_script_count();
    c[5] = app.enabled_variable_count();
    c[6] = changed_settings_count(r.settings);
    // This counts the profile's whole cookie jar, the same list that decides whether the clear
    // button is offered.
    c[7] = app.profile.cookie_jar.cookies.size();
    return c;
}

// Lowercases a listed label behind a fixed prefix, so a listed "Auth" would become
// "request-tab-auth". "Body" and labels not in the list both end at the final return and get the
// body tab's id.
std::string request_tab_id(std::string_view label) {
    for (auto const* l : kTabLabels) {
        if (label != l || label == "Body") continue;
        std::string id = "request-tab-";
        // The cast to unsigned char is required: `std::tolower` has undefined behaviour for
        // negative values other than EOF, and plain char may be signed.
        for (char ch : label) id += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return id;
    }
    return "request-tab-body";
}

// The padding, gap, text size, weight and badge size here are what `tab_width` adds up. If they
// drift apart, tabs fold too early or overflow the row.
pui::AnyElement render_request_tab(std::string label, std::size_t count, std::size_t slot,
                                   std::size_t selected, ViewContext const& cx) {
    auto const& r = cx.roles;
    bool const is_selected = slot == selected;
    // A tab keeps its width: the row scrolls rather than squeezing labels.
    auto tab = fixed(pui::div())
                   .id(request_tab_id(label))
                   .relative_position()
                   .flex_row()
                   .items_center()
                   .gap(6)
                   .py(8)
                   .px(12)
                   .min_h(40)
                   .text_size(12.5f)
                   .font_weight(pui::FontWeight::Medium)
                   .cursor_pointer()
                   .text_color(is_selected ? r.text_accent : r.text_muted);
    if (!is_selected) tab.hover([t = r.text](pui::StyleRefinement& s) { s.text_color(t); });
    auto weak = cx.entity;
    tab.on_hover([weak, slot](bool entered, pui::Window&, pui::App& ui) {
        // Only entering is handled per tab. Leaving is handled by the whole row in
        // `render_request_tabs`, so passing from one tab to the next does not count as leaving.
        if (!entered) return;
        chrome::update_app(weak, ui, [&](VelmorApp& v, AppContext& c) {
            app::kv_layout::hover_request_tab(v, slot, c.app().dispatcher().now());
        });
    });
    tab.on_mouse_down(pui::MouseButton::Left, press(cx.entity, false, [slot](VelmorApp& v, AppContext&) {
                          v.select_request_section(slot);
                      }));
    // Reports where the tab sits, relative to the row's origin marker.
    tab.child(chrome::measuring_box(
        "request-tab-bounds-" + std::to_string(slot), [weak, slot](pui::Bounds b, pui::App& ui) {
            (void)weak.update(ui, [&](VelmorApp& v, AppContext& c) {
                // Subtracting the marker's position turns window coordinates into an offset within
                // the row: a tab at 340 with the marker at 100 is recorded at 240.
                float const x = b.origin.x - v.request_editor.tabs_origin_x;
                // A redraw is requested only when the recording call reports true. Notifying on
                // each measurement would let drawing and measuring trigger one another without
                // end.
                if (app::model::record_strip_bounds(v.animations.section_bounds, slot, x, b.size.width))
                    c.notify();
            });
        }));
    // The label is moved away here, so the id, which is also made from it, has to be computed
    // earlier.
    tab.child(pui::text(std::move(label)));
    // A zero count draws no badge, matching `tab_width`, which then leaves out the gap and the
    // badge.
    if (count != 0) {
        // The line height of 16/11 at text size 11 comes to 16, exactly the 18 box less its two
        // borders of 1, which centres the digits vertically.
        tab.child(fixed(pui::div())
                      .size(18)
                      .rounded(9)
                      .border(1)
                      .flex_row()
                      .items_center()
                      .justify_center()
                      .font_family("JetBrains Mono")
                      .text_size(11)
                      .line_height(16.f / 11)
                      .border_color(is_selected ? r.accent_translucent : r.border)
                      .bg(is_selected ? r.editor_background : r.elevated_surface)
                      .text_color(is_selected ? r.text_accent : r.text_placeholder)
                      // A count of three digits or more stays on one line,
                      // wider than the box it is centred on.
                      .whitespace_nowrap()
                      .child(pui::text(std::to_string(count)).nowrap()));
    }
    return tab.into_any();
}

// The icon size of 12 and the gap of 4 are counted in `add_button_width` as `kPlusIcon` and
// `kPlusGap`.
pui::AnyElement render_panel_action_button(std::string id, std::string label, ViewContext const& cx,
                                           Action action) {
    auto const& r = cx.roles;
    return outlined_button(std::move(id), cx)
        .justify_center()
        .gap(4)
        .bg(r.element_background)
        .text_color(r.text_muted)
        .hover(
            [r](pui::StyleRefinement& s) { s.bg(r.element_hover).border_col(r.border).text_color(r.text); })
        .active([t = r.accent_tint](pui::StyleRefinement& s) { s.bg(t); })
        .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true, std::move(action)))
        .child(icon_box("icons/plus.svg", 12, r.text_placeholder))
        .child(pui::text(std::move(label)))
        .into_any();
}

// The id pairs a name with the table number, so toggles for different tables stay distinct
// elements. The caller passes `on`, normally from `bulk_on`.
pui::AnyElement render_bulk_edit_toggle(int table, bool on, ViewContext const& cx) {
    auto const& r = cx.roles;
    auto t = outlined_button({"bulk-edit-toggle", table}, cx)
                 .bg(on ? r.accent_tint : r.element_background)
                 .text_color(on ? r.text_accent : r.text_muted)
                 .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true,
                                                              [table](VelmorApp& v, AppContext&) {
                                                                  app::kv_layout::toggle_bulk_edit(
                                                                      v, bulk_target(table));
                                                              }))
                 .child(pui::text(on ? kKeyValueEdit : kBulkEdit));
    // While on, hovering leaves the tinted background alone so that the active state stays
    // visible.
    if (on)
        t.hover([r](pui::StyleRefinement& s) { s.border_col(r.border).text_color(r.text); });
    else
        t.hover(
            [r](pui::StyleRefinement& s) { s.border_col(r.border).text_color(r.text).bg(r.element_hover); });
    return t.into_any();
}

// The given action belongs to the add button alone; the toggle derives its own from the table
// number. The gap of 6 is `kGroupGap` in `tab_bar_has_room_for_add`.
pui::AnyElement render_kv_panel_actions(std::string group_id, std::string add_id, std::string label,
                                        Action action, int table, ViewContext const& cx) {
    return fixed(pui::div())
        .id(std::move(group_id))
        .flex_row()
        .items_center()
        .gap(6)
        .child(render_panel_action_button(std::move(add_id), std::move(label), cx, std::move(action)))
        .child(render_bulk_edit_toggle(table, bulk_on(cx.app, table), cx))
        .into_any();
}

// Reads the animations and measured room, decides whether the slot folds, then which tabs fold,
// and only then assembles the bar. The slot comes first because folding it makes the menu button
// permanent, which takes room from the tabs.
pui::AnyElement render_request_tabs(ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& r = cx.roles;
    // One time value serves both animations, so the hover box and the underline are sampled at the
    // same instant.
    auto const now = cx.ui.dispatcher().now();
    auto const counts = request_tab_counts(a);
    // The panel value is used directly as a slot number, so reordering RequestPanel without the
    // labels and counts would select the wrong tab.
    auto const selected = static_cast<std::size_t>(a.layout.request_panel);
    auto weak = cx.entity;

    auto const hover = a.request_editor.tab_hover.value_at(now);
    auto const line = a.request_editor.tab_selection.value_at(now);
    // Growing from a zero basis with no minimum width makes the row take the space left over in
    // the bar rather than the width of its tabs. The tabs can then overflow and scroll.
    auto row = pui::div()
                   .id("request-tabs-scroll")
                   .relative_position()
                   .flex_row()
                   .items_center()
                   .flex_grow()
                   .flex_basis(pui::px(0))
                   .min_w_0()
                   .overflow_x_scroll()
                   .track_scroll(a.section_strip_scroll)
                   .on_hover([weak](bool inside, pui::Window&, pui::App& ui) {
                       if (inside) return;
                       chrome::update_app(weak, ui, [](VelmorApp& v, AppContext& c) {
                           app::kv_layout::leave_request_tabs(v, c.app().dispatcher().now());
                       });
                   });
    // Stores the origin that `render_request_tab` subtracts from its measured positions. The
    // marker is a child of the same row, so both are measured in one frame of reference.
    row.child(chrome::measuring_box("request-tabs-origin", [weak](pui::Bounds b, pui::App& ui) {
        (void)weak.update(ui,
                          [&](VelmorApp& v, AppContext&) { v.request_editor.tabs_origin_x = b.origin.x; });
    }));
    row.child(pui::div()
                  .id("request-tabs-hover")
                  .absolute()
                  .top(4)
                  .bottom(4)
                  .left(hover.x)
                  .w(hover.width)
                  .rounded(5)
                  .bg(r.element_hover)
                  .opacity(hover.opacity));
    // In this animated value `x` is the left edge, `y` the width and `scalar` the opacity, which
    // is clamped to stay between 0 and 1.
    row.child(pui::div()
                  .id("request-tabs-underline")
                  .absolute()
                  .bottom(0)
                  .left(line.x)
                  .w(line.y)
                  .h(2)
                  .rounded_corners({999, 999, 0, 0})
                  .bg(r.text_accent)
                  .opacity(std::clamp(line.scalar, 0.f, 1.f)));
    // Tabs that do not fit fold into the menu at the row's end; the
    // selected one is always drawn. When even it and the menu have no room
    // beside the action slot's one button, that button goes into the menu
    // too.
    auto const widths = tab_widths(cx);
    auto slot = action_slot(cx);
    auto const slot_entry = slot_action(cx);
    // The slot's fold is judged from the whole bar's width, not from the row's room. The row grows
    // when the slot leaves the bar, so a test on its room would change its own input.
    float const bar_width = chrome::fold_room(a, "request-tabs");
    float const slot_width = chrome::fold_room(a, "request-tabs-action");
    // Unmeasured widths prevent folding. A bar of 300 with a slot of 90 leaves 300 - 40 - 16 - 32
    // - 90 = 122, and the slot folds if the selected tab and the menu button together need more
    // than that.
    bool const slot_folds = slot && slot_entry && bar_width > 0 && slot_width > 0 &&
                            bar_width - 2 * kBarPadding - 2 * kBarGap - kCollectionButton - slot_width <
                                widths[selected] + chrome::kFoldButtonWidth;
    float room = chrome::fold_room(a, "request-tabs-scroll");
    // The menu is drawn whatever folds: the room it takes is kept.
    if (slot_folds && room > 0) room = std::max(room - chrome::kFoldButtonWidth, 1.f);
    // With the slot folded, the menu's width has already been taken from the room, so zero is
    // passed to avoid counting it twice. That room is held at 1 or more because zero stands for a
    // bar not yet laid out.
    auto const plan =
        components::plan_fold(widths, 0, room, slot_folds ? 0 : chrome::kFoldButtonWidth, selected);
    for (std::size_t i : plan.shown) row.child(render_request_tab(kTabLabels[i], counts[i], i, selected, cx));
    std::vector<chrome::FoldEntry> folded;
    // Each entry carries its tab's slot, which the menu callback gets back. A zero count becomes
    // empty text instead of "0".
    for (std::size_t i : plan.folded)
        folded.push_back({i, kTabLabels[i], "", counts[i] ? std::to_string(counts[i]) : std::string()});
    // `slot_folds` is true only if `slot_entry` has a value, so it can be dereferenced here and in
    // the capture below.
    if (slot_folds) folded.push_back({kSlotEntry, slot_entry->label, "", ""});
    row.child(chrome::render_fold_button(
        "request-tabs", std::move(folded), 28, cx,
        [action = slot_folds ? slot_entry->action : Action()](VelmorApp& v, AppContext& c, std::size_t i) {
            // The value 100 lies outside the tab slots 0 to 7, so it cannot be taken for a tab.
            // The action is captured by value, to outlive this call, and is empty when the slot
            // did not fold.
            if (i == kSlotEntry) {
                if (action) action(v, c);
            } else {
                v.select_request_section(i);
            }
        }));
    // Reports the row's room under the key read above when planning the fold.
    row.child(chrome::fold_room_probe("request-tabs-scroll", cx));

    auto bar = pui::div()
                   .id("request-tabs")
                   .relative_position()
                   .flex_row()
                   .items_center()
                   .gap(8)
                   .px(20)
                   .border_b(1)
                   .border_color(r.border_variant)
                   .bg(r.editor_background)
                   .child(std::move(row));
    // A folded slot is left out here, as its command is already in the menu. The probe inside the
    // wrapper supplies the slot width that a later render needs before it may fold.
    if (slot && !slot_folds)
        bar.child(pui::div()
                      .relative_position()
                      .flex_none()
                      .flex_row()
                      .items_center()
                      .child(std::move(*slot))
                      .child(chrome::fold_room_probe("request-tabs-action", cx)));
    bar.child(collection_button(cx));
    // Measures the whole bar, for the slot decision here and for `tab_bar_has_room_for_add`.
    bar.child(chrome::fold_room_probe("request-tabs", cx));
    return bar.into_any();
}

}  // namespace ui::request_panels
