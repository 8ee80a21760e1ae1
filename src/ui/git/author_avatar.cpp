/*
 * Draws a commit author's round picture from what the avatar store answers, and starts a fetch
 * when the store asks for one. The fetch is a detached task: its work runs in the background, the
 * result goes into the store and the app is notified, so that a later render can find the picture
 * by the same lookup. Until then a placeholder of the same outer size is drawn.
 */
#include "ui/git/author_avatar.h"

#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/task.h"
#include "ui/chrome/shared_pieces.h"

namespace ui::git {

namespace pui = platform::ui;
namespace avatar = app::collection_git::avatar;

namespace {

// A radius far beyond half the side, which rounds the box to a circle.
constexpr float kRound = 9999;

// Stores a failure for a job whose task ends without a result (dropped
// before the background work came back), so the job count returns to 0.
// The start time stands for "now": the application may be going away.
struct StoreOnDrop {
    avatar::AvatarJobResult failure;
    avatar::Clock started;
    bool stored = false;
    ~StoreOnDrop() {
        if (!stored) avatar::ui_avatar_store().store(started, std::move(failure));
    }
};

pui::Task<void> avatar_task(avatar::AvatarJob job, avatar::FetcherHandle fetcher, pui::App& ui,
                            pui::WeakEntity<app::VelmorApp> weak) {
    // The failure is made from `job` before `job` is moved into the work below.
    StoreOnDrop guard{avatar::failed_job_result(job), ui.dispatcher().now()};
    // Built outside the awaited expression: its temporaries must not live
    // across the suspension.
    std::function<avatar::AvatarJobResult()> work = [job = std::move(job), fetcher] {
        // Caught inside the background work, so an exception becomes a stored result and does not
        // leave through the `co_await`.
        try {
            return avatar::run_job(job, fetcher ? *fetcher : avatar::AvatarFetcher{});
        } catch (...) {
            // A job that throws is a failure like any other.
            return avatar::failed_job_result(job);
        }
    };
    // If the task is destroyed while suspended here, the guard goes with it, finds `stored` still
    // false and stores the failure.
    avatar::AvatarJobResult result = co_await ui.background(std::move(work));
    // Set before the real result is stored, so the guard does not add a second result for the same
    // job.
    guard.stored = true;
    // Stored even when the application is gone; only the redraw needs it.
    avatar::ui_avatar_store().store(ui.dispatcher().now(), std::move(result));
    (void)weak.update(ui, [](app::VelmorApp&, pui::Context<app::VelmorApp>& c) { c.notify(); });
}

}  // namespace

pui::AnyElement render_person_icon(float size, chrome::ViewContext const& cx) {
    return pui::into_any(chrome::icon("icons/zed/person.svg", size, cx.roles.text_muted));
}

pui::AnyElement avatar_fallback(chrome::Roles const& roles) {
    return pui::into_any(pui::div().size_full().flex().items_center().justify_center().child(
        pui::into_any(chrome::icon("icons/zed/person.svg", 14, roles.text_muted))));
}

pui::AnyElement render_avatar_placeholder(std::string id, bool sized, float size,
                                          chrome::ViewContext const& cx) {
    // The picture plus its 1 px border on both sides, so nothing moves when the picture replaces
    // the placeholder: a size of 20 gives 22.
    float const side = sized ? size + 2 : 14;
    return pui::into_any(pui::div()
                             .id(std::move(id))
                             .flex()
                             .items_center()
                             .justify_center()
                             .flex_none()
                             .size(side)
                             .rounded(kRound)
                             .border(1)
                             .border_color(cx.roles.border_variant)
                             .bg(cx.roles.element_background)
                             .child(render_person_icon(12, cx)));
}

void spawn_avatar_fetch(avatar::AvatarJob job, avatar::FetcherHandle fetcher, pui::App& ui,
                        pui::WeakEntity<app::VelmorApp> app) {
    ui.spawn(avatar_task(std::move(job), std::move(fetcher), ui, std::move(app))).detach();
}

pui::AnyElement render_author_avatar(std::string id, std::optional<std::string_view> folder,
                                     std::string_view sha, std::string_view email, float size,
                                     chrome::ViewContext const& cx) {
    auto& store = avatar::ui_avatar_store();
    auto answer = store.lookup(cx.ui.dispatcher().now(), folder, sha, email);
    using Kind = avatar::AvatarLookup::Kind;
    // Starting a job does not end the render: the answer is not `Ready`, so the placeholder is
    // returned just below.
    if (answer.kind == Kind::Start && answer.job)
        spawn_avatar_fetch(std::move(*answer.job), store.fetcher(), cx.ui, cx.entity);
    if (answer.kind != Kind::Ready || !answer.image)
        return render_avatar_placeholder(std::move(id), true, size, cx);
    // Holds its own copy of the roles, since it can be called after this function has returned and
    // `cx` is gone.
    auto fallback = [roles = cx.roles]() { return avatar_fallback(roles); };
    // Bytes marked as not decodable are held back from the image element.
    auto picture = pui::Img::from_bytes(answer.image->decodable ? answer.image->encoded : nullptr);
    picture.size(size, size).rounded(kRound).with_fallback(fallback);
    return pui::into_any(pui::div()
                             .id(std::move(id))
                             .flex_none()
                             .size(size + 2)
                             .rounded(kRound)
                             .border(1)
                             .border_color(cx.roles.border_variant)
                             .bg(cx.roles.element_background)
                             .child(pui::into_any(std::move(picture))));
}

}  // namespace ui::git
