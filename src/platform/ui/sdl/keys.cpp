/*
 * Turns SDL key codes and modifier bits into the framework's `Keystroke`. The event loop takes an
 * empty result as a key that is no keystroke of its own and reports a modifier change instead; the
 * text a key types is added by the loop, as `key_char`.
 */
#include <fmt/format.h>

#include "platform/ui/sdl/runtime.h"

namespace platform::ui::sdl {

Modifiers modifiers_from_sdl(std::uint16_t mod) {
    // Each SDL mask covers the left and the right key, so either one sets the flag.
    Modifiers m;
    m.control = (mod & KMOD_CTRL) != 0;
    m.alt = (mod & KMOD_ALT) != 0;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.platform = (mod & KMOD_GUI) != 0;
    return m;
}

std::optional<Keystroke> keystroke_from_sdl(SDL_Keysym const& key) {
    Keystroke k;
    k.modifiers = modifiers_from_sdl(key.mod);
    SDL_Keycode c = key.sym;
    switch (c) {
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_UNKNOWN: return std::nullopt;
        // The keypad's Enter shares the name, so one binding answers to both.
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: k.key = "enter"; break;
        case SDLK_ESCAPE: k.key = "escape"; break;
        case SDLK_BACKSPACE: k.key = "backspace"; break;
        case SDLK_TAB: k.key = "tab"; break;
        case SDLK_SPACE: k.key = "space"; break;
        case SDLK_DELETE: k.key = "delete"; break;
        case SDLK_INSERT: k.key = "insert"; break;
        case SDLK_HOME: k.key = "home"; break;
        case SDLK_END: k.key = "end"; break;
        case SDLK_PAGEUP: k.key = "pageup"; break;
        case SDLK_PAGEDOWN: k.key = "pagedown"; break;
        case SDLK_LEFT: k.key = "left"; break;
        case SDLK_RIGHT: k.key = "right"; break;
        case SDLK_UP: k.key = "up"; break;
        case SDLK_DOWN: k.key = "down"; break;
        case SDLK_MENU:
        case SDLK_APPLICATION: k.key = "menu"; break;
        default:
            // SDL's codes for F1 to F12 and F13 to F24 are two separate runs, so each counts from
            // its own start: F15 gives 2 + 13 = 15.
            if (c >= SDLK_F1 && c <= SDLK_F12) {
                k.key = fmt::format("f{}", c - SDLK_F1 + 1);
            } else if (c >= SDLK_F13 && c <= SDLK_F24) {
                k.key = fmt::format("f{}", c - SDLK_F13 + 13);
            } else if (c >= SDLK_KP_1 && c <= SDLK_KP_9) {
                // Keypad digits get the names of the main row's, whatever Num Lock says. SDL puts
                // 0 after 9, hence its own branch.
                k.key = std::string(1, static_cast<char>('1' + (c - SDLK_KP_1)));
            } else if (c == SDLK_KP_0) {
                k.key = "0";
            } else if (c > 32 && c < 127) {
                char ch = static_cast<char>(c);
                k.key = std::string(1, static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch));
            } else {
                // Other keys go by SDL's name in lower case, "Keypad +" as "keypad +"; a key
                // without a name gives no keystroke.
                char const* name = SDL_GetKeyName(c);
                if (!name || !*name) return std::nullopt;
                std::string n = name;
                // Only ASCII letters change, so the bytes of a UTF-8 letter stay intact.
                for (auto& ch : n) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
                k.key = n;
            }
    }
    return k;
}

}  // namespace platform::ui::sdl
