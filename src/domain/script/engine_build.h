// The script engines of a request run: one for each before-request level
// (`register_request_api`) and one for each after-response or test script
// (`register_response_api`), with the program's limits and its function
// groups in a fixed order. The per-run objects the functions share (journal,
// test results, sender, run state, event loop) are made by the phase.
#pragma once

#include <cstddef>
#include <cstdint>

#include "domain/script/engine_groups.h"
#include "domain/script/event_loop/event_loop.h"
#include "domain/script/journal.h"
#include "domain/script/script_http.h"
#include "domain/script/test_results.h"
#include "platform/rhai/engine.h"

namespace domain::script {

inline constexpr std::size_t kScriptCallLevels = 96;
inline constexpr std::size_t kScriptExpressionDepth = 64;
inline constexpr std::uint64_t kPreRequestOperations = 200'000;
inline constexpr std::uint64_t kPostResponseOperations = 100'000;
// Large enough for every body a transfer keeps (1 GiB) to reach a script
// whole; a script growing a value past them fails with the engine's error
// instead of exhausting memory.
inline constexpr std::size_t kScriptMaxStringBytes = std::size_t{1} << 30;
inline constexpr std::size_t kScriptMaxArrayItems = std::size_t{64} << 20;
inline constexpr std::size_t kScriptMaxMapEntries = std::size_t{16} << 20;

// The before-request engine: request-changing functions and `http` always.
platform::rhai::Engine register_request_api(SharedJournal const& journal, SharedTestResults const& results,
                                            SharedSender const& sender, ScriptRunState const& state,
                                            event_loop::SharedEventLoop const& loop,
                                            EngineGroups const& groups);

// The after-response and tests engine: `test_index` and `skip_test`, and
// `http` only with a sender.
platform::rhai::Engine register_response_api(SharedTestResults const& results, SharedJournal const& journal,
                                             ScriptRunState const& state, SharedSender const& sender,
                                             event_loop::SharedEventLoop const& loop,
                                             EngineGroups const& groups);

}  // namespace domain::script
