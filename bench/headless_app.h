// What a bench needs to make the application without a window: a storage
// writer whose saves do nothing, and the services of an app over a given
// dispatcher.
#pragma once

#include <memory>

#include "app/storage/coordinator/storage_writer.h"
#include "platform/ui/app.h"
#include "platform/ui/fake_platform.h"

inline std::unique_ptr<app::storage::coordinator::StorageWriter> idle_writer() {
    app::storage::coordinator::WriterActions actions;
    actions.save = [](auto const&, auto const&) -> platform::Result<void> { return {}; };
    actions.write_file = [](auto const&, auto, auto) -> platform::Result<void> { return {}; };
    return std::move(*app::storage::coordinator::StorageWriter::start(std::move(actions), "velmor-bench-w"));
}

inline platform::ui::AppServices headless_services(std::shared_ptr<platform::ui::Dispatcher> dispatcher) {
    return platform::ui::AppServices{std::move(dispatcher), std::make_shared<platform::ui::FakePlatform>(),
                                     std::make_shared<platform::ui::FakeTextSystem>(),
                                     std::make_shared<platform::ui::MemoryAssets>()};
}
