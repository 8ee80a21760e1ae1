// A stand-in for the script runtime's registered functions, so translated
// scripts run on the real Rhai engine in tests: small JavaScript-like value
// operations, classes, generators, promises with a fake timer queue, tests
// and console output, and a record of every runtime function called.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // Names of the runtime functions the script called, in order.
    std::vector<std::string> calls;
    // Variables a script set through the Bruno or Postman API.
    std::vector<std::pair<std::string, std::string>> variables;
};

class StubRuntime {
public:
    StubRuntime();
    // Empties the shared cells the run's variables reach: a closure that
    // refers to its own variable (recursion, a class whose methods name it)
    // holds that cell, and the cell holds the closure.
    ~StubRuntime();
    StubRuntime(StubRuntime const&) = delete;
    StubRuntime& operator=(StubRuntime const&) = delete;
    platform::rhai::Engine& engine() { return engine_; }
    RuntimeRecord& record() { return *record_; }
    // Runs a translated program; the text of the error, or empty.
    std::string run(std::string const& program);
    // The value of a top-level variable after `run`, in JavaScript display form.
    std::string variable(std::string const& name) const;

private:
    platform::rhai::Engine engine_;
    platform::rhai::Scope scope_;
    std::shared_ptr<RuntimeRecord> record_;
    std::shared_ptr<void> hooks_;
};

// JavaScript's String() of a value as the stub runtime sees it.
std::string display(platform::rhai::Value const& v);

}  // namespace translate_test
