// The Response object of Postman scripts: `pm.response`, the response handed
// to `pm.sendRequest` callbacks and `runRequest` results, and what the SDK's
// `Response` class builds. A snapshot of one response record with its text,
// JSON, size, content and encoding readers; the helpers the chai response
// assertions read a response value through; and the JSON reviver walk.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/response/record.h"
#include "domain/script/postman/host_object.h"

namespace domain::script::postman {

class PmPropertyList;

class PmResponse : public HostObject {
public:
    PmResponse();
    static std::shared_ptr<PmResponse> from_record(response::ResponseRecord const& record);
    std::string_view type_name() const override { return "Response"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override;
    std::vector<std::string> keys() const override;
    rhai::Value to_json() const override;
    std::optional<InspectionForm> inspection_form() const override;

    // The decoded raw bytes, else the body; undefined when neither is held.
    rhai::Value text() const;
    std::string_view body_bytes() const;
    rhai::Value content_info() const;
    rhai::Value size() const;
    rhai::Value details() const;
    rhai::Value encoding() const;
    std::string data_uri() const;
    // The text parsed as JSON, optionally without a JSONP wrapper; the
    // error is the JSON error message.
    platform::expected<rhai::Value, std::string> parse_body(bool jsonp) const;
    // The same with the reviver applied; the error is "JSONError: ...".
    rhai::NativeResult parse_json(rhai::CallContext& ctx, bool jsonp, rhai::Value const& reviver) const;

    std::string id;
    std::string status;
    // Shared with the record they came from, not copied.
    std::optional<response::SharedBody> body;
    std::optional<response::SharedBody> raw;
    // `raw` as text, made on the first read and kept: a body that is not
    // UTF-8 decodes to up to three times its size.
    mutable std::optional<response::SharedBody> raw_text;
    rhai::Value code;
    rhai::Value response_time;
    std::shared_ptr<PmPropertyList> headers;
    std::shared_ptr<PmPropertyList> cookies;

    static std::optional<rhai::Value> header_value_of(rhai::Value const& value, std::string_view name);
    static std::optional<std::int64_t> code_of(rhai::Value const& value);
    // The parsed body, or the JSON error message.
    static platform::expected<rhai::Value, std::string> json_of(rhai::Value const& value);
    static rhai::Value text_of(rhai::Value const& value);
    static std::vector<std::uint8_t> body_bytes_of(rhai::Value const& value);
    static std::optional<InspectionForm> inspect_view(rhai::Value const& value);
};

// "Unexpected token 'c' at L:C" or "Unexpected token at L:C" for a failed
// parse of `text`.
std::string json_error_message(std::string_view text, platform::Error const& error);

// JSON.parse's reviver walk over a parsed value.
rhai::NativeResult apply_json_reviver(rhai::CallContext& ctx, rhai::Value const& reviver, rhai::Value value);

// The status text to show: the record's, else the code's reason phrase,
// else "Unknown".
std::string response_status_text(std::optional<std::uint16_t> code, std::string_view text);

}  // namespace domain::script::postman
