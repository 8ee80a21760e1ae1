/*
 * Turns what a script hands to `pm.sendRequest` into a plain request record, sends it while the
 * call runs and delivers the answer. pm_send_request first settles one outcome, a response object
 * or an error text, then passes it on by one of two routes: a callback task queued on the event
 * loop, or a settled promise. request_state_of does the flattening; it reads headers and form
 * fields through rows_of, so disabled members never become rows of the record.
 */
#include "domain/script/postman/send_request.h"

#include "domain/script/event_loop/event_loop.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/access.h"
#include "domain/script/postman/list.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/request.h"
#include "domain/script/postman/response.h"
#include "domain/script/postman/url.h"
#include "platform/ascii.h"

namespace domain::script::postman {

namespace {

using event_loop::Outcome;
using rhai::Value;

// Only a Bool true switches a member off: a missing `disabled`, the text "true" or the number 1
// leaves it enabled.
bool enabled_member(Value const& member) {
    auto disabled = js_get_property(member, "disabled");
    Value const* d = disabled ? js::read_value(*disabled) : nullptr;
    return !(d && d->kind() == rhai::Kind::Bool && d->as_bool());
}

std::string member_key_text(Value const& member) {
    auto key = js_get_property(member, "key");
    return key && !js::read_value(*key)->is_unit() ? js::to_js_string(*key) : std::string();
}

std::string value_text(Value const& member) {
    auto value = js_get_property(member, "value");
    return value ? js::to_plain_string(*value) : std::string();
}

// A value that is not a PmPropertyList gives no rows instead of an error. Order and repeated keys
// are kept, so two enabled members with key `a` become two rows.
std::vector<request::KeyValue> rows_of(Value const& list_value) {
    std::vector<request::KeyValue> rows;
    if (auto list = as_host<PmPropertyList>(list_value))
        for (auto const& member : list->members)
            if (enabled_member(member))
                rows.push_back({member_key_text(member), value_text(member), {}, true});
    return rows;
}

Value send_property_or_undefined(Value const& value, std::string_view name) {
    return js_get_property(value, name).value_or(Value());
}

}  // namespace

request::RequestState request_state_of(PmRequest const& request) {
    request::RequestState out;
    out.method = platform::ascii::uppered(js::to_js_string(request.method));
    // With false no scheme is made up: a URL without a protocol goes out without one.
    if (auto url = as_host<PmUrl>(request.url)) out.url = url->to_string(false);
    out.headers = rows_of(pm_object_value(request.headers));
    auto body = as_host<PmRequestBody>(request.body);
    if (!body) return out;
    Value const mode_entry = body->entry("mode");
    // An undefined mode becomes empty text and so ends in the raw branch, as does any mode the
    // tests below do not name.
    std::string const mode = mode_entry.is_unit() ? std::string() : js::to_js_string(mode_entry);
    if (mode == "graphql") {
        out.body_mode = request::BodyMode::graph_ql;
        Value const graphql = body->entry("graphql");
        if (auto query = js_get_property(graphql, "query")) out.graphql.query = js::to_plain_string(*query);
        if (auto vars = js_get_property(graphql, "variables")) {
            // Variables given as text go through unchanged; any other value is written as JSON
            // text.
            Value const* v = js::read_value(*vars);
            out.graphql.variables =
                v && v->kind() == rhai::Kind::String ? v->text() : js::js_value_to_json_text(*vars);
        }
    } else if (mode == "formdata") {
        out.body_mode = request::BodyMode::multipart_form;
        // Each enabled row goes out as a text part, whatever else its member holds.
        for (auto const& row : rows_of(body->entry("formdata")))
            out.multipart_params.push_back({row.key, row.value, request::MultipartKind::text, {}, {}, true});
    } else if (mode == "urlencoded") {
        out.body_mode = request::BodyMode::form_url_encoded;
        out.form_params = rows_of(body->entry("urlencoded"));
    } else {
        out.body_mode = request::BodyMode::raw;
        out.body = body->sent_text();
        // Looks up options.raw.language step by step. A step that is not found counts as
        // undefined, and then raw_format keeps its default.
        Value const language =
            send_property_or_undefined(send_property_or_undefined(body->entry("options"), "raw"), "language");
        if (!language.is_unit() && js::to_plain_string(language) == "json")
            out.raw_format = request::RawFormat::json;
    }
    return out;
}

rhai::NativeResult pm_send_request(PmSandboxState& state, HostHandle const& self,
                                   std::vector<rhai::Value> args) {
    // Padding to two makes args[0] and args[1] valid for a call with fewer arguments. It has to
    // come before the references below are taken, since a resize may move the elements.
    args.resize(std::max<std::size_t>(args.size(), 2));
    Value const& target = args[0];
    // Starts out as a failure, so a falsy target such as undefined needs no branch of its own and
    // is reported by the same delivery code as the other errors.
    platform::expected<Value, std::string> outcome = platform::unexpected(std::string(kNothingToRequest));
    if (js::is_js_truthy(target)) {
        auto request = as_host<PmRequest>(target);
        if (!request) request = PmRequest::from_value(target);
        if (!state.sender || !*state.sender) {
            outcome = platform::unexpected(std::string(kSendingUnavailable));
        } else {
            // The sender has returned before any delivery is prepared; even so the callback is
            // queued, not called from here.
            response::ResponseRecord record = (*state.sender)(request_state_of(*request));
            if (record.error)
                outcome = platform::unexpected("Error: " + *record.error);
            else
                outcome = pm_object_value(PmResponse::from_record(record));
        }
    }
    Value const& callback = args[1];
    Value const* fn = js::read_value(callback);
    bool const script_fn = fn && fn->kind() == rhai::Kind::Fn;
    if (script_fn || is_callable_value(callback)) {
        // The arguments are error first: success passes null and then the response, failure passes
        // the error text alone.
        std::vector<Value> call_args;
        if (outcome)
            call_args = {js::js_null(), std::move(*outcome)};
        else
            call_args = {Value::string(outcome.error())};
        // A callable sandbox object is called through its own call slot.
        Value task = script_fn ? Value(*fn) : Value::fn("pm_invoke", {callback});
        if (state.loop) state.loop->queue_task(std::move(task), std::move(call_args));
        return pm_object_value(self);
    }
    // No callback was given, so the outcome becomes a promise. Promises belong to the loop, and
    // without one the call gives undefined.
    if (!state.loop) return Value();
    if (outcome) return state.loop->settled_promise(Outcome::Fulfilled, std::move(*outcome));
    return state.loop->settled_promise(Outcome::Rejected, Value::string(outcome.error()));
}

}  // namespace domain::script::postman
