/*
 * Checks how the default file, a preset overlay and a user's text combine into one ordered list of
 * bindings, and what a keystroke then dispatches. Most tests load bindings for a platform and
 * preset, put them into a keymap with install, and ask dispatch for the action in a given context
 * stack. Order carries the meaning: defaults come first, then the preset's part, then the user's,
 * and a later binding can override or hide an earlier one.
 */
#include "keymap/load.h"

#include <gtest/gtest.h>

#include "platform/ui/action.h"

namespace keymap {
namespace {

namespace ui = platform::ui;

ui::Keymap install(KeymapLoad const& load) {
    ui::Keymap km;
    // Adds the bindings in load order, on which their precedence depends.
    for (auto const& b : load.bindings) km.add(b.binding);
    return km;
}

// The action a keystroke dispatches in the context stack, "-" when nothing
// is bound or a null binding hides what is.
std::string dispatch(ui::Keymap const& km, std::string_view keys, std::vector<std::string_view> contexts) {
    std::vector<ui::KeyContext> stack;
    // Contexts are given from the outermost to the innermost. Each must parse, since the result is
    // dereferenced directly.
    for (auto c : contexts) stack.push_back(*ui::KeyContext::parse(c));
    auto typed = ui::parse_keystrokes(keys);
    EXPECT_TRUE(typed) << keys;
    auto m = km.match(*typed, stack);
    // The first matched action is the one taken as dispatched.
    if (!m.actions.empty()) return std::string(m.actions.front().name());
    return "-";
}

std::string in_workspace(ui::Keymap const& km, std::string_view keys) {
    return dispatch(km, keys, {"Workspace"});
}

TEST(keymap_binding, BuiltInFilesLoadWithoutErrorsForEveryPlatformAndPreset) {
    for (auto platform : {PlatformKind::Windows, PlatformKind::Linux, PlatformKind::MacOs})
        for (auto preset :
             {KeymapPreset::Velmor, KeymapPreset::Bruno, KeymapPreset::Postman, KeymapPreset::Yaak}) {
            // Twelve combinations, each without a user file, so any error would come from a
            // built-in file.
            auto load = load_keymap_bindings(platform, preset, std::nullopt);
            EXPECT_TRUE(load.errors.empty()) << static_cast<int>(platform) << "/" << static_cast<int>(preset)
                                             << ": " << (load.errors.empty() ? "" : load.errors.front());
            // Without this, a file that loaded as empty would pass for having no errors.
            EXPECT_GT(load.bindings.size(), 100u);
        }
}

TEST(keymap_binding, PresetsReplaceTheDefaultBindingsOfTheCommandsTheyBind) {
    struct Case {
        KeymapPreset preset;
        char const* keys;
        char const* action;
    };
    // A preset takes away the default keystroke of a command that it binds itself. Yaak binds
    // SendRequest to "ctrl-enter", so "f5" gives "-", but it leaves CloseTab alone, so "ctrl-w"
    // still closes a tab. A freed keystroke may go to another command: under Postman
    // "ctrl-shift-w" closes the application, and "ctrl-q" gives "-".
    Case const cases[] = {
        {KeymapPreset::Velmor, "f5", "velmor::SendRequest"},
        {KeymapPreset::Velmor, "ctrl-t", "velmor::SelectTheme"},
        {KeymapPreset::Velmor, "ctrl-alt-t", "velmor::OpenTerminal"},
        {KeymapPreset::Velmor, "ctrl-enter", "menu::SecondaryConfirm"},
        {KeymapPreset::Velmor, "ctrl-n", "velmor::NewRequest"},
        {KeymapPreset::Yaak, "ctrl-t", "velmor::OpenTerminal"},
        {KeymapPreset::Yaak, "ctrl-alt-t", "velmor::SelectTheme"},
        {KeymapPreset::Yaak, "ctrl-enter", "velmor::SendRequest"},
        {KeymapPreset::Yaak, "f5", "-"},
        {KeymapPreset::Yaak, "ctrl-w", "velmor::CloseTab"},
        {KeymapPreset::Postman, "ctrl-shift-w", "velmor::CloseApp"},
        {KeymapPreset::Postman, "ctrl-alt-w", "velmor::CloseAllTabs"},
        {KeymapPreset::Postman, "ctrl-k", "velmor::GlobalSearch"},
        {KeymapPreset::Postman, "ctrl-q", "-"},
        {KeymapPreset::Bruno, "ctrl-enter", "velmor::SendRequest"},
        {KeymapPreset::Bruno, "ctrl-shift-[", "velmor::SwitchToPreviousTab"},
        {KeymapPreset::Bruno, "ctrl-[", "velmor::MoveTabLeft"},
        {KeymapPreset::Bruno, "ctrl-alt-[", "-"},
        {KeymapPreset::Bruno, "f2", "-"},
    };
    for (auto const& c : cases) {
        auto km = install(load_keymap_bindings(PlatformKind::Windows, c.preset, std::nullopt));
        EXPECT_EQ(in_workspace(km, c.keys), c.action) << static_cast<int>(c.preset) << " " << c.keys;
    }
    // Outside the workspace only the list and text-input sections apply.
    auto km = install(load_keymap_bindings(PlatformKind::Windows, KeymapPreset::Velmor, std::nullopt));
    // With an empty stack the "Workspace" binding of "ctrl-n" to NewRequest does not apply.
    EXPECT_EQ(dispatch(km, "ctrl-n", {}), "menu::SelectNext");
    // "Workspace" binds "ctrl-c" as well, to CopyItem, but the inner text input wins.
    EXPECT_EQ(dispatch(km, "ctrl-c", {"Workspace", "TextInput"}), "text_input::Copy");
    EXPECT_EQ(dispatch(km, "escape", {"Workspace", "Picker", "TextInput"}), "menu::Cancel");
    // The context sets mode to full, which is what the section "TextInput && mode == full" tests
    // for.
    EXPECT_EQ(dispatch(km, "enter", {"Workspace", "TextInput mode=full"}), "text_input::Newline");
}

TEST(keymap_binding, GeneratedUnbindingsComeBetweenTheDefaultAndTheOverlay) {
    auto load = load_keymap_bindings(PlatformKind::Windows, KeymapPreset::Yaak, std::nullopt);
    std::vector<std::string> preset;
    for (auto const& b : load.bindings)
        if (b.source == BindingSource::Preset)
            preset.push_back(b.binding.keystrokes.front().text() + " " +
                             std::string(b.binding.action.name()));
    // Six unbindings, one for the default keystroke of each command that the overlay binds, come
    // in command order; the overlay's own six bindings follow in file order. The unbindings must
    // come first: "ctrl-f" is both the old and the new keystroke of SidebarSearch, so unbinding it
    // afterwards would hide the new binding.
    EXPECT_EQ(preset,
              (std::vector<std::string>{"ctrl-f ui::Unbind", "f5 ui::Unbind", "ctrl-alt-e ui::Unbind",
                                        "ctrl-alt-w ui::Unbind", "ctrl-t ui::Unbind", "ctrl-alt-t ui::Unbind",
                                        "ctrl-enter velmor::SendRequest", "ctrl-f velmor::SidebarSearch",
                                        "ctrl-k velmor::GlobalSearch", "ctrl-shift-e velmor::EditEnvironment",
                                        "ctrl-alt-t velmor::SelectTheme", "ctrl-t velmor::OpenTerminal"}));
    EXPECT_EQ(load.bindings.front().source, BindingSource::Default);
    // With no user bindings the list ends with the twelve preset entries, so size - 12 is the
    // first generated unbinding, the one for "ctrl-f".
    auto const& unbind = *load.bindings[load.bindings.size() - 12].binding.action.as<ui::Unbind>();
    EXPECT_EQ(unbind.action, "velmor::SidebarSearch");
    ASSERT_TRUE(load.bindings[load.bindings.size() - 12].binding.context);
    // The unbinding carries the context of the default binding, so it does not reach the same
    // keystroke in other contexts.
    EXPECT_EQ(load.bindings[load.bindings.size() - 12].binding.context->source(), "Workspace");
}

TEST(keymap_binding, UserFileErrorsAreCollectedAndEveryOtherBindingLoads) {
    struct Case {
        char const* name;
        char const* user;
        char const* error;  // the whole first error, or its start when it ends in "…"
    };
    // The first two cases differ in their message: a bare word that is no command id gives
    // "unknown action", while a name with a namespace gives "no action named".
    Case const cases[] = {
        {"bare command name", R"([{"bindings": {"ctrl-k": "SendRequest"}}])",
         "keymap.json: ctrl-k: unknown action SendRequest"},
        {"alias reaches the registry", R"([{"bindings": {"ctrl-k": "tabs::CloseTab"}}])",
         "keymap.json: ctrl-k: no action named tabs::CloseTab"},
        {"empty array", R"([{"bindings": {"ctrl-k": []}}])",
         R"(keymap.json: ctrl-k: expected ["namespace::Action", arguments])"},
        {"array of three", R"([{"bindings": {"ctrl-k": ["velmor::Save", 1, 2]}}])",
         R"(keymap.json: ctrl-k: expected ["namespace::Action", arguments])"},
        {"array of a number", R"([{"bindings": {"ctrl-k": [5]}}])",
         R"(keymap.json: ctrl-k: expected ["namespace::Action", arguments])"},
        {"number", R"([{"bindings": {"ctrl-k": 5}}])",
         "keymap.json: ctrl-k: expected an action name, [name, arguments], or null"},
        {"object", R"([{"bindings": {"ctrl-k": {}}}])",
         "keymap.json: ctrl-k: expected an action name, [name, arguments], or null"},
        {"keystroke", R"([{"bindings": {"ctrl-foo-k": "velmor::Save"}}])",
         "keymap.json: ctrl-foo-k: invalid keystroke \"ctrl-foo-k\""},
        {"unbind without a name", R"([{"bindings": {"ctrl-k": ["ui::Unbind", 5]}}])",
         "keymap.json: ctrl-k: ui::Unbind needs the name of an action"},
        {"broken context", R"([{"context": "Workspace &&", "bindings": {"ctrl-k": "velmor::Save"}}])",
         "keymap.json: Invalid context Workspace &&: invalid context predicate \"Workspace &&\""},
        {"not JSON", "[{", "keymap.json: Failed to parse keymap JSON: …"},
    };
    for (auto const& c : cases) {
        std::string user = c.user;
        // Each broken binding sits beside one that must still load.
        if (user.starts_with("[{\"")) user.insert(1, R"({"bindings": {"f9": "velmor::Save"}}, )");
        auto load = load_keymap_bindings(PlatformKind::Windows, KeymapPreset::Velmor, user);
        // Exactly one error is expected, so the added section must not cause another; the lines
        // below also read errors[0].
        ASSERT_EQ(load.errors.size(), 1u) << c.name;
        std::string_view want = c.error;
        // The ellipsis takes three bytes in UTF-8, which is why three are cut off to get the
        // prefix.
        if (want.ends_with("…"))
            EXPECT_TRUE(load.errors[0].starts_with(want.substr(0, want.size() - 3)))
                << c.name << ": " << load.errors[0];
        else
            EXPECT_EQ(load.errors[0], want) << c.name;
        auto km = install(load);
        // The built-in bindings survive even when the user's text is not JSON at all.
        EXPECT_EQ(in_workspace(km, "f5"), "velmor::SendRequest") << c.name;
        // Only the inputs that were given the "f9" section can be checked for it.
        if (user != c.user) {
            EXPECT_EQ(in_workspace(km, "f9"), "velmor::Save") << c.name;
        }
    }
}

TEST(keymap_binding, UserBindingsWinAndNullHidesLowerOnes) {
    // Covers four forms of value: a bare command id, null, a name with arguments, which are
    // ignored, and an unbinding that names the action to hide.
    auto load = load_keymap_bindings(PlatformKind::Windows, KeymapPreset::Velmor, R"([
        {"context": "Workspace", "bindings": {
            "ctrl-k": "sendRequest",
            "ctrl-t": null,
            "ctrl-shift-enter": ["velmor::SendRequest", {"ignored": true}],
            "ctrl-w": ["ui::Unbind", "velmor::CloseTab"]
        }}])");
    EXPECT_TRUE(load.errors.empty());
    EXPECT_EQ(load.bindings.back().source, BindingSource::User);
    auto km = install(load);
    EXPECT_EQ(in_workspace(km, "ctrl-k"), "velmor::SendRequest");
    EXPECT_EQ(in_workspace(km, "ctrl-shift-enter"), "velmor::SendRequest");
    // The null hides the default SelectTheme, and on the next line the unbinding does the same for
    // CloseTab.
    EXPECT_EQ(in_workspace(km, "ctrl-t"), "-");
    EXPECT_EQ(in_workspace(km, "ctrl-w"), "-");
    // Unlike a preset, a user binding does not remove the default keystroke: SendRequest now
    // answers to "ctrl-k", "ctrl-shift-enter" and "f5".
    EXPECT_EQ(in_workspace(km, "f5"), "velmor::SendRequest");
}

TEST(keymap_binding, KeystrokeListsOfACommand) {
    EXPECT_EQ(asset_command_keystrokes(KeymapCommand::SwitchToPreviousTab, "keymaps/linux/bruno.json"),
              (std::vector<std::string>{"ctrl-{", "ctrl-shift-["}));
    // A path without a built-in file gives an empty list and no failure.
    EXPECT_TRUE(asset_command_keystrokes(KeymapCommand::Save, "keymaps/windows/bruno.json").empty());
    struct Case {
        KeymapCommand command;
        KeymapPreset preset;
        bool macos;
        std::vector<std::string> keys;
    };
    // The preset's own keystrokes win where it has some, and otherwise the default ones are given.
    // Bruno has no Save binding outside macOS, so the answer is the default "ctrl-s", but its
    // macOS overlay has "cmd-s". No overlay binds GitFocusPanel, so even on macOS it stays
    // "ctrl-shift-g".
    Case const cases[] = {
        {KeymapCommand::SendRequest, KeymapPreset::Velmor, false, {"f5"}},
        {KeymapCommand::SendRequest, KeymapPreset::Bruno, false, {"ctrl-enter"}},
        {KeymapCommand::Save, KeymapPreset::Bruno, false, {"ctrl-s"}},
        {KeymapCommand::Save, KeymapPreset::Bruno, true, {"cmd-s"}},
        {KeymapCommand::SidebarSearch, KeymapPreset::Velmor, true, {"cmd-f"}},
        {KeymapCommand::GitFocusPanel, KeymapPreset::Yaak, true, {"ctrl-shift-g"}},
        {KeymapCommand::SwitchToNextTab, KeymapPreset::Bruno, false, {"ctrl-}", "ctrl-shift-]"}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(preset_command_keystrokes(c.command, c.preset, c.macos), c.keys)
            << command_info(c.command).name << " " << static_cast<int>(c.preset) << " " << c.macos;
}

}  // namespace
}  // namespace keymap
