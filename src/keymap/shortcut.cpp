/*
 * Turns keystroke text and key events into a `Shortcut` and compares or prints the result. Text is
 * split at one separator and each word is tried as a modifier before it may become the key.
 * Parsing and key events share `set_key`, so "{", "return" and "backslash" end up in one spelling
 * whichever way they came in. Matching works the other way round: the stored key stays fixed and
 * the several names an event may use for it are accepted.
 */
#include "keymap/shortcut.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>

#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace keymap {

namespace {

using platform::ascii::lowered;

// Gives at least one part, and keeps empty ones: "ctrl--" splits at "-" into "ctrl", "" and "".
// `parse` relies on those empty parts to recognise the separator used as a key.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        auto at = text.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Sets the flag a modifier word names; false for any other word.
bool apply_modifier(Shortcut& s, std::string_view word, bool macos) {
    // Words are compared exactly, so the caller lower-cases them first. "fn" counts as a modifier
    // but sets no flag, which lets "fn-f5" parse as plain "f5".
    if (word == "ctrl" || word == "control")
        s.ctrl = true;
    else if (word == "alt" || word == "opt" || word == "option")
        s.alt = true;
    else if (word == "shift")
        s.shift = true;
    else if (word == "cmd" || word == "command" || word == "super" || word == "win" || word == "platform")
        s.platform = true;
    else if (word == "secondary")
        (macos ? s.platform : s.ctrl) = true;
    else if (word != "fn")
        return false;
    return true;
}

// "{" and "}" are the shifted brackets; "return" and "backslash" name
// "enter" and "\".
void set_key(Shortcut& s, std::string key) {
    // The shift flag is only ever added here. A "{" therefore becomes "[" with shift even when the
    // text or event did not report shift.
    if (key == "{" || key == "}") {
        s.key = key == "{" ? "[" : "]";
        s.shift = true;
    } else if (key == "return") {
        s.key = "enter";
    } else if (key == "backslash") {
        s.key = "\\";
    } else {
        s.key = std::move(key);
    }
}

// The character upper-cased when `key` is exactly one UTF-8 character.
std::optional<std::string> single_character_upper(std::string_view key) {
    if (key.empty()) return std::nullopt;
    std::int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(key.data(), i, static_cast<std::int32_t>(key.size()), c);
    // U8_NEXT leaves a negative value for ill-formed UTF-8, and `i` stops short of the end when
    // more characters follow. Both cases mean the key is a name such as "enter", or no readable
    // character.
    if (c < 0 || static_cast<std::size_t>(i) != key.size()) return std::nullopt;
    // This maps one code point to one code point, so a letter whose capital takes two characters,
    // such as "ß", stays as it is.
    UChar32 upper = u_toupper(c);
    std::array<char, U8_MAX_LENGTH> buf{};
    std::int32_t n = 0;
    UBool error = false;
    U8_APPEND(buf.data(), n, U8_MAX_LENGTH, upper, error);
    if (error) return std::string(key);
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::string key_label(std::string_view key) {
    if (key.empty()) return {};
    if (key == "," || key == "[" || key == "\\" || key == "]") return std::string(key);
    // Must follow the empty check and come before the named keys: "t" becomes "T" here, while "up"
    // has two characters and falls through to its arrow.
    if (auto upper = single_character_upper(key)) return *upper;
    if (key == "up") return "\u2191";
    if (key == "down") return "\u2193";
    if (key == "left") return "\u2190";
    if (key == "right") return "\u2192";
    if (key == "esc" || key == "escape") return "Esc";
    std::string out(key);
    // Other named keys get only their first ASCII letter raised: "enter" becomes "Enter" and "f5"
    // becomes "F5".
    if (out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

// `key` is expected in its stored lower-case form; the event's key may have any ASCII case. Each
// special key lists the event names it answers to, and "up" for one also accepts "arrowup".
bool key_matches(std::string_view key, std::string_view event_key) {
    std::string ev = lowered(event_key);
    if (key == "\\") return ev == "\\" || ev == "backslash";
    for (std::string_view arrow : {"up", "down", "left", "right"})
        if (key == arrow) return ev == arrow || ev == fmt::format("arrow{}", arrow);
    if (key == "enter") return ev == "enter" || ev == "return";
    if (key == "esc" || key == "escape") return ev == "esc" || ev == "escape";
    if (key == "space") return ev == " " || ev == "space";
    if (key == "tab" || key == "delete" || key == "backspace") return ev == key;
    // Whatever is left, letters, digits and function keys alike, must equal the event's key apart
    // from ASCII case.
    return key.size() == event_key.size() && platform::ascii::equals_ignoring_case(key, event_key);
}

}  // namespace

platform::Result<Shortcut> Shortcut::parse(std::string_view text, bool macos) {
    auto trimmed = platform::text::trim(text);
    if (trimmed.empty()) return platform::fail("Empty keystroke");
    // One "-" anywhere makes "-" the separator for the whole text, and "+" separates only when
    // there is none.
    char sep = trimmed.find('-') != std::string_view::npos ? '-' : '+';
    auto parts = split(trimmed, sep);
    Shortcut s;
    bool have_key = false;
    // A text ending in the separator ("ctrl--", "-") names the separator key.
    if (parts.size() >= 2 && parts.back().empty()) {
        // "ctrl--" arrives as "ctrl", "", "". Dropping the last part leaves "ctrl", "" with "-"
        // already set as the key, and the remaining empty part is passed over in the loop below.
        parts.pop_back();
        s.key = std::string(1, sep);
        have_key = true;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto part = parts[i];
        std::string word = lowered(part);
        // Modifiers are tried first and may stand in any order, even after the key. The first word
        // that is not a modifier becomes the key, and a second one is an error.
        if (apply_modifier(s, word, macos)) continue;
        if (!have_key) {
            if (word == "escape")
                s.key = "esc";
            else
                set_key(s, std::move(word));
            have_key = true;
            continue;
        }
        // Accepts the one empty part left over from a separator key; an empty part anywhere else
        // is reported as an unexpected token.
        if (part.empty() && i + 1 == parts.size() && s.key.size() == 1 && s.key[0] == sep) continue;
        return platform::fail(fmt::format("Unexpected token '{}' in keystroke '{}'", part, text));
    }
    if (!have_key) return platform::fail(fmt::format("Missing base key in keystroke '{}'", text));
    return s;
}

std::optional<Shortcut> Shortcut::from_keystroke(platform::ui::Keystroke const& keystroke) {
    std::string key = lowered(keystroke.key);
    // Pressing a modifier or lock key by itself is not yet a shortcut, so a caller can keep
    // waiting for the key that completes it.
    for (std::string_view lone :
         {"alt", "meta", "shift", "super", "numlock", "control", "capslock", "scrolllock"})
        if (key == lone) return std::nullopt;
    Shortcut s;
    s.ctrl = keystroke.modifiers.control;
    s.alt = keystroke.modifiers.alt;
    s.shift = keystroke.modifiers.shift;
    s.platform = keystroke.modifiers.platform;
    set_key(s, std::move(key));
    return s;
}

std::vector<std::string> Shortcut::labels() const {
    std::vector<std::string> out;
    if (ctrl) out.emplace_back("Ctrl");
    if (alt) out.emplace_back("Alt");
    if (shift) out.emplace_back("Shift");
    if (platform) out.emplace_back("Win");
    out.push_back(key_label(key));
    return out;
}

std::string Shortcut::label() const { return fmt::format("{}", fmt::join(labels(), "+")); }

std::string Shortcut::to_keystroke_text() const {
    std::string out;
    if (ctrl) out += "ctrl-";
    if (alt) out += "alt-";
    if (shift) out += "shift-";
    if (platform) out += "cmd-";
    // `parse` turns "escape" back into "esc", so the stored spelling survives being written and
    // read.
    out += key == "esc" ? std::string("escape") : key;
    return out;
}

bool Shortcut::matches(platform::ui::Keystroke const& event) const {
    auto const& m = event.modifiers;
    // Ctrl, alt and platform must agree exactly, so an extra modifier held down prevents a match.
    // Shift is checked later because the brackets treat it differently.
    if (ctrl != m.control || alt != m.alt || platform != m.platform) return false;
    // A shifted bracket may be reported as the character it types or as the bare bracket with
    // shift held. For "shift-[", "{" matches whatever the event's shift flag says, while "[" needs
    // that flag.
    if (shift && (key == "[" || key == "]")) {
        std::string_view braced = key == "[" ? "{" : "}";
        if (event.key == braced) return true;
        return m.shift && event.key == key;
    }
    if (shift != m.shift) return false;
    return key_matches(key, event.key);
}

}  // namespace keymap
