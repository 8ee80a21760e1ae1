/*
 * Gives a response body its row table in two steps, so that a large one can be shown before all
 * its rows are known. `shown_body_view` queues the tab, `run_body_upkeep` starts the queued work,
 * a background step builds the index, and `install_body_index` puts it into the view. A counter
 * per tab tells a late result from the newest one. Large views that were replaced wait in a list
 * until the upkeep hands them to the background.
 */
#include "app/response/body_index.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/response/format_task.h"
#include "app/velmor_app.h"
#include "platform/ui/task.h"

namespace app::response {

namespace {

namespace resp = domain::response;

// The task is detached and outlives its caller, so the id and the text come by value; the shared
// text keeps the bytes alive while the background step reads them.
platform::ui::Task<void> index_task(platform::ui::WeakEntity<VelmorApp> weak, platform::ui::App& ui,
                                    std::string tab_id, std::uint64_t generation, resp::SharedText text) {
    auto step = ui.background([text] { return resp::build_line_index(*text); });
    resp::LineIndex index = co_await step;
    (void)weak.update(ui, [&](VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
        install_body_index(app, tab_id, generation, text, std::move(index));
        cx.notify();
    });
}

bool current(VelmorApp const& app, std::string const& tab_id, std::uint64_t generation) {
    auto const& gens = app.response_viewer.body_index_generations;
    auto it = gens.find(tab_id);
    return it != gens.end() && it->second == generation;
}

}  // namespace

resp::LineIndex opening_rows(std::string_view text) {
    resp::LineIndex index;
    // The cut may fall inside a row: of a 70,000-byte text, only the rows found in the first
    // 65,536 bytes are listed, and the last of them runs on to the end of the text until the full
    // index lands.
    resp::append_row_starts(index.rows, text.substr(0, std::min(text.size(), kOpeningRowBytes)), 0);
    if (index.rows.empty()) index.rows.push_back(0);
    return index;
}

resp::ResponseBodyView shown_body_view(VelmorApp& app, std::string const& tab_id,
                                       resp::ParkedResponse const& response) {
    resp::ResponseBodyView view;
    view.body = response.body;
    // An image is never pretty-printed: its body is what came.
    if (resp::is_image_content_type(response.headers)) view.raw = resp::RawBytes::same_as_body();
    if (view.body.size() <= resp::kMaxRebuildPrettyBytes) {
        view.rebuild();
        app.response_viewer.body_index_jobs.erase(tab_id);
        return view;
    }
    view.line_index = opening_rows(view.body);
    // A new version makes caches that compare it, such as that of the visible rows, drop what they
    // kept for the earlier view.
    view.view_version = resp::next_view_version();
    app.response_viewer.body_index_jobs[tab_id] = {};
    return view;
}

bool has_pending_body_indexes(VelmorApp const& app) {
    return std::ranges::any_of(app.response_viewer.body_index_jobs,
                               [](auto const& job) { return !job.second.started; });
}

void spawn_pending_body_indexes(VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
    auto& jobs = app.response_viewer.body_index_jobs;
    for (auto it = jobs.begin(); it != jobs.end();) {
        auto& [id, job] = *it;
        if (job.started) {
            ++it;
            continue;
        }
        auto const& view = app.active_response_view;
        // Only the shown body is indexed; another tab's waits to be shown.
        if (app.tabs.active_id != id || !view || view->display) {
            it = jobs.erase(it);
            continue;
        }
        job.started = true;
        // With 2 stored, a result that still carries 1 is dropped by `current`. The number stays
        // when the job entry goes, so the next run gets 3.
        auto const generation = ++app.response_viewer.body_index_generations[id];
        cx.app().spawn(index_task(cx.weak_entity(), cx.app(), id, generation, view->body.shared())).detach();
        ++it;
    }
}

void install_body_index(VelmorApp& app, std::string const& tab_id, std::uint64_t generation,
                        resp::SharedText const& text, resp::LineIndex index) {
    if (!current(app, tab_id, generation)) return;
    app.response_viewer.body_index_jobs.erase(tab_id);
    auto& view = app.active_response_view;
    if (app.tabs.active_id != tab_id || !view || view->display || view->body.shared() != text) return;
    view->line_index = std::move(index);
    view->view_version = resp::next_view_version();
}

void retire_view(VelmorApp& app, std::optional<resp::ResponseBodyView> view) {
    if (!view) return;
    // Both sizes are tested because a small body can have a long shown form. A view small in both
    // is freed right here, when the parameter goes.
    if (view->body.size() <= resp::kMaxRebuildPrettyBytes &&
        view->shown_size() <= resp::kMaxRebuildPrettyBytes)
        return;
    app.response_viewer.retired_views.push_back(std::move(*view));
}

void free_retired_views(VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
    auto& retired = app.response_viewer.retired_views;
    if (retired.empty()) return;
    // The task holds the only reference, so the memory goes on its thread.
    auto gone = std::make_shared<std::vector<resp::ResponseBodyView>>(std::move(retired));
    retired.clear();
    cx.app().foreground().run_in_background([gone = std::move(gone)] {});
}

void run_body_upkeep(VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
    // Starting a job changes nothing drawn, so no redraw is asked for: the
    // frame that queued a large body is not drawn twice. Its result redraws.
    if (has_pending_response_formats(app)) spawn_pending_response_formats(app, cx);
    if (has_pending_body_indexes(app)) spawn_pending_body_indexes(app, cx);
    free_retired_views(app, cx);
}

}  // namespace app::response
