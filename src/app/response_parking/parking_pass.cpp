#include "app/response_parking/parking_pass.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "app/response/body_index.h"
#include "app/response_parking/response_parking.h"
#include "app/spill/runner_spill_dir.h"
#include "domain/response/body_view.h"

namespace app::response_parking {

namespace {

namespace resp = domain::response;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Task;
using platform::ui::WeakEntity;

bool same_apart_from_body(resp::ParkedResponse const& a, resp::ParkedResponse const& b) {
    return a.status == b.status && a.status_text == b.status_text && a.ok == b.ok && a.headers == b.headers &&
           a.size == b.size && a.time_ms == b.time_ms && a.error == b.error &&
           a.test_results == b.test_results;
}

resp::ParkedResponse without_body(resp::ParkedResponse const& r) {
    resp::ParkedResponse out;
    out.status = r.status;
    out.status_text = r.status_text;
    out.ok = r.ok;
    out.headers = r.headers;
    out.size = r.size;
    out.time_ms = r.time_ms;
    out.error = r.error;
    out.test_results = r.test_results;
    return out;
}

model::RequestTab* open_tab(VelmorApp& app, std::string const& id) {
    for (auto& t : app.tabs.tabs)
        if (t.id == id) return &t;
    return nullptr;
}

// Open tabs first, then the recently closed ones.
model::RequestTab* any_tab(VelmorApp& app, std::string const& id) {
    if (auto* t = open_tab(app, id)) return t;
    for (auto& t : app.tabs.closed)
        if (t.id == id) return &t;
    return nullptr;
}

bool is_closed_tab(VelmorApp const& app, std::string const& id) {
    for (auto const& t : app.tabs.closed)
        if (t.id == id) return true;
    return false;
}

// Why a spilled blob cannot be read back; none when it can.
std::optional<std::string> unreadable(resp::SharedBlob const& blob) {
    if (!blob || !blob->is_spilled()) return std::nullopt;
    std::FILE* f = std::fopen(blob->path().c_str(), "rb");
    if (!f) return std::string(std::strerror(errno));
    std::fclose(f);
    return std::nullopt;
}

// Where a job's bodies spill, found by the job itself: the process's spill
// folder is made (and old runners' folders swept) on first use, disk work
// that stays off the UI thread.
struct SpillFolder {
    // Unset: the process's folder.
    std::optional<std::optional<std::filesystem::path>> chosen;
    std::optional<std::filesystem::path> path() const {
        if (chosen) return *chosen;
        return spill::runner_spill_dir();
    }
};

// ---- park ----

struct ParkJob {
    std::string id;
    // Shared with the tab, never copied.
    resp::SharedBody body;
    std::size_t length = 0;
    resp::ParkedResponse stamp;
    bool closed = false;
    SpillFolder spill;
};

struct ParkStep {
    std::shared_ptr<ParkJob> job;
    resp::CompactBody operator()() const {
        auto body = park_response_bodies(job->body, std::nullopt, job->closed, job->spill.path());
        // A body the tab let go of meanwhile is freed here, not on the UI
        // thread.
        job->body.clear();
        return body;
    }
};

// The body taken from the tab, for the caller to free off the UI thread.
resp::SharedBody finish_park(VelmorApp& app, ParkJob const& job, resp::CompactBody body) {
    app.parking.jobs.erase(job.id);
    if (app.tabs.active_id == job.id && open_tab(app, job.id)) return {};
    if (app.sends.in_flight.contains(job.id)) return {};
    if (app.response_viewer.body_format_jobs.contains(job.id)) return {};
    auto* tab = any_tab(app, job.id);
    if (!tab || !tab->response) return {};
    if (tab->response->body.size() != job.length) return {};
    if (!same_apart_from_body(*tab->response, job.stamp)) return {};
    app.parking.parked.insert_or_assign(job.id, ParkedEntry{std::move(body), job.stamp});
    return std::exchange(tab->response->body, {});
}

// g++ 12 destroys temporaries of a co_await expression twice: the state
// lives behind one shared pointer and the awaiters are named.
Task<void> park_task(WeakEntity<VelmorApp> weak, App& ui, std::shared_ptr<ParkJob> job) {
    auto step = ui.background(ParkStep{job});
    resp::CompactBody body = co_await step;
    (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
        auto taken = finish_park(app, *job, std::move(body));
        if (!taken.empty()) cx.app().foreground().run_in_background([taken = std::move(taken)] {});
        cx.notify();
    });
}

// ---- spill ----

struct SpillJob {
    std::string id;
    resp::CompactBody body;
    SpillFolder spill;
};

struct SpillStep {
    std::shared_ptr<SpillJob const> job;
    resp::CompactBody operator()() const { return spill_parked_bodies(job->body, job->spill.path()); }
};

Task<void> spill_task(WeakEntity<VelmorApp> weak, App& ui, std::shared_ptr<SpillJob const> job) {
    auto step = ui.background(SpillStep{job});
    resp::CompactBody spilled = co_await step;
    (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>&) {
        app.parking.jobs.erase(job->id);
        auto it = app.parking.parked.find(job->id);
        if (it != app.parking.parked.end() && it->second.body.text == job->body.text)
            it->second.body = std::move(spilled);
    });
}

// ---- restore ----

struct RestoreJob {
    std::string id;
    resp::CompactBody body;
};

struct Restored {
    std::optional<std::string> failure;
    resp::SharedBody body;
    // The view of a large body, built here rather than on the UI thread;
    // it takes its version when it is installed.
    std::optional<resp::ResponseBodyView> view;
};

struct RestoreStep {
    std::shared_ptr<RestoreJob const> job;
    Restored operator()() const {
        Restored out;
        if (auto why = unreadable(job->body.text)) {
            out.failure = std::move(why);
            return out;
        }
        PreparedBodyView view = prepare_large_body_view(job->body);
        if (!view.index) {
            out.body = std::move(view.text);
            return out;
        }
        resp::ResponseBodyView shown;
        shown.body = std::move(view.text);
        if (view.original) {
            // Pretty-printed: the view keeps the bytes as received apart,
            // shared with the tab's body.
            out.body = std::move(*view.original);
            shown.raw = resp::RawBytes(out.body);
        } else {
            shown.raw = resp::RawBytes::same_as_body();
            out.body = shown.body;
        }
        shown.line_index = std::move(*view.index);
        out.view = std::move(shown);
        return out;
    }
};

void install_restored(VelmorApp& app, std::string const& id, ParkedEntry const& entry, Restored restored) {
    if (restored.failure) {
        app.set_error_status(std::string(kRestoreFailed) + *restored.failure);
        return;
    }
    auto* tab = open_tab(app, id);
    // A newer response (a re-send, even one with an empty body) stays; the
    // stale body goes.
    if (!tab || !tab->response || !tab->response->body.empty() ||
        !same_apart_from_body(*tab->response, entry.stamp))
        return;
    tab->response->body = std::move(restored.body);
    if (app.tabs.active_id != id) return;
    if (!restored.view) {
        app.on_active_tab_shown();
        return;
    }
    restored.view->view_version = resp::next_view_version();
    app::response::retire_view(app, std::exchange(app.active_response_view, std::move(*restored.view)));
    app.response_viewer.collapsed_blocks.clear();
    ++app.response_viewer.generation;
}

Task<void> restore_task(WeakEntity<VelmorApp> weak, App& ui, std::shared_ptr<RestoreJob const> job) {
    auto step = ui.background(RestoreStep{job});
    Restored restored = co_await step;
    (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
        app.parking.jobs.erase(job->id);
        auto node = app.parking.parked.extract(job->id);
        if (node) install_restored(app, job->id, node.mapped(), std::move(restored));
        cx.notify();
    });
}

}  // namespace

std::optional<std::filesystem::path> ParkingState::spill_dir() const {
    return SpillFolder{spill_dir_override}.path();
}

bool is_parked(VelmorApp const& app, std::string_view tab_id) {
    return app.parking.parked.contains(std::string(tab_id));
}

void run_parking_pass(VelmorApp& app, Context<VelmorApp>& cx) {
    auto& p = app.parking;
    if (p.parked.empty() && app.tabs.tabs.size() <= 1 && app.tabs.closed.empty()) return;
    auto weak = cx.weak_entity();
    App& ui = cx.app();

    // The active tab comes back first.
    model::RequestTab const* active = app.tabs.active_id ? open_tab(app, *app.tabs.active_id) : nullptr;
    if (active && !p.jobs.contains(active->id)) {
        if (auto it = p.parked.find(active->id); it != p.parked.end()) {
            p.jobs.insert(active->id);
            ui
                .spawn(restore_task(
                    weak, ui, std::make_shared<RestoreJob const>(RestoreJob{active->id, it->second.body})))
                .detach();
        }
    }

    // Entries and job marks of tabs that are gone.
    std::unordered_set<std::string> known;
    for (auto const& t : app.tabs.tabs) known.insert(t.id);
    for (auto const& t : app.tabs.closed) known.insert(t.id);
    std::erase_if(p.parked, [&](auto const& e) { return !known.contains(e.first); });
    std::erase_if(p.jobs, [&](auto const& id) { return !known.contains(id); });

    SpillFolder const spill{p.spill_dir_override};
    // Closed tabs' bodies go to disk.
    for (auto const& [id, entry] : p.parked) {
        if (!is_closed_tab(app, id) || p.jobs.contains(id)) continue;
        if (!entry.body.text || entry.body.text->is_spilled()) continue;
        p.jobs.insert(id);
        ui.spawn(spill_task(weak, ui, std::make_shared<SpillJob const>(SpillJob{id, entry.body, spill})))
            .detach();
    }

    auto consider = [&](model::RequestTab const& tab, bool closed) {
        if (active && tab.id == active->id) return;
        if (app.sends.in_flight.contains(tab.id) || app.response_viewer.body_format_jobs.contains(tab.id))
            return;
        if (p.parked.contains(tab.id) || p.jobs.contains(tab.id)) return;
        if (!tab.response || tab.response->body.size() < kParkThresholdBytes) return;
        auto job = std::make_shared<ParkJob>(ParkJob{tab.id, tab.response->body, tab.response->body.size(),
                                                     without_body(*tab.response), closed, spill});
        p.jobs.insert(tab.id);
        ui.spawn(park_task(weak, ui, std::move(job))).detach();
    };
    for (auto const& t : app.tabs.tabs) consider(t, false);
    for (auto const& t : app.tabs.closed) consider(t, true);
}

}  // namespace app::response_parking
