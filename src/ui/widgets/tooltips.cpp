/*
 * Builds tooltip elements in two layers. The functions that return an element put their texts into
 * one shared styled box, and the builder functions wrap such work in a callable that runs later,
 * with a window and an app it does not use. Each callable owns its texts and roles, so it can run
 * repeatedly after the caller's own strings are gone.
 */
#include "ui/widgets/tooltips.h"

#include "platform/ui/div.h"
#include "platform/ui/elements.h"

namespace ui::widgets {

namespace pui = platform::ui;

namespace {

// Returned by value, so a caller can still add children or limits before turning the box into an
// element.
pui::Div tooltip_box(chrome::Roles const& r) {
    return pui::div()
        .flex_col()
        .gap(2)
        .px(8)
        .py(6)
        .rounded(6)
        .border(1)
        .border_color(r.border_variant)
        .bg(r.elevated_surface)
        .shadows(chrome::overlay_shadow(r))
        .text_size(12)
        .text_color(r.text);
}

}  // namespace

// The row holds the optional icon and the title; the meta text goes into the box itself, below
// that row. Both optionals are tested for presence only, so a set but empty meta still adds a
// line.
pui::AnyElement icon_text_tooltip(std::optional<std::string> const& icon,
                                  std::optional<std::string> const& meta, std::string const& title,
                                  chrome::Roles const& r) {
    auto head = pui::div().flex_row().items_center().gap(6);
    if (icon) head.child(pui::svg().path(*icon).size(12).color(r.text_muted));
    head.child(pui::text(title).nowrap());
    auto box = tooltip_box(r).child(std::move(head));
    if (meta) box.child(pui::text(*meta).color(r.text_muted).size(11).nowrap());
    return std::move(box).into_any();
}

pui::AnyElement simple_tooltip(std::string const& text, chrome::Roles const& r) {
    return tooltip_box(r).child(pui::text(text)).into_any();
}

std::function<pui::AnyElement(pui::Window&, pui::App&)> meta_tooltip_builder(std::optional<std::string> icon,
                                                                             std::optional<std::string> meta,
                                                                             std::string title,
                                                                             chrome::Roles roles) {
    // The captures are passed on by const reference and not moved out, because the same callable
    // may be asked for a tooltip again.
    return [icon = std::move(icon), meta = std::move(meta), title = std::move(title), roles](
               pui::Window&, pui::App&) { return icon_text_tooltip(icon, meta, title, roles); };
}

std::function<pui::AnyElement(pui::Window&, pui::App&)> simple_tooltip_builder(std::string text,
                                                                               chrome::Roles roles) {
    return [text = std::move(text), roles](pui::Window&, pui::App&) { return simple_tooltip(text, roles); };
}

std::function<pui::AnyElement(pui::Window&, pui::App&)> long_text_tooltip_builder(std::string text,
                                                                                  chrome::Roles roles) {
    return [text = std::move(text), roles](pui::Window&, pui::App&) {
        // Unlike the titles above, this text has no nowrap, so the 480 limit can break it into
        // lines.
        return tooltip_box(roles).max_w(480).child(pui::text(text)).into_any();
    };
}

std::function<pui::AnyElement(pui::Window&, pui::App&)> stack_tooltip(std::string title,
                                                                      std::optional<std::string> key_hint,
                                                                      std::vector<std::string> lines,
                                                                      chrome::Roles roles) {
    return [title = std::move(title), key_hint = std::move(key_hint), lines = std::move(lines), roles](
               pui::Window&, pui::App&) {
        auto head =
            pui::div().flex_row().items_center().justify_between().gap(12).child(pui::text(title).nowrap());
        // Without a hint the title is the row's only child.
        if (key_hint) head.child(pui::text(*key_hint).color(roles.text_muted).nowrap());
        auto box = tooltip_box(roles).child(std::move(head));
        for (auto const& l : lines) box.child(pui::text(l).color(roles.text_muted).nowrap());
        return std::move(box).into_any();
    };
}

// Turns an empty label into no value, which keeps icon_text_tooltip from adding a blank second
// line.
std::optional<std::string> shortcut_meta(std::string const& label) {
    if (label.empty()) return std::nullopt;
    return label;
}

}  // namespace ui::widgets
