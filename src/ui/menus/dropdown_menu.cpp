/*
 * Turns menu entries into rows and builds the surface they stand on. render_menu_rows picks the
 * builder by the entry's type, and an open submenu row draws its own list by calling it again, so
 * menus nest as deep as their entries. Whether a submenu is open is read from its entry and
 * changed through set_open: submenu rows open it, and the closer that open_submenu_closer makes
 * from a list's entries closes it when the pointer enters an item of that list. menu_content_width
 * repeats the row builders' paddings and gaps as numbers, so the two have to change together.
 */
#include "ui/menus/dropdown_menu.h"

#include <algorithm>
#include <cmath>

#include "app/collection_git/menu_nav.h"
#include "app/collection_git/picker_state.h"
#include "input/buffer.h"

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/fold_row.h"
#include "ui/chrome/shared_pieces.h"

namespace ui::menus {

namespace pui = platform::ui;
using chrome::ViewContext;

namespace {

// The line height of 14 px text at 1.618.
constexpr float kRowMinHeight = 22.652f;

std::vector<pui::BoxShadow> menu_shadow(bool dark) {
    return {{pui::kBlack.opacity(0.12f), {0, 2}, 3, 0},
            {pui::kBlack.opacity(dark ? 0.06f : 0.03f), {0, 1}, 0, 0}};
}

// Shared by items and submenu rows. The highlight does not depend on the pointer, so the row of an
// open submenu keeps its fill while the pointer is over the submenu's surface.
pui::Div menu_row_box(bool enabled, bool highlighted, chrome::Roles const& r) {
    auto box = pui::div().flex_row().items_center().w_full().gap(4).px(6).rounded(4).min_h(kRowMinHeight);
    if (highlighted) box.bg(r.element_selected);
    if (enabled) box.cursor_pointer().hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); });
    return box;
}

AnyElement menu_label(std::string text, pui::Hsla colour) {
    return pui::div()
        .min_w_0()
        .overflow_hidden()
        .whitespace_nowrap()
        .text_ellipsis()
        .text_size(14)
        .line_height(1.618f)
        .text_color(colour)
        .child(pui::text(std::move(text)).nowrap().ellipsis())
        .into_any();
}

// A single visible character is centred in a fixed 14 px cell; longer text gets 2 px of padding on
// each side instead. menu_content_width makes the same distinction and has to follow a change
// here.
AnyElement key_hint(std::string_view keystroke, pui::Hsla colour) {
    auto text = key_hint_text(keystroke);
    auto inner = pui::div().flex_row().items_center().h(14).text_size(14).line_height(1).text_color(colour);
    // One character as a person sees it ("É" is two bytes, "e" with a
    // combining accent two code points).
    bool const one_character = !text.empty() && input::next_grapheme_boundary(text, 0) == text.size();
    if (one_character)
        inner.w(14).flex_none().justify_center();
    else
        inner.px(2);
    return pui::div()
        .flex_row()
        .flex_none()
        .py(2)
        .rounded(2)
        .child(inner.child(pui::text(std::move(text))))
        .into_any();
}

pui::AnyElement check_mark(std::string id, bool checked, pui::Hsla colour) {
    auto tick = pui::div()
                    .id(std::move(id))
                    .size(14)
                    .flex_none()
                    .child(chrome::icon("icons/zed/check.svg", 14, colour));
    // An unticked mark is made invisible instead of being left out, so that it keeps its 14 px and
    // the labels of ticked and unticked items stay aligned.
    if (!checked) tick.invisible();
    return std::move(tick).into_any();
}

// The card is built whether or not it shows, and only its opacity differs: full while the row is
// highlighted, otherwise 0 until the pointer is over the group named `id` + "-row". item_row gives
// its outer element that name, so renaming one without the other would leave the card hidden on
// hover.
AnyElement description_tooltip(std::string const& id, std::string text, bool highlighted,
                               ViewContext const& cx) {
    auto const& r = cx.roles;
    auto anchor = pui::div().absolute().top(0).h_full().mr(3).flex_row().items_center().child(
        pui::div()
            .bg(r.elevated_surface)
            .border(1)
            .border_color(r.border_variant)
            .rounded(8)
            .shadows(menu_shadow(r.is_dark))
            .p(8)
            .max_w(384)
            .text_size(14)
            .line_height(1.618f)
            .text_color(r.text)
            .whitespace_nowrap()
            .child(pui::text(std::move(text)).nowrap()));
    // Its right edge on the row's left edge: the card sits left of the menu.
    anchor.style.layout.inset.right = pui::relative(1);
    if (!highlighted) anchor.opacity(0).group_hover(id + "-row", [](pui::StyleRefinement& s) { s.alpha(1); });
    return std::move(anchor).into_any();
}

// Nests three layers: `outer` carries the hover group and anchors the description, `box` takes the
// press and the fills, and `main` holds the content with a leading check.
AnyElement item_row(MenuItem const& item, std::uint8_t row_option, SubmenuCloser const& closer,
                    ViewContext const& cx) {
    namespace nav = app::collection_git::menu_nav;
    auto const& r = cx.roles;
    // An item without a handler is not enabled even if it is not marked disabled: it keeps the
    // normal text colour but gets no hover fill, press handler or highlight.
    bool const enabled = item.handler && !item.disabled;
    bool const keep = (row_option & kKeepOpen) != 0;
    bool const highlighted = enabled && nav::is_highlighted(item.id);
    pui::Hsla const label_colour = item.disabled ? r.text_placeholder : r.text;
    pui::Hsla const hint_colour = item.disabled ? r.text_placeholder : r.text_muted;
    pui::Hsla const check_colour = item.disabled ? r.text_muted : r.text_accent;
    auto outer = pui::div().id(item.id).group(item.id + "-row").relative_position().w_full().px(4);
    // Entering the row, disabled or not, closes the submenus that were open in this list when it
    // was drawn. Leaving it does nothing.
    if (closer)
        outer.on_hover([closer, weak = cx.entity](bool entered, pui::Window&, pui::App& ui) {
            if (!entered) return;
            chrome::update_app(weak, ui, [&](app::VelmorApp& v, auto&) { (*closer)(v); });
        });
    bool const has_check = item.checked.has_value();
    auto label = pui::div().flex_row().items_center().min_w_0().gap(6);
    // A check takes the place of a leading icon, even when it is unticked, while a trailing icon
    // is drawn in both cases.
    if (item.icon && item.icon->position == IconPosition::Leading && !has_check)
        label.child(chrome::icon(item.icon->path, 14, r.text_muted));
    label.child(menu_label(item.label, label_colour));
    if (item.icon && item.icon->position == IconPosition::Trailing)
        label.child(chrome::icon(item.icon->path, 14, r.text_muted));
    auto content = pui::div().flex_row().items_center().w_full().justify_between().child(std::move(label));
    if (!item.keys.empty()) {
        auto hints = pui::div().flex_row().items_center().flex_none().gap(4);
        for (auto const& k : item.keys) hints.child(key_hint(k, hint_colour));
        content.child(pui::div().ml(16).child(std::move(hints)));
    }
    auto main = pui::div()
                    .flex_row()
                    .items_center()
                    .flex_grow()
                    .flex_shrink(0)
                    .flex_basis(pui::relative(0.25f))
                    .gap(6)
                    .overflow_hidden();
    if (has_check && item.check_at == CheckMark::Leading)
        main.child(check_mark(item.id + "-check", *item.checked, check_colour));
    main.child(std::move(content));
    auto box = menu_row_box(enabled, highlighted, r);
    box.child(std::move(main));
    if (has_check && item.check_at == CheckMark::Trailing)
        box.justify_between().child(pui::div().flex_row().flex_shrink(1).overflow_hidden().child(
            check_mark(item.id + "-check", *item.checked, check_colour)));
    if (enabled) {
        box.id(item.id + "-inner")
            .active([sel = r.element_selected](pui::StyleRefinement& s) { s.bg(sel); })
            .on_mouse_down(
                pui::MouseButton::Left, [weak = cx.entity, handler = item.handler, keep](
                                            pui::MouseDownEvent const&, pui::Window& w, pui::App& ui) {
                    w.stop_propagation();
                    chrome::update_app(weak, ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
                        // Closed first, so that a menu the handler opens stays.
                        if (!keep) {
                            // Whatever these resets drop, `handler` is the closure's own copy and
                            // can still be called after them.
                            v.reset_transient_ui();
                            v.git.clear_transient_ui();
                        }
                        (*handler)(v, w, c);
                    });
                });
        // Enter on the highlight runs the handler in this window.
        auto activate = std::make_shared<std::function<void(app::VelmorApp&, pui::Context<app::VelmorApp>&)>>(
            [handler = item.handler, win = &cx.window](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
                (*handler)(v, *win, c);
            });
        // The activation step closes nothing itself, unlike the press handler above, so `keep` is
        // passed along with it.
        outer.child(nav::nav_item(std::move(box).into_any(), item.id, std::move(activate), keep));
    } else {
        outer.child(std::move(box));
    }
    // Out of the scrolling list's clip, like a submenu.
    if (item.description)
        outer.child(
            pui::deferred(description_tooltip(item.id, *item.description, highlighted, cx)).priority(2));
    return std::move(outer).into_any();
}

AnyElement menu_header_row(MenuHeader const& h, ViewContext const& cx) {
    return pui::div()
        .flex_row()
        .w_full()
        .px(2)
        .pb(4)
        .child(pui::div()
                   .flex_row()
                   .flex_grow()
                   .flex_shrink(1)
                   .flex_basis(pui::px(0))
                   .items_center()
                   .h(20)
                   .px(8)
                   .text_size(12)
                   .text_color(cx.roles.text_muted)
                   .child(pui::text(h.label)))
        .into_any();
}

AnyElement separator_row(ViewContext const& cx) {
    return pui::div().h(1).w_full().flex_none().my(6).bg(cx.roles.border_variant).into_any();
}

// Hover, press and the activation step given to nav_item all do the same: they call set_open with
// true, or do nothing if the entry has none. The row never closes its submenu; that is left to the
// closer used by the item rows beside it.
AnyElement submenu_row(MenuSubmenu const& sub, ViewContext const& cx) {
    auto const& r = cx.roles;
    auto open_it = [weak = cx.entity, set_open = sub.set_open](pui::App& ui) {
        if (!set_open) return;
        chrome::update_app(weak, ui, [&](app::VelmorApp& v, auto&) { (*set_open)(v, true); });
    };
    auto outer = pui::div().id(sub.id).relative_position().w_full().px(4).on_hover(
        [open_it](bool entered, pui::Window&, pui::App& ui) {
            if (entered) open_it(ui);
        });
    auto open_key = std::make_shared<std::function<void(app::VelmorApp&, pui::Context<app::VelmorApp>&)>>(
        [set_open = sub.set_open](app::VelmorApp& v, pui::Context<app::VelmorApp>&) {
            if (set_open) (*set_open)(v, true);
        });
    auto row_box = menu_row_box(true, sub.open, r)
                       .id(sub.id + "-inner")
                       .on_mouse_down(pui::MouseButton::Left,
                                      [open_it](pui::MouseDownEvent const&, pui::Window& w, pui::App& ui) {
                                          w.stop_propagation();
                                          open_it(ui);
                                      })
                       .child(pui::div()
                                  .flex_row()
                                  .items_center()
                                  .w_full()
                                  .gap(8)
                                  .justify_between()
                                  .child(menu_label(sub.label, r.text))
                                  .child(chrome::icon("icons/zed/chevron_right.svg", 14, r.text_muted)));
    outer.child(app::collection_git::menu_nav::nav_item(std::move(row_box).into_any(), sub.id,
                                                        std::move(open_key), true));
    if (sub.open) {
        // Made from the submenu's own entries, so entering an item in here closes submenus nested
        // one level deeper, not the one the item is in.
        auto const closer = open_submenu_closer(sub.entries);
        std::string const surface_id = sub.id + "-submenu";
        auto list = render_menu_list(surface_id + "-list", cx)
                        .flex_shrink_0()
                        .w(std::max(sub.width, menu_content_width(sub.entries, cx)))
                        .overflow_x_hidden();
        // Row option 0 leaves kKeepOpen unset, so a press on an enabled item of a submenu closes
        // the menu whatever option the parent list was drawn with.
        for (auto const& e : sub.entries) list.child(render_menu_rows(e, 0, closer, cx));
        auto surface = render_menu_item(surface_id, cx).absolute().top(0).ml(-1).child(std::move(list));
        // Beside the row: its left edge on the row's right edge.
        surface.style.layout.inset.left = pui::relative(1);
        // Out of the scrolling list's clip, over what lies beside the menu.
        outer.child(pui::deferred(std::move(surface)).priority(2));
    }
    return std::move(outer).into_any();
}

}  // namespace

// Copies the shared pointers to the callbacks, so the closer does not depend on `entries` after
// the return. With one of three submenus open, it calls just that one's set_open with false. With
// none open the result is null, and item_row then installs no hover handler.
SubmenuCloser open_submenu_closer(std::vector<DropdownMenuEntry> const& entries) {
    std::vector<std::shared_ptr<SetOpen const>> open;
    for (auto const& e : entries)
        if (auto const* s = std::get_if<MenuSubmenu>(&e.kind); s && s->open && s->set_open)
            open.push_back(s->set_open);
    if (open.empty()) return nullptr;
    return std::make_shared<std::function<void(app::VelmorApp&)> const>([open](app::VelmorApp& v) {
        for (auto const& f : open) (*f)(v, false);
    });
}

// Splits at the dashes; the last part is the key and the parts before it are modifiers, matched by
// exact name in any order. "ctrl-shift-p" gives the key "p" with ctrl and shift set. "super" and
// "cmd" set the same flag, and an unknown modifier is dropped.
std::string key_hint_text(std::string_view keystroke) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        auto const dash = keystroke.find('-', start);
        parts.push_back(keystroke.substr(start, dash == std::string_view::npos ? dash : dash - start));
        if (dash == std::string_view::npos) break;
        // After a trailing dash `start` equals the length, so the next find fails and substr gives
        // an empty last part, by which the minus key is recognised below.
        start = dash + 1;
    }
    std::string_view key = parts.back();
    parts.pop_back();
    if (key.empty()) {
        // The minus key itself: "ctrl--" splits as "ctrl", "", "".
        key = "-";
        // Drops the empty part before the key. "-" alone splits as "", "", which leaves no
        // modifier.
        if (!parts.empty()) parts.pop_back();
    }
    auto has = [&](std::string_view m) { return std::find(parts.begin(), parts.end(), m) != parts.end(); };
    return app::collection_git::picker_state::key_hint_label(has("ctrl"), has("alt"), has("shift"),
                                                             has("super") || has("cmd"), key);
}

// The row option and the closer reach items only; the other kinds of row are drawn without them.
AnyElement render_menu_rows(DropdownMenuEntry const& entry, std::uint8_t row_option, SubmenuCloser closer,
                            ViewContext const& cx) {
    return std::visit(
        [&](auto const& e) -> AnyElement {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, MenuItem>)
                return item_row(e, row_option, closer, cx);
            else if constexpr (std::is_same_v<T, MenuHeader>)
                return menu_header_row(e, cx);
            else if constexpr (std::is_same_v<T, MenuSeparator>)
                return separator_row(cx);
            else
                return submenu_row(e, cx);
        },
        entry.kind);
}

// Finds the widest row, leaving out descriptions, which hang outside it. A label 60 px wide with a
// leading check and two one-character keys needs 20 + 60 + 14 + 6 + 16 + 4 + 14 + 14 = 148 px,
// returned as 150. Separators count as 0, so an empty list gives 2.
float menu_content_width(std::vector<DropdownMenuEntry> const& entries, ViewContext const& cx) {
    // The paddings and gaps `item_row` and `key_hint` lay the parts out with.
    constexpr float kItemFrame = 2 * 4 + 2 * 6, kGap = 6, kIcon = 14, kHintsMargin = 16, kHintGap = 4;
    auto label = [&](std::string const& text) { return chrome::text_width(cx, text, 14); };
    float widest = 0;
    for (auto const& e : entries) {
        float w = 0;
        if (auto const* item = std::get_if<MenuItem>(&e.kind)) {
            w = kItemFrame + label(item->label);
            // Asks whether the item has a check at all, not whether it is ticked, since an
            // unticked mark takes the same room. A trailing mark is set off by the row box's gap
            // of 4 instead of the 6 inside `main`.
            if (item->checked) w += kIcon + (item->check_at == CheckMark::Leading ? kGap : 4);
            if (item->icon && (item->icon->position == IconPosition::Trailing || !item->checked))
                w += kIcon + kGap;
            if (!item->keys.empty()) {
                // There is one gap fewer than there are keys. The test for an empty list above
                // also keeps the unsigned `size() - 1` from wrapping around.
                w += kHintsMargin + kHintGap * static_cast<float>(item->keys.size() - 1);
                for (auto const& k : item->keys) {
                    auto const text = key_hint_text(k);
                    bool const one = !text.empty() && input::next_grapheme_boundary(text, 0) == text.size();
                    w += one ? 14 : chrome::text_width(cx, text, 14) + 4;
                }
            }
        } else if (auto const* sub = std::get_if<MenuSubmenu>(&e.kind)) {
            w = kItemFrame + label(sub->label) + 8 + kIcon;
        } else if (auto const* h = std::get_if<MenuHeader>(&e.kind)) {
            w = 2 * 2 + 2 * 8 + chrome::text_width(cx, h->label, 12);
        }
        widest = std::max(widest, w);
    }
    // Rounding of the shaped widths.
    return std::ceil(widest) + 2;
}

// In a window 800 px high the list stops growing at 600 and scrolls. While the height is still 0
// no limit is set, as three quarters of nothing would leave the list no room.
pui::Div render_menu_list(std::string id, ViewContext const& cx) {
    auto list = pui::div().id(std::move(id)).flex_col().py(4).overflow_y_scroll();
    // The window's height is known from the first frame on.
    if (float const h = cx.app.chrome.window_height; h > 0) list.max_h(0.75f * h);
    return list;
}

// Left and right presses that no row has stopped, such as those on a header, a separator or a
// disabled item, end at this surface instead of reaching handlers on the elements around it.
pui::Div render_menu_item(std::string id, ViewContext const& cx) {
    auto stop = [](pui::MouseDownEvent const&, pui::Window& w, pui::App&) { w.stop_propagation(); };
    return pui::div()
        .id(std::move(id))
        .flex_row()
        .flex_shrink_0()
        .bg(cx.roles.elevated_surface)
        .border(1)
        .border_color(cx.roles.border_variant)
        .rounded(8)
        .line_height(1.618f)
        .shadows(menu_shadow(cx.roles.is_dark))
        .occlude()
        .on_mouse_down(pui::MouseButton::Left, stop)
        .on_mouse_down(pui::MouseButton::Right, stop);
}

}  // namespace ui::menus
