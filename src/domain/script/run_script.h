// Running one script text on a built engine: compile, run in the phase's
// scope, let the phase finish its own bookkeeping, and drain the event loop
// when the script left asynchronous work behind, without pasting anything
// into the script's text. Also the filling of {{name}} placeholders from a
// map. Used by the pre-request and post-response phases and the
// after-response chain.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/script/event_loop/event_loop.h"
#include "platform/rhai/engine.h"

namespace domain::script {

// Runs once after a successful script body, before the drain.
using CompletionHook = std::function<void()>;

// Compiles `text` against the scope and runs it there. After a successful
// body, and only when work is left, runs `js_drain_event_loop();` as a
// program of its own together with the script's function definitions, so
// the body runs once and keeps its line numbers. A parse error comes back as
// an error of kind Parsing; a failed body is not drained.
platform::expected<void, platform::rhai::EvalError> run_script_and_drain(
    platform::rhai::Engine& engine, platform::rhai::Scope& scope, std::string_view text,
    event_loop::SharedEventLoop const& loop, CompletionHook const& hook);

// Drops this thread's compiled copies of the programs, so that nothing but
// the values that outlive the run (functions another thread will call)
// holds them any more.
void forget_compiled_programs(std::span<platform::rhai::Program const* const> programs);

using PlaceholderValues = std::vector<std::pair<std::string, std::string>>;

// The value for a placeholder's trimmed name; none leaves it as written.
using PlaceholderLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Replaces each {{name}} that `lookup` knows; every other placeholder, and a
// "{{" without "}}", stays as written. Values are not scanned again, and
// the scan does not nest: the name runs to the first "}}".
std::string fill_placeholders(std::string_view text, PlaceholderLookup const& lookup);

// Replaces each {{name}} (name trimmed) that `values` holds by its value;
// every other placeholder, and a "{{" without "}}", stays as written.
// Values are not scanned again.
std::string substitute_placeholders(std::string_view text, PlaceholderValues const* values);

}  // namespace domain::script
