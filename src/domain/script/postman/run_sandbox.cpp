/*
 * Wraps the sandbox that `build_pm_sandbox` makes in the interface the script phases drive. The
 * factory copies the phase's inputs, builds the graph and calls `take_run_globals`; the destructor
 * makes the matching `leave_run_globals` call and then tears the graph down.
 */
#include "domain/script/postman/run_sandbox.h"

#include "domain/script/postman/carried_globals.h"
#include "domain/script/postman/functions.h"
#include "domain/script/postman/members.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/sandbox.h"

namespace domain::script::postman {

namespace {

class RunSandbox final : public PostmanSandbox {
public:
    explicit RunSandbox(PmSandbox sandbox) : sandbox_(std::move(sandbox)) {}
    ~RunSandbox() override {
        // Has to come before `teardown`, which empties the globals and drops the state pointer.
        if (sandbox_.state) leave_run_globals(*sandbox_.state);
        sandbox_.teardown();
    }

    void register_functions(rhai::Engine& engine) override {
        register_pm_object(engine);
        register_pm_functions(engine, sandbox_.state);
    }
    void push_pm(rhai::Scope& scope, std::string_view script_text) override {
        // A scope that already has `pm` is left alone entirely, so the legacy globals are not
        // installed into it a second time either.
        if (!scope.contains("pm")) sandbox_.push_pm(scope, script_text);
    }
    void complete() override {
        if (sandbox_.state) flush_legacy_tests(*sandbox_.state);
    }
    std::optional<PostmanRequestState> request_state() const override {
        // Null once torn down, or if no request was built.
        if (!sandbox_.request) return std::nullopt;
        return sandbox_.request->state();
    }

private:
    PmSandbox sandbox_;
};

}  // namespace

SharedPostmanSandbox make_postman_sandbox(PostmanSandboxInputs const& inputs) {
    PmSandboxInputs in;
    in.results = inputs.results;
    in.context.state = inputs.state;
    in.kind = pm_script_kind(inputs.kind);
    in.loop = inputs.loop;
    in.journal = inputs.journal;
    in.sender = inputs.sender;
    in.request = inputs.request;
    in.response = inputs.response;
    auto sandbox = build_pm_sandbox(std::move(in));
    if (sandbox.state) take_run_globals(*sandbox.state);
    return std::make_shared<RunSandbox>(std::move(sandbox));
}

}  // namespace domain::script::postman
