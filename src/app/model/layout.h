// The window layout that `VelmorApp` restores from the UI and session
// documents (`Layout`): panel widths and open flags, the response split, the
// sidebar view, the chosen panel tabs, the expanded collections and the
// environment panel's scope; and, kept in memory only, the other right-hand
// panels' flags, the measured content width and the splitter drag.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "app/model/window_placement.h"
#include "domain/persistence/session.h"

namespace app::model {

inline constexpr float kDefaultSidebarWidth = 240;
inline constexpr float kMinSidebarWidth = 240;
inline constexpr float kDefaultCodePanelWidth = 420;
inline constexpr float kMinCodePanelWidth = 320;
inline constexpr float kDefaultEnvPanelWidth = 420;
inline constexpr float kMinEnvPanelWidth = 280;
inline constexpr float kDefaultSyncPanelWidth = 420;
inline constexpr float kMinSyncPanelWidth = 300;
inline constexpr float kDefaultResponseSplit = 0.45f;

// 0 sidebar, 1 code panel, 2 environment or shared-scripts panel, 3 sync
// panel, 4 the request/response split, 5 the git panel, 6 none.
enum class DragKind : std::uint8_t { Sidebar, CodePanel, SidePanel, SyncPanel, Split, GitPanel, None };

// Filled by the splitter handles on mouse-down.
struct SplitterDrag {
    DragKind kind = DragKind::None;
    float start_pointer = 0;
    // A width, or the split ratio.
    float start_value = 0;
    float split_height = 0;
    // Moving the pointer left widens the sidebar (or the git panel, when
    // its handle is on its left edge).
    bool sidebar_leftward = false;
};

struct Layout {
    float sidebar_width = kDefaultSidebarWidth;
    bool sidebar_collapsed = false;
    // Collapsed by a window too narrow for it beside a right-hand panel, not
    // by the user: it opens again once the window has room, and is saved open.
    bool sidebar_folded_for_room = false;
    float code_panel_width = kDefaultCodePanelWidth;
    bool code_panel_open = false;
    float env_panel_width = kDefaultEnvPanelWidth;
    bool env_panel_open = false;
    float sync_panel_width = kDefaultSyncPanelWidth;
    // The response's share of the split, 0 to 1.
    float response_split = kDefaultResponseSplit;
    bool response_hidden = false;
    WindowPlacement window;
    bool split_ratio_set = false;
    // The response beside the request rather than below it.
    bool response_beside_request = false;
    bool sync_panel_open = false;
    bool scripts_panel_open = false;
    // The content area's last measured width; 0 until measured.
    float content_width = 0;
    SplitterDrag drag;

    domain::persistence::SidebarView sidebar_view = domain::persistence::SidebarView::history;
    domain::persistence::RequestPanel request_panel = domain::persistence::RequestPanel::params;
    domain::persistence::ResponsePanel response_panel = domain::persistence::ResponsePanel::body;
    domain::persistence::ScriptTab script_tab = domain::persistence::ScriptTab::assert;
    domain::persistence::VarsTab vars_tab = domain::persistence::VarsTab::pre;
    domain::persistence::EnvPanelTab env_panel_tab = domain::persistence::EnvPanelTab::collection;

    std::optional<std::string> project_collection_id;
    std::set<std::string> expanded_collections;
    // The scope the environment panel edits.
    std::optional<std::string> env_editing_id;
};

}  // namespace app::model
