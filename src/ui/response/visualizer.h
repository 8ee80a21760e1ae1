// The response panel's Visualizer tab: the preview the frame upkeep keeps
// in `ResponseUi::visualizer_preview` (an image, an HTML text, a JSON array
// as a table of rows, or nothing to show), rebuilt only when its key (the
// shown body, the content type and the row settings) changes. The panel
// draws it.
#pragma once

#include "app/model/response_ui.h"
#include "domain/response/body_view.h"
#include "domain/response/parked.h"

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
// cache; a changed key rebuilds it.
void refresh_visualizer_preview(app::VelmorApp& app);

}  // namespace ui::response
