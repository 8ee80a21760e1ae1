// The root key-down dispatcher (`handle_root_key_down`): the keyboard of
// everything the application draws itself, for keys that no bound action
// took. And the root element's keyboard: the dispatcher and one listener per
// application command (`with_root_keyboard`).
#pragma once

#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/window.h"

namespace app::keymap_runtime {

void handle_root_key_down(VelmorApp& app, platform::ui::KeyDownEvent const& event,
                          platform::ui::Window& window, platform::ui::Context<VelmorApp>& cx);

// The command listeners hold a command back while a shortcut is recorded or
// a git context has the keyboard, and let an unhandled one go on to the
// dispatcher.
platform::ui::Div with_root_keyboard(platform::ui::Div root, platform::ui::WeakEntity<VelmorApp> app);

}  // namespace app::keymap_runtime
