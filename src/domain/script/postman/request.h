// The Request and RequestBody objects of Postman scripts: `pm.request`, the
// requests `pm.sendRequest` sends and the SDK's Request and RequestBody
// instances. A Request holds its Url, header list, method, body, auth and
// the other properties a script gave it; the run writes the method, URL,
// headers and a changed raw body of `pm.request` back into the request it
// sends (`PmRequest::state`).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/request/request_state.h"
#include "domain/script/engine_groups.h"
#include "domain/script/postman/host_object.h"

namespace domain::script::postman {

class PmPropertyList;

class PmRequestBody : public HostObject {
public:
    static std::shared_ptr<PmRequestBody> from_value(rhai::Value const& value);
    std::string_view type_name() const override { return "RequestBody"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    platform::expected<void, rhai::EvalError> set(HostHandle const& self, std::string_view name,
                                                  rhai::Value value) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override;
    std::vector<std::string> keys() const override;
    rhai::Value to_json() const override;
    platform::expected<std::string, rhai::EvalError> to_display() const override { return text(); }

    // Does nothing without a truthy mode; otherwise replaces every entry.
    void update(rhai::Value const& options);
    // What the run sends as a raw body: the raw text, or the urlencoded
    // members as a query text; empty for every other mode.
    std::string text() const;
    // What goes out: text(), with an object or array raw value written as
    // JSON, as Postman sends it (its text stays "[object Object]").
    std::string sent_text() const;
    bool is_empty() const;
    rhai::Value entry(std::string_view name) const;

    std::vector<std::pair<std::string, rhai::Value>> properties;
};

class PmRequest : public HostObject {
public:
    PmRequest();
    static std::shared_ptr<PmRequest> from_state(request::RequestState const& request);
    static std::shared_ptr<PmRequest> from_value(rhai::Value const& value);
    std::string_view type_name() const override { return "Request"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    platform::expected<void, rhai::EvalError> set(HostHandle const& self, std::string_view name,
                                                  rhai::Value value) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override;
    std::vector<std::string> keys() const override;
    rhai::Value to_json() const override;

    void set_url(rhai::Value const& value);
    void update(rhai::Value const& options);
    rhai::Value size() const;
    // The request as the script left it, for the run to write back.
    PostmanRequestState state() const;

    // The URL text the object was built from, with the enabled query rows.
    std::string initial_url_text;
    // The URL as the Url object wrote it when the object was made, so an
    // untouched URL is not written back in its re-serialised form.
    std::string created_url;
    std::string initial_body_text;
    std::shared_ptr<PmPropertyList> headers;
    HostHandle url;
    rhai::Value method;
    rhai::Value body;
    rhai::Value auth;
    std::vector<std::pair<std::string, rhai::Value>> extra_properties;
};

}  // namespace domain::script::postman
