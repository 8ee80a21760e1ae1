// Background formatting of large one-line JSON responses: the queued tabs
// are started each frame, each task indexes the body's pretty form (its rows
// are printed from the body when they are read) on the background executor,
// and the UI thread installs the result only while the tab's format
// generation still matches and the view still shows that body.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "domain/response/line_index.h"
#include "domain/response/pretty_index.h"
#include "domain/response/shared_body.h"
#include "platform/ui/app.h"

namespace app {
class VelmorApp;
}

namespace app::response {

struct FormattedBody {
    // The index of the body's pretty form; or, for a body only the parsed
    // tree prints, the whole text with its row index.
    std::shared_ptr<domain::response::PrettyIndex const> pretty;
    std::string text;
    domain::response::LineIndex index;
    // The body formatted: an index is installed only over this very text.
    domain::response::SharedText body;
};

// The background step: none when the body is not JSON.
std::optional<FormattedBody> format_response_json(std::string_view body);

// Whether a queued tab waits to be started.
bool has_pending_response_formats(VelmorApp const& app);
void spawn_pending_response_formats(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);
void spawn_response_format(VelmorApp& app, platform::ui::Context<VelmorApp>& cx, std::string const& tab_id,
                           std::uint64_t generation);
// The UI-thread half: installs when the generation still holds.
void install_response_format(VelmorApp& app, std::string const& tab_id, std::uint64_t generation,
                             std::optional<FormattedBody> result);

}  // namespace app::response
