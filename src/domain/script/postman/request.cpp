/*
 * Models the request that a script reads and edits. PmRequest is built from the application's
 * request state or from a script value, is changed through get, set and call_method, and is
 * flattened back to plain text by state(), next to the URL and body text recorded at creation. Its
 * body is a PmRequestBody: an ordered list of named values whose "mode" entry decides which other
 * entry counts as the content. Reading text, emptiness or JSON from a body depends on update()
 * having filled that list.
 */
#include "domain/script/postman/request.h"

#include <algorithm>
#include <charconv>

#include "domain/request_url/query.h"
#include "domain/script/js/equality.h"
#include "domain/script/js/json_stringify.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/access.h"
#include "domain/script/postman/assertion_hook.h"
#include "domain/script/postman/list.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/url.h"
#include "platform/ascii.h"
#include "platform/rhai/std_string_text.h"
#include "platform/text/white_space.h"

namespace domain::script::postman {

namespace {

using rhai::Value;
namespace text_case = platform::rhai::string_text;

constexpr std::string_view kBodyMethods[] = {"update", "toString", "isEmpty", "toJSON"};
constexpr std::string_view kRequestMethods[] = {
    "update",       "authorizeUsing", "getHeaders",        "forEachHeader", "addHeader", "removeHeader",
    "upsertHeader", "addQueryParams", "removeQueryParams", "size",          "toJSON",    "clone"};
// Each mode is also the name of the body property that holds its content; is_empty() relies on
// this when it looks up the entry named by the mode.
constexpr std::string_view kBodyModes[] = {"raw", "urlencoded", "formdata", "file", "graphql"};

bool is_text_value(Value const& value) {
    Value const* v = js::read_value(value);
    return v && v->kind() == rhai::Kind::String;
}

bool is_plain_object(Value const& value) {
    Value const* v = js::read_value(value);
    return v && v->kind() == rhai::Kind::Map;
}

// A value that cannot be read counts as undefined too. JavaScript null is a separate case, so
// callers that treat both alike also ask is_js_null.
bool is_undefined_value(Value const& value) {
    Value const* v = js::read_value(value);
    return !v || v->is_unit();
}

// A property of a plain object or a host object; none when it has none.
std::optional<Value> property(Value const& value, std::string_view name) {
    return js_get_property(value, name);
}

Value property_or_undefined(Value const& value, std::string_view name) {
    return property(value, name).value_or(Value());
}

// Replaces in place, so an existing name keeps its position and stays unique; a new name goes to
// the end. The order shows in keys().
void put_pair(std::vector<std::pair<std::string, Value>>& list, std::string_view name, Value value) {
    for (auto& [key, held] : list)
        if (key == name) {
            held = std::move(value);
            return;
        }
    list.emplace_back(std::string(name), std::move(value));
}

// Host objects such as property lists and URLs are swapped for their JSON form; other values pass
// through unchanged.
Value plain_form(Value const& value) {
    if (HostHandle host = PmObject::host_of(value)) return host->to_json();
    return value;
}

Value upper_text(Value const& value) { return Value::string(text_case::to_upper(js::to_js_string(value))); }

std::shared_ptr<PmPropertyList> list_from(PmListKind kind, Value const& source) {
    auto list = std::make_shared<PmPropertyList>(kind);
    list->populate(source);
    return list;
}

// An enabled row carries no `disabled` key at all, rather than one set to false.
Value row_object(std::string const& key, std::string const& value, bool disabled) {
    rhai::Map map;
    map.set("key", Value::string(key));
    map.set("value", Value::string(value));
    if (disabled) map.set("disabled", Value::boolean(true));
    return Value::map(std::move(map));
}

// Builds the same options shape a script would pass, so from_state() can reuse
// PmRequestBody::from_value. Undefined means no body object: an empty raw text or a binary file. A
// form without rows still yields a body, with an empty list.
Value body_options(request::RequestState const& request) {
    rhai::Map options;
    switch (request.body_mode) {
        case request::BodyMode::raw:
            if (request.body.empty()) return Value();
            options.set("mode", Value::string("raw"));
            options.set("raw", Value::string(request.body));
            break;
        case request::BodyMode::form_url_encoded: {
            std::vector<Value> rows;
            for (auto const& row : request.form_params)
                rows.push_back(row_object(row.key, row.value, !row.enabled));
            options.set("mode", Value::string("urlencoded"));
            options.set("urlencoded", Value::array(std::move(rows)));
            break;
        }
        case request::BodyMode::multipart_form: {
            std::vector<Value> rows;
            for (auto const& row : request.multipart_params)
                rows.push_back(row_object(row.key, row.value, false));
            options.set("mode", Value::string("formdata"));
            options.set("formdata", Value::array(std::move(rows)));
            break;
        }
        case request::BodyMode::graph_ql: {
            rhai::Map graphql;
            graphql.set("query", Value::string(request.graphql.query));
            graphql.set("variables", Value::string(request.graphql.variables));
            options.set("mode", Value::string("graphql"));
            options.set("graphql", Value::map(std::move(graphql)));
            break;
        }
        case request::BodyMode::binary_file: return Value();
    }
    return Value::map(std::move(options));
}

// The whole text must be a number that fits 64 bits: "+42" gives 42, while "", "42 bytes" and a
// number too large give none. The plus is removed by hand because std::from_chars does not accept
// one.
std::optional<std::int64_t> decimal_integer(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

}  // namespace

// ---- RequestBody ----

std::shared_ptr<PmRequestBody> PmRequestBody::from_value(rhai::Value const& value) {
    auto body = std::make_shared<PmRequestBody>();
    // When the value has no usable mode, update() returns early and the property list stays empty.
    // Such a body has the text "" and counts as empty.
    body->update(value);
    return body;
}

// A missing entry and one that holds undefined look the same here, so text() and is_empty() test
// separately whether "mode" is present.
rhai::Value PmRequestBody::entry(std::string_view name) const {
    for (auto const& [key, value] : properties)
        if (key == name) return value;
    return Value();
}

// Replaces the whole property list, including names a script added through set(). A plain text is
// shorthand for raw mode: "hi" is handled as {mode: "raw", raw: "hi"}. Options without a truthy
// mode leave the body as it was.
void PmRequestBody::update(rhai::Value const& given) {
    Value options = given;
    if (is_text_value(given)) {
        rhai::Map map;
        map.set("mode", Value::string("raw"));
        map.set("raw", Value(given.deref()));
        options = Value::map(std::move(map));
    }
    Value mode_value = property_or_undefined(options, "mode");
    if (!js::is_js_truthy(mode_value)) return;
    std::string mode = text_case::to_lower(js::to_js_string(mode_value));
    // Case does not matter and an unknown mode falls back to raw: "FormData" becomes "formdata",
    // "xml" becomes "raw".
    if (std::find(std::begin(kBodyModes), std::end(kBodyModes), mode) == std::end(kBodyModes)) mode = "raw";

    Value raw = property_or_undefined(options, "raw");
    Value urlencoded = property_or_undefined(options, "urlencoded");
    Value formdata = property_or_undefined(options, "formdata");
    Value file = property_or_undefined(options, "file");
    Value graphql = property_or_undefined(options, "graphql");
    // Content is converted for each mode that has some, not just the chosen one. The lists made
    // here are what text() and is_empty() later expect to find.
    if (js::is_js_truthy(urlencoded))
        urlencoded = pm_object_value(list_from(PmListKind::parameter, urlencoded));
    if (js::is_js_truthy(formdata)) formdata = pm_object_value(list_from(PmListKind::form_data, formdata));
    // Reduced to three keys: others are dropped, and a missing one is stored as undefined.
    if (js::is_js_truthy(graphql)) {
        rhai::Map map;
        for (char const* key : {"query", "operationName", "variables"})
            map.set(key, property_or_undefined(graphql, key));
        graphql = Value::map(std::move(map));
    }
    // A bare path is shorthand for {src: path}, the shape in which is_empty() looks for `src`.
    if (is_text_value(file)) {
        rhai::Map map;
        map.set("src", Value(file.deref()));
        file = Value::map(std::move(map));
    }
    // The chosen mode gets empty content of its own kind, so {mode: "urlencoded"} alone yields a
    // list that a script can add to. File mode has no such default and stays undefined.
    if (mode == "raw" && !js::is_js_truthy(raw)) raw = Value::string("");
    if (mode == "urlencoded" && !js::is_js_truthy(urlencoded))
        urlencoded = pm_object_value(std::make_shared<PmPropertyList>(PmListKind::parameter));
    if (mode == "formdata" && !js::is_js_truthy(formdata))
        formdata = pm_object_value(std::make_shared<PmPropertyList>(PmListKind::form_data));
    if (mode == "graphql" && !js::is_js_truthy(graphql)) graphql = Value::map();
    Value mode_options = property_or_undefined(options, "options");
    if (!is_plain_object(mode_options))
        mode_options = Value();
    else
        mode_options = Value(mode_options.deref());

    // All eight names are stored even when undefined, and keys() and to_json() filter those out.
    // Content of modes other than the chosen one is kept as well, so changing "mode" through set()
    // brings it into view.
    properties = {{"mode", Value::string(mode)},
                  {"raw", raw},
                  {"urlencoded", urlencoded},
                  {"formdata", formdata},
                  {"file", file},
                  {"graphql", graphql},
                  {"options", mode_options},
                  {"disabled", property_or_undefined(options, "disabled")}};
}

// Text exists for raw and urlencoded bodies. The other modes give "", and so does a body without a
// mode.
std::string PmRequestBody::text() const {
    Value mode = entry("mode");
    bool present =
        std::any_of(properties.begin(), properties.end(), [](auto const& e) { return e.first == "mode"; });
    if (!present) return "";
    std::string m = js::to_js_string(mode);
    if (m == "raw") {
        Value raw = entry("raw");
        // Without this check an absent raw value would turn into the words "undefined" or "null"
        // in the body.
        if (is_undefined_value(raw) || js::is_js_null(raw)) return "";
        return js::to_js_string(raw);
    }
    if (m == "urlencoded")
        if (auto list = as_host<PmPropertyList>(entry("urlencoded")))
            return encode_form_members(list->members);
    return "";
}

bool PmRequestBody::is_empty() const {
    bool present =
        std::any_of(properties.begin(), properties.end(), [](auto const& e) { return e.first == "mode"; });
    if (!present) return true;
    std::string m = js::to_js_string(entry("mode"));
    if (m.empty()) return true;
    // The mode doubles as the entry name: mode "raw" looks at the entry "raw". A mode with no
    // entry of that name finds undefined and counts as empty.
    Value data = entry(m);
    if (!js::is_js_truthy(data)) return true;
    // A file body is filled by a truthy `src` or, failing that, by truthy `content`.
    if (m == "file") {
        if (js::is_js_truthy(property_or_undefined(data, "src"))) return false;
        if (auto content = property(data, "content")) return !js::is_js_truthy(*content);
        return true;
    }
    if (is_text_value(data)) return js::to_plain_string(data).empty();
    if (auto list = as_host<PmPropertyList>(data)) return list->members.empty();
    if (is_plain_object(data)) return js::read_value(data)->entries().empty();
    // What is left is truthy but neither text, list nor map, for example the number 5, and counts
    // as content.
    return false;
}

rhai::Value PmRequestBody::to_json() const {
    rhai::Map map;
    for (auto const& [key, value] : properties)
        if (!is_undefined_value(value)) map.set(key, plain_form(value));
    return Value::map(std::move(map));
}

rhai::NativeResult PmRequestBody::get(HostHandle const& self, std::string_view name) {
    for (auto const& [key, value] : properties)
        if (key == name) return value;
    for (std::string_view method : kBodyMethods)
        if (method == name) return pm_method_value(self, name);
    return Value();
}

platform::expected<void, rhai::EvalError> PmRequestBody::set(HostHandle const&, std::string_view name,
                                                             rhai::Value value) {
    // Stored as given, with none of the conversions or defaults that update() applies.
    put_pair(properties, name, std::move(value));
    return {};
}

std::optional<rhai::NativeResult> PmRequestBody::call_method(rhai::CallContext&, HostHandle const&,
                                                             std::string_view name,
                                                             std::vector<rhai::Value> args) {
    if (name == "update") {
        update(args.empty() ? Value() : args[0]);
        return rhai::NativeResult(Value());
    }
    if (name == "toString") return rhai::NativeResult(Value::string(text()));
    if (name == "isEmpty") return rhai::NativeResult(Value::boolean(is_empty()));
    if (name == "toJSON") return rhai::NativeResult(to_json());
    return std::nullopt;
}

std::vector<std::string> PmRequestBody::method_names() const {
    return {std::begin(kBodyMethods), std::end(kBodyMethods)};
}

std::vector<std::string> PmRequestBody::keys() const {
    std::vector<std::string> out;
    for (auto const& [key, value] : properties)
        if (!is_undefined_value(value)) out.push_back(key);
    return out;
}

// ---- Request ----

PmRequest::PmRequest()
    : headers(std::make_shared<PmPropertyList>(PmListKind::header)),
      url(PmUrl::from_text("")),
      method(Value::string("GET")) {}

// Query parameters are merged into the URL text before parsing, while path parameters are attached
// afterwards as the URL's variables.
std::shared_ptr<PmRequest> PmRequest::from_state(request::RequestState const& request) {
    auto object = std::make_shared<PmRequest>();
    object->initial_url_text = request_url::url_with_query(request.url, request.params, false);
    auto url = PmUrl::from_text(object->initial_url_text);
    auto variables = std::make_shared<PmPropertyList>(PmListKind::parameter);
    for (auto const& row : request.path_params)
        variables->members.push_back(row_object(row.key, row.value, !row.enabled));
    url->variables = variables;
    // Taken after the variables are attached, and with the same call that state() uses, so a URL
    // the script leaves alone gives equal `url` and `created_url`.
    object->created_url = url->to_string(false);
    object->url = std::move(url);
    object->method = Value::string(platform::ascii::uppered(request.method));
    // Rows whose key is blank are left out; disabled rows stay, marked as such.
    for (auto const& row : request.headers)
        if (!platform::text::trim(row.key).empty())
            object->headers->members.push_back(row_object(row.key, row.value, !row.enabled));
    Value options = body_options(request);
    if (!options.is_unit()) {
        auto body = PmRequestBody::from_value(options);
        // Recorded through text(), so it is "" for form-data and GraphQL bodies even when they
        // have content.
        object->initial_body_text = body->text();
        object->body = pm_object_value(std::move(body));
    }
    return object;
}

// Text is taken as a URL, another request is copied field by field, and other values are read as
// an options object. Whatever is not given keeps the constructor's default: GET, no headers, an
// empty URL.
std::shared_ptr<PmRequest> PmRequest::from_value(rhai::Value const& value) {
    auto object = std::make_shared<PmRequest>();
    if (is_text_value(value)) {
        object->set_url(value);
        return object;
    }
    if (auto other = as_host<PmRequest>(value)) {
        auto other_url = as_host<PmUrl>(other->url);
        // Going through text gives the new request a PmUrl of its own. Handing over the object
        // itself would make set_url() adopt it, and an edit to one request would then show in
        // both.
        object->set_url(Value::string(other_url ? other_url->to_string(false) : std::string()));
        object->method = other->method;
        for (auto const& member : other->headers->members) object->headers->append(Value(member.deref()));
        object->body = other->body;
        return object;
    }
    if (auto u = property(value, "url")) object->set_url(*u);
    // Undefined and null leave the default GET in place; other values are converted to upper-case
    // text, so "post" becomes "POST".
    if (auto m = property(value, "method"); m && !is_undefined_value(*m) && !js::is_js_null(*m))
        object->method = upper_text(*m);
    if (auto h = property(value, "header"); h && js::is_js_truthy(*h)) object->headers->populate(*h);
    if (auto b = property(value, "body"); b && !is_undefined_value(*b))
        object->body = pm_object_value(PmRequestBody::from_value(*b));
    if (auto a = property(value, "auth"); a && js::is_js_truthy(*a)) object->auth = *a;
    return object;
}

// An existing PmUrl is adopted as the same object, so later changes to it show in this request.
// Other values are read into a new one. Either way a URL object fetched earlier is replaced, not
// modified.
void PmRequest::set_url(rhai::Value const& value) {
    if (HostHandle host = PmObject::host_of(value); as_host<PmUrl>(host)) {
        url = host;
        return;
    }
    auto fresh = PmUrl::from_text("");
    fresh->update(value);
    url = std::move(fresh);
}

// Properties missing from the options keep their present values. Headers are replaced as a set,
// not merged, but inside the same list object, so a script that already holds `headers` sees the
// new ones. A null or undefined method resets to GET.
void PmRequest::update(rhai::Value const& options) {
    if (auto u = property(options, "url")) set_url(*u);
    if (auto h = property(options, "header"); h && js::is_js_truthy(*h)) {
        headers->members.clear();
        headers->populate(*h);
    }
    if (auto m = property(options, "method"))
        method = is_undefined_value(*m) || js::is_js_null(*m) ? Value::string("GET") : upper_text(*m);
    if (auto b = property(options, "body"); b && !is_undefined_value(*b))
        body = pm_object_value(PmRequestBody::from_value(*b));
}

// The header part is the request line plus the header text. With method GET, target /a?x=1 and an
// empty header text it is "GET /a?x=1 HTTP/X.X" and two line breaks, 19 + 4 = 23 bytes.
rhai::Value PmRequest::size() const {
    Value cl = headers->get_value(Value::string("Content-Length"));
    std::int64_t body_size = 0;
    std::string source = "CONTENT-LENGTH";
    Value const* c = js::read_value(cl);
    // A declared Content-Length wins over the actual body. A header text that is no whole number,
    // such as "12 bytes", falls through to the computed size, and `source` tells which of the two
    // was used.
    if (c && c->kind() == rhai::Kind::Int) {
        body_size = c->as_int();
    } else if (auto n = c && !c->is_unit() ? decimal_integer(js::to_js_string(cl)) : std::nullopt) {
        body_size = *n;
    } else {
        source = "COMPUTED";
        // Measures text(), so modes without a text form count as 0 bytes.
        if (auto b = as_host<PmRequestBody>(body)) body_size = static_cast<std::int64_t>(b->text().size());
    }
    std::string target;
    if (auto u = as_host<PmUrl>(url)) {
        target = u->path_text(false);
        std::string query = encode_form_members(u->query_items());
        if (!query.empty()) target += "?" + query;
    }
    std::string line = js::to_js_string(method) + " " + target + " HTTP/X.X\r\n\r\n";
    auto header_size = static_cast<std::int64_t>(line.size() + headers->to_text().size());
    rhai::Map map;
    map.set("body", Value::integer(body_size));
    map.set("header", Value::integer(header_size));
    map.set("total", Value::integer(header_size + body_size));
    map.set("source", Value::string(source));
    return Value::map(std::move(map));
}

rhai::Value PmRequest::to_json() const {
    rhai::Map map;
    map.set("url", plain_form(pm_object_value(url)));
    Value header = headers->to_array();
    // An empty header list is left out, as are an undefined body and auth; `url` and `method` are
    // always present.
    if (!header.items().empty()) map.set("header", std::move(header));
    map.set("method", method);
    if (!is_undefined_value(body)) map.set("body", plain_form(body));
    if (!is_undefined_value(auth)) map.set("auth", auth);
    return Value::map(std::move(map));
}

// Differs from text() for a raw body that holds an object or array: {a: 1} becomes its JSON
// instead of its String() form. If it cannot be written as JSON, text() decides.
std::string PmRequestBody::sent_text() const {
    if (js::to_js_string(entry("mode")) == "raw") {
        Value const raw = entry("raw");
        Value const* v = js::read_value(raw);
        std::string json;
        if (v && (v->kind() == rhai::Kind::Map || v->kind() == rhai::Kind::Array) &&
            js::json_stringify_into(*v, "", "", json))
            return json;
    }
    return text();
}

PostmanRequestState PmRequest::state() const {
    PostmanRequestState out;
    out.method = js::to_js_string(method);
    auto current = as_host<PmUrl>(url);
    out.url = current ? current->to_string(false) : created_url;
    out.created_url = created_url;
    // Disabled headers are passed on with their flag. A missing or undefined key or value becomes
    // "", not the word "undefined".
    for (auto const& member : headers->members) {
        auto key = property(member, "key");
        auto value = property(member, "value");
        out.headers.push_back(
            {key && !is_undefined_value(*key) ? js::to_js_string(*key) : std::string(),
             value && !is_undefined_value(*value) ? js::to_plain_string(*value) : std::string(),
             js::is_js_truthy(property_or_undefined(member, "disabled"))});
    }
    // Mode and text are filled in for raw bodies alone; with any other body both fields keep their
    // defaults.
    if (auto b = as_host<PmRequestBody>(body); b && js::to_js_string(b->entry("mode")) == "raw") {
        out.body_mode = "raw";
        out.body_text = b->sent_text();
    }
    out.created_body = initial_body_text;
    return out;
}

rhai::NativeResult PmRequest::get(HostHandle const& self, std::string_view name) {
    if (name == "url") return pm_object_value(url);
    if (name == "headers") return pm_object_value(headers);
    if (name == "method") return method;
    if (name == "body") return body;
    if (name == "auth") return auth;
    if (name == "to") return pm_assertion_on(pm_object_value(self));
    for (std::string_view m : kRequestMethods)
        if (m == name) return pm_method_value(self, name);
    // Searched last, so a property the script adds cannot shadow a built-in member or method name.
    for (auto const& [key, value] : extra_properties)
        if (key == name) return value;
    return Value();
}

platform::expected<void, rhai::EvalError> PmRequest::set(HostHandle const&, std::string_view name,
                                                         rhai::Value value) {
    if (name == "url") {
        set_url(value);
    } else if (name == "method") {
        method = std::move(value);
    } else if (name == "body") {
        // Host objects are kept as they are, and undefined removes the body. Anything else, plain
        // text included, is first built into a PmRequestBody, the type that size() and state()
        // look for.
        if (PmObject::host_of(value) || is_undefined_value(value))
            body = std::move(value);
        else
            body = pm_object_value(PmRequestBody::from_value(value));
    } else if (name == "auth") {
        auth = std::move(value);
    } else if (name != "headers") {
        put_pair(extra_properties, name, std::move(value));
    }
    return {};
}

std::optional<rhai::NativeResult> PmRequest::call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                         std::string_view name,
                                                         std::vector<rhai::Value> args) {
    Value const a0 = args.empty() ? Value() : args[0];
    Value const a1 = args.size() > 1 ? args[1] : Value();
    auto undefined = [] { return rhai::NativeResult(Value()); };
    if (name == "update") return update(a0), undefined();
    if (name == "authorizeUsing") return undefined();
    if (name == "getHeaders") {
        auto flag = [&](std::string_view key) { return property_or_undefined(a0, key); };
        // The list asks whether case matters, the script whether to ignore it, hence the negation.
        bool ignore_case = js::is_js_truthy(flag("ignoreCase"));
        return rhai::NativeResult(headers->to_object(
            {flag("enabled"), Value::boolean(!ignore_case), flag("multiValue"), flag("sanitizeKeys")}));
    }
    if (name == "forEachHeader") {
        // The callback may add or remove headers, which would invalidate a loop over the live
        // list. The loop therefore visits the headers present at the start, and the first error
        // ends it and is returned.
        std::vector<Value> snapshot;
        for (auto const& member : headers->members) snapshot.push_back(Value(member.deref()));
        for (auto& member : snapshot) {
            auto r = invoke_callback(ctx, a0, {std::move(member), pm_object_value(self)});
            if (!r) return rhai::NativeResult(platform::unexpected(std::move(r.error())));
        }
        return undefined();
    }
    if (name == "addHeader") return headers->append(a0), undefined();
    if (name == "removeHeader") {
        std::string target;
        if (is_text_value(a0))
            target = js::to_plain_string(a0);
        else if (auto key = property(a0, "key"))
            target = js::to_js_string(*key);
        // Accepts a name or an object with a `key`; without a usable name nothing is removed.
        if (target.empty()) return undefined();
        bool ignore_case = js::is_js_truthy(property_or_undefined(a1, "ignoreCase"));
        // The target is lowered once here, before the comparison runs for each header. Every
        // matching header is removed, not just the first.
        if (ignore_case) target = text_case::to_lower(target);
        std::erase_if(headers->members, [&](Value const& member) {
            return !PmPropertyList::header_key_differs(ignore_case, target, member);
        });
        return undefined();
    }
    // Updates the first header with an equal key, or appends a0 when there is none. The key is
    // compared as given, without folding case, and a falsy key does nothing.
    if (name == "upsertHeader") {
        Value key = property_or_undefined(a0, "key");
        if (!js::is_js_truthy(key)) return undefined();
        for (auto& member : headers->members) {
            auto held = property(member, "key");
            if (!held || !js::js_deep_equals(*held, key)) continue;
            if (member.deref().kind() == rhai::Kind::Map) {
                Value& target = member.deref_mut();
                // Detaches the map before the write, so that other values sharing it do not change
                // along with this header.
                target.make_unique();
                target.entries().set("value", property_or_undefined(a0, "value"));
            }
            return undefined();
        }
        headers->append(a0);
        return undefined();
    }
    if (name == "addQueryParams" || name == "removeQueryParams")
        return call_host_method(ctx, url, name, std::move(args));
    if (name == "size") return rhai::NativeResult(size());
    if (name == "toJSON") return rhai::NativeResult(to_json());
    if (name == "clone") {
        // The JSON round trip rebuilds URL, headers and body as new objects. from_value() takes
        // over auth only when truthy, so the next line carries it over whatever it holds.
        auto copy = from_value(to_json());
        copy->auth = auth;
        return rhai::NativeResult(pm_object_value(std::move(copy)));
    }
    // None tells the caller that this object has no such method, unlike the undefined returned by
    // methods without a result.
    return std::nullopt;
}

std::vector<std::string> PmRequest::method_names() const {
    return {std::begin(kRequestMethods), std::end(kRequestMethods)};
}

// `body` is listed once it is defined. `auth` and properties added by the script can be read but
// are not listed.
std::vector<std::string> PmRequest::keys() const {
    std::vector<std::string> out{"url", "headers", "method"};
    if (!is_undefined_value(body)) out.push_back("body");
    return out;
}

}  // namespace domain::script::postman
