// The window's short-lived UI state (`TransientUi`): the drop-down menus and
// pickers, the context menus of the sidebar and the response viewer, the
// menu of a row's folded items, the menu cursor and the secret fields shown unmasked. None of it is saved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/input_field.h"
#include "platform/ui/geometry.h"

namespace app::model {

struct CollectionMenu {
    std::string collection_id;
    platform::ui::Point at;
};

struct FolderMenu {
    std::string collection_id;
    std::string folder_id;
    platform::ui::Point at;
};

struct RequestMenu {
    std::string target_id;
    platform::ui::Point at;
};

struct TransientUi {
    bool method_menu = false;
    bool code_language_menu = false;
    bool new_collection_popover = false;
    bool auth_kind_menu = false;
    bool body_mode_menu = false;
    bool keymap_preset_menu = false;
    bool app_menu = false;
    bool env_collection_picker = false;
    bool env_folder_picker = false;
    bool scripts_scope_picker = false;
    // The sync side panel's push menu and its two pickers.
    bool sync_push_menu = false;
    bool sync_first_picker = false;
    bool sync_second_picker = false;

    // A context menu is open while its target or position is present.
    std::optional<CollectionMenu> collection_menu;
    std::optional<FolderMenu> folder_menu;
    std::optional<RequestMenu> request_menu;
    std::optional<platform::ui::Point> response_body_menu;
    std::optional<platform::ui::Point> sidebar_menu;
    // The row (by its element id) whose menu of folded items is open.
    std::optional<std::string> fold_menu;

    // The highlighted entry of the new-collection popover's collection list.
    std::size_t collection_menu_selection = 0;
    // Read by the menus' views; every toggle resets it.
    std::uint32_t menu_cursor = 0;
    // The option row under the pointer, one slot for every option list
    // (code languages, HTTP methods, the editors' and settings' options).
    std::optional<std::size_t> hovered_option;
    // Fields whose text is shown unmasked, compared by tag and row.
    std::vector<InputField> revealed;
};

}  // namespace app::model
