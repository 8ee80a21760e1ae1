// The life of one git panel operation: the common start (one at a time, the
// busy label, the notice cleared, transient UI closed), the background job
// frame with its optional askpass bridge, and the completion on the UI
// thread that shows the result and asks for the status to be read again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/collection_git/askpass.h"
#include "app/collection_git/panel/ops_support.h"
#include "platform/result.h"

namespace app::collection_git::ops {

// The git work of an operation, in the repository folder; a success text
// may carry git's output after U+001E.
using OperationWork = std::function<platform::Result<std::string>(std::string const&, AskpassSession const*)>;

struct GitOperationJob {
    std::optional<PromptSender> prompt_sender;
    std::string folder;
    OperationWork work;
};

// Prepares the bridge when asked for, runs the work, releases the bridge.
platform::Result<std::string> run_operation_job(GitOperationJob& job);

struct OperationStart {
    std::string_view label;
    std::string folder;
    OperationWork work;
    // Remote operations relay credential prompts.
    bool remote = false;
    // False: only a light read follows, at once.
    bool full_refresh = true;
    // Runs on the UI thread after a failure, before the notice is drawn.
    std::function<void(VelmorApp&)> on_failure = {};
    // The picker's deletes and drops leave it open.
    bool keeps_picker = false;
    // Runs on the UI thread after a success, before the notice is drawn.
    std::function<void(VelmorApp&)> on_success = {};
    // A failure this takes (true) shows no notice: it asked something instead.
    std::function<bool(VelmorApp&, std::string const&)> takes_failure = {};
};

// The common start and the job, assuming the caller's own checks passed.
void start_operation(VelmorApp& app, GitContext& cx, OperationStart start);

// Refused (silently) while an operation runs or without a repository folder;
// else the start. Whether it started.
bool try_start_operation(VelmorApp& app, GitContext& cx, std::string_view label, OperationWork work,
                         bool remote = false, bool full_refresh = true);

// The same with every part of the start; its folder is filled in here.
bool try_start(VelmorApp& app, GitContext& cx, OperationStart start);

// The end of an operation on the UI thread; `folder` is the one it ran in.
void complete_operation(VelmorApp& app, GitContext& cx, std::string_view label, bool full_refresh,
                        platform::Result<std::string> const& result,
                        std::function<void(VelmorApp&)> const& on_failure = {},
                        std::function<void(VelmorApp&)> const& on_success = {},
                        std::function<bool(VelmorApp&, std::string const&)> const& takes_failure = {},
                        std::string_view folder = {});

}  // namespace app::collection_git::ops
