// Rows of a large body shown as it is are indexed off the UI thread: the
// view starts with the rows of the body's opening bytes (a screenful and
// more), the tab is queued, and the whole index replaces them when the
// background step is done; only the newest index of a tab lands, and only
// while the view still shows that very text. Views the UI thread replaces
// are freed on the background executor when they are large.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "domain/response/body_view.h"
#include "domain/response/parked.h"
#include "platform/ui/app.h"

namespace app {
class VelmorApp;
}

namespace app::response {

// How much of a large body the UI thread indexes before the rest arrives.
inline constexpr std::size_t kOpeningRowBytes = 65536;

// The view of a tab's response: rebuilt at once when small, else with its
// opening rows and the tab queued for indexing. An image's body is the
// bytes as received, which the view keeps as such.
domain::response::ResponseBodyView shown_body_view(VelmorApp& app, std::string const& tab_id,
                                                   domain::response::ParkedResponse const& response);
// The opening rows only: the full index of a text up to kOpeningRowBytes.
domain::response::LineIndex opening_rows(std::string_view text);

bool has_pending_body_indexes(VelmorApp const& app);
void spawn_pending_body_indexes(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);
// The UI-thread half: lands when the generation holds and the active view
// shows `text` as it is.
void install_body_index(VelmorApp& app, std::string const& tab_id, std::uint64_t generation,
                        domain::response::SharedText const& text, domain::response::LineIndex index);

// Keeps a replaced view to be freed by `free_retired_views`.
void retire_view(VelmorApp& app, std::optional<domain::response::ResponseBodyView> view);
void free_retired_views(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);

// What a frame starts for the shown body: formats, indexes, frees.
void run_body_upkeep(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);

}  // namespace app::response
