// The state behind the Bruno `req` object (`JsRequest`): built from the
// request about to be sent, changed by the object's methods and its header
// lists, and read back by the before-request phase. Also the body views and
// form rows of a request value, and the factory the phases call through
// the engine groups.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/request/request_state.h"
#include "domain/script/engine_groups.h"
#include "platform/rhai/value.h"

namespace domain::script::bruno_objects {

// The engine type name of `req`.
inline constexpr char kJsRequestTypeName[] = "BrunoRequest";

struct JsRequestState {
    std::string method;
    std::string url;
    // Enabled rows, names as typed, in order.
    platform::rhai::Map headers;
    std::vector<std::pair<std::string, platform::rhai::Value>> disabled_headers;
    std::string name;
    std::vector<platform::rhai::Value> path_params;  // {name, value, type} maps
    std::vector<platform::rhai::Value> tags;
    platform::rhai::Value body;
    platform::rhai::Value parsed_body;
    platform::rhai::Value timeout;
    std::optional<std::uint32_t> max_redirects;
    bool body_changed = false;
};

struct JsRequest {
    std::mutex request_lock;  // guards `state`
    JsRequestState state;
};
using SharedJsRequest = std::shared_ptr<JsRequest>;

// A new state from the request (final URL, header rows with the implied
// content type, path parameters, body) and the request's name.
SharedJsRequest new_js_request(request::RequestState const& request, std::string_view name);
void set_request_tags(JsRequest& request, std::vector<std::string> const& tags);

// Whether the "Content-Type" (else "content-type") entry names a JSON type.
bool is_json_content_type(platform::rhai::Map const& headers);
// A string parsed as JSON when it is JSON; any other value as it is.
platform::rhai::Value parse_json_body(platform::rhai::Value const& value);
// What setBody does, under the request lock.
void set_request_body(JsRequest& request, platform::rhai::Value const& value, bool raw);
// The form rows an object or an array stands for; none for other values.
std::vector<request::KeyValue> form_rows_from_value(platform::rhai::Value const& value);

// Compact JSON text; the empty text for a value without a JSON form.
std::string compact_json(platform::rhai::Value const& value);

// The engine-groups factory: a `req` object bound as "BrunoRequest".
SharedBrunoRequest make_bruno_request(request::RequestState const& request, std::string_view name,
                                      std::vector<std::string> const& tags);

}  // namespace domain::script::bruno_objects
