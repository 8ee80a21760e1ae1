// The status bar along the window's bottom edge (`render_status_bar_left`,
// which appends `render_status_bar_right`): panel toggles, the selected
// collection and its save state, the status line with its copy button, the
// import report chip, the update indicator, the scripts chip and the
// environment button; and the handlers their presses run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/import/state.h"
#include "ui/chrome/view_context.h"

namespace ui::status_bar {

inline constexpr std::string_view kDownloadPage = "https://velmor.dev/download";

enum class StatusToggleKind : std::uint8_t { Git, Sync };

// What the bar shows that the application model does not hold itself.
struct StatusBarInputs {
    // The collection chosen in the sidebar.
    std::optional<std::string> selected_collection_id;
    // The application's own import state when unset.
    app::import::ImportState const* import = nullptr;
    // Opens the import report dialog; `open_import_report` when unset.
    std::function<void(app::VelmorApp&)> open_import_report;
};

// "7", "99", "99+"; empty for 0.
std::string badge_text(std::size_t count);
// "⚠" and "3 issues", or "ⓘ" and "1 script"; none when the chip is not shown.
std::optional<std::pair<std::string, std::string>> import_chip_texts(app::import::ImportReport const& report);
// The update indicator's label, tooltip title and element id; none when
// nothing is shown.
struct UpdateIndicator {
    std::string id, icon, label, tooltip;
    std::optional<std::string> percent;
    bool clickable = false;
    bool accent = false;
    bool empty_slot = false;
};
std::optional<UpdateIndicator> update_indicator(app::update::UpdateModel const& updates);
// "Collection and folder scripts" and its body lines.
std::string scripts_tooltip(app::VelmorApp const& app);

bool sidebar_toggle_active(app::VelmorApp const& app, bool git_open);
bool status_toggle_active(app::VelmorApp const& app, StatusToggleKind kind);

// The handlers.
void press_sidebar_toggle(app::VelmorApp& app);
void press_git_toggle(app::VelmorApp& app);
void press_sync_toggle(app::VelmorApp& app);
// False when the clipboard refused the text.
bool press_copy_status(app::VelmorApp& app, platform::ui::App& ui);
void press_update_indicator(app::VelmorApp& app, platform::ui::App& ui);
void press_response_toggle(app::VelmorApp& app);
// Opens the import report dialog when the last report has something to show.
void open_import_report(app::VelmorApp& app);

platform::ui::AnyElement render_status_bar_left(chrome::ViewContext const& cx,
                                                StatusBarInputs const& in = {});
platform::ui::AnyElement render_status_bar_right(chrome::ViewContext const& cx);

}  // namespace ui::status_bar
