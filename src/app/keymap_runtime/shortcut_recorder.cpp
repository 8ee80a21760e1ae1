// The keymap page's shortcut recorder: the next keystroke becomes the
// command's shortcut once the keymap accepts it; Escape stops recording.
#include "app/velmor_app.h"
#include "platform/ascii.h"

namespace app {

void VelmorApp::record_shortcut_key(keymap::KeymapCommand command, platform::ui::KeyDownEvent const& event,
                                    platform::ui::App& ui) {
    auto& rec = settings_window;
    if (platform::ascii::lowered(event.keystroke.key) == "escape") {
        rec.recording.reset();
        rec.recorder_message.reset();
        return;
    }
    auto shortcut = keymap::Shortcut::from_keystroke(event.keystroke);
    if (!shortcut) return;
    if (auto problem = keymap.table.validate(command, *shortcut)) {
        rec.recorder_message = std::string(*problem);
        return;
    }
    keymap.table.set(command, *shortcut);
    rec.recording.reset();
    rec.recorder_message.reset();
    rec.last_changed = model::ChangedBinding{command, ui.dispatcher().now()};
    reload_keymap(ui);
    save();
}

}  // namespace app
