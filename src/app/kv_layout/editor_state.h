// What the request editor keeps between frames besides the request itself
// (`RequestEditorState`): the tables' grid layouts, the measured panel width
// and whether it is being dragged, the tab bar's hover highlight and
// underline, and the collection menu's expanded collections. In memory only.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/kv_layout/grid_layout.h"
#include "app/shell/tweens.h"
#include "app/template_input/completions.h"
#include "components/tween.h"

namespace app::kv_layout {

struct RequestEditorState {
    KvGridLayout params_layout;
    KvGridLayout headers_layout;
    // 0 until the width probe measured it.
    float panel_width = 0;
    bool panel_resizing = false;
    std::uint64_t layout_pass = 0;
    std::uint64_t width_change_pass = 0;
    bool width_changed_once = false;
    // Window x of the tab row's origin marker.
    float tabs_origin_x = 0;
    components::IndicatorTween tab_hover;
    // x, width (as y) and opacity (as scalar) of the selected tab's underline.
    shell::BackTween tab_selection;
    std::set<std::string> collection_menu_expanded;
    // The variable popup's page for this frame, previews resolved.
    std::vector<template_input::CompletionRow> template_rows;
};

}  // namespace app::kv_layout
