// The keymap page: the search over commands, recording with its refusals,
// the flash after a rebinding, the presets and both resets.
#include <gtest/gtest.h>

#include "app/settings/keymap_actions.h"
#include "ui/settings/settings_support.h"

namespace ui::settings {
namespace {

using keymap::KeymapCommand;
using keymap::KeymapPreset;
using testing::SettingsFixture;
namespace pui = platform::ui;

// Builds a key press with the modifiers in the order control, alt, shift: key("f4", false, true)
// is Alt+F4.
pui::KeyDownEvent key(std::string k, bool ctrl = false, bool alt = false, bool shift = false) {
    pui::KeyDownEvent e;
    e.keystroke.key = std::move(k);
    e.keystroke.modifiers.control = ctrl;
    e.keystroke.modifiers.alt = alt;
    e.keystroke.modifiers.shift = shift;
    return e;
}

// Returns the shown ids of the commands whose rows are on the page, in the order of all_commands()
// and not by screen position. The window's own keys use other element ids, so they don't appear
// here.
std::vector<std::string> rows(SettingsFixture& f) {
    std::vector<std::string> out;
    for (auto c : keymap::all_commands()) {
        std::string id = "keybinding-row-" + std::string(keymap::command_info(c).shown_id);
        if (f.has(pui::ElementId(id))) out.push_back(std::string(keymap::command_info(c).shown_id));
    }
    return out;
}

struct KeymapFixture : SettingsFixture {
    KeymapFixture() { open_settings(app::settings::kKeymapPage); }
    // Hands the key straight to the model instead of sending it through the window, then redraws
    // so that shows() and has() see the outcome. The tests set or click a recording row first.
    void record(KeymapCommand c, pui::KeyDownEvent const& e) {
        model().record_shortcut_key(c, e, *t.app);
        redraw();
    }
};

TEST(keymap_page, SearchKeepsSectionsAndRows) {
    KeymapFixture f;
    // With an empty search the full command list is shown, so adding or removing a command changes
    // this number and may change the 11 below.
    EXPECT_EQ(rows(f).size(), 34u);

    // The capitals and the trailing space are deliberate: neither may keep the search from
    // matching.
    f.model().boxes.keymap_search = "TABS ";
    f.redraw();
    EXPECT_EQ(rows(f).size(), 11u);
    EXPECT_TRUE(f.shows("11 shortcuts"));

    // The search also looks at the bound keys: "f5" finds the command by its shortcut, not its
    // name.
    f.model().boxes.keymap_search = "f5";
    f.redraw();
    EXPECT_EQ(rows(f), std::vector<std::string>{"sendRequest"});
    // One match keeps the plural form of the count.
    EXPECT_TRUE(f.shows("1 shortcuts"));
    EXPECT_FALSE(f.shows("1 shortcut"));

    f.model().boxes.keymap_search = "ctrl+1";
    f.redraw();
    EXPECT_EQ(rows(f), std::vector<std::string>{"switchToTabAtPosition"});

    f.model().boxes.keymap_search = "Zzz";
    f.redraw();
    EXPECT_TRUE(rows(f).empty());
    // The message quotes the search in lower case, so "Zzz" is shown as "zzz".
    EXPECT_TRUE(f.shows("No shortcuts matching \"zzz\""));
}

TEST(keymap_page, RowClicksStartMoveAndStopRecording) {
    KeymapFixture f;
    ASSERT_TRUE(f.click("keybinding-row-save"));
    EXPECT_EQ(f.read().settings_window.recording, KeymapCommand::Save);
    EXPECT_TRUE(f.shows("Press keys to bind\u2026"));
    // A planted message, to show that moving the recording to another row clears what the previous
    // row left behind.
    f.model().settings_window.recorder_message = "x";
    ASSERT_TRUE(f.click("keybinding-row-closeTab"));
    EXPECT_EQ(f.read().settings_window.recording, KeymapCommand::CloseTab);
    EXPECT_FALSE(f.read().settings_window.recorder_message);
    // A second press on the row being recorded stops the recording instead of restarting it.
    ASSERT_TRUE(f.click("keybinding-row-closeTab"));
    EXPECT_FALSE(f.read().settings_window.recording);
    // The tab group row never records.
    ASSERT_TRUE(f.click("keybinding-row-switchToTabAtPosition"));
    EXPECT_FALSE(f.read().settings_window.recording);
    EXPECT_TRUE(f.shows("Ctrl+1 - Ctrl+8"));
    // Escape ends a recording.
    f.click("keybinding-row-save");
    f.record(KeymapCommand::Save, key("Escape"));
    EXPECT_FALSE(f.read().settings_window.recording);
}

TEST(keymap_page, RecordingRefusesInOrderAndStoresTheRest) {
    // A null refusal means the key is stored. K alone lacks a modifier, yet F7 alone is accepted.
    // Ctrl+S is refused for CloseTab because Save holds it, while Save itself may record it again.
    struct Case {
        KeymapCommand command;
        pui::KeyDownEvent event;
        std::optional<std::string_view> refusal;
    } const cases[] = {
        {KeymapCommand::CloseTab, key("k"), keymap::kShortcutNeedsModifier},
        {KeymapCommand::CloseTab, key("f7"), std::nullopt},
        {KeymapCommand::CloseTab, key("f4", false, true), keymap::kShortcutReserved},
        {KeymapCommand::CloseTab, key("tab", true, true, true), keymap::kShortcutReserved},
        {KeymapCommand::CloseTab, key("s", true), keymap::kShortcutInUse},
        {KeymapCommand::Save, key("s", true), std::nullopt},
    };
    for (auto const& c : cases) {
        // A fresh fixture per case, so a shortcut stored by one case can't count as in use in the
        // next.
        KeymapFixture f;
        f.model().settings_window.recording = c.command;
        f.record(c.command, c.event);
        if (c.refusal) {
            // A refusal leaves the recording running, so another key can be tried at once; the
            // reason is kept in the model and shown on the page.
            EXPECT_EQ(f.read().settings_window.recording, c.command) << c.event.keystroke.key;
            EXPECT_EQ(f.read().settings_window.recorder_message, std::string(*c.refusal));
            EXPECT_TRUE(f.shows(*c.refusal));
        } else {
            EXPECT_FALSE(f.read().settings_window.recording) << c.event.keystroke.key;
            EXPECT_FALSE(f.read().settings_window.recorder_message);
        }
    }
    // A lone modifier keeps recording without a message.
    KeymapFixture f;
    f.model().settings_window.recording = KeymapCommand::Save;
    f.record(KeymapCommand::Save, key("shift", false, false, true));
    EXPECT_EQ(f.read().settings_window.recording, KeymapCommand::Save);
    EXPECT_FALSE(f.read().settings_window.recorder_message);
}

TEST(keymap_page, DefaultEqualShortcutLeavesNoOverride) {
    KeymapFixture f;
    f.model().settings_window.recording = KeymapCommand::Save;
    f.record(KeymapCommand::Save, key("s", true));
    // Ctrl+S is already Save's default, so recording it stores nothing, and the row shows no mark
    // and the page no reset button.
    EXPECT_TRUE(f.read().keymap.table.overrides.empty());
    EXPECT_FALSE(f.shows("modified"));
    EXPECT_FALSE(f.has("keymap-reset-all-btn"));
}

TEST(keymap_page, ReboundRowFlashesFor1200ms) {
    using namespace std::chrono_literals;
    KeymapFixture f;
    f.model().settings_window.recording = KeymapCommand::CloseTab;
    f.record(KeymapCommand::CloseTab, key("f7"));
    EXPECT_TRUE(f.shows("modified"));
    EXPECT_TRUE(f.has({"reset-row", static_cast<std::int64_t>(KeymapCommand::CloseTab)}));
    // Times are measured from the stored moment of the change and not from a clock read here, so
    // the speed of the test run doesn't matter.
    auto const at = f.read().settings_window.last_changed->at;
    EXPECT_TRUE(app::settings::row_flashing(f.read(), KeymapCommand::CloseTab, at + 1199ms));
    // The end is exclusive: at 1199 ms the row still flashes, at 1200 ms it no longer does.
    EXPECT_FALSE(app::settings::row_flashing(f.read(), KeymapCommand::CloseTab, at + 1200ms));
    EXPECT_FALSE(app::settings::row_flashing(f.read(), KeymapCommand::Save, at));
    // A clock that went back counts as no time.
    EXPECT_TRUE(app::settings::row_flashing(f.read(), KeymapCommand::CloseTab, at - 5ms));
}

// The preset list opens with the chosen preset alone marked, whatever row
// another menu marked before.
TEST(keymap_page, ThePresetListOpensWithOnlyTheChosenPresetMarked) {
    KeymapFixture f;
    // Stands in for a mark left by another menu; opening the preset list has to replace it.
    f.model().transient.menu_cursor = 3;
    f.redraw();
    ASSERT_TRUE(f.click("keymap-preset-selector"));
    ASSERT_TRUE(f.read().transient.keymap_preset_menu);
    // The preset's enum value serves as its option number, so the list must keep the order of the
    // enum.
    auto const chosen = static_cast<std::size_t>(f.read().keymap.table.preset);
    std::vector<pui::Hsla> tones;
    // Walks the options until a number has no box, so the size check below also catches a missing
    // or additional option.
    for (std::int64_t n = 0;; ++n) {
        auto box = f.w.bounds({"keymap-preset-option", n});
        if (!box) break;
        // Takes the colour of the text whose origin, moved in by one pixel, falls inside the
        // option's box. With several such texts the last one drawn counts.
        std::optional<pui::Hsla> tone;
        for (auto const* t : f.w.scene().all<pui::TextPrimitive>())
            if (box->contains({t->origin.x + 1, t->origin.y + 1}) && !t->runs.empty())
                tone = t->runs.front().color;
        ASSERT_TRUE(tone) << n;
        tones.push_back(*tone);
    }
    ASSERT_EQ(tones.size(), 4u);
    // The next option, wrapping round at the end, gives the unmarked colour: for a chosen 0 it is
    // option 1, for a chosen 3 it is option 0.
    auto const unmarked = tones[(chosen + 1) % tones.size()];
    for (std::size_t n = 0; n < tones.size(); ++n) {
        if (n != chosen) {
            EXPECT_EQ(tones[n], unmarked) << "row " << n << " is marked as well";
        }
    }
    EXPECT_NE(tones[chosen], unmarked);
}

TEST(keymap_page, PresetsAndResets) {
    KeymapFixture f;
    f.model().settings_window.recording = KeymapCommand::CloseTab;
    f.record(KeymapCommand::CloseTab, key("f7"));
    ASSERT_EQ(f.read().keymap.table.overrides.size(), 1u);

    // Per-row reset keeps another row's recording.
    f.model().settings_window.recording = KeymapCommand::Save;
    f.redraw();
    ASSERT_TRUE(f.click({"reset-row", static_cast<std::int64_t>(KeymapCommand::CloseTab)}));
    EXPECT_TRUE(f.read().keymap.table.overrides.empty());
    EXPECT_EQ(f.read().settings_window.recording, KeymapCommand::Save);

    // Reset Defaults.
    f.model().settings_window.recording = KeymapCommand::CloseTab;
    f.record(KeymapCommand::CloseTab, key("f7"));
    ASSERT_TRUE(f.click("keymap-reset-all-btn"));
    EXPECT_TRUE(f.read().keymap.table.overrides.empty());
    EXPECT_EQ(f.read().status.text, "Reset all shortcuts to preset defaults");
    // Nothing to reset: no save, no message.
    int const saves = f.writer.count();
    f.model().set_status("kept");
    // Called directly because the reset button is not on the page when there are no overrides.
    app::settings::reset_all_shortcuts(f.model(), *f.t.app);
    EXPECT_EQ(f.read().status.text, "kept");
    EXPECT_EQ(f.writer.count(), saves);

    // The preset list.
    f.model().settings_window.recording = KeymapCommand::CloseTab;
    f.record(KeymapCommand::CloseTab, key("f7"));
    // Together with the F7 override this gives the switch two things to drop: a stored shortcut
    // and a running recording.
    f.model().settings_window.recording = KeymapCommand::Save;
    ASSERT_TRUE(f.click("keymap-preset-selector"));
    EXPECT_TRUE(f.read().transient.keymap_preset_menu);
    ASSERT_TRUE(f.click({"keymap-preset-option", 1}));
    EXPECT_FALSE(f.read().transient.keymap_preset_menu);
    EXPECT_EQ(f.read().keymap.table.preset, KeymapPreset::Bruno);
    // The preset is held both in the keymap table and in the settings, and a switch has to change
    // the two together.
    EXPECT_EQ(f.read().settings.keymap_preset, KeymapPreset::Bruno);
    EXPECT_TRUE(f.read().keymap.table.overrides.empty());
    EXPECT_FALSE(f.read().settings_window.recording);
    EXPECT_EQ(f.read().status.text, "Switched to Bruno keyboard shortcut preset");
    // The active one again only closes the list.
    f.model().set_status("kept");
    f.click("keymap-preset-selector");
    ASSERT_TRUE(f.click({"keymap-preset-option", 1}));
    EXPECT_FALSE(f.read().transient.keymap_preset_menu);
    EXPECT_EQ(f.read().status.text, "kept");
}

// In the open preset list the chosen preset and the highlighted one read
// in the accent; only the chosen one is filled.
TEST(keymap_page, PresetOptionsChosenAndHighlighted) {
    KeymapFixture f;
    ASSERT_TRUE(f.click("keymap-preset-selector"));
    // Set after the list has opened, because opening places the mark itself. The cursor counts
    // from one and the option ids from zero, so 3 highlights option 2.
    f.model().transient.menu_cursor = 3;  // the third option, Postman
    f.redraw();
    auto const roles = chrome::Roles::from(f.read().themes.active_palette());
    struct Case {
        char const* label;
        bool accent;
        bool filled;
    };
    // Listed in option order, since the loop uses one index for both the case and the element. The
    // first preset is the chosen one in a new fixture.
    Case const cases[] = {{"Velmor (Default)", true, true},
                          {"Bruno", false, false},
                          {"Postman", true, false},
                          {"Yaak", false, false}};
    for (std::int64_t n = 0; n < 4; ++n) {
        auto const& c = cases[n];
        auto const b = f.w.bounds({"keymap-preset-option", n});
        ASSERT_TRUE(b) << c.label;
        pui::TextPrimitive const* label = nullptr;
        // Matches the height as well as the text, because the chosen preset's name may also be
        // drawn outside the list.
        for (auto const* t : f.w.scene().all<pui::TextPrimitive>())
            if (t->text == c.label && t->origin.y >= b->origin.y &&
                t->origin.y < b->origin.y + b->size.height)
                label = t;
        ASSERT_TRUE(label && !label->runs.empty()) << c.label;
        EXPECT_EQ(label->runs[0].color, c.accent ? roles.text_accent : roles.text_muted) << c.label;
        bool filled = false;
        // An option counts as filled when a rectangle with exactly its bounds has the selected
        // colour; one match among the rectangles is enough.
        for (auto const* q : f.w.scene().all<pui::QuadPrimitive>())
            filled |= q->bounds == *b && q->background == roles.element_selected;
        EXPECT_EQ(filled, c.filled) << c.label;
    }
}

// The keys the window answers in its own code are listed after the
// commands and found by the search, but a press on one records nothing.
TEST(keymap_page, TheWindowsOwnKeysAreListedButNotRecorded) {
    KeymapFixture f;
    f.model().boxes.keymap_search = "full screen";
    f.redraw();
    // No command matches, yet the page must not report an empty result, because one of the
    // window's own keys does.
    EXPECT_TRUE(rows(f).empty());
    EXPECT_TRUE(f.shows("Toggle Full Screen"));
    EXPECT_TRUE(f.shows("F11"));
    EXPECT_FALSE(f.shows("No shortcuts matching \"full screen\""));
    std::vector<std::int64_t> shown;
    // Tries the whole range without stopping at a gap, since the matching key need not be number
    // 0.
    for (std::int64_t n = 0; n < 200; ++n)
        if (f.has(pui::ElementId("fixed-key", n))) shown.push_back(n);
    ASSERT_EQ(shown.size(), 1u);
    // The press has to land on the row, so the checks below show that the row ignores it and not
    // that it was missed.
    ASSERT_TRUE(f.click(pui::ElementId("fixed-key", shown[0])));
    EXPECT_FALSE(f.read().settings_window.recording);
    EXPECT_FALSE(f.shows("Press keys to bind\u2026"));
}

}  // namespace
}  // namespace ui::settings
