// The sync side panel (`render_sync_panel`): its Scope and Branches tabs,
// the state card of a waiting operation, the sync message line, the footer
// with the repository and workspace selectors and the push button, and the
// connected repository's row. Its parts: the state cards and choosers
// (`render_sync_state_card`), the pending changes list
// (`render_sync_entries`), the push button and options menu, and the
// branch list (`render_sync_branch_list`). Plain functions of the model.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/chrome/view_context.h"

namespace ui::sync {

using chrome::AnyElement;
using chrome::ViewContext;

AnyElement render_sync_panel(ViewContext const& cx);

std::optional<AnyElement> render_sync_state_card(ViewContext const& cx);
AnyElement render_message_line(std::string text, platform::ui::Hsla colour);

AnyElement render_sync_entries(ViewContext const& cx);

AnyElement render_sync_push_button(ViewContext const& cx);
AnyElement render_sync_options_menu(ViewContext const& cx);

AnyElement render_sync_branch_list(ViewContext const& cx);

AnyElement render_sync_empty_card(ViewContext const& cx);
AnyElement render_sync_connect_form(ViewContext const& cx);

// The tooltip every sync view shows: one line of text, no extra lines.
std::function<AnyElement(platform::ui::Window&, platform::ui::App&)> build_tooltip(
    std::string text, chrome::Roles const& roles);

// The category of a pending row ("Collections" for requests and folders).
std::string_view sync_change_category(std::string_view kind);

}  // namespace ui::sync
