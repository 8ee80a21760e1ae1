/*
 * Finds the last binding of a command's action that is still in force and spells out its
 * keystrokes. Each candidate is checked against the bindings after it, since order decides which
 * one wins. The helpers split that check into same keystrokes, covering context and an action that
 * switches off.
 */
#include "keymap/live_label.h"

#include "keymap/actions/catalogue.h"
#include "keymap/keymap.h"
#include "keymap/shortcut.h"
#include "platform/ui/keymap.h"

namespace keymap {

namespace ui = platform::ui;

namespace {

// A later binding without a context covers everything. Otherwise both need the same context text;
// predicates that are merely equivalent do not count, and a later binding with a context never
// covers an earlier one without.
bool covers(ui::KeyBinding const& later, ui::KeyBinding const& earlier) {
    if (!later.context) return true;
    return earlier.context && earlier.context->source() == later.context->source();
}

bool same_keystrokes(ui::KeyBinding const& a, ui::KeyBinding const& b) {
    if (a.keystrokes.size() != b.keystrokes.size()) return false;
    for (std::size_t i = 0; i < a.keystrokes.size(); ++i)
        if (!a.keystrokes[i].matches(b.keystrokes[i])) return false;
    return true;
}

// `NoAction` switches off whatever the keystrokes did, while `Unbind` does so only for the action
// it names.
bool switches_off(ui::KeyBinding const& later, std::string_view action) {
    if (later.action.is<ui::NoAction>()) return true;
    auto const* u = later.action.as<ui::Unbind>();
    return u && u->action == action;
}

}  // namespace

std::string live_shortcut_label(KeymapCommand command, ui::Keymap const& bindings) {
    if (command == KeymapCommand::SwitchToTabGroup) return std::string(kTabGroupLabel);
    auto const action = keymap::actions::command_action(command);
    auto const& all = bindings.bindings();
    ui::KeyBinding const* live = nullptr;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].action.type() != action.type()) continue;
        bool off = false;
        // Starts at `i + 1`, because an unbinding has no effect on bindings added after it.
        for (std::size_t j = i + 1; j < all.size() && !off; ++j)
            off = same_keystrokes(all[j], all[i]) && covers(all[j], all[i]) &&
                  switches_off(all[j], action.name());
        // The loop goes on after a hit, so the last live binding replaces earlier ones.
        if (!off) live = &all[i];
    }
    if (!live) return {};
    std::string out;
    for (auto const& k : live->keystrokes) {
        auto s = Shortcut::from_keystroke(k);
        if (!s) continue;
        if (!out.empty()) out += ' ';
        out += s->label();
    }
    return out;
}

}  // namespace keymap
