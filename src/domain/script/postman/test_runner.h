// `pm.test`: one test's name, count and callback, synchronous or with a done
// function, its failures as failed results, and asynchronous tests recorded
// in the order they complete.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "domain/script/postman/sandbox.h"
#include "platform/rhai/engine.h"

namespace domain::script::postman {

// The asynchronous tests of one run, by id.
struct PendingTests {
    struct Entry {
        std::string name;
        // Its failure is already recorded.
        bool settled = false;
    };
    std::uint64_t last_id = 0;
    std::map<std::uint64_t, Entry> pending;
};
using SharedPendingTests = std::shared_ptr<PendingTests>;

// Only errors scripts cannot catch come back.
platform::expected<void, rhai::EvalError> run_pm_test(rhai::CallContext& ctx, PmSandboxState& state,
                                                      PendingTests& tests, rhai::Value const& name,
                                                      rhai::Value const& callback);

// Ids never issued or already completed are ignored.
void complete_async_test(PmSandboxState& state, PendingTests& tests, std::uint64_t id,
                         rhai::Value const& error);

// "undefined" for undefined, else the String() text.
std::string pm_test_name(rhai::Value const& name);

}  // namespace domain::script::postman
