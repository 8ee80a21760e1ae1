/*
 * Turns a response body into compact blobs, moves blobs to files on request, and later rebuilds
 * text ready for display. Parking with spill set goes through the same step that spills bodies
 * parked earlier. No state is kept between calls.
 */
#include "app/response_parking/response_parking.h"

#include <utility>

#include "domain/response/body_view.h"

namespace app::response_parking {

namespace {

namespace resp = domain::response;

// Bodies with a line break this early already have lines to show.
constexpr std::size_t kLineFeedProbeBytes = 4096;

// A null blob or one already on disk passes through, so spilling a body twice writes no second
// file.
resp::SharedBlob spilled(resp::SharedBlob blob, std::optional<std::filesystem::path> const& spill_dir) {
    if (!blob || blob->is_spilled()) return blob;
    return resp::store_blob(*blob->bytes(), spill_dir);
}

}  // namespace

resp::CompactBody park_response_bodies(std::string_view text, std::optional<std::string_view> raw, bool spill,
                                       std::optional<std::filesystem::path> const& spill_dir) {
    resp::CompactBody body = resp::compact_body(text, raw);
    if (!spill) return body;
    return spill_parked_bodies(std::move(body), spill_dir);
}

resp::CompactBody spill_parked_bodies(resp::CompactBody body,
                                      std::optional<std::filesystem::path> const& spill_dir) {
    body.text = spilled(std::move(body.text), spill_dir);
    body.raw = spilled(std::move(body.raw), spill_dir);
    return body;
}

PreparedBodyView prepare_large_body_view(resp::CompactBody const& body) {
    resp::RestoredBody restored = resp::restore_body(body);
    PreparedBodyView out;
    out.raw = std::move(restored.raw);
    // Exactly 131072 bytes still returns here without an index, which RestoreStep takes to mean
    // that no view was built; 131073 goes on.
    if (restored.text.size() <= resp::kMaxRebuildPrettyBytes) {
        out.text = std::move(restored.text);
        return out;
    }
    std::string_view const probe = std::string_view(restored.text).substr(0, kLineFeedProbeBytes);
    if (probe.find('\n') == std::string_view::npos) {
        if (auto pretty = resp::parse_body_json(restored.text))
            out.original = std::exchange(restored.text, std::move(*pretty));
    }
    // Built after any pretty-printing, because the index must describe the text handed out, not
    // the one-line original.
    out.index = resp::build_line_index(restored.text);
    out.text = std::move(restored.text);
    return out;
}

}  // namespace app::response_parking
