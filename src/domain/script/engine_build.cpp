#include "domain/script/engine_build.h"

#include "domain/script/event_loop/functions.h"
#include "domain/script/js/builtin_registry.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js_ops/operators.h"
#include "domain/script/request_mutation.h"
#include "domain/script/runner_control.h"
#include "domain/script/script_maps.h"
#include "domain/script/test_functions.h"

namespace domain::script {

namespace {

namespace rhai = platform::rhai;

static_assert(kMaxDataBufferBytes == kScriptMaxArrayItems, "dataBuffer holds one array item per byte");

enum class Phase { before_request, after_response };

rhai::Engine build(Phase phase, SharedJournal const& journal, SharedTestResults const& results,
                   SharedSender const& sender, ScriptRunState const& state,
                   event_loop::SharedEventLoop const& loop, EngineGroups const& groups) {
    rhai::Engine engine;
    auto& limits = engine.limits;
    limits.max_call_levels = kScriptCallLevels;
    limits.max_expr_depth = kScriptExpressionDepth;
    limits.max_fn_expr_depth = kScriptExpressionDepth;
    limits.max_operations = phase == Phase::before_request ? kPreRequestOperations : kPostResponseOperations;
    limits.max_string_size = kScriptMaxStringBytes;
    limits.max_array_size = kScriptMaxArrayItems;
    limits.max_map_size = kScriptMaxMapEntries;
    limits.max_memory = state.script_memory_bytes;
    // JavaScript joins values to strings in its own text (42, not 42.0;
    // undefined, not nothing; 1,2 for an array), writes arrays and numbers
    // so in toString too, reads undefined past the end of an array, hands
    // callbacks the array after the index, and splits "abc" at "" into its
    // letters.
    if (state.syntax != ScriptSyntax::rhai) {
        engine.operand_text = [](rhai::Value const& value, std::string& out) {
            out += js::to_js_string(value);
        };
        engine.mixed_operator = js_ops::js_mixed_operator;
        engine.callback_truthy = [](rhai::Value const& answer) { return js::is_js_truthy(answer); };
        engine.past_end_reads_unit = true;
        engine.callbacks_take_the_array = true;
        // A name found nowhere fails where a callback reads it, as
        // JavaScript's ReferenceError does, not where the callback is made.
        engine.lazy_missing_captures = true;
        js::register_js_text_fns(engine);
    }

    // First of the shared tables, so it ranks above the others as its
    // functions did when each engine registered its own.
    register_runner_control_fns(engine, journal,
                                phase == Phase::after_response ? results : SharedTestResults(), state.stop);
    if (phase == Phase::before_request) register_request_mutation_fns(engine, journal);
    if (groups.variables) groups.variables(engine, journal, state);
    if (groups.core) groups.core(engine, state);
    event_loop::register_event_loop_fns(engine, loop);
    if (state.syntax == ScriptSyntax::bruno) event_loop::register_immediate_send_request(engine, loop);
    register_run_request_fns(engine, journal, state.run_request, state.stop,
                             state.syntax == ScriptSyntax::bruno);
    if (sender) register_http_fns(engine, sender, state.stop);
    register_test_functions(engine, results, loop, state.syntax);
    return engine;
}

}  // namespace

rhai::Engine register_request_api(SharedJournal const& journal, SharedTestResults const& results,
                                  SharedSender const& sender, ScriptRunState const& state,
                                  event_loop::SharedEventLoop const& loop, EngineGroups const& groups) {
    return build(Phase::before_request, journal, results, sender, state, loop, groups);
}

rhai::Engine register_response_api(SharedTestResults const& results, SharedJournal const& journal,
                                   ScriptRunState const& state, SharedSender const& sender,
                                   event_loop::SharedEventLoop const& loop, EngineGroups const& groups) {
    return build(Phase::after_response, journal, results, sender, state, loop, groups);
}

}  // namespace domain::script
