// The member objects of `pm` and the sandbox globals as this share of the
// object model makes them: the info object, the legacy `tests` object, the
// `atob`/`btoa` function objects and the Buffer/Blob/File class objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/request/request_state.h"
#include "domain/response/record.h"
#include "domain/script/engine_groups.h"
#include "domain/script/postman/cookie_jar.h"
#include "domain/script/postman/execution.h"
#include "domain/script/postman/host_object.h"
#include "domain/script/postman/request.h"
#include "domain/script/postman/response.h"
#include "domain/script/postman/sandbox.h"
#include "domain/script/postman/variables.h"

namespace domain::script::postman {

// A host object that names itself and otherwise keeps every default, apart
// from the method names it answers with bound method values.
class PmNamedObject : public HostObject {
public:
    PmNamedObject(std::string_view type_name, std::vector<std::string> method_names = {})
        : type_name_(type_name), method_names_(std::move(method_names)) {}
    std::string_view type_name() const override { return type_name_; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::vector<std::string> method_names() const override { return method_names_; }

private:
    std::string_view type_name_;
    std::vector<std::string> method_names_;
};

;

class PmInfo : public HostObject {
public:
    explicit PmInfo(SharedPmState const& state) : state_(state) {}
    std::string_view type_name() const override { return "Info"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::vector<std::string> keys() const override;
    rhai::Value to_json() const override;

private:
    std::weak_ptr<PmSandboxState> state_;
};

// The legacy `tests` object: each property write is an entry.
class PmLegacyTests : public HostObject {
public:
    explicit PmLegacyTests(SharedPmState const& state) : state_(state) {}
    std::string_view type_name() const override { return "Object"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    platform::expected<void, rhai::EvalError> set(HostHandle const& self, std::string_view name,
                                                  rhai::Value value) override;
    // "remove": drops the entries of a name.
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> keys() const override;
    rhai::Value to_json() const override;

private:
    std::weak_ptr<PmSandboxState> state_;
};

// `atob` and `btoa`.
class PmFunction : public HostObject {
public:
    explicit PmFunction(std::string name) : name_(std::move(name)) {}
    std::string_view type_name() const override { return "Function"; }
    bool is_callable() const override { return true; }
    rhai::NativeResult call(rhai::CallContext& ctx, std::vector<rhai::Value> args) override;
    platform::expected<std::string, rhai::EvalError> to_display() const override;

private:
    std::string name_;
};

// 0 and 1 Buffer, 2 Blob, 3 File.
enum class PmClassKind : std::uint8_t { buffer = 0, slow_buffer = 1, blob = 2, file = 3 };

class PmNativeClass : public HostObject {
public:
    explicit PmNativeClass(PmClassKind kind) : kind_(kind) {}
    std::string_view type_name() const override;
    bool is_callable() const override { return true; }
    rhai::NativeResult call(rhai::CallContext& ctx, std::vector<rhai::Value> args) override;
    std::optional<rhai::NativeResult> construct(rhai::CallContext& ctx,
                                                std::vector<rhai::Value> args) override;
    std::optional<bool> has_instance(rhai::Value const& value) const override;
    // Buffer's "poolSize" and its statics as bound methods.
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::vector<std::string> method_names() const override;
    // The statics of Buffer; SlowBuffer has none.
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    PmClassKind kind() const { return kind_; }

private:
    PmClassKind kind_;
};

}  // namespace domain::script::postman
