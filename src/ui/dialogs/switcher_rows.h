// The rows of the root's pickers and reports, for the root view to put into
// its lists: the workspace switcher (`render_workspace_switcher_rows`), the
// environment switcher (`render_environment_switcher_rows`), the import
// report's tabs and issue rows (`render_import_report_tabs`,
// `render_flagged_line_rows`) and the theme selector
// (`render_theme_selector_rows`). Plain functions of the model; their press
// handlers are the row operations of app/root_handlers/rows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/import/result.h"
#include "platform/ui/list.h"
#include "ui/chrome/view_context.h"

namespace ui::dialogs {

using platform::ui::AnyElement;

// "{} collection{} · {} tab{}", the counts of the active workspace's row.
std::string workspace_detail(std::size_t collections, std::size_t tabs);

// One element per entry, in order; an entry past the workspace list gives an
// empty element.
std::vector<AnyElement> render_workspace_switcher_rows(
    ui::chrome::ViewContext const& cx, std::span<app::model::WorkspacePickerEntry const> rows);

// "Collection · Global", "Collection" or "Global" for the tiers holding the
// name (ASCII case ignored); empty when neither does.
std::string environment_tiers(app::VelmorApp const& app, std::string_view name);

std::vector<AnyElement> render_environment_switcher_rows(ui::chrome::ViewContext const& cx,
                                                         std::span<app::model::EnvironmentRow const> rows);

// (kind, label) per tab in kind order: All, Skipped, Warnings, Scripts.
std::vector<AnyElement> render_import_report_tabs(ui::chrome::ViewContext const& cx,
                                                  std::span<std::pair<std::uint8_t, std::string> const> tabs,
                                                  std::uint8_t selected);

// The 18 px "×" of a row that removes its entry, red while hovered.
AnyElement render_row_delete_button(platform::ui::ElementId id, ui::chrome::Roles const& roles,
                                    platform::ui::Handler<platform::ui::MouseDownEvent> on_press);

// One flagged line: the marker, the item in the code font and the message.
AnyElement render_flagged_line(ui::chrome::Roles const& roles, std::string_view marker,
                               platform::ui::Hsla marker_colour, std::string item, std::string message);

// The issues the tab shows: every one for All (0), the skipped ones for
// Skipped (1), the others for Warnings (2), none for Scripts (3).
// One issue's row: "●" in the error colour when skipped, else "○".
AnyElement render_flagged_line_row(ui::chrome::Roles const& roles, domain::import::ImportNote const& issue);
// Whether `mode` (0 all, 1 skipped, 2 warnings, 3 scripts) lists the issue.
bool flagged_line_shown(domain::import::ImportNote const& issue, std::uint8_t mode);
std::vector<AnyElement> render_flagged_line_rows(ui::chrome::Roles const& roles,
                                                 std::span<domain::import::ImportNote const> issues,
                                                 std::uint8_t mode);

// The rows of the filtered positions [start, end): a move over a row
// previews its theme, a press applies it.
std::vector<AnyElement> render_theme_selector_rows(app::VelmorApp const& app, ui::chrome::Roles const& roles,
                                                   platform::ui::WeakEntity<app::VelmorApp> const& weak,
                                                   std::size_t start, std::size_t end);
std::vector<AnyElement> render_theme_selector_rows(ui::chrome::ViewContext const& cx, std::size_t start,
                                                   std::size_t end);
// The theme list's item callback: the rows of a range, read afresh from
// the model each time the list asks.
platform::ui::RangeRenderer theme_selector_list_items(ui::chrome::Roles roles,
                                                      platform::ui::WeakEntity<app::VelmorApp> weak);

}  // namespace ui::dialogs
