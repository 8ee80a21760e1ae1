// Keystrokes ("ctrl-shift-enter", chords "ctrl-k ctrl-s"), key contexts
// ("Editor mode=full"), context predicates ("Picker > TextInput",
// "mode == full") and the keymap that matches typed keystrokes against them;
// the window dispatches the winning action along the focus path.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "platform/ui/action.h"

namespace platform::ui {

struct Modifiers {
    bool control = false, alt = false, shift = false, platform = false, function = false;
    friend bool operator==(Modifiers const&, Modifiers const&) = default;
    bool any() const { return control || alt || shift || platform || function; }
};

struct Keystroke {
    Modifiers modifiers;
    std::string key;                      // lower-case key name: "a", "enter", "f5", "-"
    std::optional<std::string> key_char;  // the text the key types, if any

    // Parses one keystroke; modifiers are ctrl, alt, shift, cmd/super/win, fn.
    static Result<Keystroke> parse(std::string_view text);
    std::string text() const;
    bool matches(Keystroke const& typed) const { return key == typed.key && modifiers == typed.modifiers; }
    // The text the key types into a field: its key text, unless a chord
    // with Ctrl, Alt or Super reports only the key's own character (X11
    // gives Alt+q and Super+q the text "q"). What the chord made of the
    // key, as AltGr (Ctrl+Alt on Windows, right Alt on X11) makes "@" of
    // "q", is typed.
    std::optional<std::string_view> typed_text() const;
};

// Space-separated keystrokes: one, or a chord sequence.
Result<std::vector<Keystroke>> parse_keystrokes(std::string_view text);

// Identifiers and key=value pairs an element sets for its subtree.
class KeyContext {
public:
    static Result<KeyContext> parse(std::string_view text);
    void add(std::string_view identifier);
    void set(std::string_view key, std::string_view value);
    bool contains(std::string_view identifier) const;
    std::optional<std::string_view> get(std::string_view key) const;
    bool empty() const { return entries_.empty(); }

private:
    std::vector<std::pair<std::string, std::string>> entries_;  // value empty for identifiers
};

// A predicate over the context stack from the root to the focused element.
class ContextPredicate {
public:
    static Result<ContextPredicate> parse(std::string_view text);
    // Whether the predicate holds for the innermost context of `stack`.
    bool eval(std::span<KeyContext const> stack) const;
    // The text it was parsed from.
    std::string const& source() const { return source_; }

    struct Node;

private:
    std::shared_ptr<Node const> root_;
    std::string source_;
};

struct KeyBinding {
    std::vector<Keystroke> keystrokes;
    AnyAction action;
    std::optional<ContextPredicate> context;

    static Result<KeyBinding> make(std::string_view keystrokes, AnyAction action,
                                   std::string_view context = {});
};

// The outcome of a typed keystroke.
struct KeyMatch {
    std::vector<AnyAction> actions;  // candidates, best first
    bool pending = false;            // a chord has begun: wait for the next keystroke
    bool consumed = false;           // some binding took the keystroke (a no-action too)
};

class Keymap {
public:
    // Later bindings win over earlier ones in the same context depth.
    void add(KeyBinding binding);
    void add_all(std::vector<KeyBinding> bindings);
    void clear();
    std::vector<KeyBinding> const& bindings() const { return bindings_; }

    // Matches `typed` (the pending chord keystrokes then the new one) in the
    // context stack: a binding whose context holds deeper in the stack wins.
    KeyMatch match(std::span<Keystroke const> typed, std::span<KeyContext const> stack) const;
    // The keystrokes of the best binding for `action` in `stack`, for menus.
    std::optional<std::vector<Keystroke>> keystrokes_for(AnyAction const& action,
                                                         std::span<KeyContext const> stack) const;

private:
    std::vector<KeyBinding> bindings_;
};

}  // namespace platform::ui
