// Shared steps of the git panel's operations on `VelmorApp`: the clock, the
// notice, and running one background job whose result comes back to the UI
// thread through a weak handle (dropped once the application is gone).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "app/collection_git/panel/panel_ops.h"
#include "app/velmor_app.h"
#include "platform/ui/app.h"
#include "platform/ui/task.h"

namespace app::collection_git::ops {

using GitContext = platform::ui::Context<VelmorApp>;
using AppHandle = platform::ui::WeakEntity<VelmorApp>;

inline Duration now(GitContext& cx) { return cx.app().dispatcher().now(); }

inline void show_notice(VelmorApp& app, std::string text, bool is_error, Duration at) {
    app.git.notice.text = std::move(text);
    app.git.notice.is_error = is_error;
    app.git.notice.shown_at = at;
}

template <class R>
platform::ui::Task<void> job_task(std::function<R()> work,
                                  std::function<void(VelmorApp&, R&, GitContext&)> done, AppHandle app,
                                  platform::ui::App& ui) {
    R result = co_await ui.background(std::move(work));
    (void)app.update(ui, [&](VelmorApp& v, GitContext& cx) { done(v, result, cx); });
}

// Runs `work` on the background executor with the copies it captured, then
// `done(app, result, cx)` on the UI thread while the application lives.
template <class Work, class Done>
void run_job(GitContext& cx, Work work, Done done) {
    using R = std::invoke_result_t<Work&>;
    cx.app()
        .spawn(job_task<R>(std::function<R()>(std::move(work)),
                           std::function<void(VelmorApp&, R&, GitContext&)>(std::move(done)),
                           cx.weak_entity(), cx.app()))
        .detach();
}

// The same from a call that has no context, through the root view's
// handle; nothing runs without one.
template <class Work, class Done>
void run_job_from(VelmorApp& app, Work work, Done done) {
    using R = std::invoke_result_t<Work&>;
    if (!app.ui_app) return;
    app.ui_app
        ->spawn(job_task<R>(std::function<R()>(std::move(work)),
                            std::function<void(VelmorApp&, R&, GitContext&)>(std::move(done)), app.self,
                            *app.ui_app))
        .detach();
}

// Reloads the project diff page, or rereads its staged hunks, when the
// status read since its files were loaded says they are outdated.
void project_diff_follow_up(VelmorApp& app, GitContext& cx);

// Runs `work` with nobody waiting for it.
template <class Work>
void run_detached(GitContext& cx, Work work) {
    cx.app().foreground().run_in_background(std::function<void()>(std::move(work)));
}

}  // namespace app::collection_git::ops
