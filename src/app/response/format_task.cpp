/*
 * Each queued job goes from spawn_pending_response_formats through a coroutine to
 * install_response_format, with only the parsing done off the UI thread. Overlapping runs for one
 * tab are told apart by the number in response_format_generations: a result carrying an older
 * number changes nothing. A current result ends its job even when there is nothing to show for it.
 */
#include "app/response/format_task.h"

#include <algorithm>
#include <memory>

#include "app/velmor_app.h"
#include "domain/response/formatted_body.h"
#include "platform/ui/task.h"

namespace app::response {

namespace {

// The id and the body pointer are taken by value because the coroutine outlives the call that
// starts it; a reference to the caller's string could dangle after the first suspension.
platform::ui::Task<void> format_task(platform::ui::WeakEntity<VelmorApp> weak, platform::ui::App& ui,
                                     std::string tab_id, std::uint64_t generation,
                                     std::shared_ptr<std::string const> body) {
    // The captured pointer keeps the text alive while it is parsed, even if the tab drops its
    // response meanwhile.
    auto step = ui.background([body] {
        auto formatted = format_response_json(*body);
        if (formatted) formatted->body = body;
        return formatted;
    });
    auto result = co_await step;
    (void)weak.update(ui, [&](VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
        auto const& gens = app.send_flow.response_format_generations;
        auto it = gens.find(tab_id);
        // install_response_format checks this again; returning here also spares a redraw for a
        // stale result.
        if (it == gens.end() || it->second != generation) return;
        install_response_format(app, tab_id, generation, std::move(result));
        cx.notify();
    });
}

}  // namespace

std::optional<FormattedBody> format_response_json(std::string_view body) {
    if (auto pretty = domain::response::index_pretty_json(body))
        return FormattedBody{
            // `body` stays empty here, since a view cannot share ownership; the background step
            // fills it in.
            std::make_shared<domain::response::PrettyIndex const>(std::move(*pretty)), {}, {}, {}};
    auto formatted = domain::response::format_body_json_from_tree(body);
    if (!formatted) return std::nullopt;
    return FormattedBody{nullptr, std::move(formatted->text), std::move(formatted->index), {}};
}

bool has_pending_response_formats(VelmorApp const& app) {
    return std::ranges::any_of(app.response_viewer.body_format_jobs,
                               [](auto const& job) { return !job.second.started; });
}

void spawn_pending_response_formats(VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
    for (auto& [id, job] : app.response_viewer.body_format_jobs) {
        if (job.started) continue;
        job.started = true;
        // Numbers the run: if one is started as 1 and another as 2 before it ends, the first finds
        // 2 stored and is dropped.
        auto const generation = ++app.send_flow.response_format_generations[id];
        spawn_response_format(app, cx, id, generation);
    }
}

void spawn_response_format(VelmorApp& app, platform::ui::Context<VelmorApp>& cx, std::string const& tab_id,
                           std::uint64_t generation) {
    auto tab = std::ranges::find_if(app.tabs.tabs, [&](auto const& t) { return t.id == tab_id; });
    if (tab == app.tabs.tabs.end() || !tab->response) {
        app.response_viewer.body_format_jobs.erase(tab_id);
        return;
    }
    // Shared with the tab: the body is not copied here.
    auto body = tab->response->body.shared();
    cx.app().spawn(format_task(cx.weak_entity(), cx.app(), tab_id, generation, std::move(body))).detach();
}

void install_response_format(VelmorApp& app, std::string const& tab_id, std::uint64_t generation,
                             std::optional<FormattedBody> result) {
    auto const& gens = app.send_flow.response_format_generations;
    if (auto it = gens.find(tab_id); it == gens.end() || it->second != generation) return;
    // Erased after the generation check, so a stale result leaves a newer run's job alone, and
    // before the result check, so a body that is not JSON does not stay queued.
    app.response_viewer.body_format_jobs.erase(tab_id);
    if (!result) return;
    auto tab = std::ranges::find_if(app.tabs.tabs, [&](auto const& t) { return t.id == tab_id; });
    if (tab == app.tabs.tabs.end() || !tab->response) return;
    if (app.tabs.active_id != tab_id || !app.active_response_view) return;
    auto& view = *app.active_response_view;
    if (result->pretty) {
        // Its offsets are into the text formatted; an equal copy will do.
        bool const same = result->body && (view.body.shared() == result->body || view.body == *result->body);
        if (!same) return;
        view.show_pretty(std::move(result->pretty));
    } else {
        view.show_formatted(std::make_shared<std::string const>(std::move(result->text)),
                            std::move(result->index));
    }
    // Folds are kept by line number, and formatting renumbers the lines, so old entries would fold
    // the wrong rows.
    app.response_viewer.collapsed_blocks.clear();
    ++app.response_viewer.generation;
}

}  // namespace app::response
