// `pm.vault` and `pm.visualizer`. The vault reads and writes named secrets,
// answering each call with a settled promise: in the run's vault store when
// it has one, else in the "vault:<key>" globals (which the profile keeps as
// secrets). The visualizer checks its arguments and keeps nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "domain/script/postman/host_object.h"
#include "domain/script/postman/sandbox.h"

namespace domain::script::postman {

class PmVault : public HostObject {
public:
    explicit PmVault(SharedPmState const& state) : state_(state) {}
    std::string_view type_name() const override { return "Vault"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override { return {"get", "set", "unset"}; }
    std::vector<std::string> keys() const override { return {"get", "set", "unset"}; }

private:
    std::weak_ptr<PmSandboxState> state_;
};

class PmVisualizer : public HostObject {
public:
    std::string_view type_name() const override { return "Visualizer"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override { return {"set", "clear"}; }
    std::vector<std::string> keys() const override { return {"set", "clear"}; }
};

}  // namespace domain::script::postman
