// The sidebar's state on the application (`SidebarState`): the hovered
// request and its card, the row hover tweens, the list states and the row
// keys last drawn, the request being renamed. Views read it every frame;
// the list states and row bounds are shared cells the renderer updates
// while it draws.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/library/collection_rows_memo.h"
#include "app/library/sidebar_rows.h"
#include "app/shell/tweens.h"
#include "components/scrollbars.h"
#include "components/tween.h"
#include "platform/ui/element.h"
#include "platform/ui/list.h"

namespace app::library {

// Top and height in window coordinates, by request id.
using RowBounds = std::map<std::string, std::pair<float, float>, std::less<>>;

struct RenameTarget {
    std::string collection_id;
    std::string item_id;
    // The text the request's field opened with; Enter on it changes nothing.
    std::string opened_with;

    bool operator==(RenameTarget const&) const = default;
};

// The result of the sidebar search the arrow keys are on, for the query it
// was found with; the collection it lives in (none for a history row).
struct SearchPick {
    std::string query;
    std::optional<std::string> collection_id;
    std::string request_id;

    bool operator==(SearchPick const&) const = default;
};

// Where the hovered request was last found and the lists it was found in,
// so a resting pointer does not search every request each frame.
struct HoverLookupMemo {
    std::string id;
    // `EntryList::stamp` of each list.
    std::uint64_t history_stamp = 0;
    std::uint64_t favorites_stamp = 0;
    std::weak_ptr<std::vector<domain::collection::RequestCollection> const> collections;
    std::uint64_t collections_version = 0;
    domain::collection::SavedRequest const* found = nullptr;
};

// The last press that deleted a row, and where the rows were then.
struct DeletePress {
    platform::ui::Duration at{};
    RowBounds rows;
};

struct SidebarState {
    std::optional<std::string> hovered_request_id;
    HoverLookupMemo hover_lookup;
    components::ScalarTween hover_card_tween;
    components::ScalarTween scrollbar_tween;
    components::ScrollbarDrag scrollbar_drag;
    std::map<std::string, shell::QuickTween, std::less<>> row_hover;
    std::shared_ptr<RowBounds> request_row_bounds = std::make_shared<RowBounds>();
    std::optional<DeletePress> last_delete_press;
    platform::ui::ListState history_list_state;
    platform::ui::ListState collections_list_state;
    CollectionRowsMemo collection_rows;
    std::shared_ptr<std::vector<std::uint64_t>> sidebar_row_keys =
        std::make_shared<std::vector<std::uint64_t>>();
    std::shared_ptr<std::vector<std::string>> history_row_keys = std::make_shared<std::vector<std::string>>();
    // The request or folder whose row shows the rename field, with the
    // collection it lives in (ids repeat across linked collections).
    std::optional<RenameTarget> request_rename;
    std::optional<RenameTarget> folder_rename;
    std::optional<SearchPick> search_pick;
    // The collection of the row the request menu was opened on.
    std::optional<std::string> request_menu_collection;
    // The folder being renamed was just made; an empty name removes it.
    bool folder_rename_is_new = false;

    // The save-target menu's target list, drawn only in view and spliced by
    // row ids; the highlighted row is revealed.
    platform::ui::ListState collection_menu_list;
    std::vector<std::uint64_t> collection_menu_row_ids;

    // The title bar's project picker list.
    platform::ui::UniformListScrollHandle project_picker_scroll;
    // Newest first, at most 12; in memory only.
    std::vector<std::string> recent_projects;
};

}  // namespace app::library
