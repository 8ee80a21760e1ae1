// The Postman SDK that `require("postman-collection")` gives: the namespace
// object listing the class objects, each class object with its statics
// (`Url.parse`, `QueryParam.unparse`, the `is...` tests) and what `new`
// builds from it, and the Collection object.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/postman/host_object.h"

namespace domain::script::postman {

class PmPropertyList;

// One SDK class by its name; constructing builds the sandbox object of
// that name.
class PmSdkClass : public HostObject {
public:
    explicit PmSdkClass(std::string_view name) : name_(name) {}
    std::string_view type_name() const override { return name_; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    platform::expected<std::string, rhai::EvalError> to_display() const override;
    bool is_callable() const override { return true; }
    std::optional<rhai::NativeResult> construct(rhai::CallContext& ctx,
                                                std::vector<rhai::Value> args) override;

private:
    bool has_static(std::string_view name) const;
    std::string name_;
};

// The SDK module object: every read of a class name gives a new class object.
class PmSdkNamespace : public HostObject {
public:
    std::string_view type_name() const override { return "Object"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::vector<std::string> keys() const override;
};

class PmCollection : public HostObject {
public:
    static std::shared_ptr<PmCollection> from_options(rhai::Value const& options);
    std::string_view type_name() const override { return "Collection"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;

    std::string id;
    std::shared_ptr<PmPropertyList> items;
};

// Url.parse: the parts of a URL text as a plain object.
rhai::Value sdk_parse_url(rhai::Value const& text);
// The cookie list the CookieList and Response constructors make.
std::shared_ptr<PmPropertyList> new_cookie_list(rhai::Value const& value);

}  // namespace domain::script::postman
