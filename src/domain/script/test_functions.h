// The native test functions of every script engine: `test` with a result,
// with a message and a result, or with a body (synchronous, returning a
// promise, or done-style with a completion callback), `assert` and
// `assert_eq`. Rows go into the run's test-results list; asynchronous bodies
// are completed by the event loop.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "domain/opencollection/runtime.h"
#include "domain/script/event_loop/event_loop.h"
#include "domain/script/test_results.h"
#include "platform/rhai/engine.h"

namespace domain::script {

inline constexpr std::string_view kTestStillRunning = "the test is still running";
inline constexpr std::string_view kAssertionReturnedFalsy = "assertion returned falsy";

// Registers test (name, passed), test (name, message, passed), test (name,
// body), assert (condition), assert (condition, message) and assert_eq.
void register_test_functions(platform::rhai::Engine& engine, SharedTestResults const& results,
                             event_loop::SharedEventLoop const& loop, opencollection::ScriptSyntax syntax);

// Appends a row (empty via, not skipped) and gives its position.
std::optional<std::size_t> record_test_result(TestResultList& results, std::string_view name, bool passed,
                                              std::optional<std::string> error);

}  // namespace domain::script
