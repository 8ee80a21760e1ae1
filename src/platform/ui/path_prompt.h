// Awaiting the system's path picker from a task (`PathPrompt`): the task
// resumes on the UI thread with the chosen paths, or none when the user
// dismissed the picker.
#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/platform.h"
#include "platform/ui/task.h"

namespace platform::ui {

struct PathPrompt {
    PlatformServices* platform;
    PathPromptOptions options;
    std::shared_ptr<std::optional<std::vector<std::string>>> chosen =
        std::make_shared<std::optional<std::vector<std::string>>>();

    bool await_ready() { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        std::weak_ptr<detail::TaskCore> core = h.promise().core->weak_from_this();
        platform->prompt_for_paths(options,
                                   [core, h, chosen = chosen](std::optional<std::vector<std::string>> paths) {
                                       *chosen = std::move(paths);
                                       detail::resume_later(core, h);
                                   });
    }
    std::optional<std::vector<std::string>> await_resume() { return std::move(*chosen); }
};

}  // namespace platform::ui
