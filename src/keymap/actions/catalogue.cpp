/*
 * Lists the action types in three ordered groups, registers them with the UI framework during
 * static initialization, and converts between commands and actions. The conversions rest on
 * position: `app_action_of` turns an index in the `Velmor` list into a command, and the two
 * reverse lookups index the same list by command id. That list must therefore keep the exact order
 * of the command enumeration. The names are joined at compile time into one array, which callers
 * see as a span.
 */
#include "keymap/actions/catalogue.h"

#include <array>
#include <typeindex>

namespace keymap::actions {

namespace ui = platform::ui;

namespace {

// Expands one pack of action types into parallel arrays, so index i means the same action in
// `names`, `types` and `values`. Each type needs a `kName` and a default constructor.
template <class... A>
struct ActionList {
    static constexpr std::size_t size = sizeof...(A);
    static constexpr std::array<std::string_view, size> names{A::kName...};
    // The comma fold adds the types from left to right.
    static void register_all() { (ui::ActionRegistry::global().add<A>(), ...); }
    static std::array<std::type_index, size> types() { return {std::type_index(typeid(A))...}; }
    static std::array<ui::AnyAction, size> values() { return {ui::AnyAction::of(A{})...}; }
};

using Velmor =
    ActionList<velmor::CloseTab, velmor::CloseAllTabs, velmor::Save, velmor::SaveAllTabs,
               velmor::ReopenLastClosedTab, velmor::SwitchToTabGroup, velmor::SwitchToLastTab,
               velmor::SwitchToPreviousTab, velmor::SwitchToNextTab, velmor::MoveTabLeft,
               velmor::MoveTabRight, velmor::SidebarSearch, velmor::CopyItem, velmor::PasteItem,
               velmor::CloneItem, velmor::RenameItem, velmor::CollapseSidebar, velmor::SendRequest,
               velmor::ChangeLayout, velmor::FocusUrl, velmor::ShowCookies, velmor::OpenCollection,
               velmor::ImportCollection, velmor::EditEnvironment, velmor::NewRequest, velmor::GlobalSearch,
               velmor::ToggleCodePanel, velmor::SelectTheme, velmor::OpenTerminal, velmor::GitFocusPanel,
               velmor::GitStageEntry, velmor::GitUnstageEntry, velmor::OpenPreferences, velmor::CloseApp>;

using TextInput =
    ActionList<text_input::MoveUp, text_input::MoveDown, text_input::MoveLeft, text_input::MoveRight,
               text_input::MoveToBeginning, text_input::MoveToEnd, text_input::MoveToBeginningOfLine,
               text_input::MoveToEndOfLine, text_input::MoveToPreviousWordStart,
               text_input::MoveToNextWordEnd, text_input::SelectUp, text_input::SelectDown,
               text_input::SelectLeft, text_input::SelectRight, text_input::SelectToBeginning,
               text_input::SelectToEnd, text_input::SelectToBeginningOfLine, text_input::SelectToEndOfLine,
               text_input::SelectToPreviousWordStart, text_input::SelectToNextWordEnd, text_input::SelectAll,
               text_input::SelectLine, text_input::Backspace, text_input::Delete,
               text_input::DeleteToBeginningOfLine, text_input::DeleteToEndOfLine,
               text_input::DeleteToPreviousWordStart, text_input::DeleteToNextWordEnd, text_input::DeleteLine,
               text_input::Cut, text_input::Copy, text_input::Paste, text_input::Undo, text_input::Redo,
               text_input::Newline, text_input::Tab, text_input::Backtab, text_input::Indent,
               text_input::Outdent, text_input::MoveLineUp, text_input::MoveLineDown,
               text_input::ToggleComments, text_input::Cancel, text_input::ShowCharacterPalette>;

using Menu = ActionList<menu::SelectFirst, menu::SelectLast, menu::SelectNext, menu::SelectPrevious,
                        menu::Confirm, menu::SecondaryConfirm, menu::Cancel>;

// Catches a command added on one side only. It compares counts, not order, so two swapped entries
// would still compile and map to each other's commands.
static_assert(Velmor::size == keymap::kCommandCount);
static_assert(Velmor::size + TextInput::size + Menu::size == 85);

// Text-input names start at index 34 and menu names at 78, after the 34 and 44 entries before
// them.
constexpr auto kNames = [] {
    std::array<std::string_view, Velmor::size + TextInput::size + Menu::size> out{};
    std::size_t i = 0;
    for (auto n : Velmor::names) out[i++] = n;
    for (auto n : TextInput::names) out[i++] = n;
    for (auto n : Menu::names) out[i++] = n;
    return out;
}();

// Runs before main: every keymap read afterwards finds the actions by name.
[[maybe_unused]] bool const kRegistered = [] {
    Velmor::register_all();
    TextInput::register_all();
    Menu::register_all();
    return true;
}();

}  // namespace

// Searches by type and returns the position as the command; `velmor::Save` is found at index 2.
// The type table is built on the first call.
std::optional<AppAction> app_action_of(ui::AnyAction const& action) {
    static auto const types = Velmor::types();
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i] == action.type()) return static_cast<AppAction>(i);
    return std::nullopt;
}

std::type_index command_action_type(AppAction command) {
    static auto const types = Velmor::types();
    return types[keymap::command_id(command)];
}

// Returns a copy of a value built once on the first call.
ui::AnyAction command_action(AppAction command) {
    static auto const values = Velmor::values();
    return values[keymap::command_id(command)];
}

// Holds only for actions without fields; an action with data would need its contents compared as
// well.
bool same_action(ui::AnyAction const& a, ui::AnyAction const& b) { return a.type() == b.type(); }

// Does no work itself. Calling it makes the linker keep this object file when it comes from a
// static library, and with it the initializer that registers the actions.
void ensure_catalogue_registered() { (void)kRegistered; }

// The array has static storage, so the span stays valid for the whole run.
std::span<std::string_view const> catalogue_names() { return kNames; }

}  // namespace keymap::actions
