// The import context of an entity that is an `ImportHost`: its weak handle
// becomes the tasks' `HostRef`, and each step a task runs in it is an update
// of the entity followed by a redraw.
#pragma once

#include <memory>

#include "app/import/host.h"
#include "platform/ui/app.h"

namespace app::import {

template <class T>
class EntityHostRef final : public HostRef {
public:
    EntityHostRef(platform::ui::WeakEntity<T> entity, platform::ui::App& app)
        : entity_(std::move(entity)), app_(&app) {}

    bool update(std::function<void(ImportHost&)> const& step) const override {
        return entity_
            .update(*app_,
                    [&](T& host, platform::ui::Context<T>& cx) {
                        step(host);
                        cx.notify();
                    })
            .has_value();
    }

private:
    platform::ui::WeakEntity<T> entity_;
    platform::ui::App* app_;
};

template <class T>
ImportContext import_context(platform::ui::Context<T>& cx) {
    return {&cx.app(), std::make_shared<EntityHostRef<T>>(cx.weak_entity(), cx.app())};
}

}  // namespace app::import
