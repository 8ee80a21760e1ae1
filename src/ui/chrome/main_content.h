// The main content area (`render_main_content`): which page it shows (a
// git page, the Extensions page, a runner tab, the first-run pages, the
// request editor or the empty canvas), the request editor's request bar over
// a measured request/response split with its divider, and the
// "right-side-panel" container that holds the chosen page.
#pragma once

#include <cstdint>

#include "platform/ui/div.h"
#include "ui/chrome/view_context.h"

namespace ui::chrome {

enum class MainPage : std::uint8_t {
    ProjectDiff,
    GitGraph,
    Extensions,
    Runner,
    Onboarding,
    EmptyCanvas,
    RequestEditor
};

struct PageInputs {
    bool project_diff_active = false;
    bool project_diff_loaded = false;
    bool git_graph_active = false;
    bool git_graph_loaded = false;
    bool extensions_active = false;
    // An active runner tab id that names an open runner tab.
    bool runner_active = false;
    bool onboarding_complete = true;
    bool has_request_tabs = false;
};

// The first rule that holds; the runner is not considered while a git page
// flag is set, even when its page has nothing loaded.
MainPage choose_main_page(PageInputs const& in);
PageInputs page_inputs(ViewContext const& cx);

inline constexpr float kDefaultSplit = 0.45f;

// The response's share `r` kept within [0, 1], and 6 px from either end
// when the height is over 12 px. NaN reads as the default share.
float clamp_split(float r, float height);

struct SplitHeights {
    float request = 0;
    float response = 0;
};
SplitHeights split_heights(float height, float fraction, bool response_hidden);

// Stores a measured split height and re-clamps the share; whether anything
// changed.
bool measure_split(app::VelmorApp& app, float height);
// A double click on the divider: the default share, no drag, saved.
void reset_split(app::VelmorApp& app);

// Appends the "right-side-panel" container to `row`.
void render_main_content(ViewContext const& cx, platform::ui::Div& row);

}  // namespace ui::chrome
