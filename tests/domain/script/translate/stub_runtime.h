// The engine translated scripts run on in tests: the script runtime's real
// functions as far as they exist (the value model's built-ins, classes,
// generators and objects, the event loop on virtual time, the test
// functions), and recording stand-ins for the rest (the core conversions
// and comparisons, console, the Postman and Bruno variable functions), the
// stand-ins built on the value model where it has the operation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/opencollection/runtime.h"
#include "domain/script/event_loop/event_loop.h"
#include "domain/script/test_results.h"
#include "platform/rhai/engine.h"

namespace translate_test {

struct TestRow {
    std::string name;
    bool passed = false;
    std::string error;
};

struct RuntimeRecord {
    std::vector<std::string> console;
    std::vector<TestRow> tests;
    // Names of the stand-in functions the script called, in order.
    std::vector<std::string> calls;
    // Variables a script set through the Bruno or Postman API.
    std::vector<std::pair<std::string, std::string>> variables;
};

class StubRuntime {
public:
    explicit StubRuntime(
        domain::opencollection::ScriptSyntax syntax = domain::opencollection::ScriptSyntax::bruno);
    // Empties the shared cells the run's variables reach: a closure that
    // refers to its own variable (recursion, a class whose methods name it)
    // holds that cell, and the cell holds the closure.
    ~StubRuntime();
    StubRuntime(StubRuntime const&) = delete;
    StubRuntime& operator=(StubRuntime const&) = delete;

    platform::rhai::Engine& engine() { return engine_; }
    // The test rows are read from the run's results when asked for.
    RuntimeRecord& record();
    // Runs a translated program and drains its event loop; the text of the
    // error, or empty.
    std::string run(std::string const& program);
    // A top-level variable after `run`: String() of it, or the JSON text of
    // an array or object.
    std::string variable(std::string const& name) const;

private:
    platform::rhai::Engine engine_;
    platform::rhai::Scope scope_;
    std::shared_ptr<RuntimeRecord> record_;
    domain::script::SharedTestResults results_;
    domain::script::event_loop::SharedEventLoop loop_;
};

// JavaScript's String() of a value.
std::string display(platform::rhai::Value const& v);

}  // namespace translate_test
