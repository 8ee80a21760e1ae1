// The stages of the root key-down dispatcher that live in their own files:
// the git picker, the git panel focus toggle, the git contexts and the
// project diff (git_keys.cpp), and the list, Tab, Enter and Escape chains
// (chains.cpp). Each answers whether it took the key; a stage that acted
// marks the frame for a redraw.
#pragma once

#include <string>

#include "app/velmor_app.h"
#include "platform/ui/window.h"

namespace app::keymap_runtime {

struct KeyCx {
    VelmorApp& app;
    platform::ui::KeyDownEvent const& event;
    platform::ui::Window& window;
    platform::ui::Context<VelmorApp>& cx;
    // The key name; single letters lower-cased.
    std::string key;
    bool redraw = false;

    platform::ui::Modifiers const& mods() const { return event.keystroke.modifiers; }
    platform::ui::Duration now() { return cx.app().dispatcher().now(); }
    bool focused_is(model::InputFieldTag tag) const {
        return app.focus.focused_field && app.focus.focused_field->tag() == tag;
    }
    // Takes the key with a redraw.
    bool took() {
        redraw = true;
        return true;
    }
};

// Any of the settings window, a sync modal step, the theme selector, the
// workspace switcher, the feedback form, the environment panel, the
// open-collection overlay, a git credential question, the commit editor, a
// stash modal and the git output window.
bool overlay_open(VelmorApp const& app);

bool git_picker_keys(KeyCx& k);
// The GitFocusPanel shortcut; `skip_git_contexts` is set when an overlay
// stopped it.
bool git_focus_toggle(KeyCx& k, bool& skip_git_contexts);
bool git_context_keys(KeyCx& k);
bool project_diff_keys(KeyCx& k);

// "up"/"down" through the popups and lists; false when none applies and
// the field moves instead.
bool list_keys(KeyCx& k, int direction);
bool tab_key(KeyCx& k);
void enter_key(KeyCx& k);
void escape_key(KeyCx& k);

}  // namespace app::keymap_runtime
