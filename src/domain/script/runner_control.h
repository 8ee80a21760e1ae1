// The functions through which a script steers a collection run: `sleep`,
// `set_next_request`, `stop_execution`, `skip_request`, and in
// post-response engines `test_index` and `skip_test`; and `run_request`,
// which runs another request of the collection through the run's hook and
// gives its response. They record the script's wishes in the level's
// journal; the phases hand them on.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "domain/script/journal.h"
#include "domain/script/test_results.h"
#include "platform/http/message.h"
#include "platform/rhai/engine.h"

namespace domain::script {

inline constexpr std::chrono::milliseconds kMaxSleep{5000};
inline constexpr std::string_view kSkippedTestPrefix = "(skipped) ";

// The longest a wait goes on after the run's stop flag is set; a stopped
// wait ends the script with the run's cancellation.
inline constexpr std::chrono::milliseconds kStopWaitSlice{20};

// Without a results list there are no `test_index` and `skip_test`. The
// functions come in a shared table, which ranks below the engine's own and
// the tables shared before it.
void register_runner_control_fns(platform::rhai::Engine& engine, SharedJournal const& journal,
                                 SharedTestResults const& results, platform::http::StopFlag const& stop);

// `run_request` (name) and (name, options); for a Bruno script the body
// and data are the decoded body as Bruno reads it (JSON null kept).
void register_run_request_fns(platform::rhai::Engine& engine, SharedJournal const& journal,
                              std::shared_ptr<RunRequestResolver const> const& hook,
                              platform::http::StopFlag const& stop, bool bruno = false);

// Hands the level's variables to the hook, runs the named request, takes
// its variables and rows into the journal and gives its response map (with
// "code"), unit when it has no status, or the failure as a script error.
platform::rhai::NativeResult run_request_from_script(ScriptVarJournal& journal,
                                                     RunRequestResolver const* hook, std::string_view name,
                                                     platform::http::StopFlag const& stop = {},
                                                     bool bruno = false);

// What `run_request` hands the hook: a set record per runtime value, in
// order and of its kind, then the changes.
std::vector<variables::VariableChange> run_request_handover(
    RuntimeValues const& runtime, std::span<variables::VariableChange const> changes);

// The hook with what earlier levels of the same chain set put before what
// the calling script hands over, so that the request it runs sees them as
// the rest of the chain does. The hook itself when there is nothing to add.
std::shared_ptr<RunRequestResolver const> with_earlier_levels(
    std::shared_ptr<RunRequestResolver const> hook, RuntimeValues const& runtime,
    std::span<variables::VariableChange const> changes);

// A run-time error whose value is the text itself, without a kind word.
platform::rhai::EvalError script_error_from_text(std::string_view text);

// How long a script's `sleep(ms)` waits: none for a negative number, at
// most kMaxSleep.
std::chrono::milliseconds script_sleep_duration(std::int64_t requested_ms);

// Sleeps for `duration`, in slices while a stop flag can end it; false
// when the flag ended it.
bool sleep_unless_stopped(std::chrono::milliseconds duration, platform::http::StopFlag const& stop);

}  // namespace domain::script
