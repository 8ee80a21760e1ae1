/*
 * Checks how a Shortcut is parsed from text, built from a key event, written back, labelled and
 * matched. Tables of cases go through these calls and are compared with values made by two small
 * helpers. The same equivalences recur across the tables: a brace stands for its bracket plus
 * shift, and return and backslash stand for enter and "\", so a change to one rule touches several
 * tests.
 */
#include "keymap/shortcut.h"

#include <gtest/gtest.h>

namespace keymap {
namespace {

namespace ui = platform::ui;

// The flags are plain bools in the order ctrl, alt, shift, platform, so a swapped pair still
// compiles and silently changes the expected value.
Shortcut sc(std::string key, bool ctrl = false, bool alt = false, bool shift = false, bool platform = false) {
    return Shortcut{std::move(key), ctrl, alt, shift, platform};
}

// Takes the same flags as sc in the same order, plus function, which has no counterpart there.
ui::Keystroke event(std::string key, bool ctrl = false, bool alt = false, bool shift = false,
                    bool platform = false, bool function = false) {
    ui::Keystroke k;
    k.key = std::move(key);
    k.modifiers = {ctrl, alt, shift, platform, function};
    return k;
}

TEST(shortcut_parse, KeystrokeTextsAndLabelTexts) {
    struct Case {
        char const* text;
        bool macos;
        Shortcut expected;
        char const* keystroke_text;
    };
    // A separator can also be the key: "ctrl--" is ctrl plus "-", and "ctrl++" is written back as
    // "ctrl-+". secondary means ctrl when macos is false and platform when it is true. Modifiers
    // may repeat or follow the key, so "opt-super-win-platform-x" sets platform once and "k-ctrl"
    // equals "ctrl-k". fn is accepted but leaves no trace in the result.
    Case const cases[] = {
        {"ctrl-shift-t", false, sc("t", true, false, true), "ctrl-shift-t"},
        {"Ctrl+Shift+T", false, sc("t", true, false, true), "ctrl-shift-t"},
        {"  ctrl-shift-t  ", false, sc("t", true, false, true), "ctrl-shift-t"},
        {"ctrl--", false, sc("-", true), "ctrl--"},
        {"ctrl++", false, sc("+", true), "ctrl-+"},
        {"-", false, sc("-"), "-"},
        {"ctrl-{", false, sc("[", true, false, true), "ctrl-shift-["},
        {"ctrl-}", false, sc("]", true, false, true), "ctrl-shift-]"},
        {"escape", false, sc("esc"), "escape"},
        {"ctrl-return", false, sc("enter", true), "ctrl-enter"},
        {"ctrl-backslash", false, sc("\\", true), "ctrl-\\"},
        {"secondary-s", false, sc("s", true), "ctrl-s"},
        {"secondary-s", true, sc("s", false, false, false, true), "cmd-s"},
        {"control-option-command-fn-k", false, sc("k", true, true, false, true), "ctrl-alt-cmd-k"},
        {"opt-super-win-platform-x", false, sc("x", false, true, false, true), "alt-cmd-x"},
        {"k-ctrl", false, sc("k", true), "ctrl-k"},
        {"F5", false, sc("f5"), "f5"},
        {"alt-shift-y", false, sc("y", false, true, true), "alt-shift-y"},
    };
    for (auto const& c : cases) {
        auto s = Shortcut::parse(c.text, c.macos);
        // Stops the test at the first text that fails to parse, because the lines below
        // dereference the result.
        ASSERT_TRUE(s) << c.text << ": " << s.error().message;
        EXPECT_EQ(*s, c.expected) << c.text;
        EXPECT_EQ(s->to_keystroke_text(), c.keystroke_text) << c.text;
        // Written text reads back the same (esc comes back as esc).
        EXPECT_EQ(*Shortcut::parse(s->to_keystroke_text(), c.macos), *s) << c.text;
    }
}

TEST(shortcut_parse, Failures) {
    struct Case {
        char const* text;
        char const* error;
    };
    // The message quotes the text as typed, so "Ctrl+A+B" reports 'B', not 'b'. A second base key
    // is the unexpected token; modifiers without one, even fn alone, lack a base key. Text of
    // spaces counts as empty.
    Case const cases[] = {
        {"ctrl-a-b", "Unexpected token 'b' in keystroke 'ctrl-a-b'"},
        {"ctrl-a-B", "Unexpected token 'B' in keystroke 'ctrl-a-B'"},
        {"Ctrl+A+B", "Unexpected token 'B' in keystroke 'Ctrl+A+B'"},
        {"ctrl-shift", "Missing base key in keystroke 'ctrl-shift'"},
        {"fn", "Missing base key in keystroke 'fn'"},
        {"   ", "Empty keystroke"},
        {"", "Empty keystroke"},
    };
    for (auto const& c : cases) {
        auto s = Shortcut::parse(c.text, false);
        ASSERT_FALSE(s) << c.text;
        EXPECT_EQ(s.error().message, c.error);
    }
}

TEST(shortcut_parse, FromKeyEvents) {
    EXPECT_EQ(Shortcut::from_keystroke(event("T", true, false, true)), sc("t", true, false, true));
    EXPECT_EQ(Shortcut::from_keystroke(event("{", true)), sc("[", true, false, true));
    // The event reports no shift, yet the result has it, because the brace itself implies shift.
    EXPECT_EQ(Shortcut::from_keystroke(event("}")), sc("]", false, false, true));
    EXPECT_EQ(Shortcut::from_keystroke(event("return")), sc("enter"));
    EXPECT_EQ(Shortcut::from_keystroke(event("backslash", true)), sc("\\", true));
    EXPECT_EQ(Shortcut::from_keystroke(event("escape")), sc("escape"));
    EXPECT_EQ(Shortcut::from_keystroke(event("f5", false, false, false, false, true)), sc("f5"));
    // A modifier or lock key pressed by itself gives no shortcut, even with ctrl set as here.
    // "Shift" covers a capitalised name.
    for (auto lone :
         {"alt", "meta", "shift", "super", "numlock", "control", "capslock", "scrolllock", "Shift"})
        EXPECT_FALSE(Shortcut::from_keystroke(event(lone, true))) << lone;
}

TEST(shortcut_parse, Labels) {
    struct Case {
        Shortcut shortcut;
        char const* label;
    };
    Case const cases[] = {
        {sc("t", true, false, true), "Ctrl+Shift+T"},
        {sc("f5"), "F5"},
        {sc("up", false, true), "Alt+\u2191"},
        {sc("down"), "\u2193"},
        {sc("left"), "\u2190"},
        {sc("right"), "\u2192"},
        {sc("esc"), "Esc"},
        {sc("escape"), "Esc"},
        {sc("enter", true), "Ctrl+Enter"},
        {sc("tab", true, false, true), "Ctrl+Shift+Tab"},
        {sc("space"), "Space"},
        {sc("delete"), "Delete"},
        {sc("backspace"), "Backspace"},
        {sc("home"), "Home"},
        {sc("pageup"), "Pageup"},
        {sc(",", true), "Ctrl+,"},
        {sc("[", true, true), "Ctrl+Alt+["},
        {sc("\\", true), "Ctrl+\\"},
        {sc("-", true), "Ctrl+-"},
        {sc("\u00e4", true), "Ctrl+\u00c4"},
        {sc("k", true, true, true, true), "Ctrl+Alt+Shift+Win+K"},
        {sc(""), ""},
    };
    for (auto const& c : cases) EXPECT_EQ(c.shortcut.label(), c.label) << c.shortcut.to_keystroke_text();
    EXPECT_EQ(sc("t", true, false, true).labels(), (std::vector<std::string>{"Ctrl", "Shift", "T"}));
}

TEST(shortcut_parse, MatchingKeyEvents) {
    struct Case {
        char const* name;
        Shortcut shortcut;
        ui::Keystroke event;
        bool matches;
    };
    // "{" matches ctrl-shift-[ whether or not the event reports shift, but a plain "[" needs the
    // flag. Otherwise a missing ctrl or an extra shift or platform prevents a match, while
    // function is ignored. Names must match whole: f1 does not match f10, and del is no alias of
    // delete.
    Case const cases[] = {
        {"brace without shift", sc("[", true, false, true), event("{", true), true},
        {"brace with shift", sc("[", true, false, true), event("{", true, false, true), true},
        {"bracket with shift", sc("[", true, false, true), event("[", true, false, true), true},
        {"bracket without shift", sc("[", true, false, true), event("[", true), false},
        {"closing brace", sc("]", true, false, true), event("}", true), true},
        {"return for enter", sc("enter"), event("Return"), true},
        {"enter", sc("enter", true), event("enter", true), true},
        {"ctrl missing", sc("enter", true), event("enter"), false},
        {"shift extra", sc("k", true), event("k", true, false, true), false},
        {"platform extra", sc("k", true), event("k", true, false, false, true), false},
        {"function ignored", sc("f5"), event("f5", false, false, false, false, true), true},
        {"backslash name", sc("\\", true), event("backslash", true), true},
        {"arrow name", sc("up", false, true), event("ArrowUp", false, true), true},
        {"escape as esc", sc("esc"), event("escape"), true},
        {"escape as escape", sc("escape"), event("esc"), true},
        {"space", sc("space", true), event(" ", true), true},
        {"tab named", sc("tab", true), event("Tab", true), true},
        {"delete only itself", sc("delete"), event("del"), false},
        {"letter case", sc("k", true), event("K", true), true},
        {"other length", sc("f1", false), event("f10"), false},
    };
    for (auto const& c : cases) EXPECT_EQ(c.shortcut.matches(c.event), c.matches) << c.name;
}

}  // namespace
}  // namespace keymap
