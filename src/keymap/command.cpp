/*
 * Holds the fixed table of keymap commands and answers lookups by command, by name and by group. A
 * command's ordinal is its row in the table, so `command_info` indexes directly and
 * `command_from_name` casts the row it finds back to a command. The group ranges rely on the same
 * order. All tables are compile-time constants, so the references and spans handed out stay valid
 * for the whole run.
 */
#include "keymap/command.h"

namespace keymap {

namespace {

// Rows must follow the order of `KeymapCommand`. An extra row fails to compile, but a lacking one
// would leave an empty entry at the end. The column that is mostly empty holds a second id for the
// few commands that have one: "switchToTabAtPosition" and "switchToTabGroup" both name the same
// command.
constexpr CommandInfo kCommands[kCommandCount] = {
    {"CloseTab", "velmor::CloseTab", "closeTab", "", "tabs::CloseTab", "Close Tab"},
    {"CloseAllTabs", "velmor::CloseAllTabs", "closeAllTabs", "", "tabs::CloseAllTabs", "Close All Tabs"},
    {"Save", "velmor::Save", "save", "", "tabs::Save", "Save"},
    {"SaveAllTabs", "velmor::SaveAllTabs", "saveAllTabs", "", "tabs::SaveAllTabs", "Save All Tabs"},
    {"ReopenLastClosedTab", "velmor::ReopenLastClosedTab", "reopenLastClosedTab", "",
     "tabs::ReopenLastClosedTab", "Reopen Last Closed Tab"},
    {"SwitchToTabGroup", "velmor::SwitchToTabGroup", "switchToTabAtPosition", "switchToTabGroup",
     "tabs::SwitchToTabGroup", "Switch to Tab at Position"},
    {"SwitchToLastTab", "velmor::SwitchToLastTab", "switchToLastTab", "", "tabs::SwitchToLastTab",
     "Switch to Last Tab"},
    {"SwitchToPreviousTab", "velmor::SwitchToPreviousTab", "switchToPreviousTab", "",
     "tabs::SwitchToPreviousTab", "Switch to Previous Tab"},
    {"SwitchToNextTab", "velmor::SwitchToNextTab", "switchToNextTab", "", "tabs::SwitchToNextTab",
     "Switch to Next Tab"},
    {"MoveTabLeft", "velmor::MoveTabLeft", "moveTabLeft", "", "tabs::MoveTabLeft", "Move Tab Left"},
    {"MoveTabRight", "velmor::MoveTabRight", "moveTabRight", "", "tabs::MoveTabRight", "Move Tab Right"},
    {"SidebarSearch", "velmor::SidebarSearch", "sidebarSearch", "", "sidebar::Search", "Search Sidebar"},
    {"CopyItem", "velmor::CopyItem", "copyItem", "", "sidebar::CopyItem", "Copy Item"},
    {"PasteItem", "velmor::PasteItem", "pasteItem", "", "sidebar::PasteItem", "Paste Item"},
    {"CloneItem", "velmor::CloneItem", "cloneItem", "", "sidebar::CloneItem", "Clone Item"},
    {"RenameItem", "velmor::RenameItem", "renameItem", "", "sidebar::RenameItem", "Rename Item"},
    {"CollapseSidebar", "velmor::CollapseSidebar", "collapseSidebar", "", "sidebar::Collapse",
     "Collapse Sidebar"},
    {"SendRequest", "velmor::SendRequest", "sendRequest", "", "request::Send", "Send Request"},
    {"ChangeLayout", "velmor::ChangeLayout", "changeLayout", "", "request::ChangeLayout",
     "Change Orientation"},
    {"FocusUrl", "velmor::FocusUrl", "focusUrl", "", "request::FocusUrl", "Focus URL Bar"},
    {"ShowCookies", "velmor::ShowCookies", "showCookies", "", "request::ShowCookies", "Show Cookies"},
    {"OpenCollection", "velmor::OpenCollection", "openCollection", "", "collections::Open",
     "Open Collection"},
    {"ImportCollection", "velmor::ImportCollection", "importCollection", "", "collections::Import",
     "Import Collection"},
    {"EditEnvironment", "velmor::EditEnvironment", "editEnvironment", "", "environment::Edit",
     "Edit Environment"},
    {"NewRequest", "velmor::NewRequest", "newRequest", "", "request::New", "New Request"},
    {"GlobalSearch", "velmor::GlobalSearch", "globalSearch", "", "search::Global", "Global Search"},
    {"ToggleCodePanel", "velmor::ToggleCodePanel", "toggleCodePanel", "", "view::ToggleCodePanel",
     "Toggle Code Panel"},
    {"SelectTheme", "velmor::SelectTheme", "selectTheme", "", "view::SelectTheme", "Select Theme"},
    {"OpenTerminal", "velmor::OpenTerminal", "openTerminal", "", "terminal::Open", "Open in Terminal"},
    {"GitFocusPanel", "velmor::GitFocusPanel", "gitFocusPanel", "", "git::FocusPanel", "Focus Git Panel"},
    {"GitStageEntry", "velmor::GitStageEntry", "gitStageEntry", "", "git::StageAndNext",
     "Stage Selected File"},
    {"GitUnstageEntry", "velmor::GitUnstageEntry", "gitUnstageEntry", "", "git::UnstageAndNext",
     "Unstage Selected File"},
    {"OpenPreferences", "velmor::OpenPreferences", "openPreferences", "", "preferences::Open",
     "Open Preferences"},
    {"CloseApp", "velmor::CloseApp", "closeBruno", "closeApp", "app::Close", "Close/Quit"},
};

// Casting each index is valid because the enumerators run from 0 without gaps.
constexpr auto kAll = [] {
    std::array<KeymapCommand, kCommandCount> out{};
    for (std::size_t i = 0; i < kCommandCount; ++i) out[i] = static_cast<KeymapCommand>(i);
    return out;
}();

// Each group is a title with its first and last command, both included, so a group of one names
// the same command twice. "Tabs" covers ordinals 0 to 10 and "Sidebar" starts at 11. Together the
// groups cover each command once, so a new command has to fall inside a range or extend one.
constexpr CommandGroup kGroups[] = {
    {"Tabs", KeymapCommand::CloseTab, KeymapCommand::MoveTabRight},
    {"Sidebar", KeymapCommand::SidebarSearch, KeymapCommand::CollapseSidebar},
    {"Requests", KeymapCommand::SendRequest, KeymapCommand::ShowCookies},
    {"Collections & Environment", KeymapCommand::OpenCollection, KeymapCommand::NewRequest},
    {"Search", KeymapCommand::GlobalSearch, KeymapCommand::GlobalSearch},
    {"View", KeymapCommand::ToggleCodePanel, KeymapCommand::SelectTheme},
    {"Developer Tool", KeymapCommand::OpenTerminal, KeymapCommand::OpenTerminal},
    {"Git", KeymapCommand::GitFocusPanel, KeymapCommand::GitUnstageEntry},
    {"Others", KeymapCommand::OpenPreferences, KeymapCommand::CloseApp},
};

// The longest accepted name is "velmor::ReopenLastClosedTab".
constexpr std::size_t kShortestName = 4;
// Eight characters of "velmor::" plus 19 make 27. A longer name added to the table needs this
// raised, or the lookup will refuse it before comparing.
constexpr std::size_t kLongestName = 27;

}  // namespace

// The index isn't range-checked here, so the argument must be a real enumerator.
CommandInfo const& command_info(KeymapCommand c) { return kCommands[command_id(c)]; }

std::span<KeymapCommand const, kCommandCount> all_commands() { return kAll; }

// Accepts any of a command's names, compared exactly and with case, and returns the first row that
// matches.
std::optional<KeymapCommand> command_from_name(std::string_view name) {
    // Skips the table scan for names that can't match, the empty one included.
    if (name.size() < kShortestName || name.size() > kLongestName) return std::nullopt;
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        auto const& c = kCommands[i];
        // An empty `other_id` means the command has none, so it is tested before being compared.
        if (name == c.action_name || name == c.shown_id || name == c.alias ||
            (!c.other_id.empty() && name == c.other_id))
            return static_cast<KeymapCommand>(i);
    }
    return std::nullopt;
}

std::span<CommandGroup const> keymap_command_groups() { return kGroups; }

}  // namespace keymap
