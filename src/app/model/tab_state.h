// The pages of the main window: request tabs with the active one and the
// counter behind new "request-tab-<n>" ids (`RequestTabs`), runner tabs with
// theirs (`RunnerTabs`), the special pages and the title-bar strip
// (`PageState`), the closed-tab history, and `ActivePage`, what the main area
// shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/request_tab.h"
#include "app/runner/runner_tab.h"
#include "domain/persistence/session.h"
#include "platform/ui/element.h"

namespace app::model {

inline constexpr std::string_view kRequestTabPrefix = "request-tab-";
inline constexpr std::string_view kRunnerTabPrefix = "runner-tab-";
// Closed tabs remembered for reopening, of both kinds together.
inline constexpr std::size_t kClosedTabLimit = 10;

using RunnerTab = runner::RunnerTab;

struct RequestTabs {
    std::vector<RequestTab> tabs;
    // May name no open tab, after the last one was closed.
    std::optional<std::string> active_id;
    // The number the next "request-tab-<n>" takes.
    std::uint64_t counter = 1;
    // Oldest first.
    std::vector<RequestTab> closed;
};

struct RunnerTabs {
    std::vector<RunnerTab> tabs;
    std::optional<std::string> active_id;
    // The number of the newest "runner-tab-<n>"; a new tab increments it
    // first.
    std::uint64_t counter = 0;
    // Oldest first.
    std::vector<RunnerTab> closed;
    // Each run start, resume and stop takes the next value; a run task only
    // feeds the run that still carries its value.
    std::uint64_t run_counter = 0;
    runner::RunnerScrollbar scrollbar;
    // Sizes of the last run-order list, reserved for the next.
    std::size_t last_rows = 0;
    std::size_t last_ids = 0;
};

// The number of "<prefix><n>": an optional "+" may lead the digits; a lone
// sign, other characters or a number past 64 bits make none.
std::optional<std::uint64_t> tab_number(std::string_view id, std::string_view prefix);

enum class ClosedTabKind : std::uint8_t { Request, Runner };

struct PageState {
    // At most one is set; the Extensions page's own flag is the gallery's.
    bool project_diff_page_active = false;
    bool git_graph_page_active = false;
    // Whether the git panel has a project diff and a commit graph open.
    bool project_diff_open = false;
    bool git_graph_open = false;
    // One mark per closed tab, oldest first.
    std::vector<ClosedTabKind> closed_tab_order;
    // While set, the strip is not scrolled to the active page.
    bool strip_scrolled_by_hand = false;
    platform::ui::ScrollHandle strip_scroll;
};

struct ActivePage {
    enum class Kind : std::uint8_t { RequestTab, RunnerTab, Extensions, ProjectDiff, GitGraph, None };
    Kind kind = Kind::None;
    // The tab id of the two tab kinds.
    std::string id;

    static ActivePage request(std::string id) { return {Kind::RequestTab, std::move(id)}; }
    static ActivePage runner(std::string id) { return {Kind::RunnerTab, std::move(id)}; }
    bool operator==(ActivePage const&) const = default;
};

}  // namespace app::model
