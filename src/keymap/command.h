// The 34 application commands that own shortcuts (`KeymapCommand`): their
// action names ("velmor::SendRequest"), the command ids and other names a
// keymap file may use, their titles, and the titled groups the settings page
// and shortcut validation walk. Used by the keymap loader, the shortcut table,
// the user-file writer and the action catalogue.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace keymap {

// In id order; the number is the command's id.
enum class KeymapCommand : std::uint8_t {
    CloseTab,
    CloseAllTabs,
    Save,
    SaveAllTabs,
    ReopenLastClosedTab,
    SwitchToTabGroup,
    SwitchToLastTab,
    SwitchToPreviousTab,
    SwitchToNextTab,
    MoveTabLeft,
    MoveTabRight,
    SidebarSearch,
    CopyItem,
    PasteItem,
    CloneItem,
    RenameItem,
    CollapseSidebar,
    SendRequest,
    ChangeLayout,
    FocusUrl,
    ShowCookies,
    OpenCollection,
    ImportCollection,
    EditEnvironment,
    NewRequest,
    GlobalSearch,
    ToggleCodePanel,
    SelectTheme,
    OpenTerminal,
    GitFocusPanel,
    GitStageEntry,
    GitUnstageEntry,
    OpenPreferences,
    CloseApp,
};

inline constexpr std::size_t kCommandCount = 34;

struct CommandInfo {
    std::string_view name;         // "SendRequest": the display form in failure texts
    std::string_view action_name;  // "velmor::SendRequest"
    std::string_view shown_id;     // the command id the settings page shows
    std::string_view other_id;     // a second accepted command id, or empty
    std::string_view alias;        // "request::Send"
    std::string_view title;        // "Send Request"
};

CommandInfo const& command_info(KeymapCommand c);
inline std::string_view action_name(KeymapCommand c) { return command_info(c).action_name; }
inline std::size_t command_id(KeymapCommand c) { return static_cast<std::size_t>(c); }

// All 34 commands in id order.
std::span<KeymapCommand const, kCommandCount> all_commands();

// The command that a keymap file's action name names: the action name, a
// command id or the other accepted name, compared exactly.
std::optional<KeymapCommand> command_from_name(std::string_view name);

struct CommandGroup {
    std::string_view title;
    KeymapCommand first;
    KeymapCommand last;  // inclusive
};

// "Tabs", "Sidebar", "Requests", "Collections & Environment", "Search",
// "View", "Developer Tool", "Git", "Others", in this order.
std::span<CommandGroup const> keymap_command_groups();

}  // namespace keymap
