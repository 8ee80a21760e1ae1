// The pieces the import dialog's four lists share: press handlers that
// reach the application, the card and its header bar with the Select all /
// Clear actions and the import button, badges, one-line texts, group
// headers with their fold chevron, checkbox holder and count.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/view_context.h"
#include "ui/onboarding/colours.h"

namespace ui::import_dialog {

namespace pui = platform::ui;
using onboarding::colour;
using onboarding::Hsla;
using onboarding::with_opacity;

using AppStep = std::function<void(app::VelmorApp&, pui::Context<app::VelmorApp>&)>;

// A left-button press that runs `step` in an update of the application.
// `stop` keeps the press from the elements around this one.
pui::Handler<pui::MouseDownEvent> on_press(chrome::ViewContext const& cx, bool stop, AppStep step);

// A text on one line, cut with "…" when it does not fit.
pui::Div one_line(std::string text, float size, Hsla ink, pui::FontWeight weight = pui::FontWeight::Normal);

// 10 px text in `ink` on `ink` at 12 % opacity.
pui::AnyElement badge(std::string text, Hsla ink);

// A row's text column: the name on one line with its badge after it, and
// the line below.
pui::AnyElement row_texts(std::string name, Hsla name_ink, pui::AnyElement badge, pui::AnyElement below);

// "Select all" ("select-all"), "|" and "Clear" ("clear-selection"); an
// action carries its step only while enabled.
pui::AnyElement list_actions(chrome::ViewContext const& cx, bool select_enabled, AppStep select_all,
                             bool clear_enabled, AppStep clear);

// The import button: its step runs only when `enabled`.
pui::AnyElement import_button(chrome::ViewContext const& cx, pui::ElementId id, std::string_view icon,
                              std::string label, bool enabled, AppStep import);

// The bar above a list: title and actions at the left, the button at the
// right.
pui::AnyElement header_bar(chrome::ViewContext const& cx, std::string title, pui::AnyElement actions,
                           pui::AnyElement button);

// The card around a header bar and its list.
pui::Div list_card(chrome::ViewContext const& cx);
// The list under the header: at most 380 px, scrolling.
pui::Div scrolling_list(pui::ElementId id);

struct GroupHeader {
    pui::ElementId id;
    pui::ElementId checkbox_id;
    bool folded = false;
    bool checked = false;
    bool partial = false;
    // The checkbox holder's step; none leaves it inert.
    std::optional<AppStep> toggle_group;
    Hsla folder_ink;
    std::string label;
    std::size_t count = 0;
    std::string status;
    Hsla status_ink;
    Hsla fill;
    AppStep fold;
};
pui::AnyElement group_header(chrome::ViewContext const& cx, GroupHeader h);

}  // namespace ui::import_dialog
