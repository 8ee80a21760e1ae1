// The request body's search: the bar, its matches (A to Z folded, never
// overlapping), stepping through them with wrap-around, and scrolling the
// body editor so that the current match's line is in the middle.
#include <algorithm>

#include "app/velmor_app.h"
#include "domain/response/text_search.h"

namespace app {

using Tag = model::InputFieldTag;

void VelmorApp::open_body_search() {
    body_search.open = true;
    focus_field(model::InputField(Tag::BodySearch));
    if (!boxes.body_search.empty()) {
        focus.field_caret = boxes.body_search.size();
        focus.field_selection = std::pair<std::uint64_t, std::uint64_t>{0, boxes.body_search.size()};
    }
}

std::vector<std::pair<std::size_t, std::size_t>> VelmorApp::body_search_matches() const {
    if (!body_search.open) return {};
    return domain::response::find_text_matches(active_tab().request.body, boxes.body_search, false, false);
}

void VelmorApp::step_body_match(bool backward) {
    auto matches = body_search_matches();
    std::size_t n = matches.size();
    if (n == 0) {
        if (!boxes.body_search.empty()) set_tab_status(std::string(kNoBodyMatches));
        body_search.match_active = false;
        return;
    }
    std::size_t i = backward ? n - 1 : 0;
    if (body_search.match_active) {
        std::size_t c = std::min<std::size_t>(body_search.match_index, n - 1);
        i = backward ? (c + n - 1) % n : (c + 1) % n;
    }
    body_search.match_active = true;
    body_search.match_index = i;
    set_tab_status(std::string(kBodyMatch) + std::to_string(i + 1) + "/" + std::to_string(n));
    auto const& body = active_tab().request.body;
    std::size_t start = matches[std::min(i, matches.size() - 1)].first;
    auto line =
        static_cast<float>(std::count(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
    auto const& handle = body_search.body_scroll;
    float viewport = handle.bounds().size.height;
    float offset =
        editor::kBodyTopPadding + editor::kBodyLineHeight * line + editor::kBodyLineHeight / 2 - viewport / 2;
    offset = std::clamp(offset, 0.f, std::max(0.f, handle.max_offset().height));
    // The handle's offsets run negative as the content moves up.
    handle.set_offset({handle.offset().x, -offset});
}

}  // namespace app
