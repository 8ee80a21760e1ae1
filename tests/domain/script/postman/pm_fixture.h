// A Postman run's engine for tests: the core library, the pm dispatch and
// functions over a sandbox built from a plain request, the way script
// execution drives them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "domain/script/event_loop/functions.h"
#include "domain/script/js/null.h"
#include "domain/script/js/script_engine.h"
#include "domain/script/postman/functions.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/sandbox.h"
#include "domain/script/run_state.h"
#include "platform/encoding/base64.h"
#include "platform/rhai/format.h"

namespace pm_test {

namespace rhai = platform::rhai;
namespace pm = domain::script::postman;

// One instance stands for one script run and owns what the run touches. `results`, `journal` and
// `loop` are shared with the sandbox, so a test can read them after a script has ended. The order
// of the members matters: `loop` is initialised from `results`, which therefore has to be declared
// first.
struct PmRun {
    domain::script::SharedTestResults results = std::make_shared<domain::script::TestResultList>();
    domain::script::SharedJournal journal = std::make_shared<domain::script::ScriptVarJournal>();
    std::shared_ptr<domain::script::event_loop::EventLoop> loop =
        std::make_shared<domain::script::event_loop::EventLoop>(results);
    pm::PmSandbox sandbox;
    rhai::Engine engine;
    rhai::Scope scope;

    // `prepare` fills the run's variables, data row and names before the
    // sandbox is built.
    explicit PmRun(bool with_response = false, pm::PmRunContext context = {},
                   std::function<void(domain::script::ScriptRunState&)> const& prepare = {},
                   domain::script::SharedSender sender = {}) {
        auto run = domain::script::new_script_run_state();
        run.syntax = domain::script::ScriptSyntax::postman;
        if (prepare) prepare(run);
        // `prepare` has to run before this line, because the context takes the state here and is
        // itself moved into the inputs further down.
        context.state = run;
        engine = js_test::script_engine();
        // The two core functions `atob` and `btoa` call.
        engine.register_fn(
            "base64_encode", {rhai::ParamType::of(rhai::Kind::String)},
            [](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                return rhai::Value::string(platform::encoding::base64_encode(a[0]->deref().text()));
            });
        engine.register_fn("base64_decode", {rhai::ParamType::of(rhai::Kind::String)},
                           [](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                               // Text that can't be decoded gives an empty string here, not an
                               // error.
                               auto bytes = platform::encoding::base64_decode(a[0]->deref().text());
                               return rhai::Value::string(bytes ? *bytes : std::string());
                           });
        pm::PmSandboxInputs in;
        in.results = results;
        in.context = std::move(context);
        in.kind = with_response ? pm::PmScriptKind::tests : pm::PmScriptKind::before_request;
        in.loop = loop;
        in.journal = journal;
        in.sender = std::move(sender);
        domain::response::ResponseRecord record;
        // The sandbox gets a bare pointer to a local record that dies when the constructor
        // returns, so the pointer may be followed just while the sandbox is being built.
        if (with_response) in.response = &record;
        sandbox = pm::build_pm_sandbox(std::move(in));
        pm::register_pm_object(engine);
        // Needs the finished sandbox, since the functions work on its state.
        pm::register_pm_functions(engine, sandbox.state);
        domain::script::event_loop::register_event_loop_fns(engine, loop);
    }
    // Teardown breaks reference cycles, such as a script global that holds `pm`; without it the
    // sandbox state could outlive the run.
    ~PmRun() { sandbox.teardown(); }

    // The debug text of the script's value, or "error: " and the thrown text.
    std::string run(std::string const& script, bool push = true) {
        // `pm` is pushed on the first call and then kept, and the scope is reused, so variables
        // carry over from one call to the next on the same instance.
        if (push && !scope.contains("pm")) sandbox.push_pm(scope, script);
        auto r = engine.eval_with_scope(scope, script);
        if (!r) return "error: " + js_test::error_text(r.error());
        return engine.debug(*r);
    }

    std::vector<domain::response::TestResult> rows() {
        // The rows are copied under the lock, so the caller can compare them without holding it.
        std::lock_guard lock(results->test_results_lock);
        return results->rows;
    }
};

}  // namespace pm_test
