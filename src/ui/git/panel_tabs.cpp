/*
 * Turns a prepared TabButton into a clickable element and keeps no state of its own. A press goes
 * through the weak app entity to the git host, which is told which tab to show; the button's look
 * follows the active flag it is given when it is next built. The key hint is cut from the tab's
 * shortcut and shown in the tooltip. The message element is independent of the tabs and takes its
 * text and colour from the caller.
 */
#include "ui/git/panel_tabs.h"

#include "keymap/shortcut.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/widgets/tooltips.h"

namespace ui::git {

namespace pui = platform::ui;

std::string panel_tab_key_hint(std::string const& key) {
    keymap::Shortcut s;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold.
    for (char c : key) s.key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    s.ctrl = true;
    std::string out;
    for (auto const& l : s.labels()) {
        // The "+" goes in only between labels, so a single label stays bare.
        if (!out.empty()) out += '+';
        out += l;
    }
    return out;
}

pui::AnyElement render_git_panel_tab(chrome::ViewContext const& cx,
                                     sync::collection_git::TabButton const& tab) {
    auto const& r = cx.roles;
    // The shortcut names its key last: "ctrl-1".
    auto const dash = tab.shortcut.rfind('-');
    // For "ctrl-1" the dash is at 4 and the key is "1"; a shortcut without a dash is used whole.
    std::string const key = dash == std::string::npos ? tab.shortcut : tab.shortcut.substr(dash + 1);
    auto button = pui::div()
                      .id(tab.id)
                      .flex_1()
                      .min_w_0()
                      .overflow_hidden()
                      .h_full()
                      .flex_row()
                      .items_center()
                      .justify_center()
                      .cursor_pointer()
                      .py(4)
                      .gap(4)
                      .border_b(1)
                      .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                      .tooltip(widgets::stack_tooltip(tab.tooltip, panel_tab_key_hint(key), {}, r))
                      .on_mouse_down(pui::MouseButton::Left,
                                     [weak = cx.entity, history = tab.index == 1](
                                         pui::MouseDownEvent const&, pui::Window& w, pui::App& ui) {
                                         w.stop_propagation();
                                         chrome::update_app(weak, ui, [&](app::VelmorApp& v, auto&) {
                                             // Transient UI is cleared before the switch, in the
                                             // same update. Index 1 is the History tab; another
                                             // index selects Changes.
                                             v.reset_transient_ui();
                                             v.git_host->set_panel_tab(v, history);
                                         });
                                     });
    // The active tab keeps its 1 px bottom border but makes it transparent, so switching tabs
    // doesn't change the button's height.
    if (tab.active)
        button.border_color(pui::kTransparent);
    else
        button.bg(r.editor_background.opacity(0.6f)).border_color(r.border.opacity(0.6f));
    button.child(pui::div()
                     .min_w_0()
                     .overflow_hidden()
                     .whitespace_nowrap()
                     .text_ellipsis()
                     .text_size(14)
                     .text_color(tab.active ? r.text : r.text_muted)
                     .child(pui::text(tab.label).nowrap().ellipsis()));
    if (tab.count)
        button.child(pui::div()
                         .flex_none()
                         .text_size(12)
                         .text_color(r.text_muted)
                         .child(pui::text("(" + std::to_string(*tab.count) + ")")));
    return std::move(button).into_any();
}

pui::AnyElement render_git_history_message(std::string text, pui::Hsla colour) {
    return pui::div()
        .id("git-history")
        .flex_row()
        .flex_1()
        .justify_center()
        .text_size(14)
        .text_color(colour)
        .child(pui::text(std::move(text)))
        .into_any();
}

}  // namespace ui::git
