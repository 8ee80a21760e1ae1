// The `pm` root object: its member table, keys and method names, with the
// run's hidden member names and package-library setting applied.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/postman/host_object.h"
#include "domain/script/postman/sandbox.h"

namespace domain::script::postman {

struct PmRootMembers {
    HostHandle info;
    HostHandle globals;
    HostHandle environment;
    HostHandle collection_variables;
    HostHandle variables;
    HostHandle iteration_data;
    HostHandle request;
    HostHandle cookies;
    HostHandle visualizer;
    HostHandle execution;
    HostHandle vault;
    // Absent before the response exists.
    HostHandle response;
};

class PmRoot : public HostObject {
public:
    PmRoot(SharedPmState state, PmRootMembers members)
        : state_(std::move(state)), members_(std::move(members)) {}
    std::string_view type_name() const override { return "Postman"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override;
    std::vector<std::string> keys() const override;

    PmRootMembers const& members() const { return members_; }
    SharedPmState const& state() const { return state_; }
    // Lets go of the members and the state (run end).
    void release();

private:
    bool hidden(std::string_view name) const;
    SharedPmState state_;
    PmRootMembers members_;
};

}  // namespace domain::script::postman
