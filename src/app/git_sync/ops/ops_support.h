// What the UI-thread halves of the sync operations share: spawning a
// background job whose result comes back through a weak handle and is
// applied only while the generation is still the captured one
// (`spawn_sync_job`), the prompt bridge that turns git's credential
// questions into the `GitPrompt` state (`start_git_prompt_bridge`), and the
// names of the states.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "app/git_sync/sync_job.h"
#include "app/velmor_app.h"
#include "domain/sync/snapshot.h"
#include "platform/ui/app.h"
#include "platform/ui/task.h"

namespace app::git_sync::ops {

using Ctx = platform::ui::Context<VelmorApp>;
using Tag = model::SyncOp::Tag;
using FieldTag = model::InputFieldTag;

inline constexpr std::string_view kNoRepo = "No repo connected yet";

template <class Job, class Apply>
platform::ui::Task<void> sync_job_task(Job job, Apply apply, platform::ui::WeakEntity<VelmorApp> app,
                                       platform::ui::App& ui) {
    // The job stays in this frame while the background thread runs it.
    Job* run = &job;
    auto result = co_await ui.background([run] { return (*run)(); });
    (void)app.update(ui, [&](VelmorApp& v, Ctx& cx) {
        apply(v, std::move(result), cx);
        cx.notify();
    });
}

// Runs `job` on the background executor and then `apply(app, result, cx)`
// on the UI thread, unless the application is gone. `apply` checks the
// generation itself.
template <class Job, class Apply>
void spawn_sync_job(Ctx& cx, Job job, Apply apply) {
    auto& ui = cx.app();
    ui.spawn(sync_job_task(std::move(job), std::move(apply), cx.weak_entity(), ui)).detach();
}

// Lets go of `value` on a background thread: a continuation that is done
// with ten thousand entries would otherwise spend tens of milliseconds of
// the UI thread freeing them.
template <class T>
void drop_in_background(Ctx& cx, T value) {
    cx.app().dispatcher().post_background(
        [held = std::make_shared<T>(std::move(value))]() mutable { held.reset(); });
}

// The bridge of an operation of generation `generation`.
PromptBridge start_git_prompt_bridge(std::uint64_t generation, Ctx& cx);

// Bumps the generation and returns it.
std::uint64_t next_generation(VelmorApp& app);

// After an operation ends idle: a settings comparison waiting for the
// chooser takes over.
void settings_choice_if_waiting(VelmorApp& app);

// Overwrites a secret text before emptying it.
void wipe_secret(std::string& text);

// `VelmorApp::apply_sync_lists` for lists whose derived texts are current:
// installs them and posts a save; no collections keeps the list as it is.
void install_sync_lists(VelmorApp& app, domain::collection::EntryList history,
                        domain::collection::EntryList favorites,
                        std::optional<std::vector<domain::collection::RequestCollection>> collections);

// `save_sync_base` in order with the saves, on the storage writer: the
// file is written durably, which can hold a thread for tens of
// milliseconds. Every job that reads the bases flushes the writer first.
void record_sync_base(VelmorApp& app, std::string url, std::string branch, std::string head,
                      domain::sync::SyncScope scope);

// What `merge_with_remote` installs on a machine with no data of its own,
// derived texts computed; the background part of connecting makes it.
domain::sync::SyncSnapshot merged_into_empty(domain::sync::SyncSnapshot remote);

// Whether this machine holds no history, favourite or collection.
bool holds_no_data(VelmorApp const& app);

// The workspace branch: the path segment of the active workspace id.
std::optional<std::string> active_branch(VelmorApp const& app);

}  // namespace app::git_sync::ops
