// The runner page (`render_runner`): the set-up mode with the run order,
// its check boxes and the Run button, and the results mode with the run's
// badge, totals, filter chips and result rows; plus the small builders the
// page shares with the title bar (`render_method_badge`) and the texts its
// rows show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner/run_order.h"
#include "app/runner/run_state.h"
#include "platform/ui/div.h"
#include "ui/chrome/roles.h"
#include "ui/chrome/view_context.h"

namespace ui::runner {

using chrome::AnyElement;
using chrome::Roles;
using chrome::ViewContext;

inline constexpr float kRunOrderRowHeight = 32;
inline constexpr std::string_view kMonoFont = "JetBrains Mono";

// The method in bold monospace, coloured by method; the caller sets the size.
platform::ui::Div render_method_badge(std::string_view method, Roles const& roles);

// "1023 B", "1.0 KB", "1.0 MB".
std::string size_label(std::uint64_t bytes);

enum class BadgeKind : std::uint8_t { Passed, Warning, Failed, Neutral };
struct OutcomeBadge {
    std::string text;
    BadgeKind kind = BadgeKind::Neutral;
};
// For a result with an outcome.
OutcomeBadge outcome_badge(app::runner::RunResult const& result);

struct RunButtonState {
    enum class Mode : std::uint8_t { Active, Disabled, Stop };
    Mode mode = Mode::Disabled;
};
RunButtonState run_button_state(app::VelmorApp const& app, bool enabled);

AnyElement render_runner(ViewContext const& cx);

AnyElement render_run_order_row(app::runner::RunOrderRow const& row, app::runner::RunOrderList const& list,
                                app::runner::IdSet const& deselected, Roles const& roles,
                                platform::ui::WeakEntity<app::VelmorApp> weak);

AnyElement render_runner_result_row(app::VelmorApp const& app, std::size_t position,
                                    std::vector<std::size_t> const& indices, Roles const& roles,
                                    platform::ui::WeakEntity<app::VelmorApp> weak);

std::vector<AnyElement> render_result_filter_chips(app::runner::RunCounts const& counts,
                                                   app::runner::RunFilter current, Roles const& roles,
                                                   platform::ui::WeakEntity<app::VelmorApp> weak);

}  // namespace ui::runner
