// Entity handles: `Entity<T>` keeps a model alive, `WeakEntity<T>` refers to it
// without keeping it (and fails cleanly once it is gone), `Subscription` ends an
// observation when dropped. The `App` creates entities and runs their updates.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/result.h"

namespace platform::ui {

class App;
template <class T>
class Context;

using EntityId = std::uint64_t;

inline constexpr std::string_view kEntityReleased = "entity released";

namespace detail {

struct EntityCellBase {
    EntityId id = 0;
    std::weak_ptr<App*> app;  // empty once the app has gone
    bool leased = false;      // true while an update holds the value
    virtual ~EntityCellBase();
};

template <class T>
struct EntityCell : EntityCellBase {
    std::optional<T> value;
};

}  // namespace detail

template <class T>
class WeakEntity;

template <class T>
class Entity {
public:
    Entity() = default;
    EntityId id() const { return cell_ ? cell_->id : 0; }
    explicit operator bool() const { return cell_ != nullptr; }
    WeakEntity<T> downgrade() const;
    // Runs `fn(T&, Context<T>&)`; its notifications and events are delivered
    // once the outermost update ends.
    template <class F>
    decltype(auto) update(App& app, F&& fn) const;
    T const& read(App const& app) const;
    friend bool operator==(Entity const& a, Entity const& b) { return a.cell_ == b.cell_; }

private:
    friend class App;
    friend class WeakEntity<T>;
    friend class Context<T>;
    explicit Entity(std::shared_ptr<detail::EntityCell<T>> c) : cell_(std::move(c)) {}
    std::shared_ptr<detail::EntityCell<T>> cell_;
};

template <class T>
class WeakEntity {
public:
    WeakEntity() = default;
    EntityId id() const { return id_; }
    std::optional<Entity<T>> upgrade() const {
        if (auto c = cell_.lock()) return Entity<T>(std::move(c));
        return std::nullopt;
    }
    bool alive() const { return !cell_.expired(); }
    // Like `Entity::update`, or "entity released" once the entity is gone.
    template <class F>
    auto update(App& app, F&& fn) const;
    template <class F>
    auto read_with(App const& app, F&& fn) const;

private:
    friend class Entity<T>;
    std::weak_ptr<detail::EntityCell<T>> cell_;
    EntityId id_ = 0;
};

// Ends an observation, event subscription or quit observer when dropped.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    ~Subscription() { reset(); }
    // Keeps the observation for as long as its target lives.
    void detach() { cancel_ = nullptr; }
    void reset() {
        if (auto c = std::exchange(cancel_, nullptr)) c();
    }

private:
    std::function<void()> cancel_;
};

template <class T>
WeakEntity<T> Entity<T>::downgrade() const {
    WeakEntity<T> w;
    w.cell_ = cell_;
    w.id_ = id();
    return w;
}

}  // namespace platform::ui
