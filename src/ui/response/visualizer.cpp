#include "ui/response/visualizer.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "app/response/body_rows.h"
#include "app/velmor_app.h"
#include "components/json_rows.h"
#include "domain/response/line_index.h"
#include "platform/ascii.h"
#include "platform/json/parse.h"
#include "platform/text/white_space.h"
#include "ui/response/labels.h"

namespace ui::response {

namespace {

using app::model::VisualizerPreview;
using Kind = VisualizerPreview::Kind;

std::string image_format(std::string_view type) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kFormats = {{
        {"image/png", "PNG"},
        {"image/jpeg", "JPEG"},
        {"image/webp", "WebP"},
        {"image/gif", "GIF"},
        {"image/bmp", "BMP"},
        {"image/tiff", "TIFF"},
    }};
    // The subtype ends at its parameters.
    auto const bare = platform::text::trim(type.substr(0, type.find(';')));
    for (auto const& [name, format] : kFormats)
        if (bare == name) return std::string(format);
    return "PNG";
}

// Each element of a JSON array as a line, or none when the text is not one.
std::optional<std::pair<std::string, std::size_t>> array_table(std::string_view text,
                                                               VisualizerPreview::Key const& key) {
    auto value = platform::json::parse(text);
    if (!value || !value->is_array()) return std::nullopt;
    auto rows =
        components::filter_json_array_rows(value->as_array(), platform::ascii::lowered(key.row_filter));
    if (key.row_sort)
        std::ranges::stable_sort(rows, [](auto const& a, auto const& b) { return a.text < b.text; });
    if (key.rows_reversed) std::ranges::reverse(rows);
    std::string table;
    for (auto const& row : rows) table += fmt::format("{}  {}\n", row.index + 1, row.text);
    return std::pair{std::move(table), rows.size()};
}

}  // namespace

VisualizerPreview::Key visualizer_key(domain::response::ParkedResponse const& resp,
                                      domain::response::ResponseBodyView const* view,
                                      app::model::ResponseUi const& ui) {
    VisualizerPreview::Key key;
    key.view_version = view ? view->view_version : 0;
    key.body = resp.body.data();
    key.length = resp.body.size();
    if (auto const* h = domain::response::find_header(resp.headers, "content-type"))
        key.content_type = platform::ascii::lowered(platform::text::trim(h->second));
    key.row_filter = ui.visualizer_row_filter;
    key.row_sort = ui.visualizer_row_sort;
    key.rows_reversed = ui.visualizer_rows_reversed;
    return key;
}

VisualizerPreview build_visualizer_preview(domain::response::ParkedResponse const& resp,
                                           domain::response::ResponseBodyView const* view,
                                           VisualizerPreview::Key key) {
    VisualizerPreview out;
    out.key = std::move(key);
    auto const& type = out.key.content_type;
    std::string_view const body = resp.body;
    if (type.starts_with("image/")) {
        out.image_format = image_format(type);
        auto const raw = view ? view->raw_bytes() : std::nullopt;
        if (!raw) {
            out.kind = Kind::none;
            return out;
        }
        out.kind = Kind::image;
        out.image = std::make_shared<std::vector<std::uint8_t> const>(raw->begin(), raw->end());
        return out;
    }
    auto html = [&] {
        out.kind = Kind::html;
        out.text = html_preview_text(body);
        return std::move(out);
    };
    if (type.find("text/html") != std::string::npos) return html();
    auto const rest = domain::response::fast_trim_start(body);
    if (rest.empty()) {
        out.kind = Kind::empty;
        return out;
    }
    if (rest.front() == '<') return html();
    if (rest.front() == '[') {
        if (auto table = array_table(rest, out.key)) {
            out.kind = Kind::table;
            out.text = std::move(table->first);
            out.rows = table->second;
            return out;
        }
    }
    out.kind = Kind::none;
    return out;
}

void refresh_visualizer_preview(app::VelmorApp& app) {
    auto& cache = app.response_ui.visualizer_preview;
    auto const* resp = app::response::active_response(app);
    if (!resp) {
        cache.reset();
        return;
    }
    auto const* view = app::response::active_view(app);
    auto key = visualizer_key(*resp, view, app.response_ui);
    if (cache && cache->key == key) return;
    cache = build_visualizer_preview(*resp, view, std::move(key));
}

}  // namespace ui::response
