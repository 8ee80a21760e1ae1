// The response body viewer: the empty state, the header rows, the failure
// box, or the body as a virtual list of 23 px rows (line numbers, fold
// chevrons, syntax colours, match and selection tints, the folded summary)
// under the search bar, with the fading overlay scrollbar, the copy button
// and the in-flight shimmer; and the image of an image response.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/model/response_ui.h"
#include "components/scrollbars.h"
#include "components/syntax/highlight.h"
#include "domain/response/body_view.h"
#include "ui/chrome/view_context.h"

namespace ui::response {

inline constexpr std::string_view kSendToSee = "Send a request to see the response here";
inline constexpr std::string_view kWaitingForResponse = "Waiting for the response\u2026";
inline constexpr std::string_view kSendCancelled = "Cancelled. Send the request again to see its response.";

// What one row shows, for the row builder and its tests.
struct RowInputs {
    domain::response::ResponseBodyView const* view = nullptr;
    std::vector<std::pair<std::size_t, std::size_t>> const* matches = nullptr;
    std::optional<std::pair<std::size_t, std::size_t>> selection;
    bool loading = false;
    float phase = 0;
    float gutter = 0;
    components::syntax::SyntaxMode mode = components::syntax::SyntaxMode::Plain;
    // Characters past this many are beyond the list's right edge (rows do
    // not scroll sideways) and are not drawn.
    std::size_t max_chars = SIZE_MAX;
};

// How far a uniform list can scroll and has, for its scrollbar.
components::ScrollSource body_scroll_source(platform::ui::UniformListScrollHandle h);

// The bytes of `text` that hold its first `chars` characters.
std::size_t prefix_of_chars(std::string_view text, std::size_t chars);

// The styled pieces of one line: (bytes, syntax class or none, selected,
// matched), from its start.
struct LinePiece {
    std::size_t len = 0;
    std::optional<components::syntax::SyntaxClass> cls;
    bool selected = false;
    bool matched = false;
    bool operator==(LinePiece const&) const = default;
};
std::vector<LinePiece> line_pieces(std::string_view text, std::size_t start,
                                   components::syntax::SyntaxMode mode,
                                   std::optional<std::pair<std::size_t, std::size_t>> selection,
                                   std::vector<std::pair<std::size_t, std::size_t>> const& matches);

platform::ui::AnyElement render_response_body(chrome::ViewContext const& cx);
platform::ui::AnyElement render_response_copy_button(chrome::ViewContext const& cx, bool enabled);
// The box that says why a send failed ("Request failed: ..."), with its
// copy button; every response tab shows it for a failed send.
platform::ui::AnyElement render_send_failure(chrome::ViewContext const& cx, std::string const& error);

}  // namespace ui::response
