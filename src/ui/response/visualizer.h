// The response panel's Visualizer tab: the preview the frame upkeep keeps
// in `ResponseUi::visualizer_preview` (an image, an HTML text, a JSON array
// as a table of rows, or nothing to show), rebuilt only when its key (the
// shown body, the content type and the row settings) changes. The panel
// draws it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/response_ui.h"
#include "domain/response/body_view.h"
#include "domain/response/parked.h"
#include "platform/ui/app.h"

namespace app {
class VelmorApp;
}

namespace ui::response {

// The key of the response's preview with the panel's row settings.
app::model::VisualizerPreview::Key visualizer_key(domain::response::ParkedResponse const& resp,
                                                  domain::response::ResponseBodyView const* view,
                                                  app::model::ResponseUi const& ui);

// The preview for `key` (which `visualizer_key` made from these).
app::model::VisualizerPreview build_visualizer_preview(domain::response::ParkedResponse const& resp,
                                                       domain::response::ResponseBodyView const* view,
                                                       app::model::VisualizerPreview::Key key);

// The upkeep step while the Visualizer tab shows: no response clears the
// cache; a changed key rebuilds it, at once for a body of at most 131072
// bytes, else as a loading preview whose table `spawn_visualizer_preview`
// makes off the UI thread.
void refresh_visualizer_preview(app::VelmorApp& app);
void spawn_visualizer_preview(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx);

// What a frame's list of rows draws from, held by its elements: when they
// go (on the UI thread, once the next frame is built) the rows are handed
// back rather than freed there, perhaps as their last holder.
struct HeldPreviewRows {
    app::model::VisualizerPreview rows;
    HeldPreviewRows() = default;
    HeldPreviewRows(HeldPreviewRows const&) = delete;
    HeldPreviewRows& operator=(HeldPreviewRows const&) = delete;
    ~HeldPreviewRows();
};
// Frees, off the UI thread, the previews and rows let go of since the last
// call. Each frame's upkeep calls it.
void release_dropped_previews(platform::ui::Context<app::VelmorApp>& cx);

// Whether the body is too large to make its table on the UI thread.
bool visualizer_in_background(domain::response::ParkedResponse const& resp);

// The background step: the array's rows (reusing `parsed` when given) and
// those shown under the key's row settings; none when the text is not an
// array.
struct VisualizerTable {
    std::shared_ptr<std::vector<components::JsonRow> const> parsed;
    std::shared_ptr<std::vector<std::uint32_t> const> shown;
};
std::optional<VisualizerTable> make_visualizer_table(
    std::string_view text, std::shared_ptr<std::vector<components::JsonRow> const> parsed,
    app::model::VisualizerPreview::Key const& key);

// Row `i` of the table as drawn: its position from 1, two spaces, its text.
std::string visualizer_row_text(app::model::VisualizerPreview const& preview, std::size_t i);
// Every row, one a line.
std::string visualizer_table_text(app::model::VisualizerPreview const& preview);

// A large HTML preview's rows: how many, and row `i`'s text (a line, or a
// part of a long one, without its line feed); empty past the end.
std::size_t visualizer_html_rows(app::model::VisualizerPreview const& preview);
std::string_view visualizer_html_row(app::model::VisualizerPreview const& preview, std::size_t i);

}  // namespace ui::response
