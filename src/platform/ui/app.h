// The application: owns the executors, the platform and text services, the
// asset source, the keymap and the windows; creates entities, runs their
// updates and delivers notifications and events after each update; quits
// after awaiting its quit observers, and restarts.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/ui/action.h"
#include "platform/ui/dispatcher.h"
#include "platform/ui/entity.h"
#include "platform/ui/keymap.h"
#include "platform/ui/platform.h"
#include "platform/ui/task.h"
#include "platform/ui/text_system.h"

namespace platform::ui {

class Window;
class AnyElement;

// Embedded resources (icons, fonts, themes) by path.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    virtual std::optional<std::vector<std::uint8_t>> load(std::string_view path) const = 0;
    // Paths that start with `prefix`, sorted.
    virtual std::vector<std::string> list(std::string_view prefix) const = 0;
};

class MemoryAssets : public AssetSource {
public:
    std::optional<std::vector<std::uint8_t>> load(std::string_view path) const override;
    std::vector<std::string> list(std::string_view prefix) const override;
    void add(std::string path, std::string_view bytes);
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> files;
};

struct AppServices {
    std::shared_ptr<Dispatcher> dispatcher;
    std::shared_ptr<PlatformServices> platform;
    std::shared_ptr<TextSystem> text_system;
    std::shared_ptr<AssetSource> assets;
};

// Builds the element tree of a window each frame.
using RootView = std::function<AnyElement(Window&, App&)>;

class App {
public:
    explicit App(AppServices services);
    ~App();
    App(App const&) = delete;
    App& operator=(App const&) = delete;

    // Entities.
    template <class T, class F>
    Entity<T> create(F&& build);  // build(Context<T>&) -> T
    template <class T>
    Entity<T> create_value(T value) {
        return create<T>([&](Context<T>&) { return std::move(value); });
    }
    template <class T, class F>
    decltype(auto) update(Entity<T> const& e, F&& fn);
    template <class T>
    T const& read(Entity<T> const& e) const;
    void notify(EntityId id);
    // Calls `fn` after every update that notified `e`.
    template <class T>
    Subscription observe(Entity<T> const& e, std::function<void(Entity<T> const&, App&)> fn);
    // Calls `fn` for every `E` that `e` emits.
    template <class E, class T>
    Subscription subscribe(Entity<T> const& e, std::function<void(Entity<T> const&, E const&, App&)> fn);
    // Runs `fn` once the current update and its effects are done.
    void defer(std::function<void(App&)> fn);

    // Executors.
    Executor& foreground() { return foreground_; }
    Dispatcher& dispatcher() { return *services_.dispatcher; }
    template <class T>
    TaskHandle<T> spawn(Task<T> task) {
        return foreground_.spawn(std::move(task));
    }
    Executor::TimerAwaiter timer(Duration d) const { return foreground_.timer(d); }
    template <class F>
    auto background(F&& fn) const {
        return foreground_.background(std::forward<F>(fn));
    }

    // Life cycle.
    // Calls `on_ready` at the first turn of the event loop.
    void run(std::function<void(App&)> on_ready);
    // Awaits the task each quit observer returns, then quits the platform.
    Subscription on_quit(std::function<Task<void>(App&)> observer);
    Subscription on_restart(std::function<void(App&)> observer);
    // Calls `observer` each time a window has closed and is gone.
    Subscription on_window_closed(std::function<void(App&)> observer);
    void set_restart_path(std::string path) { restart_path_ = std::move(path); }
    void quit();
    // Quits, then starts the program again.
    void restart();
    bool is_quitting() const { return quitting_; }
    bool has_quit() const { return has_quit_; }

    // Services.
    PlatformServices& platform() { return *services_.platform; }
    TextSystem& text_system() { return *services_.text_system; }
    AssetSource const& assets() const { return *services_.assets; }
    ActionRegistry& actions() { return ActionRegistry::global(); }
    Keymap& keymap() { return keymap_; }
    void bind_keys(std::vector<KeyBinding> bindings) { keymap_.add_all(std::move(bindings)); }
    // App-wide action handlers, tried after the focus path.
    template <class A>
    void on_action(std::function<void(A const&, App&)> fn) {
        global_actions_[typeid(A)] = [fn = std::move(fn)](AnyAction const& a, App& app) {
            fn(*a.as<A>(), app);
        };
    }
    bool dispatch_global_action(AnyAction const& action);

    // Windows.
    Window& open_window(WindowOptions const& options, RootView root);
    // Fails with the platform's reason when no window could be opened.
    Result<Window*> try_open_window(WindowOptions const& options, RootView root);
    std::vector<Window*> windows();
    void close_window(Window& w);
    void refresh_windows();

    // Internal: entity bookkeeping used by the handles.
    void begin_update() { ++update_depth_; }
    void end_update();
    void emit_event(EntityId id, std::type_index type, std::shared_ptr<void const> event);
    void release_entity(EntityId id);
    std::weak_ptr<App*> token() const { return token_; }

private:
    struct Observer {
        std::function<void(App&)> fn;
        bool active = true;
    };
    struct Subscriber {
        std::type_index type;
        std::function<void(void const*, App&)> fn;
        bool active = true;
    };
    struct Effect {
        enum class Kind { Notify, Emit, Deferred };
        explicit Effect(Kind k) : kind(k) {}
        Kind kind;
        EntityId id = 0;
        std::type_index type = typeid(void);
        std::shared_ptr<void const> event;
        std::function<void(App&)> fn;
    };
    void flush_effects();
    Task<void> run_quit();
    Subscription add_observer(EntityId id, std::function<void(App&)> fn);
    Subscription add_subscriber(EntityId id, std::type_index type, std::function<void(void const*, App&)> fn);

    AppServices services_;
    Executor foreground_;
    std::shared_ptr<App*> token_;
    EntityId next_entity_ = 1;
    int update_depth_ = 0;
    bool flushing_ = false;
    std::deque<Effect> effects_;
    std::unordered_map<EntityId, std::vector<std::shared_ptr<Observer>>> observers_;
    std::unordered_map<EntityId, std::vector<std::shared_ptr<Subscriber>>> subscribers_;
    Keymap keymap_;
    std::unordered_map<std::type_index, std::function<void(AnyAction const&, App&)>> global_actions_;
    std::vector<std::unique_ptr<Window>> windows_;
    std::map<std::uint64_t, std::function<Task<void>(App&)>> quit_observers_;
    std::map<std::uint64_t, std::function<void(App&)>> restart_observers_;
    std::map<std::uint64_t, std::function<void(App&)>> closed_observers_;
    std::uint64_t next_observer_ = 1;
    bool quitting_ = false, has_quit_ = false, restarting_ = false;
    std::optional<std::string> restart_path_;
    TaskHandle<void> quit_task_;
};

// What an update hands the model: its own handles, notify, emit and spawn.
template <class T>
class Context {
public:
    Context(App& app, std::shared_ptr<detail::EntityCell<T>> cell) : app_(app), cell_(std::move(cell)) {}
    App& app() { return app_; }
    EntityId entity_id() const { return cell_->id; }
    Entity<T> entity() const;
    WeakEntity<T> weak_entity() const { return entity().downgrade(); }
    void notify() { app_.notify(cell_->id); }
    template <class E>
    void emit(E event) {
        app_.emit_event(cell_->id, typeid(E), std::make_shared<E const>(std::move(event)));
    }
    // Starts `fn(WeakEntity<T>, App&) -> Task<R>` on the UI thread. A lambda
    // coroutine must not capture: its captures die when `spawn` returns, while
    // its parameters live in the task.
    template <class F>
    auto spawn(F&& fn) {
        return app_.spawn(fn(weak_entity(), app_));
    }
    // Calls `fn(T&, Entity<U> const&, Context<T>&)` whenever `other` notifies,
    // while this entity lives.
    template <class U, class F>
    Subscription observe(Entity<U> const& other, F fn);

private:
    App& app_;
    std::shared_ptr<detail::EntityCell<T>> cell_;
};

// ---- template definitions ----

template <class T>
Entity<T> Context<T>::entity() const {
    return Entity<T>(cell_);
}

template <class T, class F>
Entity<T> App::create(F&& build) {
    auto cell = std::make_shared<detail::EntityCell<T>>();
    cell->id = next_entity_++;
    cell->app = token_;
    begin_update();
    cell->leased = true;
    Context<T> cx(*this, cell);
    cell->value.emplace(build(cx));
    cell->leased = false;
    end_update();
    return Entity<T>(std::move(cell));
}

template <class T, class F>
decltype(auto) App::update(Entity<T> const& e, F&& fn) {
    auto cell = e.cell_;
    if (cell->leased) fatal("entity updated while already being updated");
    struct Lease {
        App& app;
        detail::EntityCell<T>& cell;
        ~Lease() {
            cell.leased = false;
            app.end_update();
        }
    };
    begin_update();
    cell->leased = true;
    Lease lease{*this, *cell};
    Context<T> cx(*this, cell);
    return fn(*cell->value, cx);
}

template <class T>
T const& App::read(Entity<T> const& e) const {
    if (e.cell_->leased) fatal("entity read while being updated");
    return *e.cell_->value;
}

template <class T>
Subscription App::observe(Entity<T> const& e, std::function<void(Entity<T> const&, App&)> fn) {
    WeakEntity<T> w = e.downgrade();
    return add_observer(e.id(), [w, fn = std::move(fn)](App& app) {
        if (auto strong = w.upgrade()) fn(*strong, app);
    });
}

template <class E, class T>
Subscription App::subscribe(Entity<T> const& e, std::function<void(Entity<T> const&, E const&, App&)> fn) {
    WeakEntity<T> w = e.downgrade();
    return add_subscriber(e.id(), typeid(E), [w, fn = std::move(fn)](void const* ev, App& app) {
        if (auto strong = w.upgrade()) fn(*strong, *static_cast<E const*>(ev), app);
    });
}

template <class T>
template <class U, class F>
Subscription Context<T>::observe(Entity<U> const& other, F fn) {
    WeakEntity<T> self = weak_entity();
    return app_.observe<U>(other, [self, fn = std::move(fn)](Entity<U> const& o, App& app) {
        (void)self.update(app, [&](T& t, Context<T>& cx) { fn(t, o, cx); });
    });
}

template <class T>
template <class F>
decltype(auto) Entity<T>::update(App& app, F&& fn) const {
    return app.update(*this, std::forward<F>(fn));
}

template <class T>
T const& Entity<T>::read(App const& app) const {
    return app.read(*this);
}

template <class T>
template <class F>
auto WeakEntity<T>::update(App& app, F&& fn) const {
    using R = std::invoke_result_t<F&, T&, Context<T>&>;
    auto strong = upgrade();
    if constexpr (std::is_void_v<R>) {
        if (!strong) return Result<void>(fail(std::string(kEntityReleased)));
        app.update(*strong, std::forward<F>(fn));
        return Result<void>();
    } else {
        if (!strong) return Result<R>(fail(std::string(kEntityReleased)));
        return Result<R>(app.update(*strong, std::forward<F>(fn)));
    }
}

template <class T>
template <class F>
auto WeakEntity<T>::read_with(App const& app, F&& fn) const {
    using R = std::invoke_result_t<F&, T const&>;
    auto strong = upgrade();
    if constexpr (std::is_void_v<R>) {
        if (!strong) return Result<void>(fail(std::string(kEntityReleased)));
        fn(app.read(*strong));
        return Result<void>();
    } else {
        if (!strong) return Result<R>(fail(std::string(kEntityReleased)));
        return Result<R>(fn(app.read(*strong)));
    }
}

}  // namespace platform::ui
