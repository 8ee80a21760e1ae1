/*
 * Builds the objects behind `pm` around one shared `PmSandboxState` and runs the steps that
 * follow. `build_pm_sandbox` fills the state first, because the scopes, cookies and root are all
 * constructed from it. `push_pm` then exposes the root to a script, `flush_legacy_tests` turns
 * `tests` entries into results, and `teardown` empties the state and releases the root.
 */
#include "domain/script/postman/sandbox.h"

#include <mutex>

#include "domain/script/js/ops.h"
#include "domain/script/js/truthy.h"
#include "domain/script/postman/cookie_jar.h"
#include "domain/script/postman/cryptowords.h"
#include "domain/script/postman/legacy_globals.h"
#include "domain/script/postman/members.h"
#include "domain/script/postman/pm.h"
#include "domain/script/postman/vault.h"
#include "platform/uuid/uuid.h"

namespace domain::script::postman {

PmScriptKind pm_script_kind(ScriptKind kind) {
    switch (kind) {
        case ScriptKind::after_response: return PmScriptKind::after_response;
        case ScriptKind::tests: return PmScriptKind::tests;
        default: return PmScriptKind::before_request;
    }
}

// The pointer refers into the `globals` vector, so a `set_global` call that appends can leave it
// dangling.
rhai::Value const* PmSandboxState::global(std::string_view name) const {
    for (auto const& [key, value] : globals)
        if (key == name) return &value;
    return nullptr;
}

// Names stay unique: assigning an existing one replaces its value and keeps its place in the
// order.
void PmSandboxState::set_global(std::string_view name, rhai::Value value) {
    for (auto& [key, held] : globals)
        if (key == name) {
            held = std::move(value);
            return;
        }
    globals.emplace_back(std::string(name), std::move(value));
}

std::string random_uuid_v4() {
    auto id = platform::uuid::uuid_v4();
    // When generation fails, each call returns this same text, so uniqueness does not hold then.
    return id ? platform::uuid::to_string(*id) : std::string("00000000-0000-4000-8000-000000000000");
}

PmSandbox build_pm_sandbox(PmSandboxInputs inputs) {
    auto state = std::make_shared<PmSandboxState>();
    // The context is moved away here, so later steps read it through `state->context`;
    // `inputs.request` and `inputs.response` stay usable.
    state->context = std::move(inputs.context);
    state->results = std::move(inputs.results);
    state->loop = std::move(inputs.loop);
    state->journal = std::move(inputs.journal);
    state->sender = std::move(inputs.sender);
    state->kind = inputs.kind;

    state->set_global("Buffer", pm_object_value(std::make_shared<PmNativeClass>(PmClassKind::buffer)));
    state->set_global("File", pm_object_value(std::make_shared<PmNativeClass>(PmClassKind::file)));
    state->set_global("Blob", pm_object_value(std::make_shared<PmNativeClass>(PmClassKind::blob)));
    state->set_global("atob", pm_object_value(std::make_shared<PmFunction>("atob")));
    state->set_global("btoa", pm_object_value(std::make_shared<PmFunction>("btoa")));

    // The root's members and the returned `PmSandbox` share this one object, which is how
    // `RunSandbox::request_state` sees what scripts did to the request.
    auto request = PmRequest::from_state(inputs.request);
    PmRootMembers members;
    members.request = request;
    if (inputs.response) members.response = PmResponse::from_record(*inputs.response);
    auto cookies = std::make_shared<PmCookieList>(state);
    cookies->members =
        cookie_list_for_url(state->context.state.cookie_jar, state->context.state.url)->members;
    members.cookies = std::move(cookies);
    members.info = std::make_shared<PmInfo>(state);
    using variables::VarScope;
    members.globals = PmVariableScope::new_tier(state, VarScope::Global);
    members.environment = PmVariableScope::new_tier(state, VarScope::Environment);
    members.collection_variables = PmVariableScope::new_tier(state, VarScope::Collection);
    members.variables = PmVariableScope::new_merged(state);
    PmNamedValues row;
    // Without iteration data the row stays empty, yet the scope is still created. Cells enter as
    // strings, so 42 in a data row reaches the script as "42".
    if (auto const& data = state->context.state.iteration_data)
        for (auto const& [name, text] : *data) row.emplace_back(name, rhai::Value::string(text));
    members.iteration_data = PmVariableScope::new_own(state, std::move(row));
    members.visualizer = std::make_shared<PmVisualizer>();
    members.execution = std::make_shared<PmExecution>(state);
    members.vault = std::make_shared<PmVault>(state);
    auto root = std::make_shared<PmRoot>(state, std::move(members));
    return PmSandbox{std::move(state), std::move(root), std::move(request)};
}

bool opens_with_sandbox2(std::string_view text) {
    // The semicolon must follow the closing quote directly; a leading space or comment also stops
    // the match.
    return text.starts_with("\"use sandbox2\";") || text.starts_with("'use sandbox2';");
}

void PmSandbox::push_pm(rhai::Scope& scope, std::string_view script_text) const {
    if (!root || !state) return;
    scope.push("pm", pm_object_value(root));
    // The installer is called in both modes; either the script's directive or the run-wide switch
    // turns the flag off.
    bool legacy = !opens_with_sandbox2(script_text) && !state->context.legacy_sandbox_off;
    install_legacy_globals(state, root, scope, legacy);
}

void PmSandbox::teardown() {
    if (state) {
        // Moved out first: values dropped here may run destructors that reach
        // the state again.
        auto globals = std::move(state->globals);
        auto legacy = std::move(state->legacy_tests);
        // A moved-from vector has unspecified contents, so both are cleared explicitly. The locals
        // are destroyed at the end of this block, while `state` still keeps the object alive.
        state->globals.clear();
        state->legacy_tests.clear();
    }
    // Resetting the pointer drops only this reference, and a script value may hold another, so the
    // root is told to let go first. A second `teardown` finds null pointers and does nothing.
    if (root) root->release();
    root.reset();
    request.reset();
    state.reset();
}

void flush_legacy_tests(PmSandboxState& state) {
    if (!state.legacy) return;
    // Cleared before the loop, so another call adds no duplicate rows.
    state.legacy = false;
    for (auto const& [name, value] : state.legacy_tests) {
        ++state.test_counter;
        TestResult row;
        row.name = name;
        row.passed = js::is_js_truthy(value);
        // For example, `tests["a"] = 0` gives a failed row named "a" with "AssertionError:
        // expected 0 to be truthy".
        if (!row.passed) row.error = "AssertionError: expected " + js::to_js_string(value) + " to be truthy";
        if (state.results) record_test_result(*state.results, std::move(row));
    }
}

void record_test_result(TestResultList& results, TestResult result) { results.append(std::move(result)); }

}  // namespace domain::script::postman
