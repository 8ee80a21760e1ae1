// The module object of a package that `pm.require` loads (its `module`,
// whose exports `pm.require` hands back), the inert stub that stands for a
// library the sandbox does not offer, and the package loader itself.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "domain/script/postman/host_object.h"
#include "domain/script/postman/sandbox.h"

namespace domain::script::postman {

class PmModule : public HostObject {
public:
    PmModule(std::string id, rhai::Value exports) : id_(std::move(id)), exports_(std::move(exports)) {}
    std::string_view type_name() const override { return "Object"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    platform::expected<void, rhai::EvalError> set(HostHandle const& self, std::string_view name,
                                                  rhai::Value value) override;
    std::vector<std::string> keys() const override { return {"id", "exports"}; }
    rhai::Value to_json() const override;

    rhai::Value const& exports() const { return exports_; }

private:
    std::string id_;
    rhai::Value exports_;
};

class PmStubFunction : public HostObject {
public:
    std::string_view type_name() const override { return "Object"; }
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    bool is_callable() const override { return true; }
    rhai::NativeResult call(rhai::CallContext& ctx, std::vector<rhai::Value> args) override;
};

// `pm.require(name)`: the package's exports, running its code once per run.
rhai::NativeResult pm_require_package(rhai::CallContext& ctx, PmSandboxState& state, rhai::Value const& pm,
                                      rhai::Value const& name_value);

}  // namespace domain::script::postman
