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
#include "platform/ui/task.h"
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

// Only A-Z are lowered: other letters compare exactly.
bool holds_lowered(std::string_view text, std::string_view query) {
    if (query.empty()) return true;
    if (query.size() > text.size()) return false;
    for (std::size_t i = 0; i + query.size() <= text.size(); ++i) {
        std::size_t j = 0;
        for (; j < query.size(); ++j) {
            char c = text[i + j];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != query[j]) break;
        }
        if (j == query.size()) return true;
    }
    return false;
}

platform::ui::Task<void> table_task(platform::ui::WeakEntity<app::VelmorApp> weak, platform::ui::App& ui,
                                    std::uint64_t generation, VisualizerPreview::Key key,
                                    domain::response::SharedText body,
                                    std::shared_ptr<std::vector<components::JsonRow> const> parsed) {
    auto step = ui.background([body, parsed, key] { return make_visualizer_table(*body, parsed, key); });
    std::optional<VisualizerTable> table = co_await step;
    (void)weak.update(ui, [&](app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx) {
        auto& ui_state = app.response_ui;
        auto& cache = ui_state.visualizer_preview;
        // A newer key, or no preview at all, drops the answer.
        if (ui_state.visualizer_generation != generation || !cache || !cache->loading || !(cache->key == key))
            return;
        cache->loading = false;
        if (!table) {
            cache->kind = Kind::none;
            cache->parsed.reset();
            cache->shown.reset();
            cache->rows = 0;
        } else {
            cache->kind = Kind::table;
            cache->parsed = std::move(table->parsed);
            cache->shown = std::move(table->shown);
            cache->rows = cache->shown->size();
        }
        cx.notify();
    });
}

// The key without the row settings: what the parsed rows depend on.
bool same_body(VisualizerPreview::Key const& a, VisualizerPreview::Key const& b) {
    return a.view_version == b.view_version && a.body == b.body && a.length == b.length &&
           a.content_type == b.content_type;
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
        if (auto table = make_visualizer_table(rest, nullptr, out.key)) {
            out.kind = Kind::table;
            out.parsed = std::move(table->parsed);
            out.shown = std::move(table->shown);
            out.rows = out.shown->size();
            return out;
        }
    }
    out.kind = Kind::none;
    return out;
}

bool visualizer_in_background(domain::response::ParkedResponse const& resp) {
    return resp.body.size() > domain::response::kMaxRebuildPrettyBytes;
}

std::optional<VisualizerTable> make_visualizer_table(
    std::string_view text, std::shared_ptr<std::vector<components::JsonRow> const> parsed,
    VisualizerPreview::Key const& key) {
    if (!parsed) {
        auto value = platform::json::parse(domain::response::fast_trim_start(text));
        if (!value || !value->is_array()) return std::nullopt;
        parsed = std::make_shared<std::vector<components::JsonRow> const>(
            components::filter_json_array_rows(value->as_array(), {}));
    }
    auto const query = platform::ascii::lowered(key.row_filter);
    std::vector<std::uint32_t> shown;
    auto const& rows = *parsed;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (holds_lowered(rows[i].text, query)) shown.push_back(static_cast<std::uint32_t>(i));
    if (key.row_sort)
        std::ranges::stable_sort(shown, [&](auto a, auto b) { return rows[a].text < rows[b].text; });
    if (key.rows_reversed) std::ranges::reverse(shown);
    return VisualizerTable{std::move(parsed),
                           std::make_shared<std::vector<std::uint32_t> const>(std::move(shown))};
}

std::string visualizer_row_text(VisualizerPreview const& preview, std::size_t i) {
    if (!preview.parsed || !preview.shown || i >= preview.shown->size()) return {};
    auto const& row = (*preview.parsed)[(*preview.shown)[i]];
    return fmt::format("{}  {}", row.index + 1, row.text);
}

std::string visualizer_table_text(VisualizerPreview const& preview) {
    std::string out;
    for (std::size_t i = 0; preview.shown && i < preview.shown->size(); ++i)
        out += visualizer_row_text(preview, i) + "\n";
    return out;
}

void refresh_visualizer_preview(app::VelmorApp& app) {
    auto& cache = app.response_ui.visualizer_preview;
    auto const* resp = app::response::active_response(app);
    if (!resp) {
        cache.reset();
        app.response_ui.visualizer_job_pending = false;
        return;
    }
    auto const* view = app::response::active_view(app);
    auto key = visualizer_key(*resp, view, app.response_ui);
    if (cache && cache->key == key) return;
    if (!visualizer_in_background(*resp)) {
        cache = build_visualizer_preview(*resp, view, std::move(key));
        app.response_ui.visualizer_job_pending = false;
        return;
    }
    // Images and HTML are not parsed; only an array's table goes to the
    // background, keeping the rows parsed for this body already.
    if (key.content_type.starts_with("image/") || key.content_type.find("text/html") != std::string::npos ||
        !domain::response::fast_trim_start(resp->body).starts_with('[')) {
        cache = build_visualizer_preview(*resp, view, std::move(key));
        app.response_ui.visualizer_job_pending = false;
        return;
    }
    VisualizerPreview next;
    next.kind = Kind::table;
    if (cache && same_body(cache->key, key) && cache->parsed) next = std::move(*cache);
    next.key = std::move(key);
    next.loading = true;
    cache = std::move(next);
    app.response_ui.visualizer_job_pending = true;
}

void spawn_visualizer_preview(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx) {
    auto& ui_state = app.response_ui;
    if (!ui_state.visualizer_job_pending) return;
    ui_state.visualizer_job_pending = false;
    auto const* resp = app::response::active_response(app);
    auto const& cache = ui_state.visualizer_preview;
    if (!resp || !cache || !cache->loading) return;
    auto const generation = ++ui_state.visualizer_generation;
    cx.app()
        .spawn(table_task(cx.weak_entity(), cx.app(), generation, cache->key, resp->body.shared(),
                          cache->parsed))
        .detach();
}

}  // namespace ui::response
