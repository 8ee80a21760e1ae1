/*
 * Provides the SDK classes a script reaches by name, their static functions and their
 * constructors. `PmSdkNamespace` turns a class name into a `PmSdkClass`, which checks the statics
 * table before answering a property read or a call, and picks a builder by its name in
 * `construct`. The builders read loosely shaped script values through the small helpers at the top
 * and return host objects, except for headers, which are maps marked by a prototype name.
 * `PmCollection` copies its items out of the options it is given.
 */
#include "domain/script/postman/sdk.h"

#include <cmath>

#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/access.h"
#include "domain/script/postman/buffer.h"
#include "domain/script/postman/cookie_jar.h"
#include "domain/script/postman/list.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/request.h"
#include "domain/script/postman/response.h"
#include "domain/script/postman/sandbox.h"
#include "domain/script/postman/url.h"
#include "domain/script/postman/url_text.h"
#include "domain/script/postman/variables.h"
#include "platform/http/reason_phrase.h"

namespace domain::script::postman {

namespace {

using rhai::Value;

// Being listed makes a class readable and sets its place in `keys()`. Whether `new` works is
// decided separately in `construct`: `QueryParam` has statics here but no branch there.
constexpr std::string_view kSdkClasses[] = {
    "VariableScope", "Request",     "Response", "Url",    "CookieList", "HeaderList", "PropertyList",
    "Collection",    "RequestBody", "Header",   "Cookie", "QueryParam", "Item"};

struct Static {
    std::string_view owner;
    std::string_view name;
};
// Owner and name are matched together, since `parse` belongs to both `Url` and `QueryParam`. A
// static missing from this table is neither readable nor callable, whatever the code further down
// handles.
constexpr Static kSdkStatics[] = {
    {"Url", "parse"},
    {"Url", "isUrl"},
    {"Request", "isRequest"},
    {"Response", "isResponse"},
    {"RequestBody", "isRequestBody"},
    {"VariableScope", "isVariableScope"},
    {"Collection", "isCollection"},
    {"PropertyList", "isPropertyList"},
    {"HeaderList", "isHeaderList"},
    {"CookieList", "isCookieList"},
    {"Header", "isHeader"},
    {"Cookie", "isCookie"},
    {"QueryParam", "parse"},
    {"QueryParam", "unparse"},
};

// Present and not undefined.
std::optional<Value> given_property(Value const& object, std::string_view name) {
    auto v = js_get_property(object, name);
    // An explicit undefined counts as absent, so `{reason: undefined, status: "OK"}` falls through
    // to `status` in `response_from_options`.
    if (!v || v->deref().is_unit()) return std::nullopt;
    return v;
}

// Returns a borrowed pointer, null when the value is not an array; callers must keep the value
// alive while they use it.
std::vector<Value> const* array_items(Value const& value) {
    Value const* v = js::read_value(value);
    return v && v->kind() == rhai::Kind::Array ? &v->items() : nullptr;
}

rhai::Map const* map_of(Value const& value) {
    Value const* v = js::read_value(value);
    return v && v->kind() == rhai::Kind::Map ? &v->entries() : nullptr;
}

Value optional_text(std::optional<std::string> const& text) { return text ? Value::string(*text) : Value(); }

Value optional_texts(std::optional<std::vector<std::string>> const& texts) {
    if (!texts) return Value();
    std::vector<Value> out;
    for (auto const& t : *texts) out.push_back(Value::string(t));
    return Value::array(std::move(out));
}

// A header built by `new Header()` carries the prototype name "PostmanHeader".
bool is_sdk_header(Value const& value) {
    // `sdk_header` writes this marker. A plain map with `key` and `value` but no such prototype is
    // not a header, and each step of the lookup tolerates a missing or wrongly typed link.
    auto const* map = map_of(value);
    Value const* proto = map ? map->find("__js_proto") : nullptr;
    auto const* proto_map = proto ? map_of(*proto) : nullptr;
    Value const* name = proto_map ? proto_map->find("__js_name") : nullptr;
    return name && name->deref().kind() == rhai::Kind::String && name->deref().text() == "PostmanHeader";
}

bool class_test(std::string_view name, Value const& x) {
    if (name == "isUrl") return as_host<PmUrl>(x) != nullptr;
    if (name == "isRequest") return as_host<PmRequest>(x) != nullptr;
    if (name == "isResponse") return as_host<PmResponse>(x) != nullptr;
    if (name == "isRequestBody") return as_host<PmRequestBody>(x) != nullptr;
    if (name == "isVariableScope") return as_host<PmVariableScope>(x) != nullptr;
    if (name == "isCollection") return as_host<PmCollection>(x) != nullptr;
    if (name == "isPropertyList") return as_host<PmPropertyList>(x) != nullptr;
    if (name == "isHeaderList") return is_header_list(x);
    if (name == "isCookieList") return is_cookie_list(x);
    // Headers are maps rather than host objects, so there is no host type to test for.
    if (name == "isHeader") return is_sdk_header(x);
    return false;
}

// Accepts integers and whole floats: 200 and 200.0 both give 200, while 200.5, the string "200",
// -1 and 70000 give nothing.
std::optional<std::uint16_t> integer_code(Value const& code) {
    Value const& c = code.deref();
    double n;
    if (c.kind() == rhai::Kind::Int)
        n = static_cast<double>(c.as_int());
    else if (c.kind() == rhai::Kind::Float && std::isfinite(c.as_float()) &&
             std::floor(c.as_float()) == c.as_float())
        n = c.as_float();
    else
        return std::nullopt;
    // Checked before the cast, because converting an out-of-range double to a 16-bit integer is
    // undefined behaviour.
    if (n < 0 || n > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(n);
}

// Tries the accepted shapes in turn: a buffer, a blob, an object whose `data` is an array of
// numbers, then a string, whose text is taken as the bytes. Anything else gives nothing.
std::optional<std::string> stream_bytes(Value const& stream) {
    if (auto bytes = PmBuffer::bytes_of(stream)) return std::string(bytes->begin(), bytes->end());
    Value const* v = js::read_value(stream);
    if (!v) return std::nullopt;
    if (v->kind() == rhai::Kind::Blob) return std::string(v->bytes().begin(), v->bytes().end());
    if (auto data = js_get_property(stream, "data")) {
        if (auto const* items = array_items(*data)) {
            std::string out;
            // Each integer keeps its low eight bits, so 257 becomes 1 and -1 becomes 255. Elements
            // that are not integers are skipped, which makes the result shorter than the array.
            for (Value const& item : *items)
                if (item.deref().kind() == rhai::Kind::Int)
                    out.push_back(static_cast<char>(static_cast<std::uint8_t>(item.deref().as_int() & 0xff)));
            return out;
        }
    }
    if (v->kind() == rhai::Kind::String) return v->text();
    return std::nullopt;
}

// The status text comes from `reason`, then `status`, then the code's standard phrase, then
// "Unknown". With only `{code: 404}` it is "Not Found"; with `{code: "404"}` it is "Unknown",
// because `integer_code` does not read strings, though `code` itself keeps the value as given.
std::shared_ptr<PmResponse> response_from_options(Value const& options) {
    auto response = std::make_shared<PmResponse>();
    response->code = js_get_property(options, "code").value_or(Value());
    auto reason = given_property(options, "reason");
    if (!reason) reason = given_property(options, "status");
    if (reason) {
        response->status = js::to_plain_string(*reason);
    } else {
        auto code = integer_code(response->code);
        auto phrase = code ? platform::http::status_reason_phrase(*code) : std::string_view();
        response->status = phrase.empty() ? std::string("Unknown") : std::string(phrase);
    }
    // Relies on the `PmResponse` constructor having created the header list.
    if (auto header = given_property(options, "header")) response->headers->populate(*header);
    if (auto body = given_property(options, "body")) response->body = js::to_plain_string(*body);
    // A stream in no known shape leaves `raw` empty, and `text()` then falls back to `body`.
    if (auto stream = js_get_property(options, "stream")) response->raw = stream_bytes(*stream);
    response->id = random_uuid_v4();
    response->response_time = js_get_property(options, "responseTime").value_or(Value());
    if (auto cookie = js_get_property(options, "cookie")) response->cookies = new_cookie_list(*cookie);
    return response;
}

// Takes an array of `{key, value}` entries, a map holding such an array under `values`, or a plain
// map of names to values.
std::shared_ptr<PmVariableScope> scope_from(Value const& source) {
    PmNamedValues values;
    auto put = [&](std::string name, Value value) {
        // A repeated name overwrites the earlier value but keeps its first position: a=1, b=2, a=3
        // ends as a=3, b=2.
        for (auto& [key, held] : values)
            if (key == name) return void(held = std::move(value));
        values.emplace_back(std::move(name), std::move(value));
    };
    Value list = source;
    if (auto const* map = map_of(source)) {
        // Once `values` exists, the map's other entries are ignored. Without it, `list` is still
        // the map itself, so the array pass below finds nothing to add.
        if (Value const* v = map->find("values")) {
            list = *v;
        } else {
            for (auto const& [key, value] : map->items())
                if (!js::is_hidden_key(key)) put(key, value);
        }
    }
    if (auto const* items = array_items(list)) {
        for (Value const& item : *items) {
            // Entries that are not maps or have no `key` are skipped; one without a `value` is
            // kept as undefined.
            if (!map_of(item)) continue;
            auto key = js_get_property(item, "key");
            if (!key) continue;
            put(js::to_plain_string(*key), js_get_property(item, "value").value_or(Value()));
        }
    }
    // No run state is passed, so this scope stands on its own, unlike the `iteration_data` scope
    // of the sandbox.
    return PmVariableScope::new_own(nullptr, std::move(values));
}

Value sdk_header(Value const& a0, Value const& a1) {
    std::optional<Value> second;
    // An undefined second argument is passed on as absent, which keeps `new Header(x)` distinct
    // from the name and value form.
    if (!a1.deref().is_unit()) second = a1;
    Value member = PmPropertyList::normalize_member(PmListKind::header, a0, second);
    if (member.deref().kind() != rhai::Kind::Map) return member;
    Value header = member.deref();
    // Detaches the map before the marker is written, so another value sharing it does not turn
    // into a header as well.
    header.make_unique();
    rhai::Map proto;
    proto.set("__js_name", Value::string("PostmanHeader"));
    header.entries().set("__js_proto", Value::map(std::move(proto)));
    return header;
}

}  // namespace

// `raw` keeps the argument itself, not its text form. Parts the URL lacks are set to undefined, so
// the result has the same seven keys for any input.
rhai::Value sdk_parse_url(rhai::Value const& text) {
    ParsedUrl parts = parse_url_text(js::to_js_string(text));
    rhai::Map out;
    out.set("raw", text);
    out.set("protocol", optional_text(parts.protocol));
    out.set("host", optional_texts(parts.host));
    out.set("port", optional_text(parts.port));
    out.set("path", optional_texts(parts.path));
    out.set("query", optional_texts(parts.query));
    out.set("hash", optional_text(parts.hash));
    return Value::map(std::move(out));
}

// Anything but an array gives an empty list.
std::shared_ptr<PmPropertyList> new_cookie_list(rhai::Value const& value) {
    auto list = std::make_shared<PmPropertyList>(PmListKind::cookie);
    if (auto const* items = array_items(value))
        for (Value const& item : *items) list->append(item);
    return list;
}

bool PmSdkClass::has_static(std::string_view name) const {
    for (auto const& s : kSdkStatics)
        if (s.owner == name_ && s.name == name) return true;
    return false;
}

// Known statics come back as method values tied to this class object; any other name except `name`
// reads as undefined.
rhai::NativeResult PmSdkClass::get(HostHandle const& self, std::string_view name) {
    if (name == "name") return Value::string(name_);
    if (has_static(name)) return pm_method_value(self, name);
    return Value();
}

std::optional<rhai::NativeResult> PmSdkClass::call_method(rhai::CallContext&, HostHandle const&,
                                                          std::string_view name,
                                                          std::vector<rhai::Value> args) {
    // An empty optional says the class has no such method, which differs from a call that returns
    // undefined.
    if (!has_static(name)) return std::nullopt;
    Value const arg = args.empty() ? Value() : args[0];
    if (name == "parse" && name_ == "Url") return rhai::NativeResult(sdk_parse_url(arg));
    // The table check above lets only `Url` and `QueryParam` through with this name, and `Url` has
    // returned already. Another class given a `parse` static would need its own branch before this
    // line.
    if (name == "parse") return rhai::NativeResult(Value::array(parse_query_members(js::to_js_string(arg))));
    if (name == "unparse") {
        auto const* items = array_items(arg);
        // An argument that is not an array unparses to the empty string.
        return rhai::NativeResult(Value::string(items ? encode_form_members(*items) : std::string()));
    }
    return rhai::NativeResult(Value::boolean(class_test(name, arg)));
}

platform::expected<std::string, rhai::EvalError> PmSdkClass::to_display() const {
    return "function " + name_ + "() { [native code] }";
}

std::optional<rhai::NativeResult> PmSdkClass::construct(rhai::CallContext&, std::vector<rhai::Value> args) {
    // Pads missing arguments with undefined so both references below are valid. It must come
    // before them, as growing the vector can move its elements.
    args.resize(std::max<std::size_t>(args.size(), 2));
    Value const& a0 = args[0];
    Value const& a1 = args[1];
    auto made = [](HostHandle host) {
        return std::optional<rhai::NativeResult>(pm_object_value(std::move(host)));
    };
    if (name_ == "Url") {
        auto url = PmUrl::from_text("");
        url->update(a0);
        return made(url);
    }
    if (name_ == "Header") return rhai::NativeResult(sdk_header(a0, a1));
    if (name_ == "Request") return made(PmRequest::from_value(a0));
    if (name_ == "Response") return made(response_from_options(a0));
    if (name_ == "RequestBody") return made(PmRequestBody::from_value(a0));
    // The list classes take their contents from the second argument; the first is ignored.
    if (name_ == "CookieList") return made(new_cookie_list(a1));
    if (name_ == "HeaderList") {
        auto list = std::make_shared<PmPropertyList>(PmListKind::header);
        if (!a1.deref().is_unit()) list->populate(a1);
        return made(list);
    }
    if (name_ == "Collection") return made(PmCollection::from_options(a0));
    if (name_ == "VariableScope") return made(scope_from(a0));
    // Classes without a branch report that they cannot be constructed.
    return std::nullopt;
}

rhai::NativeResult PmSdkNamespace::get(HostHandle const&, std::string_view name) {
    // A new class object is made on each read, so two reads of the same name do not yield the same
    // host object. Unknown names read as undefined.
    for (auto known : kSdkClasses)
        if (known == name) return pm_object_value(std::make_shared<PmSdkClass>(known));
    return Value();
}

std::vector<std::string> PmSdkNamespace::keys() const {
    return {std::begin(kSdkClasses), std::end(kSdkClasses)};
}

std::shared_ptr<PmCollection> PmCollection::from_options(rhai::Value const& options) {
    auto collection = std::make_shared<PmCollection>();
    collection->items = std::make_shared<PmPropertyList>(PmListKind::item);
    std::vector<Value> given;
    // A lone item that is not in an array is treated as a list of one.
    if (auto item = given_property(options, "item")) {
        if (auto const* items = array_items(*item))
            given = *items;
        else
            given.push_back(*item);
    }
    for (Value const& element : given) {
        // Elements that are not maps become empty maps, so the count and positions match the
        // input. Working on a detached copy keeps the request replacement below out of the
        // caller's options.
        Value copy = map_of(element) ? Value(element.deref()) : Value::map();
        copy.make_unique();
        // Only the element's own `request` is wrapped; a nested `item` list stays as it was given.
        if (Value* request = copy.entries().find("request"))
            *request = pm_object_value(PmRequest::from_value(*request));
        collection->items->members.push_back(std::move(copy));
    }
    if (auto id = js_get_property(options, "id"))
        collection->id = js::to_js_string(*id);
    else
        collection->id = random_uuid_v4();
    return collection;
}

rhai::NativeResult PmCollection::get(HostHandle const&, std::string_view name) {
    // Hands out the shared list rather than a copy, so changes a script makes to it show in the
    // collection.
    if (name == "items") return pm_object_value(items);
    if (name == "id") return Value::string(id);
    return Value();
}

}  // namespace domain::script::postman
