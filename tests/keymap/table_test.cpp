/*
 * Checks the path from keymap JSON to the shortcut a user sees. Preset and parsed sections become
 * a table with one optional shortcut per command; a Keymap lays overrides on top of its preset,
 * and validates and labels the result. The last test takes another route: it loads real bindings
 * into the platform keymap and reads the label from those, so null bindings and key sequences show
 * up there.
 */
#include <gtest/gtest.h>

#include "keymap/keymap.h"
#include "keymap/live_label.h"
#include "keymap/load.h"
#include "platform/ui/keymap.h"

namespace keymap {
namespace {

Shortcut shortcut_of(std::string key, bool ctrl = false, bool alt = false, bool shift = false,
                     bool platform = false) {
    return Shortcut{std::move(key), ctrl, alt, shift, platform};
}

TEST(shortcut_table, PresetTablesBindEveryCommand) {
    for (bool macos : {false, true})
        for (auto preset :
             {KeymapPreset::Velmor, KeymapPreset::Bruno, KeymapPreset::Postman, KeymapPreset::Yaak}) {
            auto table = preset_shortcut_table(preset, macos);
            ASSERT_TRUE(table) << table.error().message;
            // command_id is the index into the table, and an empty slot means the command has no
            // shortcut. A new command therefore needs a binding in these presets on both platform
            // settings.
            for (auto c : all_commands()) EXPECT_TRUE((*table)[command_id(c)]) << command_info(c).name;
        }
    struct Case {
        KeymapCommand command;
        KeymapPreset preset;
        bool macos;
        Shortcut expected;
    };
    // The same command can differ by preset and by platform: SendRequest is f5 in one preset, and
    // in another ctrl-enter, or platform-enter when macos is true.
    Case const cases[] = {
        {KeymapCommand::SendRequest, KeymapPreset::Velmor, false, shortcut_of("f5")},
        {KeymapCommand::SendRequest, KeymapPreset::Bruno, false, shortcut_of("enter", true)},
        {KeymapCommand::SendRequest, KeymapPreset::Bruno, true,
         shortcut_of("enter", false, false, false, true)},
        // The later of Bruno's two keystrokes wins.
        {KeymapCommand::SwitchToPreviousTab, KeymapPreset::Bruno, false, shortcut_of("[", true, false, true)},
        {KeymapCommand::CollapseSidebar, KeymapPreset::Postman, false, shortcut_of("\\", true)},
        {KeymapCommand::CloseApp, KeymapPreset::Postman, false, shortcut_of("w", true, false, true)},
        {KeymapCommand::SelectTheme, KeymapPreset::Yaak, false, shortcut_of("t", true, true)},
        {KeymapCommand::Save, KeymapPreset::Yaak, false, shortcut_of("s", true)},
        {KeymapCommand::GitStageEntry, KeymapPreset::Velmor, true, shortcut_of("y", false, true)},
    };
    for (auto const& c : cases)
        EXPECT_EQ(preset_shortcut(c.command, c.preset, c.macos), c.expected) << command_info(c.command).name;
}

TEST(shortcut_table, TablesTakeSingleKeystrokesOfCommandsAndFailOnBadOnes) {
    // Save is bound several times, and alt-s from the last section is the one kept. So a later
    // entry replaces an earlier one, a TextInput context does not exclude a section here, and both
    // the short name "save" and the array form with arguments are understood.
    auto sections = parse_keymap(R"([
        {"bindings": {"ctrl-k ctrl-s": "velmor::Save", "ctrl-1": "save", "f6": null, "f7": "menu::Confirm",
                      "f8": ["ui::Unbind", "velmor::Save"]}},
        {"context": "TextInput", "bindings": {"alt-s": ["save", {}]}}])");
    ASSERT_TRUE(sections);
    auto table = shortcut_table_from_sections(*sections, false);
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)[command_id(KeymapCommand::Save)], shortcut_of("s", false, true));
    std::size_t bound = 0;
    for (auto const& s : *table) bound += s.has_value();
    // Save fills the single slot: the null entry and menu::Confirm, which is not a keymap command,
    // add nothing.
    EXPECT_EQ(bound, 1u);
    // One unreadable keystroke fails the whole table, and the parser's message is passed on
    // unchanged.
    auto bad = parse_keymap(R"([{"bindings": {"ctrl-a-b": "velmor::Save"}}])");
    EXPECT_EQ(shortcut_table_from_sections(*bad, false).error().message,
              "Unexpected token 'b' in keystroke 'ctrl-a-b'");
    EXPECT_EQ(load_shortcut_table("keymaps/windows/yaak.json", false).error().message,
              "Keymap asset not found: keymaps/windows/yaak.json");
}

TEST(shortcut_table, ValidationOrder) {
    Keymap km;
    struct Case {
        char const* name;
        KeymapCommand editing;
        Shortcut shortcut;
        std::optional<std::string_view> message;
    };
    // nullopt means the shortcut is accepted. An empty key is reported first, even with ctrl set.
    // A plain key needs a modifier, but f5 and f12 do not; f5 then goes on to fail as in use. The
    // edited command is left out of the in-use check, so CloseTab may keep ctrl-w, and so is the
    // tab group, which leaves ctrl-1 free for Save.
    Case const cases[] = {
        {"empty", KeymapCommand::Save, shortcut_of(""), kShortcutEmpty},
        {"empty beats modifiers", KeymapCommand::Save, shortcut_of("", true), kShortcutEmpty},
        {"no modifier", KeymapCommand::Save, shortcut_of("k"), kShortcutNeedsModifier},
        {"f alone", KeymapCommand::Save, shortcut_of("f"), kShortcutNeedsModifier},
        {"f123", KeymapCommand::Save, shortcut_of("f123"), kShortcutNeedsModifier},
        {"f5 plain", KeymapCommand::NewRequest, shortcut_of("f5"), kShortcutInUse},
        {"f12 plain", KeymapCommand::Save, shortcut_of("f12"), std::nullopt},
        {"f+1 plain", KeymapCommand::Save, shortcut_of("f+1"), std::nullopt},
        {"alt f4", KeymapCommand::Save, shortcut_of("f4", false, true), kShortcutReserved},
        {"alt tab", KeymapCommand::Save, shortcut_of("tab", false, true), kShortcutReserved},
        {"ctrl alt tab", KeymapCommand::Save, shortcut_of("tab", true, true), kShortcutReserved},
        {"ctrl tab in use", KeymapCommand::Save, shortcut_of("tab", true), kShortcutInUse},
        {"ctrl w in use", KeymapCommand::NewRequest, shortcut_of("w", true), kShortcutInUse},
        {"own shortcut", KeymapCommand::CloseTab, shortcut_of("w", true), std::nullopt},
        {"tab group skipped", KeymapCommand::Save, shortcut_of("1", true), std::nullopt},
        {"free", KeymapCommand::Save, shortcut_of("s", true, true), std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(km.validate(c.editing, c.shortcut), c.message) << c.name;
    // The table above accepted ctrl-alt-s for Save. Once NewRequest takes it, the same call
    // reports it in use, so validation must look at overrides as well as the preset.
    km.set(KeymapCommand::NewRequest, shortcut_of("s", true, true));
    EXPECT_EQ(km.validate(KeymapCommand::Save, shortcut_of("s", true, true)), kShortcutInUse);
}

TEST(shortcut_table, SetKeepsOnlyOverridesThatDifferAndLabelsFollow) {
    Keymap km;
    // ctrl-w is already the preset's shortcut for CloseTab, so nothing is stored. Setting it again
    // further down removes the ctrl-alt-w override instead of storing a copy of the preset value.
    km.set(KeymapCommand::CloseTab, shortcut_of("w", true));
    EXPECT_TRUE(km.overrides.empty());
    km.set(KeymapCommand::CloseTab, shortcut_of("w", true, true));
    EXPECT_EQ(km.overrides.size(), 1u);
    EXPECT_EQ(km.label(KeymapCommand::CloseTab), "Ctrl+Alt+W");
    km.set(KeymapCommand::CloseTab, shortcut_of("w", true));
    EXPECT_TRUE(km.overrides.empty());
    EXPECT_EQ(km.label(KeymapCommand::ReopenLastClosedTab), "Ctrl+Shift+T");
    EXPECT_EQ(km.label(KeymapCommand::SendRequest), "F5");
    EXPECT_EQ(km.label(KeymapCommand::SwitchToTabGroup), "Ctrl+1 - Ctrl+8");
    // A command without an override follows the preset at once, so SendRequest goes from F5 to
    // Ctrl+Enter with no other call.
    km.preset = KeymapPreset::Bruno;
    EXPECT_EQ(km.label(KeymapCommand::SendRequest), "Ctrl+Enter");
    EXPECT_EQ(km.label(KeymapCommand::MoveTabLeft), "Ctrl+[");
}

TEST(shortcut_table, LiveLabelsFollowTheInstalledBindings) {
    struct Case {
        KeymapPreset preset;
        char const* user;
        KeymapCommand command;
        char const* label;
    };
    // A user binding can be a sequence, and its label then shows both keystrokes, as in "Ctrl+K
    // Ctrl+S". A null binding for f5 in Workspace leaves SendRequest with an empty label, and a
    // null without a context does the same to CloseAllTabs.
    Case const cases[] = {
        {KeymapPreset::Velmor, nullptr, KeymapCommand::SendRequest, "F5"},
        {KeymapPreset::Bruno, nullptr, KeymapCommand::SendRequest, "Ctrl+Enter"},
        {KeymapPreset::Bruno, nullptr, KeymapCommand::SwitchToPreviousTab, "Ctrl+Shift+["},
        {KeymapPreset::Velmor, nullptr, KeymapCommand::SwitchToTabGroup, "Ctrl+1 - Ctrl+8"},
        {KeymapPreset::Velmor, R"([{"bindings": {"ctrl-k ctrl-s": "velmor::Save"}}])", KeymapCommand::Save,
         "Ctrl+K Ctrl+S"},
        {KeymapPreset::Velmor, R"([{"context": "Workspace", "bindings": {"f5": null}}])",
         KeymapCommand::SendRequest, ""},
        // A null binding in another context leaves the workspace one live.
        {KeymapPreset::Velmor, R"([{"context": "TextInput", "bindings": {"f5": null}}])",
         KeymapCommand::SendRequest, "F5"},
        {KeymapPreset::Velmor, R"([{"bindings": {"ctrl-shift-w": null}}])", KeymapCommand::CloseAllTabs, ""},
    };
    for (auto const& c : cases) {
        // A fresh keymap per case keeps one case's bindings from affecting the next label.
        platform::ui::Keymap km;
        auto load = load_keymap_bindings(PlatformKind::Windows, c.preset,
                                         c.user ? std::optional<std::string_view>(c.user) : std::nullopt);
        for (auto& b : load.bindings) km.add(b.binding);
        EXPECT_EQ(live_shortcut_label(c.command, km), c.label) << command_info(c.command).name;
    }
}

}  // namespace
}  // namespace keymap
