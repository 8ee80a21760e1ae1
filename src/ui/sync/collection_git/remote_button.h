// The remote status button: how the branch stands against its upstream and
// the one remote action that fits (fetch, pull, push, publish, republish),
// with the remote menu under its chevron.
#pragma once

#include <cstdint>
#include <string>

#include "ui/chrome/view_context.h"

namespace ui::sync::collection_git {

enum class RemoteAction { Fetch, Pull, Push };

struct RemoteState {
    std::string label;
    // Empty for the states that show count chips.
    std::string icon;
    std::string tooltip;
    RemoteAction action = RemoteAction::Fetch;
    bool chips = false;
};

RemoteState remote_state(bool has_upstream, bool upstream_gone, bool has_remote, std::uint64_t ahead,
                         std::uint64_t behind);

platform::ui::AnyElement render_remote_status_button(chrome::ViewContext const& cx);

}  // namespace ui::sync::collection_git
