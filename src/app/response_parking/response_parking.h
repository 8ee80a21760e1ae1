// The background steps of response parking: compress a tab's body into a
// `CompactBody` (optionally spilled to files), spill an existing one, and
// restore a parked body with its large-body display prepared. Pure functions
// run on the background executor; the foreground tasks install the results.
// Also the filter that picks the tabs whose responses may be parked.
#pragma once

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/model/request_tab.h"

#include "domain/response/compact_body.h"
#include "domain/response/line_index.h"

namespace app::response_parking {

// `spill_dir` is the runner spill folder (app::spill::runner_spill_dir()).
domain::response::CompactBody park_response_bodies(std::string_view text, std::optional<std::string_view> raw,
                                                   bool spill,
                                                   std::optional<std::filesystem::path> const& spill_dir);

// In-memory blobs go to files; spilled ones are shared as they are.
domain::response::CompactBody spill_parked_bodies(domain::response::CompactBody body,
                                                  std::optional<std::filesystem::path> const& spill_dir);

struct PreparedBodyView {
    std::string text;
    // None for a body the UI thread rebuilds itself (at most 131072 bytes).
    std::optional<domain::response::LineIndex> index;
    std::optional<std::string> raw;
    // The body as parked, when `text` is its pretty-printed form.
    std::optional<std::string> original;
};

// A one-line body (no LF in its first 4096 bytes) longer than 131072 bytes
// is pretty-printed when it is JSON.
PreparedBodyView prepare_large_body_view(domain::response::CompactBody const& body);

// Whether the tab's response may be parked: not the tab `exempt` names while
// `exempt_on` is set, not a key of any of the per-tab maps, not in `kept`.
template <class... Maps>
bool is_parking_candidate(model::RequestTab const& tab, std::optional<std::string_view> exempt,
                          bool exempt_on, std::span<std::string const> kept, Maps const&... maps) {
    if (exempt_on && exempt && tab.id == *exempt) return false;
    if ((maps.contains(tab.id) || ...)) return false;
    return std::find(kept.begin(), kept.end(), tab.id) == kept.end();
}

}  // namespace app::response_parking
