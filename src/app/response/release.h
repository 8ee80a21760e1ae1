// Letting go of large values off the UI thread: the value moves into a job
// on the background pool, which is then its only owner, so whatever it was
// the last holder of (a body's text, a table's rows) is freed there.
#pragma once

#include <memory>
#include <utility>

#include "platform/ui/task.h"

namespace app::response {

template <class T>
void release_in_background(platform::ui::Executor const& executor, T value) {
    // A shared pointer keeps the job copyable for std::function; nobody else
    // holds it.
    auto held = std::make_shared<T>(std::move(value));
    executor.run_in_background([held = std::move(held)]() mutable { held.reset(); });
}

}  // namespace app::response
