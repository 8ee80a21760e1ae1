/*
 * Checks how overrides are written into the user's keymap.json and read back. Writing takes the
 * existing text, if there is one, strips its command bindings, keeps the user's other bindings and
 * adds entries for overrides that differ from the preset. Reading goes the other way and collects
 * overrides from sections that apply to the workspace. Expected texts are compared in full, so
 * header, indentation and entry order count.
 */
#include "keymap/user_file.h"

#include <gtest/gtest.h>

namespace keymap {
namespace {

Shortcut user_sc(std::string key, bool ctrl = false, bool alt = false, bool shift = false) {
    return Shortcut{std::move(key), ctrl, alt, shift, false};
}

// Written text is the header, the JSON body and one final newline, even when the body is just
// "[]".
std::string with_header(std::string_view body) {
    return std::string(kUserFileHeader) + std::string(body) + "\n";
}

// Fills overrides directly instead of through Keymap::set, so a test can hold an override equal to
// the preset, which set would discard.
Keymap keymap_with(KeymapPreset preset, std::map<KeymapCommand, Shortcut> overrides) {
    Keymap km;
    km.preset = preset;
    km.overrides = std::move(overrides);
    return km;
}

TEST(keymap_user_file, WrittenTexts) {
    struct Case {
        char const* name;
        std::optional<std::string_view> existing;
        Keymap keymap;
        std::string expected;
    };
    // Moving Save from ctrl-s to ctrl-alt-s takes two entries: an unbind for the preset keystroke
    // and the new binding. A keystroke already in the section is replaced in place, so ctrl-alt-s
    // keeps its position while ctrl-s is appended. In the last case ctrl-w needs no unbind for
    // CloseTab, because CloseAllTabs takes that keystroke over. Comments and trailing commas are
    // accepted on input, and sections left without bindings are dropped, as is the stray 3.
    Case const cases[] = {
        {"no file, no overrides", std::nullopt, keymap_with(KeymapPreset::Velmor, {}), with_header("[]")},
        {"blank file", "  \n ", keymap_with(KeymapPreset::Velmor, {}), with_header("[]")},
        {"save overridden", std::nullopt,
         keymap_with(KeymapPreset::Velmor, {{KeymapCommand::Save, user_sc("s", true, true)}}),
         with_header(R"([
  {
    "context": "Workspace",
    "bindings": {
      "ctrl-s": [
        "ui::Unbind",
        "velmor::Save"
      ],
      "ctrl-alt-s": "velmor::Save"
    }
  }
])")},
        {"bruno unbinds its own keystroke", std::nullopt,
         keymap_with(KeymapPreset::Bruno, {{KeymapCommand::SendRequest, user_sc("f9")}}), with_header(R"([
  {
    "context": "Workspace",
    "bindings": {
      "ctrl-enter": [
        "ui::Unbind",
        "velmor::SendRequest"
      ],
      "f9": "velmor::SendRequest"
    }
  }
])")},
        {"user sections survive, command bindings go",
         R"(// mine
[
  {"context": "TextInput", "bindings": {"ctrl-k": "text_input::SelectAll"}},
  {"bindings": {"ctrl-k": "text_input::SelectAll", "ctrl-j ctrl-k": "velmor::Save", "ctrl-a-b": "save",
                "f6": ["ui::Unbind", "velmor::CloseTab"]}},
  3,
  {"context": "Workspace", "bindings": {"f7": "sendRequest"}},
])",
         keymap_with(KeymapPreset::Velmor, {{KeymapCommand::Save, user_sc("s", true)}}), with_header(R"([
  {
    "context": "TextInput",
    "bindings": {
      "ctrl-k": "text_input::SelectAll"
    }
  },
  {
    "bindings": {
      "ctrl-k": "text_input::SelectAll"
    }
  }
])")},
        {"new entries join the first workspace section",
         R"([{"context": " Workspace ", "bindings": {"ctrl-k": "menu::Confirm", "ctrl-alt-s": "menu::Cancel"}}])",
         keymap_with(KeymapPreset::Velmor, {{KeymapCommand::Save, user_sc("s", true, true)}}),
         with_header(R"([
  {
    "context": " Workspace ",
    "bindings": {
      "ctrl-k": "menu::Confirm",
      "ctrl-alt-s": "velmor::Save",
      "ctrl-s": [
        "ui::Unbind",
        "velmor::Save"
      ]
    }
  }
])")},
        {"two overrides in command order sharing a keystroke", std::nullopt,
         keymap_with(KeymapPreset::Velmor, {{KeymapCommand::CloseAllTabs, user_sc("w", true)},
                                            {KeymapCommand::CloseTab, user_sc("f4", true)}}),
         with_header(R"([
  {
    "context": "Workspace",
    "bindings": {
      "ctrl-w": "velmor::CloseAllTabs",
      "ctrl-f4": "velmor::CloseTab",
      "ctrl-shift-w": [
        "ui::Unbind",
        "velmor::CloseAllTabs"
      ]
    }
  }
])")},
    };
    for (auto const& c : cases) {
        auto text = write_user_file(c.existing, c.keymap, false);
        ASSERT_TRUE(text) << c.name << ": " << text.error().message;
        EXPECT_EQ(*text, c.expected) << c.name;
    }
}

TEST(keymap_user_file, OverrideEqualToThePresetWritesNothingAndDropsOldEntries) {
    // ctrl-s is the preset's own shortcut for Save, so no entry is needed; the old unbind and
    // ctrl-alt-s go too, and the emptied section with them.
    Keymap km = keymap_with(KeymapPreset::Velmor, {{KeymapCommand::Save, user_sc("s", true)}});
    auto text =
        write_user_file(R"([{"context": "Workspace", "bindings": {"ctrl-s": ["ui::Unbind", "velmor::Save"],
        "ctrl-alt-s": "velmor::Save"}}])",
                        km, false);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, with_header("[]"));
}

TEST(keymap_user_file, FailuresLeaveTheFileAlone) {
    EXPECT_EQ(write_user_file(R"({"bindings": {}})", {}, false).error().message,
              "keymap.json must be an array of sections");
    auto broken = write_user_file("[{", {}, false);
    ASSERT_FALSE(broken);
    // Only the prefix is compared, since the rest of the message carries the parser's own detail.
    EXPECT_TRUE(broken.error().message.starts_with("Failed to parse keymap JSON: "))
        << broken.error().message;
    EXPECT_FALSE(user_shortcut_overrides("{}", false));
}

TEST(keymap_user_file, OverridesReadBackFromTheWorkspaceSections) {
    // Sections without a context count as well as Workspace ones, but TextInput does not. For Save
    // the later ctrl-2 wins over ctrl-1. The sequence, the null and the unbind give no override,
    // and the unreadable ctrl-a-b is skipped here, whereas shortcut_table_from_sections fails on
    // it.
    auto overrides = user_shortcut_overrides(R"([
        {"bindings": {"ctrl-1": "velmor::Save", "ctrl-2": "save", "ctrl-k ctrl-s": "velmor::SendRequest",
                      "ctrl-a-b": "velmor::FocusUrl", "f6": null, "f8": ["ui::Unbind", "velmor::CloseTab"]}},
        {"context": "TextInput", "bindings": {"ctrl-3": "velmor::NewRequest"}},
        {"context": "Workspace", "bindings": {"secondary-o": ["openCollection", {}]}}])",
                                             false);
    ASSERT_TRUE(overrides);
    EXPECT_EQ(*overrides,
              (std::map<KeymapCommand, Shortcut>{{KeymapCommand::Save, user_sc("2", true)},
                                                 {KeymapCommand::OpenCollection, user_sc("o", true)}}));
    // A rewritten file reads back as the keymap it came from.
    Keymap km = keymap_with(KeymapPreset::Postman, {{KeymapCommand::SendRequest, user_sc("f9")},
                                                    {KeymapCommand::CloseApp, user_sc("q", true, true)}});
    auto text = write_user_file(std::nullopt, km, false);
    ASSERT_TRUE(text);
    // The written text also holds unbind entries for the preset keystrokes, and these must not
    // come back as overrides.
    EXPECT_EQ(*user_shortcut_overrides(*text, false), km.overrides);
}

}  // namespace
}  // namespace keymap
