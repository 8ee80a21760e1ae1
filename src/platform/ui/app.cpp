/*
 * Queues the notifications, events and deferred calls that entity updates cause and delivers them
 * in order once the outermost update ends. update_depth_ counts the open updates; when it is zero,
 * a new effect is delivered at once. Handlers may queue more effects, which the same loop takes
 * up. Entity observers that have ended are marked inactive and swept after the loop. token_ lets
 * entities, subscriptions and posted calls that may outlive the App hold it weakly and do nothing
 * once it is gone.
 */
#include "platform/ui/app.h"

#include <algorithm>

#include "platform/ui/window.h"

namespace platform::ui {

namespace detail {

EntityCellBase::~EntityCellBase() {
    if (auto a = app.lock()) (*a)->release_entity(id);
}

}  // namespace detail

std::optional<std::vector<std::uint8_t>> MemoryAssets::load(std::string_view path) const {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> MemoryAssets::list(std::string_view prefix) const {
    std::vector<std::string> out;
    // The map is sorted, so matching paths lie side by side: the walk starts at the first and ends
    // at the first path without the prefix.
    for (auto it = files.lower_bound(prefix); it != files.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

void MemoryAssets::add(std::string path, std::string_view bytes) {
    files[std::move(path)] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

App::App(AppServices services)
    : services_(std::move(services)),
      foreground_(services_.dispatcher),
      token_(std::make_shared<App*>(this)) {
    if (!services_.assets) services_.assets = std::make_shared<MemoryAssets>();
}

// The order matters: windows go while the token still works, so an entity freed with them can
// unregister through release_entity. After the reset, entities held by the remaining members skip
// that call, as the maps it uses are being destroyed too.
App::~App() {
    quit_task_.cancel();
    windows_.clear();
    foreground_.shutdown();
    // Entities that outlive the app no longer report to it.
    token_.reset();
}

// Repeated notifications are not merged: two within one update call the observers twice.
void App::notify(EntityId id) {
    Effect e{Effect::Kind::Notify};
    e.id = id;
    effects_.push_back(std::move(e));
    if (update_depth_ == 0) flush_effects();
}

void App::emit_event(EntityId id, std::type_index type, std::shared_ptr<void const> event) {
    Effect e{Effect::Kind::Emit};
    e.id = id;
    e.type = type;
    e.event = std::move(event);
    effects_.push_back(std::move(e));
    if (update_depth_ == 0) flush_effects();
}

void App::defer(std::function<void(App&)> fn) {
    Effect e{Effect::Kind::Deferred};
    e.fn = std::move(fn);
    effects_.push_back(std::move(e));
    if (update_depth_ == 0) flush_effects();
}

void App::end_update() {
    if (--update_depth_ == 0) flush_effects();
}

void App::flush_effects() {
    // Keeps a second loop from starting inside the first. The raised depth serves this too: an
    // update made by a handler goes from 1 to 2 and back to 1, so its end_update does not flush.
    if (flushing_) return;
    flushing_ = true;
    // Observers may update entities again; their effects join the queue.
    ++update_depth_;
    while (!effects_.empty()) {
        Effect e = std::move(effects_.front());
        effects_.pop_front();
        switch (e.kind) {
            case Effect::Kind::Notify: {
                refresh_windows();
                auto it = observers_.find(e.id);
                if (it == observers_.end()) break;
                // The copy keeps the walk valid when a handler adds observers to this entity, and
                // its shared pointers keep them alive. Newcomers wait for the next notification;
                // active is checked just before each call, so one ended by an earlier handler is
                // skipped.
                auto list = it->second;
                for (auto& o : list)
                    if (o->active) o->fn(*this);
                break;
            }
            case Effect::Kind::Emit: {
                auto it = subscribers_.find(e.id);
                if (it == subscribers_.end()) break;
                auto list = it->second;
                for (auto& s : list)
                    if (s->active && s->type == e.type) s->fn(e.event.get(), *this);
                break;
            }
            case Effect::Kind::Deferred: e.fn(*this); break;
        }
    }
    --update_depth_;
    flushing_ = false;
    // Inactive entries are erased here, after delivery; an entity left with none loses its slot in
    // the map.
    for (auto it = observers_.begin(); it != observers_.end();) {
        std::erase_if(it->second, [](auto const& o) { return !o->active; });
        it = it->second.empty() ? observers_.erase(it) : std::next(it);
    }
    for (auto it = subscribers_.begin(); it != subscribers_.end();) {
        std::erase_if(it->second, [](auto const& s) { return !s->active; });
        it = it->second.empty() ? subscribers_.erase(it) : std::next(it);
    }
}

void App::release_entity(EntityId id) {
    // Marked rather than erased: a flush may be walking these lists.
    if (auto it = observers_.find(id); it != observers_.end())
        for (auto& o : it->second) o->active = false;
    if (auto it = subscribers_.find(id); it != subscribers_.end())
        for (auto& s : it->second) s->active = false;
}

Subscription App::add_observer(EntityId id, std::function<void(App&)> fn) {
    auto o = std::make_shared<Observer>(Observer{std::move(fn)});
    observers_[id].push_back(o);
    return Subscription([w = std::weak_ptr<Observer>(o)] {
        if (auto p = w.lock()) p->active = false;
    });
}

Subscription App::add_subscriber(EntityId id, std::type_index type,
                                 std::function<void(void const*, App&)> fn) {
    auto s = std::make_shared<Subscriber>(Subscriber{type, std::move(fn)});
    subscribers_[id].push_back(s);
    return Subscription([w = std::weak_ptr<Subscriber>(s)] {
        if (auto p = w.lock()) p->active = false;
    });
}

void App::run(std::function<void(App&)> on_ready) {
    dispatcher().post([this, f = std::move(on_ready)] { f(*this); });
}

Subscription App::on_quit(std::function<Task<void>(App&)> observer) {
    // Keys only grow and the map is ordered by key, so quit observers are called in the order they
    // were added.
    auto key = next_observer_++;
    quit_observers_[key] = std::move(observer);
    std::weak_ptr<App*> t = token_;
    return Subscription([t, key] {
        if (auto a = t.lock()) (*a)->quit_observers_.erase(key);
    });
}

Subscription App::on_restart(std::function<void(App&)> observer) {
    auto key = next_observer_++;
    restart_observers_[key] = std::move(observer);
    std::weak_ptr<App*> t = token_;
    return Subscription([t, key] {
        if (auto a = t.lock()) (*a)->restart_observers_.erase(key);
    });
}

Subscription App::on_window_closed(std::function<void(App&)> observer) {
    auto key = next_observer_++;
    closed_observers_[key] = std::move(observer);
    std::weak_ptr<App*> t = token_;
    return Subscription([t, key] {
        if (auto a = t.lock()) (*a)->closed_observers_.erase(key);
    });
}

Task<void> App::run_quit() {
    std::vector<TaskHandle<void>> tasks;
    // All tasks are spawned before the first is awaited, so the observers' work can overlap
    // instead of running one after another.
    for (auto& [_, obs] : quit_observers_) tasks.push_back(spawn(obs(*this)));
    for (auto& t : tasks) co_await t;
    // Read only after the quit observers are done, so a restart asked for while they run is still
    // honoured.
    if (restarting_) {
        for (auto& [_, obs] : restart_observers_) obs(*this);
        platform().restart(restart_path_);
    }
    has_quit_ = true;
    platform().quit();
}

void App::quit() {
    if (quitting_) return;
    quitting_ = true;
    quit_task_ = spawn(run_quit());
}

void App::restart() {
    restarting_ = true;
    quit();
}

bool App::dispatch_global_action(AnyAction const& action) {
    auto it = global_actions_.find(action.type());
    if (it == global_actions_.end()) return false;
    // Copied because the handler may replace itself through on_action while it runs.
    auto fn = it->second;
    fn(action, *this);
    return true;
}

Window& App::open_window(WindowOptions const& options, RootView root) {
    auto w = try_open_window(options, std::move(root));
    if (!w) fatal("failed to open a window: " + w.error().message);
    return **w;
}

Result<Window*> App::try_open_window(WindowOptions const& options, RootView root) {
    auto pw = platform().open_window(options);
    if (!pw) return fail(platform().window_error());
    // Each Window has its own allocation, so the pointers and references handed out stay valid
    // when the vector grows.
    windows_.push_back(std::make_unique<Window>(*this, std::move(pw), std::move(root)));
    return windows_.back().get();
}

std::vector<Window*> App::windows() {
    std::vector<Window*> out;
    for (auto& w : windows_) out.push_back(w.get());
    return out;
}

void App::close_window(Window& w) {
    w.platform_window().close();
    // Closed at the next turn: the caller may be one of the window's handlers.
    Window* target = &w;
    dispatcher().post([this, target, t = std::weak_ptr<App*>(token_)] {
        if (t.expired()) return;
        // The address is only compared, as an earlier call may have removed the window. A second
        // close of the same window then finds nothing and does not call the observers again.
        auto gone = std::erase_if(windows_, [&](auto const& p) { return p.get() == target; });
        if (gone == 0) return;
        // An observer may end its own observation.
        auto observers = closed_observers_;
        for (auto& [key, obs] : observers)
            if (closed_observers_.contains(key)) obs(*this);
    });
}

void App::refresh_windows() {
    for (auto& w : windows_) w->refresh();
}

}  // namespace platform::ui
