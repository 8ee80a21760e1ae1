#include "domain/script/engine_groups.h"

#include <array>
#include <mutex>

#include "domain/script/bruno_objects/bruno_objects.h"
#include "domain/script/bruno_objects/request_state.h"
#include "domain/script/chai_runtime/chai.h"
#include "domain/script/cookie_api.h"
#include "domain/script/js/builtin_registry.h"
#include "domain/script/objects/object_model_registry.h"
#include "domain/script/postman/run_sandbox.h"
#include "domain/script/translate/translate.h"
#include "domain/script/variables_api.h"

namespace domain::script {

namespace {

std::mutex engine_groups_lock;  // guards `installed` below

// The JavaScript object model, the built-ins and the Bruno objects capture
// nothing of a run: one table serves every engine of the process.
std::shared_ptr<platform::rhai::NativeTable const> const& stateless_core_table() {
    static auto const table =
        platform::rhai::Engine::build_shared_natives([](platform::rhai::Engine& engine) {
            objects::register_js_object_model_fns(engine);
            js::register_js_builtin_fns(engine);
            bruno_objects::register_bruno_objects(engine);
        });
    return table;
}

// chai's vocabulary, one table per dialect (Bruno replaces a few forms).
std::shared_ptr<platform::rhai::NativeTable const> const& chai_table(bool bruno) {
    static auto const tables = [] {
        std::array<std::shared_ptr<platform::rhai::NativeTable const>, 2> t;
        for (bool b : {false, true})
            t[b] = platform::rhai::Engine::build_shared_natives(
                [b](platform::rhai::Engine& engine) { chai_runtime::register_chai(engine, b); });
        return t;
    }();
    return tables[bruno];
}

EngineGroups& installed() {
    static EngineGroups groups = default_engine_groups();
    return groups;
}

}  // namespace

EngineGroups default_engine_groups() {
    EngineGroups groups;
    groups.variables = [](platform::rhai::Engine& engine, SharedJournal const& journal,
                          ScriptRunState const& state) { register_variables_api(engine, journal, state); };
    groups.core = [](platform::rhai::Engine& engine, ScriptRunState const& state) {
        register_cookie_api(engine, state);
        engine.share_natives(stateless_core_table());
        engine.share_natives(chai_table(state.syntax == ScriptSyntax::bruno));
    };
    groups.translate = [](ScriptSyntax syntax, ScriptKind kind, std::string_view source) {
        return translate::translate_script_cached(syntax, kind, source)->text;
    };
    groups.postman = postman::make_postman_sandbox;
    groups.bruno_request = bruno_objects::make_bruno_request;
    return groups;
}

void install_engine_groups(EngineGroups groups) {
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
    return installed();
}

CompletionHook sandbox_completion_hook(SharedPostmanSandbox const& sandbox) {
    if (!sandbox) return {};
    return [sandbox] { sandbox->complete(); };
}

}  // namespace domain::script
