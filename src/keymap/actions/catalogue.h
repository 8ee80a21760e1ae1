// The program's UI actions: 34 application commands ("velmor::SendRequest"),
// 44 text-input actions ("text_input::Copy") and 7 list actions
// ("menu::Confirm"). Each is a type without fields, built from any keymap
// arguments (which it drops) and equal to every value of its own type; all
// are in the UI framework's action registry before main runs. `AppAction`
// is the ordinal of a "velmor" action; keymaps, the key dispatcher and the
// action runner share it.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <typeindex>

#include "keymap/command.h"
#include "platform/ui/action.h"

namespace keymap::actions {

#define VELMOR_DECLARE_ACTION(ns, Name)                                   \
    struct Name {                                                         \
        static constexpr std::string_view kName = #ns "::" #Name;         \
        friend bool operator==(Name const&, Name const&) { return true; } \
    };

namespace velmor {
VELMOR_DECLARE_ACTION(velmor, CloseTab)
VELMOR_DECLARE_ACTION(velmor, CloseAllTabs)
VELMOR_DECLARE_ACTION(velmor, Save)
VELMOR_DECLARE_ACTION(velmor, SaveAllTabs)
VELMOR_DECLARE_ACTION(velmor, ReopenLastClosedTab)
VELMOR_DECLARE_ACTION(velmor, SwitchToTabGroup)
VELMOR_DECLARE_ACTION(velmor, SwitchToLastTab)
VELMOR_DECLARE_ACTION(velmor, SwitchToPreviousTab)
VELMOR_DECLARE_ACTION(velmor, SwitchToNextTab)
VELMOR_DECLARE_ACTION(velmor, MoveTabLeft)
VELMOR_DECLARE_ACTION(velmor, MoveTabRight)
VELMOR_DECLARE_ACTION(velmor, SidebarSearch)
VELMOR_DECLARE_ACTION(velmor, CopyItem)
VELMOR_DECLARE_ACTION(velmor, PasteItem)
VELMOR_DECLARE_ACTION(velmor, CloneItem)
VELMOR_DECLARE_ACTION(velmor, RenameItem)
VELMOR_DECLARE_ACTION(velmor, CollapseSidebar)
VELMOR_DECLARE_ACTION(velmor, SendRequest)
VELMOR_DECLARE_ACTION(velmor, ChangeLayout)
VELMOR_DECLARE_ACTION(velmor, FocusUrl)
VELMOR_DECLARE_ACTION(velmor, ShowCookies)
VELMOR_DECLARE_ACTION(velmor, OpenCollection)
VELMOR_DECLARE_ACTION(velmor, ImportCollection)
VELMOR_DECLARE_ACTION(velmor, EditEnvironment)
VELMOR_DECLARE_ACTION(velmor, NewRequest)
VELMOR_DECLARE_ACTION(velmor, GlobalSearch)
VELMOR_DECLARE_ACTION(velmor, ToggleCodePanel)
VELMOR_DECLARE_ACTION(velmor, SelectTheme)
VELMOR_DECLARE_ACTION(velmor, OpenTerminal)
VELMOR_DECLARE_ACTION(velmor, GitFocusPanel)
VELMOR_DECLARE_ACTION(velmor, GitStageEntry)
VELMOR_DECLARE_ACTION(velmor, GitUnstageEntry)
VELMOR_DECLARE_ACTION(velmor, OpenPreferences)
VELMOR_DECLARE_ACTION(velmor, CloseApp)
}  // namespace velmor

namespace text_input {
// Caret movement.
VELMOR_DECLARE_ACTION(text_input, MoveUp)
VELMOR_DECLARE_ACTION(text_input, MoveDown)
VELMOR_DECLARE_ACTION(text_input, MoveLeft)
VELMOR_DECLARE_ACTION(text_input, MoveRight)
VELMOR_DECLARE_ACTION(text_input, MoveToBeginning)
VELMOR_DECLARE_ACTION(text_input, MoveToEnd)
VELMOR_DECLARE_ACTION(text_input, MoveToBeginningOfLine)
VELMOR_DECLARE_ACTION(text_input, MoveToEndOfLine)
VELMOR_DECLARE_ACTION(text_input, MoveToPreviousWordStart)
VELMOR_DECLARE_ACTION(text_input, MoveToNextWordEnd)
// Selection.
VELMOR_DECLARE_ACTION(text_input, SelectUp)
VELMOR_DECLARE_ACTION(text_input, SelectDown)
VELMOR_DECLARE_ACTION(text_input, SelectLeft)
VELMOR_DECLARE_ACTION(text_input, SelectRight)
VELMOR_DECLARE_ACTION(text_input, SelectToBeginning)
VELMOR_DECLARE_ACTION(text_input, SelectToEnd)
VELMOR_DECLARE_ACTION(text_input, SelectToBeginningOfLine)
VELMOR_DECLARE_ACTION(text_input, SelectToEndOfLine)
VELMOR_DECLARE_ACTION(text_input, SelectToPreviousWordStart)
VELMOR_DECLARE_ACTION(text_input, SelectToNextWordEnd)
VELMOR_DECLARE_ACTION(text_input, SelectAll)
VELMOR_DECLARE_ACTION(text_input, SelectLine)
// Deletion.
VELMOR_DECLARE_ACTION(text_input, Backspace)
VELMOR_DECLARE_ACTION(text_input, Delete)
VELMOR_DECLARE_ACTION(text_input, DeleteToBeginningOfLine)
VELMOR_DECLARE_ACTION(text_input, DeleteToEndOfLine)
VELMOR_DECLARE_ACTION(text_input, DeleteToPreviousWordStart)
VELMOR_DECLARE_ACTION(text_input, DeleteToNextWordEnd)
VELMOR_DECLARE_ACTION(text_input, DeleteLine)
// Clipboard and history.
VELMOR_DECLARE_ACTION(text_input, Cut)
VELMOR_DECLARE_ACTION(text_input, Copy)
VELMOR_DECLARE_ACTION(text_input, Paste)
VELMOR_DECLARE_ACTION(text_input, Undo)
VELMOR_DECLARE_ACTION(text_input, Redo)
// Lines and indentation.
VELMOR_DECLARE_ACTION(text_input, Newline)
VELMOR_DECLARE_ACTION(text_input, Tab)
VELMOR_DECLARE_ACTION(text_input, Backtab)
VELMOR_DECLARE_ACTION(text_input, Indent)
VELMOR_DECLARE_ACTION(text_input, Outdent)
VELMOR_DECLARE_ACTION(text_input, MoveLineUp)
VELMOR_DECLARE_ACTION(text_input, MoveLineDown)
VELMOR_DECLARE_ACTION(text_input, ToggleComments)
// Other.
VELMOR_DECLARE_ACTION(text_input, Cancel)
VELMOR_DECLARE_ACTION(text_input, ShowCharacterPalette)
}  // namespace text_input

namespace menu {
VELMOR_DECLARE_ACTION(menu, SelectFirst)
VELMOR_DECLARE_ACTION(menu, SelectLast)
VELMOR_DECLARE_ACTION(menu, SelectNext)
VELMOR_DECLARE_ACTION(menu, SelectPrevious)
VELMOR_DECLARE_ACTION(menu, Confirm)
VELMOR_DECLARE_ACTION(menu, SecondaryConfirm)
VELMOR_DECLARE_ACTION(menu, Cancel)
}  // namespace menu

#undef VELMOR_DECLARE_ACTION

// The ordinal of a "velmor" action, 0 to 33, in the keymap's command order.
using AppAction = keymap::KeymapCommand;

// The ordinal of the action's type among the 34 "velmor" actions; none for
// every other action (text input, menu, pseudo-actions). This is also how a
// matched key binding maps back to its keymap command.
std::optional<AppAction> app_action_of(platform::ui::AnyAction const& action);

// The type of the command's action, for registering its listener.
std::type_index command_action_type(AppAction command);

// A new value of the command's action.
platform::ui::AnyAction command_action(AppAction command);

// Equality of catalogue actions: they hold nothing, so same type is equal.
bool same_action(platform::ui::AnyAction const& a, platform::ui::AnyAction const& b);

// Keeps the catalogue linked into every program that reads keymaps; the
// registration itself ran before main.
void ensure_catalogue_registered();

// The names of all 85 actions: "velmor" in ordinal order, then "text_input"
// and "menu" in their groups' order.
std::span<std::string_view const> catalogue_names();

}  // namespace keymap::actions
