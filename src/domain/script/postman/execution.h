// `pm.execution`: skipping the request about to be sent, naming the request
// the runner goes to next (or stopping the run), running another request of
// the collection, and `pm.execution.location`, where the running script sits.
// Neither object keeps run state: they work through the sandbox's journal,
// options and event loop.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/script/postman/host_object.h"
#include "domain/script/postman/sandbox.h"

namespace domain::script::postman {

class PmExecution : public HostObject {
public:
    explicit PmExecution(SharedPmState const& state) : state_(state) {}
    std::string_view type_name() const override { return "Execution"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override;
    std::vector<std::string> keys() const override;

private:
    bool disabled(std::string_view name) const;
    std::weak_ptr<PmSandboxState> state_;
};

class PmExecutionLocation : public HostObject {
public:
    PmExecutionLocation(std::vector<std::string> path, std::optional<std::string> current)
        : path_(std::move(path)), current_(std::move(current)) {}
    std::string_view type_name() const override { return "ExecutionLocation"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    rhai::Value to_json() const override;
    platform::expected<std::string, rhai::EvalError> to_display() const override;
    std::optional<std::vector<rhai::Value>> as_array() const override;
    // Postman gives the location as an array with a `current` member.
    bool is_array() const override { return true; }

private:
    std::vector<std::string> path_;
    std::optional<std::string> current_;
};

inline constexpr std::string_view kNoRunRequestId = "Error: runRequest: collection request id not provided";

// Writes a next-request choice into the run's journal: null stops the run,
// any other value names the request by its String() text.
void set_next_request_from_value(PmSandboxState const& state, rhai::Value const& value);

}  // namespace domain::script::postman
