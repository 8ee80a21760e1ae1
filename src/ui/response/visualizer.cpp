/*
 * Builds what the visualizer shows for a response: an image with its size, HTML reduced to text,
 * or the filtered and sorted rows of a JSON array. refresh_visualizer_preview compares a key of
 * the response and row settings with the cached preview, then either builds a small one at once or
 * leaves a loading placeholder. spawn_visualizer_preview must follow, as it starts the background
 * job for that placeholder. The job's answer lands in the cache if its generation and key still
 * match. Replaced previews gather in a list that the next spawn frees off the UI thread.
 */
#include "ui/response/visualizer.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "app/response/body_rows.h"
#include "app/response/release.h"
#include "app/velmor_app.h"
#include "components/json_row_match.h"
#include "components/json_rows.h"
#include "domain/response/line_index.h"
#include "platform/ascii.h"
#include "platform/json/document.h"
#include "platform/text/white_space.h"
#include "platform/ui/image/image.h"
#include "platform/ui/task.h"
#include "ui/response/labels.h"

namespace ui::response {

namespace {

using app::model::VisualizerPreview;
using Kind = VisualizerPreview::Kind;

// Expects a lowercase type, as visualizer_key makes it, since names are compared exactly. For
// example, image/webp; q=1 is cut to image/webp and gives WebP, while a subtype outside the table
// falls back to PNG.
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

// Whether a background answer for `key` is still the one the preview
// waits for: a newer key, or no preview at all, drops it (off the UI
// thread, as it may hold many rows).
bool awaited(app::model::ResponseUi const& ui, std::uint64_t generation, VisualizerPreview::Key const& key) {
    auto const& cache = ui.visualizer_preview;
    // The generation tells two jobs with equal keys apart, and the loading test keeps a late
    // answer from overwriting a finished preview.
    return ui.visualizer_generation == generation && cache && cache->loading && cache->key == key;
}

// Fills a table placeholder. A null parsed makes the job parse the body first; otherwise the rows
// are just filtered and ordered again. The arguments are taken by value because the coroutine goes
// on after its caller has returned.
platform::ui::Task<void> table_task(platform::ui::WeakEntity<app::VelmorApp> weak, platform::ui::App& ui,
                                    std::uint64_t generation, VisualizerPreview::Key key,
                                    domain::response::SharedText body,
                                    std::shared_ptr<std::vector<components::JsonRow> const> parsed) {
    // The captured shared pointers keep the text and rows alive for the job, even if the response
    // is replaced meanwhile. The key is copied, not moved, as the check after the wait needs it.
    auto step = ui.background([body, parsed, key] { return make_visualizer_table(*body, parsed, key); });
    std::optional<VisualizerTable> table = co_await step;
    (void)weak.update(ui, [&](app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx) {
        auto& cache = app.response_ui.visualizer_preview;
        if (!awaited(app.response_ui, generation, key)) {
            app::response::release_in_background(cx.app().foreground(), std::move(table));
            return;
        }
        cache->loading = false;
        // No table means the text did not parse or its root is not an array, so the placeholder
        // becomes an empty preview of kind none instead of staying in loading.
        if (!table) {
            cache->kind = Kind::none;
            cache->parsed.reset();
            cache->shown.reset();
            cache->rows = 0;
        } else {
            cache->kind = Kind::table;
            cache->parsed = std::move(table->parsed);
            cache->shown = std::move(table->shown);
            // Counts the rows left after the filter, not the parsed ones.
            cache->rows = cache->shown->size();
        }
        cx.notify();
    });
}

// The preview of `body` (and its bytes as received, for an image). Made off
// the UI thread, a large body's HTML text is shown as rows, so their starts
// are found here too, and an image is decoded once, to tell bytes whose
// header reads well but whose pixels do not.
VisualizerPreview preview_of(std::string_view body, std::optional<std::string_view> raw,
                             VisualizerPreview::Key key, bool background = false) {
    VisualizerPreview out;
    out.key = std::move(key);
    auto const& type = out.key.content_type;
    if (type.starts_with("image/")) {
        out.image_format = image_format(type);
        // Without the bytes as received there is nothing to decode, so the kind is none, though
        // the format label stays set.
        if (!raw) {
            out.kind = Kind::none;
            return out;
        }
        out.kind = Kind::image;
        std::span const bytes(reinterpret_cast<std::uint8_t const*>(raw->data()), raw->size());
        if (auto size = platform::ui::image::header_size(bytes)) {
            out.image_width = size->width;
            out.image_height = size->height;
        } else {
            // An unreadable image keeps the kind image: the message goes to image_problem and
            // image stays null, so the failure can be told from a response with no preview.
            out.image_problem = size.error().message;
        }
        if (background && out.image_problem.empty())
            if (auto decoded = platform::ui::image::decode(bytes); !decoded)
                out.image_problem = decoded.error().message;
        // The bytes are copied, so the finished preview does not depend on the body or view they
        // came from.
        if (out.image_problem.empty())
            out.image = std::make_shared<std::vector<std::uint8_t> const>(bytes.begin(), bytes.end());
        return out;
    }
    auto html = [&] {
        out.kind = Kind::html;
        if (!background) {
            out.text = html_preview_text(body);
            // out is captured by reference, so a plain return would copy it; the move hands over
            // its text and row starts. out must not be used after this call.
            return std::move(out);
        }
        auto text = std::make_shared<std::string const>(html_preview_text(body));
        std::vector<std::uint32_t> starts;
        domain::response::append_row_starts(starts, *text, 0);
        // Keeps at least one row, starting at 0, even when the text yields no starts.
        if (starts.empty()) starts.push_back(0);
        out.lines_text = std::move(text);
        out.line_starts = std::make_shared<std::vector<std::uint32_t> const>(std::move(starts));
        return std::move(out);
    };
    // The content type is tested before the body, so an empty body declared as text/html is HTML,
    // not empty.
    if (type.find("text/html") != std::string::npos) return html();
    auto const rest = domain::response::fast_trim_start(body);
    if (rest.empty()) {
        out.kind = Kind::empty;
        return out;
    }
    if (rest.front() == '<') return html();
    if (rest.front() == '[') {
        // A leading bracket is just a hint: text such as [1, 2 fails to parse, gives no table and
        // falls through to none.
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

// What a large body's preview is made from off the UI thread: texts shared
// with the tab, never copied here.
struct PreviewSource {
    domain::response::SharedText body;
    // The view's text and bytes as received (an image's bytes are these).
    domain::response::SharedText view_body;
    domain::response::RawBytes raw;
    // view_body may be null when there is no view, so raw is tested before it is dereferenced. The
    // returned view points into this source, which must outlive its use.
    std::optional<std::string_view> raw_bytes() const {
        if (!raw) return std::nullopt;
        if (raw.is_body()) return std::string_view(*view_body);
        return std::string_view(raw.own());
    }
};

// Builds an image or HTML preview in the background and swaps it for the placeholder. The answer
// is a whole preview with the job's own key, so a later refresh with the same key finds it and
// starts nothing.
platform::ui::Task<void> preview_task(platform::ui::WeakEntity<app::VelmorApp> weak, platform::ui::App& ui,
                                      std::uint64_t generation, VisualizerPreview::Key key,
                                      std::shared_ptr<PreviewSource const> source) {
    auto step =
        ui.background([source, key] { return preview_of(*source->body, source->raw_bytes(), key, true); });
    VisualizerPreview built = co_await step;
    // This may be the last hold on a large body, so it is let go in the background as well; the
    // built preview has its own copies.
    app::response::release_in_background(ui.foreground(), std::move(source));
    (void)weak.update(ui, [&](app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx) {
        auto& cache = app.response_ui.visualizer_preview;
        if (!awaited(app.response_ui, generation, key)) {
            app::response::release_in_background(cx.app().foreground(), std::move(built));
            return;
        }
        app::response::release_in_background(cx.app().foreground(), std::exchange(*cache, std::move(built)));
        cx.notify();
    });
}

// Previews the UI thread let go of, freed by the next spawn off the UI
// thread: a large table's rows or an image's bytes. UI thread only.
std::vector<VisualizerPreview>& dropped_previews() {
    // Each thread has its own list, so a preview dropped on another thread would not be seen by
    // the spawn that empties this one.
    thread_local std::vector<VisualizerPreview> dropped;
    return dropped;
}

void drop_preview(std::optional<VisualizerPreview>& cache) {
    if (cache) dropped_previews().push_back(std::move(*cache));
    // Moving the value out leaves the optional engaged, so it must be reset to read as no preview.
    cache.reset();
}

// The key without the view's version or the row settings.
bool same_text(VisualizerPreview::Key const& a, VisualizerPreview::Key const& b) {
    // The body is recognised by its address and length, which avoids comparing large texts on each
    // refresh.
    return a.body == b.body && a.length == b.length && a.content_type == b.content_type;
}

// The key without the row settings: what the parsed rows depend on.
bool same_body(VisualizerPreview::Key const& a, VisualizerPreview::Key const& b) {
    return a.view_version == b.view_version && same_text(a, b);
}

}  // namespace

// Gathers what a preview depends on, so a change in any part makes refresh look again. The content
// type is trimmed and lowercased here because the later tests for image/ and text/html are
// case-sensitive. No view counts as version 0.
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
    // Runs on the calling thread with background off: HTML goes to text without row starts, and an
    // image has its header read but is not decoded.
    return preview_of(resp.body, view ? view->raw_bytes() : std::nullopt, std::move(key));
}

bool visualizer_in_background(domain::response::ParkedResponse const& resp) {
    // A body of exactly the limit still counts as small.
    return resp.body.size() > domain::response::kMaxRebuildPrettyBytes;
}

// Makes the list of row indices to show, leaving the parsed rows in array order and shared. With
// row texts b, a, c, sorting gives shown 1, 0, 2, and reversing then gives 2, 0, 1. Returns
// nothing if the text is not a JSON array.
std::optional<VisualizerTable> make_visualizer_table(
    std::string_view text, std::shared_ptr<std::vector<components::JsonRow> const> parsed,
    VisualizerPreview::Key const& key) {
    if (!parsed) {
        auto doc = platform::json::Document::parse(domain::response::fast_trim_start(text));
        if (!doc || !doc->root().is_array()) return std::nullopt;
        // Parsed with an empty filter, so the same rows can serve a later change of filter or
        // order.
        parsed = std::make_shared<std::vector<components::JsonRow> const>(
            components::filter_json_array_rows(doc->root(), {}));
    }
    auto const query = platform::ascii::lowered(key.row_filter);
    std::vector<std::uint32_t> shown;
    auto const& rows = *parsed;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (components::json_row_matches(rows[i].text, query)) shown.push_back(static_cast<std::uint32_t>(i));
    // Compares texts, not numbers, so 10 comes before 9. The stable sort keeps equal texts in
    // array order until a reversal flips them too.
    if (key.row_sort)
        std::ranges::stable_sort(shown, [&](auto a, auto b) { return rows[a].text < rows[b].text; });
    if (key.rows_reversed) std::ranges::reverse(shown);
    return VisualizerTable{std::move(parsed),
                           std::make_shared<std::vector<std::uint32_t> const>(std::move(shown))};
}

// i counts shown rows, while the printed number is the row's own index plus one, so it survives
// filtering and sorting: index 4 with text true reads as 5, two spaces, then true. An i past the
// end, or a preview without a table, gives an empty string.
std::string visualizer_row_text(VisualizerPreview const& preview, std::size_t i) {
    if (!preview.parsed || !preview.shown || i >= preview.shown->size()) return {};
    auto const& row = (*preview.parsed)[(*preview.shown)[i]];
    return fmt::format("{}  {}", row.index + 1, row.text);
}

// Joins the rows in shown order, each ending in a newline, the last one included.
std::string visualizer_table_text(VisualizerPreview const& preview) {
    std::string out;
    for (std::size_t i = 0; preview.shown && i < preview.shown->size(); ++i)
        out += visualizer_row_text(preview, i) + "\n";
    return out;
}

std::size_t visualizer_html_rows(VisualizerPreview const& preview) {
    // Zero for HTML built on the UI thread, which is held in text, and for a placeholder still
    // loading.
    return preview.line_starts ? preview.line_starts->size() : 0;
}

// The result points into lines_text, so it is valid while the preview's text is held. A row
// outside the range gives an empty view.
std::string_view visualizer_html_row(VisualizerPreview const& preview, std::size_t i) {
    if (!preview.lines_text || !preview.line_starts) return {};
    std::string_view const text = *preview.lines_text;
    auto const range = app::response::row_range(text, *preview.line_starts, i);
    if (!range) return {};
    return text.substr(range->first, range->second - range->first);
}

// Brings the cache in line with the active response without starting a job itself. Each path that
// replaces or drops the preview also sets the pending flag, so a request left by an earlier
// refresh cannot outlive its placeholder.
void refresh_visualizer_preview(app::VelmorApp& app) {
    auto& cache = app.response_ui.visualizer_preview;
    auto const* resp = app::response::active_response(app);
    if (!resp) {
        drop_preview(cache);
        app.response_ui.visualizer_job_pending = false;
        return;
    }
    auto const* view = app::response::active_view(app);
    auto key = visualizer_key(*resp, view, app.response_ui);
    // This also covers a placeholder still loading, so repeated refreshes do not start a second
    // job for the same key.
    if (cache && cache->key == key) return;
    // An HTML preview is made from the body alone: a new view of the same
    // body (its index landing) keeps it.
    if (cache && cache->kind == Kind::html && !cache->loading && same_text(cache->key, key)) {
        // The new key is stored so the next refresh stops at the equality test. A loading preview
        // is excluded above because its job answers with the old key and would then be dropped.
        cache->key = std::move(key);
        return;
    }
    auto replace = [&](VisualizerPreview next) {
        drop_preview(cache);
        cache = std::move(next);
    };
    // An image is decoded off the UI thread, whatever its size.
    bool const image = key.content_type.starts_with("image/") && view && view->raw;
    if (!visualizer_in_background(*resp) && !image) {
        replace(build_visualizer_preview(*resp, view, std::move(key)));
        app.response_ui.visualizer_job_pending = false;
        return;
    }
    // An image's bytes, the HTML text and an array's table are made in the
    // background; anything else needs no copy. The rows parsed for this
    // body already are kept.
    auto const rest = domain::response::fast_trim_start(resp->body);
    // The tests follow the order used in preview_of, so the placeholder's kind agrees with what
    // the job will build.
    Kind kind = Kind::none;
    if (key.content_type.starts_with("image/"))
        kind = Kind::image;
    else if (key.content_type.find("text/html") != std::string::npos || rest.starts_with('<'))
        kind = Kind::html;
    else if (rest.starts_with('['))
        kind = Kind::table;
    if (kind == Kind::none || (kind == Kind::image && !(view && view->raw))) {
        replace(build_visualizer_preview(*resp, view, std::move(key)));
        app.response_ui.visualizer_job_pending = false;
        return;
    }
    VisualizerPreview next;
    next.kind = kind;
    // Keeps the parsed rows when just the filter or order changed, along with the old shown list
    // until the new one lands. The move must come before the key and loading flag are set, as it
    // overwrites all of next.
    if (kind == Kind::table && cache && same_body(cache->key, key) && cache->parsed) next = std::move(*cache);
    next.key = std::move(key);
    next.loading = true;
    replace(std::move(next));
    app.response_ui.visualizer_job_pending = true;
}

// Hands the rows to the dropped list, so a holder going away does not free a large table on the
// spot. It must be destroyed on the UI thread.
HeldPreviewRows::~HeldPreviewRows() { dropped_previews().push_back(std::move(rows)); }

void release_dropped_previews(platform::ui::Context<app::VelmorApp>& cx) {
    // The exchange empties the list and passes the whole batch to one background release.
    if (auto& dropped = dropped_previews(); !dropped.empty())
        app::response::release_in_background(cx.app().foreground(), std::exchange(dropped, {}));
}

// Starts the job refresh asked for, at most one per request. Dropped previews are released first,
// so that happens even when no job is pending.
void spawn_visualizer_preview(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx) {
    release_dropped_previews(cx);
    auto& ui_state = app.response_ui;
    if (!ui_state.visualizer_job_pending) return;
    ui_state.visualizer_job_pending = false;
    auto const* resp = app::response::active_response(app);
    auto const& cache = ui_state.visualizer_preview;
    if (!resp || !cache || !cache->loading) return;
    // Raising the generation makes answers from earlier jobs fail the awaited test, so the latest
    // job wins whatever order they finish in.
    auto const generation = ++ui_state.visualizer_generation;
    if (cache->kind != Kind::table) {
        auto const* view = app::response::active_view(app);
        // Shares the texts instead of copying them, and keeps them alive until the job is done.
        auto source = std::make_shared<PreviewSource const>(
            PreviewSource{resp->body.shared(), view ? view->body.shared() : nullptr,
                          view ? view->raw : domain::response::RawBytes{}});
        cx.app()
            .spawn(preview_task(cx.weak_entity(), cx.app(), generation, cache->key, std::move(source)))
            .detach();
        return;
    }
    // A table goes its own way so that rows kept by refresh are reused; a null parsed makes the
    // job parse the body. The task is detached and holds a weak handle, so it does not keep the
    // app alive.
    cx.app()
        .spawn(table_task(cx.weak_entity(), cx.app(), generation, cache->key, resp->body.shared(),
                          cache->parsed))
        .detach();
}

}  // namespace ui::response
