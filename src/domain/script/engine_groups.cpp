/*
 * Keeps one process-wide set of engine function groups and hands out copies of it. The set starts
 * as the defaults on first use, and installing replaces it as a whole, with gaps filled from the
 * defaults. Reads and replacements go through one mutex.
 */
#include "domain/script/engine_groups.h"

#include <array>
#include <mutex>

#include "domain/script/bruno_objects/bruno_objects.h"
#include "domain/script/bruno_objects/request_state.h"
#include "domain/script/chai_runtime/chai.h"
#include "domain/script/cookie_api.h"
#include "domain/script/js/builtin_registry.h"
#include "domain/script/js_ops/core_registry.h"
#include "domain/script/objects/object_model_registry.h"
#include "domain/script/postman/run_sandbox.h"
#include "domain/script/translate/translate.h"
#include "domain/script/variables_api.h"

namespace domain::script {

namespace {

std::mutex engine_groups_lock;  // guards `installed` below

// Returns a reference to the shared set, so hold the lock for as long as it is used.
EngineGroups& installed() {
    static EngineGroups groups = default_engine_groups();
    return groups;
}

}  // namespace

EngineGroups default_engine_groups() {
    EngineGroups groups;
    groups.variables = [](platform::rhai::Engine& engine, SharedJournal const& journal,
                          ScriptRunState const& state) { register_variables_api(engine, journal, state); };
    // The whole core library translated scripts call into (operators,
    // JSON, URL, schema, hash functions, crypto-js, moment, lodash, chai,
    // the object model and the Bruno objects), with the run's cookie jar.
    groups.core = [](platform::rhai::Engine& engine, ScriptRunState const& state) {
        js_ops::register_core_fns(engine, state);
    };
    groups.translate = [](ScriptSyntax syntax, ScriptKind kind, std::string_view source) {
        return translate::translate_script_cached(syntax, kind, source)->text;
    };
    groups.postman = postman::make_postman_sandbox;
    groups.bruno_request = bruno_objects::make_bruno_request;
    return groups;
}

void install_engine_groups(EngineGroups groups) {
    // Gaps are filled from fresh defaults, not from the set now installed, so an earlier custom
    // member does not survive a later install that leaves it empty. This happens before locking,
    // which leaves only the swap under the mutex.
    auto defaults = default_engine_groups();
    if (!groups.variables) groups.variables = std::move(defaults.variables);
    if (!groups.core) groups.core = std::move(defaults.core);
    if (!groups.translate) groups.translate = std::move(defaults.translate);
    if (!groups.postman) groups.postman = std::move(defaults.postman);
    if (!groups.bruno_request) groups.bruno_request = std::move(defaults.bruno_request);
    std::lock_guard lock(engine_groups_lock);
    installed() = std::move(groups);
}

EngineGroups installed_engine_groups() {
    std::lock_guard lock(engine_groups_lock);
    // The copy is made while the lock is held; a later install does not change the groups a caller
    // already has.
    return installed();
}

CompletionHook sandbox_completion_hook(SharedPostmanSandbox const& sandbox) {
    if (!sandbox) return {};
    // Capturing the shared pointer by value keeps the sandbox alive for as long as the hook
    // exists.
    return [sandbox] { sandbox->complete(); };
}

}  // namespace domain::script
