// A Bruno-dialect script run for the tests: an engine with the core library
// and the variable functions, `req` and `res` bound when given, and helpers
// that give a snippet's value as debug text or "error: " and the thrown text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/script/bruno_objects/bruno_objects.h"
#include "domain/script/bruno_objects/request_state.h"
#include "domain/script/bruno_objects/response_state.h"
#include "domain/script/bruno_query/query.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/script_engine.h"
#include "domain/script/variables_api.h"
#include "platform/json/parse.h"
#include "platform/rhai/format.h"

namespace bruno_test {

namespace rhai = platform::rhai;
using namespace domain::script;
namespace request = domain::request;
namespace variables = domain::variables;
namespace response = domain::response;

// What the tests need of the core library: the value model, the Bruno
// objects, bruno_query in its two forms and parse_json.
inline void register_test_core(rhai::Engine& engine) {
    js_test::register_script_fns(engine);
    bruno_objects::register_bruno_objects(engine);
    using Args = std::span<rhai::Value* const>;
    auto any = rhai::ParamType::any_value();
    engine.register_fn("bruno_query", {any, any}, [](rhai::CallContext&, Args a) {
        return bruno_query::query(*a[0], js::to_plain_string(*a[1]), nullptr);
    });
    engine.register_fn("bruno_query", {any, any, any}, [](rhai::CallContext& ctx, Args a) {
        bruno_query::QueryFilter filter{*a[2], ctx};
        return bruno_query::query(*a[0], js::to_plain_string(*a[1]), &filter);
    });
    engine.register_fn(
        "parse_json", {rhai::ParamType::of(rhai::Kind::String)},
        [](rhai::CallContext&, Args a) -> rhai::NativeResult {
            auto parsed = platform::json::parse(a[0]->deref().text());
            if (!parsed) return platform::unexpected(rhai::runtime_error(rhai::Value::string("bad json")));
            return js::json_to_js_value(std::move(*parsed));
        });
}

struct BrunoRun {
    ScriptRunState run = new_script_run_state();
    SharedJournal journal = std::make_shared<ScriptVarJournal>();
    rhai::Engine engine;
    rhai::Scope scope;

    explicit BrunoRun(ScriptSyntax syntax = ScriptSyntax::bruno,
                      variables::ScriptVariables vars = variables::ScriptVariables()) {
        run.syntax = syntax;
        run.variables = std::make_shared<variables::ScriptVariables const>(std::move(vars));
        register_test_core(engine);
        register_variables_api(engine, journal, run);
    }

    bruno_objects::SharedJsRequest bind_request(request::RequestState const& request,
                                                std::string name = "r") {
        auto object = bruno_objects::new_js_request(request, name);
        scope.push("req", rhai::Value::custom(bruno_objects::kJsRequestTypeName, object));
        return object;
    }

    bruno_objects::SharedJsResponse bind_response(bruno_objects::JsResponseState state) {
        auto object = std::make_shared<bruno_objects::JsResponse>();
        object->state = std::move(state);
        scope.push("res", rhai::Value::custom(bruno_objects::kJsResponseTypeName, object));
        return object;
    }

    std::string eval(std::string const& script) {
        auto r = engine.eval_with_scope(scope, script);
        if (!r) return "error: " + js_test::error_text(r.error());
        return engine.debug(*r);
    }

    // Binds `name` to a shared cell holding an array that holds the cell.
    void bind_cycle(std::string const& name) {
        rhai::Value cell = rhai::Value::shared(rhai::Value::array({rhai::Value::integer(1)}));
        cell.deref_mut().items().push_back(cell);
        scope.push(name, cell);
        cycles.push_back(cell);
    }

    // Cells bound by `bind_cycle`, emptied at the end so they are freed.
    std::vector<rhai::Value> cycles;
    ~BrunoRun() {
        for (auto& cell : cycles) cell.deref_mut() = rhai::Value();
    }
    BrunoRun(BrunoRun&&) = default;

    std::vector<std::string> lines() { return journal->snapshot().console_lines; }
};

struct Case {
    std::string script;
    std::string expected;
};

// Runs each case in order on one run; "error" alone matches any engine error.
inline void expect_cases(BrunoRun& run, std::vector<Case> const& cases) {
    for (auto const& c : cases) {
        std::string actual = run.eval(c.script);
        if (c.expected == "error")
            EXPECT_TRUE(actual.starts_with("error: ")) << c.script << " gave " << actual;
        else
            EXPECT_EQ(actual, c.expected) << c.script;
    }
}

inline request::KeyValue row(std::string key, std::string value, bool enabled = true) {
    return request::KeyValue{std::move(key), std::move(value), {}, enabled};
}

}  // namespace bruno_test
