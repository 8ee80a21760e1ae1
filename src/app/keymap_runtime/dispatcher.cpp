// The root key-down dispatcher: its stages in order (shortcut recording, the
// git picker, the git panel toggle, the git contexts, the project diff,
// bound commands held back by their listeners, the control table, function
// keys, the list and confirmation chains, and the field model's caret keys
// and typed characters), and the registration on the root element.
#include "app/keymap_runtime/dispatcher.h"

#include "app/collection_git/panel/panel_ops.h"
#include "app/editor/text.h"
#include "app/git_sync/menu_state.h"
#include "app/keymap_runtime/key_steps.h"
#include "app/library/library_actions.h"
#include "app/response/body_rows.h"
#include "app/response/search_copy.h"
#include "domain/curl/curl_command.h"
#include "keymap/actions/catalogue.h"

namespace app::keymap_runtime {

namespace {

using Tag = model::InputFieldTag;
using Command = keymap::KeymapCommand;
using platform::ui::Context;
using platform::ui::KeyDownEvent;
using platform::ui::Window;

constexpr std::size_t kSectionCount = 8;
constexpr std::size_t kBodySectionIndex = 3;

// Single letters compare in lower case; "{" and "}" count as "[" and "]".
std::string normalized_key(std::string_view key) {
    if (key.size() == 1) {
        char c = key[0];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '{') c = '[';
        if (c == '}') c = ']';
        return std::string(1, c);
    }
    return std::string(key);
}

bool held_back_command(KeyCx& k) {
    if (!k.app.commands_held_back()) return false;
    auto stack = k.window.context_stack();
    auto match = k.cx.app().keymap().match(std::span(&k.event.keystroke, 1), stack);
    for (auto const& action : match.actions) {
        auto command = keymap::actions::app_action_of(action);
        if (!command) continue;
        if (k.app.run_command(*command, k.window, k.cx)) return k.took();
        return false;
    }
    return false;
}

void open_search(KeyCx& k) {
    auto& app = k.app;
    if (k.focused_is(Tag::Body) || k.focused_is(Tag::BodySearch)) {
        app.select_request_section(kBodySectionIndex);
        app.open_body_search();
    } else {
        app.layout.response_panel = domain::persistence::ResponsePanel::body;
        app.save();
        response::open_response_search(app);
    }
    app.root_focus.focus(k.window);
}

bool response_body_shown_unfocused(VelmorApp const& app) {
    return !app.focus.focused_field && app.layout.response_panel == domain::persistence::ResponsePanel::body;
}

void copy_selection(KeyCx& k, bool cut) {
    auto text = k.app.selected_text();
    if (text) {
        k.cx.app().platform().write_to_clipboard(*text);
        if (cut) k.app.delete_forward();
        return;
    }
    if (cut) return;
    // Without a field selection the response comes first: its own
    // selection, or the whole body while nothing else holds the keys.
    if ((k.app.response_ui.selection || response_body_shown_unfocused(k.app)) &&
        response::copy_response(k.app, k.cx))
        return;
    k.app.copy_generated_code(k.cx);
}

// Control down, alt and function up.
bool control_keys(KeyCx& k) {
    auto const& m = k.mods();
    if (!m.control || m.alt || m.function) return false;
    auto& app = k.app;
    auto const& key = k.key;
    if (key == "tab") {
        app.cycle_page(m.shift ? -1 : 1);
        return k.took();
    }
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '9' && !m.shift) {
        app.select_page_tab(static_cast<std::size_t>(key[0] - '1'));
        return k.took();
    }
    if (key == "f" && m.shift) {
        open_search(k);
        return k.took();
    }
    if (key == "]" || key == "[") {
        auto const current = static_cast<std::size_t>(app.layout.request_panel);
        app.select_request_section((current + (key == "]" ? 1 : kSectionCount - 1)) % kSectionCount);
        return k.took();
    }
    if (m.shift && key != "z") return false;
    if (key == "v") {
        app.paste(k.cx.app());
    } else if (key == "a") {
        if (response_body_shown_unfocused(app))
            (void)response::select_all_response(app);
        else
            app.select_all();
    } else if (key == "c" || key == "x") {
        copy_selection(k, key == "x");
    } else if (key == "z") {
        if (m.shift)
            app.redo();
        else
            app.undo();
    } else if (key == "y") {
        app.redo();
    } else {
        return false;
    }
    return k.took();
}

bool input_owns_key(KeyCx const& k) {
    auto const& f = k.app.focus.focused_field;
    if (!f || f->tag() == Tag::AuthOAuthAccessToken || f->tag() == Tag::GitChanges) return false;
    auto focused = k.window.focused();
    if (!focused) return false;
    auto const* input = k.app.hosted_input(*f);
    return input && input->read(k.cx.app()).focus_handle().id() == *focused;
}

bool function_keys(KeyCx& k) {
    auto const& key = k.key;
    if (key == "f5") {
        k.app.send_active_request(k.cx, false);
        return k.took();
    }
    // Reached only when the keymap binds F2 elsewhere or not at all.
    if (key == "f2") return library::begin_rename_of_selection(k.app) && k.took();
    if (key == "f11") {
        k.window.platform_window().toggle_fullscreen();
        return true;
    }
    if ((key == "f10" && k.mods().shift) || key == "menu") {
        if (!k.app.git_host->list_keyboard_active(k.app)) return false;
        k.app.git_host->open_entry_menu(k.app);
        return k.took();
    }
    return false;
}

bool caret_keys(KeyCx& k) {
    auto& app = k.app;
    auto const& m = k.mods();
    auto const& key = k.key;
    if (key == "left") {
        if (m.shift)
            m.control ? app.select_word_left() : app.select_left();
        else
            m.control ? app.move_word_left() : app.move_left();
    } else if (key == "right") {
        if (m.shift)
            m.control ? app.select_word_right() : app.select_right();
        else
            m.control ? app.move_word_right() : app.move_right();
    } else if (key == "up") {
        m.shift ? app.select_line_up() : app.move_vertically(-1);
    } else if (key == "down") {
        m.shift ? app.select_line_down() : app.move_vertically(1);
    } else if (key == "home") {
        if (m.shift) {
            app.select_to_start();
        } else {
            app.focus.field_caret = 0;
            app.focus.field_selection.reset();
            app.update_completions();
        }
    } else if (key == "end") {
        m.shift ? app.select_to_end() : app.move_to_end();
    } else if (key == "backspace") {
        m.control ? app.delete_word_backward() : app.delete_backward();
    } else if (key == "delete") {
        app.delete_forward();
    } else if (key == "space" && !(m.control || m.alt || m.platform)) {
        app.insert_text(" ");
    } else {
        return false;
    }
    return k.took();
}

void typed_character(KeyCx& k) {
    auto const& stroke = k.event.keystroke;
    if (stroke.key_char && !stroke.key_char->empty()) {
        auto const typed = stroke.typed_text();
        if (!typed) return;
        std::string text(*typed);
        if (k.focused_is(Tag::Url)) text = domain::curl::join_line_continuations(text);
        k.app.insert_text(text);
        k.took();
        return;
    }
    // A chord that the platform gave no text types nothing: Ctrl+Q is no
    // "q", whether or not the keymap binds it.
    auto const& m = stroke.modifiers;
    if (m.control || m.alt || m.platform) return;
    auto const& name = stroke.key;
    if (name.size() == 1 && name[0] >= 32 && name[0] <= 126) {
        k.app.insert_text(name);
        k.took();
    }
}

// Up, Down, Home, End and Enter through an open sync menu.
bool sync_menu_keys(KeyCx& k) {
    auto& app = k.app;
    if (!git_sync::sync_menu_open(app) || overlay_open(app)) return false;
    return collection_git::panel::handle_menu_key(app, k.key, k.mods(), k.cx) && k.took();
}

// While a command records, every key is the recorder's.
bool record_key(VelmorApp& app, KeyDownEvent const& event, platform::ui::App& ui) {
    auto command = app.settings_window.recording;
    if (!command) return false;
    app.record_shortcut_key(*command, event, ui);
    return true;
}

void dispatch(KeyCx& k) {
    auto& app = k.app;
    if (record_key(app, k.event, k.cx.app())) {
        k.redraw = true;
        return;
    }
    if (git_picker_keys(k)) return;
    bool skip_git_contexts = false;
    if (git_focus_toggle(k, skip_git_contexts)) return;
    if (!skip_git_contexts && git_context_keys(k)) return;
    if (project_diff_keys(k)) return;
    if (sync_menu_keys(k)) return;
    if (held_back_command(k)) return;
    if (control_keys(k)) return;
    bool const owned = input_owns_key(k);
    if (function_keys(k)) return;
    // Ctrl+Delete on an open row menu deletes its item, as its Delete row does.
    if (!owned && k.key == "delete" && k.mods().control && !k.mods().alt &&
        library::delete_in_open_menu(app)) {
        k.took();
        return;
    }
    auto const& key = k.key;
    if (key == "up" || key == "down") {
        if (list_keys(k, key == "up" ? -1 : 1)) return;
    } else if (key == "tab") {
        if (tab_key(k)) return;
    } else if (key == "enter") {
        enter_key(k);
        return;
    } else if (key == "escape") {
        escape_key(k);
        return;
    }
    if (owned) return;
    // With no field holding the keys, the page keys scroll the body.
    if (!app.focus.focused_field && !k.mods().alt && !k.mods().shift &&
        response::scroll_response_body_by_key(app, key, k.mods().control)) {
        k.took();
        return;
    }
    if (caret_keys(k)) return;
    typed_character(k);
}

}  // namespace

void handle_root_key_down(VelmorApp& app, KeyDownEvent const& event, Window& window, Context<VelmorApp>& cx) {
    app.git_host->sync(app);
    KeyCx k{app, event, window, cx, normalized_key(event.keystroke.key)};
    dispatch(k);
    // What the key changed in the shell's copy reaches the panel.
    app.git_host->sync(app);
    if (k.redraw) cx.notify();
}

platform::ui::Div with_root_keyboard(platform::ui::Div root, platform::ui::WeakEntity<VelmorApp> weak) {
    // The keymap's application bindings hold in the "Workspace" context.
    root.key_context("Workspace");
    // Before the focused field's bindings and typed text: a key recorded as
    // a shortcut neither edits the search field nor runs its binding.
    root.capture_key_down([weak](KeyDownEvent const& event, Window& window, platform::ui::App& ui) {
        (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
            if (!record_key(app, event, ui)) return;
            window.stop_propagation();
            cx.notify();
        });
    });
    // Bubble phase otherwise: inner elements see their keys first.
    root.on_key_down([weak](KeyDownEvent const& event, Window& window, platform::ui::App& ui) {
        (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
            handle_root_key_down(app, event, window, cx);
        });
    });
    for (auto command : keymap::all_commands()) {
        root.on_action_type(
            keymap::actions::command_action_type(command),
            [weak, command](platform::ui::AnyAction const&, Window& window, platform::ui::App& ui) {
                auto handled = weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
                    return !app.commands_held_back() && app.run_command(command, window, cx);
                });
                // Refused or not handled: the keystroke goes on.
                if (!handled || !*handled) window.propagate();
            });
    }
    return root;
}

}  // namespace app::keymap_runtime
