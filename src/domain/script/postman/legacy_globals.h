// The legacy sandbox globals of Postman scripts (`globals`, `environment`,
// `data`, `request`, the response globals, `iteration`, `__lodash`,
// `CryptoJS`, `tv4`, `xml2Json`, `Backbone`, `cheerio`): snapshots and
// forwarders that warn once per name and run when a script uses them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/script/postman/host_object.h"
#include "domain/script/postman/pm.h"
#include "domain/script/postman/sandbox.h"

namespace domain::script::postman {

class PmLegacyGlobal : public HostObject {
public:
    using Props = std::vector<std::pair<std::string, rhai::Value>>;
    PmLegacyGlobal(SharedPmState const& state, std::string_view name, bool callable, Props props = {})
        : props_(std::move(props)), state_(state), name_(name), callable_(callable) {}
    // Properties made from `fill` when first read or changed.
    PmLegacyGlobal(SharedPmState const& state, std::string_view name, std::function<Props()> fill)
        : fill_(std::move(fill)), state_(state), name_(name) {}
    PmLegacyGlobal(SharedPmState const& state, std::string_view name, HostHandle forward)
        : forward(std::move(forward)), state_(state), name_(name) {}
    // The library objects: "_" with its VERSION, "CryptoJS" with its
    // library, the others empty.
    static std::shared_ptr<PmLegacyGlobal> library(SharedPmState const& state, std::string_view name,
                                                   bool callable);

    std::string_view type_name() const override { return "Object"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    platform::expected<void, rhai::EvalError> set(HostHandle const& self, std::string_view name,
                                                  rhai::Value value) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> keys() const override;
    rhai::Value to_json() const override;
    platform::expected<std::string, rhai::EvalError> to_display() const override;
    bool is_callable() const override { return callable_; }
    rhai::NativeResult call(rhai::CallContext& ctx, std::vector<rhai::Value> args) override;
    std::optional<std::vector<rhai::Value>> as_array() const override;

    Props& props() const;
    HostHandle forward;

private:
    void warn() const;
    mutable Props props_;
    mutable std::function<Props()> fill_;
    std::weak_ptr<PmSandboxState> state_;
    std::string_view name_;
    bool callable_ = false;
};

// `postman`: the old variable setters and getters, setNextRequest and the
// response lookups, carried out through the run's pm objects, with the
// `environment` and `globals` snapshots kept in step.
class PmLegacyInterface : public HostObject {
public:
    PmLegacyInterface(SharedPmState const& state, std::shared_ptr<PmRoot> const& root,
                      std::shared_ptr<PmLegacyGlobal> environment, std::shared_ptr<PmLegacyGlobal> globals)
        : state_(state), root_(root), environment_(std::move(environment)), globals_(std::move(globals)) {}
    std::string_view type_name() const override { return "PostmanLegacyInterface"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override;

private:
    // The members as the sandbox holds them; held weakly, so a script that
    // stores `postman` in a pm object makes no cycle.
    PmRootMembers members() const;
    bool has_response() const { return members().response != nullptr; }
    std::weak_ptr<PmSandboxState> state_;
    std::weak_ptr<PmRoot> root_;
    std::shared_ptr<PmLegacyGlobal> environment_;
    std::shared_ptr<PmLegacyGlobal> globals_;
};

// The variables the legacy sandbox adds after `pm`; nothing when disabled.
void install_legacy_globals(SharedPmState const& state, std::shared_ptr<PmRoot> const& pm, rhai::Scope& scope,
                            bool enabled);

}  // namespace domain::script::postman
