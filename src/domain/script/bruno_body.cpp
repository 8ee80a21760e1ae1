#include "domain/script/bruno_body.h"

#include <algorithm>

#include "domain/script/js/json_stringify.h"
#include "platform/ascii.h"
#include "platform/json/parse.h"
#include "platform/text/white_space.h"

namespace domain::script {

namespace {

bool json_content_type(request::RequestState const& request) {
    auto row = std::find_if(request.headers.begin(), request.headers.end(), [](request::KeyValue const& h) {
        return h.enabled && platform::ascii::equals_ignoring_case(h.key, "content-type");
    });
    if (row == request.headers.end()) return request.raw_format == request::RawFormat::json;
    return platform::ascii::lowered(row->value).find("application/json") != std::string::npos;
}

}  // namespace

void bruno_json_body(request::RequestState& request) {
    if (request.body_mode != request::BodyMode::raw || platform::text::is_blank(request.body)) return;
    if (!json_content_type(request)) return;
    if (platform::json::parse(request.body)) {
        request.body = std::string(platform::text::trim(request.body));
        return;
    }
    std::string quoted;
    if (js::json_stringify_into(platform::rhai::Value::string(request.body), "", "", quoted))
        request.body = std::move(quoted);
}

}  // namespace domain::script
