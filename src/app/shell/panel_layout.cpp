// The window geometry the user changes: panel widths and their bounds, the
// splitter drags, fitting the panels into a narrower window, the right-hand
// panel toggles and the request editor's sections.
#include <algorithm>
#include <cmath>

#include "app/velmor_app.h"

namespace app {

using model::DragKind;
using Tag = model::InputFieldTag;

namespace {

// Kept free between the sidebar, the content and a right-hand panel.
constexpr float kGap = 6;
// What the request editor keeps beside the sidebar and a right-hand panel
// while the window has room for their minimums: narrower, its rows could
// show no more than a tab and a button.
constexpr float kContentMin = 360;
// Below this split height the handle's margins would cover the whole area.
constexpr float kSplitMarginHeight = 12;
constexpr float kSplitMargin = 6;

float open_panel_width(model::Layout const& l) {
    if (l.env_panel_open || l.scripts_panel_open) return l.env_panel_width;
    if (l.sync_panel_open) return l.sync_panel_width;
    if (l.code_panel_open) return l.code_panel_width;
    return 0;
}

float sidebar_space(model::Layout const& l) { return l.sidebar_collapsed ? 0 : l.sidebar_width; }

// The least the open right-hand panel takes; 0 with none open.
float open_panel_minimum(model::Layout const& l) {
    if (l.env_panel_open || l.scripts_panel_open) return model::kMinEnvPanelWidth;
    if (l.sync_panel_open) return model::kMinSyncPanelWidth;
    if (l.code_panel_open) return model::kMinCodePanelWidth;
    return 0;
}

// Whether the sidebar, the open right-hand panel and the request editor all
// fit at their minimums; without a measured width they do.
bool sidebar_has_room(model::Layout const& l, float width) {
    return width <= 0 || model::kMinSidebarWidth + open_panel_minimum(l) + kContentMin <= width;
}

// The widest a right-hand panel may be; none before the content is measured.
std::optional<float> panel_upper_bound(model::Layout const& l, float minimum) {
    if (l.content_width == 0) return std::nullopt;
    float available = std::max(0.0f, l.content_width - sidebar_space(l));
    return std::max(available - kContentMin, minimum);
}

std::optional<float> sidebar_upper_bound(model::Layout const& l) {
    if (l.content_width == 0) return std::nullopt;
    float available = std::max(0.0f, l.content_width - open_panel_width(l));
    return std::max(available - kContentMin, model::kMinSidebarWidth);
}

// What the git panel may take: the width the sidebar (when the panel is
// docked right; docked left it takes the sidebar's place) and an open
// right-hand panel leave.
std::optional<float> git_panel_upper_bound(model::Layout const& l, bool docked_right, float minimum) {
    if (l.content_width == 0) return std::nullopt;
    float const others = (docked_right ? sidebar_space(l) : 0) + open_panel_width(l);
    return std::max(std::max(0.0f, l.content_width - others) - kContentMin, minimum);
}

float bounded(float width, float minimum, std::optional<float> upper) {
    width = std::max(width, minimum);
    if (upper) width = std::min(width, *upper);
    return std::round(width);
}

struct PanelWidth {
    float model::Layout::*width;
    float minimum;
};

constexpr PanelWidth kRightPanels[] = {
    {&model::Layout::code_panel_width, model::kMinCodePanelWidth},
    {&model::Layout::env_panel_width, model::kMinEnvPanelWidth},
    {&model::Layout::sync_panel_width, model::kMinSyncPanelWidth},
};

// Whether two widths differ enough to count as a change.
bool differs(float a, float b) { return std::abs(a - b) >= std::ldexp(1.0f, -23); }

}  // namespace

void VelmorApp::drag_splitter(float x, float y) {
    auto& l = layout;
    auto const& d = l.drag;
    switch (d.kind) {
        case DragKind::None: return;
        case DragKind::Sidebar: {
            float moved = d.sidebar_leftward ? d.start_pointer - x : x - d.start_pointer;
            l.sidebar_width = bounded(d.start_value + moved, model::kMinSidebarWidth, sidebar_upper_bound(l));
            return;
        }
        case DragKind::CodePanel:
        case DragKind::SidePanel:
        case DragKind::SyncPanel: {
            auto const& panel = kRightPanels[static_cast<std::size_t>(d.kind) - 1];
            l.*panel.width = bounded(d.start_pointer + d.start_value - x, panel.minimum,
                                     panel_upper_bound(l, panel.minimum));
            return;
        }
        case DragKind::GitPanel: {
            float moved = d.sidebar_leftward ? d.start_pointer - x : x - d.start_pointer;
            bool const right = settings.git_panel.dock == domain::persistence::GitPanelDock::right;
            git.panel_width = bounded(d.start_value + moved, collection_git::kGitPanelMinWidth,
                                      git_panel_upper_bound(l, right, collection_git::kGitPanelMinWidth));
            return;
        }
        case DragKind::Split: {
            float const h = d.split_height;
            float ratio = d.start_value;
            if (std::isnormal(h) && h > 0) {
                ratio = std::clamp(d.start_value - (y - d.start_pointer) / h, 0.0f, 1.0f);
                if (h > kSplitMarginHeight) ratio = std::clamp(ratio, kSplitMargin / h, 1 - kSplitMargin / h);
            }
            l.response_split = ratio;
            l.split_ratio_set = true;
            return;
        }
    }
}

bool VelmorApp::fit_panels_to_width(float content_width) {
    float const w = std::isnan(content_width) ? 0 : std::max(content_width, 0.0f);
    auto& l = layout;
    bool changed = differs(l.content_width, w);
    l.content_width = w;

    // Short of room, the sidebar folds away rather than leave the request
    // editor a sliver; it comes back once the window has room again.
    bool const room = sidebar_has_room(l, w);
    if (!l.sidebar_collapsed && !room) {
        l.sidebar_collapsed = l.sidebar_folded_for_room = true;
        changed = true;
    } else if (l.sidebar_folded_for_room && room) {
        l.sidebar_collapsed = l.sidebar_folded_for_room = false;
        changed = true;
    }

    struct Fitted {
        float model::Layout::*width;
        float value;
        float minimum;
    };
    std::vector<Fitted> widths{{&model::Layout::sidebar_width, l.sidebar_width, model::kMinSidebarWidth}};
    for (auto const& p : kRightPanels) widths.push_back({p.width, l.*p.width, p.minimum});
    for (auto& f : widths) {
        // A hand-edited document may hold NaN or infinities.
        if (!std::isfinite(f.value)) f.value = f.minimum;
        f.value = std::max(w > 0 ? std::min(f.value, w - kGap) : f.value, f.minimum);
    }

    if (w > 0) {
        model::Layout trial = l;
        for (auto const& f : widths) trial.*f.width = f.value;
        // A sidebar folded for room is measured as if shown: its widths are
        // the ones it comes back with.
        bool const sidebar_shown = !l.sidebar_collapsed || l.sidebar_folded_for_room;
        trial.sidebar_collapsed = !sidebar_shown;
        float const open = open_panel_width(trial);
        if (sidebar_space(trial) + open > w - kContentMin) {
            if (sidebar_shown)
                widths[0].value =
                    std::max(std::min(widths[0].value, w - kContentMin - open), model::kMinSidebarWidth);
            float const sidebar = sidebar_shown ? widths[0].value : 0;
            for (std::size_t i = 1; i < widths.size(); ++i)
                widths[i].value =
                    std::max(std::min(widths[i].value, w - sidebar - kContentMin), widths[i].minimum);
        }
    }
    for (auto const& f : widths) {
        float value = std::round(f.value);
        if (std::isfinite(l.*f.width) && !differs(l.*f.width, value)) continue;
        l.*f.width = value;
        changed = true;
    }
    return changed;
}

void VelmorApp::make_room_for_sidebar() {
    auto& l = layout;
    l.sidebar_folded_for_room = false;
    if (l.sidebar_collapsed || sidebar_has_room(l, l.content_width)) return;
    l.env_panel_open = false;
    drop_env_panel_focus();
    l.scripts_panel_open = false;
    transient.scripts_scope_picker = false;
    clear_focus_in({Tag::ScopeScript});
    l.sync_panel_open = false;
    l.code_panel_open = false;
    code_panel.cache.reset();
    save();
}

namespace {

// The environment and shared-scripts panels give way to a panel that opens;
// their fields lose the focus.
void close_side_panels(VelmorApp& app) {
    app.layout.env_panel_open = false;
    app.drop_env_panel_focus();
    app.save();
    app.layout.scripts_panel_open = false;
    app.transient.scripts_scope_picker = false;
    app.clear_focus_in({Tag::ScopeScript});
}

}  // namespace

void VelmorApp::toggle_code_panel() {
    auto& l = layout;
    l.code_panel_open = !l.code_panel_open;
    code_panel.cache.reset();
    if (l.code_panel_open) {
        close_side_panels(*this);
        l.sync_panel_open = false;
    }
    l.drag.kind = DragKind::None;
    if (!l.code_panel_open && focus.focused_field && focus.focused_field->tag() == Tag::CodeEditor)
        focus_active_page();
    save();
}

void VelmorApp::toggle_sync_panel() {
    auto& l = layout;
    l.sync_panel_open = !l.sync_panel_open;
    if (l.sync_panel_open) {
        l.code_panel_open = false;
        code_panel.cache.reset();
        close_side_panels(*this);
    }
    l.drag.kind = DragKind::None;
    if (!l.sync_panel_open && focus.focused_field) {
        auto t = focus.focused_field->tag();
        if (t == Tag::SyncSecret || t == Tag::SyncEnvPassword || t == Tag::SyncEnvPasswordConfirm ||
            t == Tag::SyncEnvUnlock)
            focus_active_page();
    }
    save();
}

void VelmorApp::select_request_section(std::size_t section) {
    using domain::persistence::RequestPanel;
    if (section >= model::kRequestSectionCount) return;
    auto const panel = static_cast<RequestPanel>(section);
    if (panel == RequestPanel::cookies) {
        auto& jar = profile.cookie_jar.cookies;
        auto const now = now_ms();
        if (std::erase_if(jar, [&](auto const& c) { return c.is_expired(now); }) > 0) save_cookie_jar(jar);
    }
    layout.request_panel = panel;
    reset_transient_ui();
    // The strip's first three children come before the section tabs.
    section_strip_scroll.scroll_to_item(section + 3);
    save();
}

void VelmorApp::select_vars_section(domain::persistence::VarsTab section) {
    if (layout.vars_tab == section) return;
    layout.vars_tab = section;
    clear_focus_in(
        {Tag::RequestVarKey, Tag::RequestVarValue, Tag::EnvCaptureName, Tag::EnvCaptureExpression});
    reset_transient_ui();
    save();
}

void VelmorApp::select_script_section(domain::persistence::ScriptTab section) {
    if (layout.script_tab == section) return;
    layout.script_tab = section;
    clear_focus_in({Tag::ScriptPreRequest, Tag::ScriptAfterResponse, Tag::ScriptTests, Tag::AssertExpression,
                    Tag::AssertOperator, Tag::AssertValue, Tag::AssertDescription});
    reset_transient_ui();
    save();
}

}  // namespace app
