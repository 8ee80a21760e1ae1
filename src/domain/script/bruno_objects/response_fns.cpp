/*
 * Registers on the script engine the getters and methods through which a post-response script
 * reads and replaces the state of its `res` object. Small handlers are wrapped so that they run on
 * the locked `JsResponseState`, and a property and its method twin, such as `status` and
 * `getStatus`, share one handler. Sizes are worked out on request from the current state, so they
 * follow a body that `setBody` has replaced. Unit and JavaScript null are different answers here
 * and must not be exchanged.
 */
#include <charconv>
#include <cstdint>

#include "domain/collection/names.h"
#include "domain/script/bruno_objects/header_list.h"
#include "domain/script/bruno_objects/object_fns.h"
#include "domain/script/bruno_objects/response_state.h"
#include "domain/script/js/null.h"
#include "platform/text/white_space.h"
#include "platform/url/percent.h"

namespace domain::script::bruno_objects {

namespace {

namespace rhai = platform::rhai;
using rhai::ParamType;
using rhai::Value;
using Args = std::span<Value* const>;
using S = JsResponseState;

// Header names are stored lower-cased, so a name given by a script passes through this before the
// lookup: `Content-Type` finds `content-type`.
std::string utf8_lower(std::string_view text);

// Runs a handler with the response's lock held until its result is built. The lock is a plain
// `std::mutex`, so a handler must not call another function that takes it for the same object. A
// receiver that holds no `JsResponse` gives unit.
template <class F>
rhai::NativeFn response_locked(F f) {
    return [f = std::move(f)](rhai::CallContext&, Args a) -> rhai::NativeResult {
        auto* response = held<JsResponse>(*a[0]);
        if (!response) return Value();
        std::lock_guard lock(response->js_response_lock);
        return f(response->state, a);
    };
}

ParamType response_self() { return ParamType::custom_type(kJsResponseTypeName); }

// The receiver type goes in front of the declared parameters, so a handler finds the object at
// `a[0]` and the script's first argument at `a[1]`.
void response_method(rhai::Engine& e, std::string name, std::vector<ParamType> extra, rhai::NativeFn fn) {
    extra.insert(extra.begin(), response_self());
    e.register_fn(std::move(name), std::move(extra), std::move(fn), true);
}

void response_property(rhai::Engine& e, std::string name, rhai::NativeFn fn) {
    e.register_fn("get$" + name, {response_self()}, std::move(fn), true);
}

// Allows surrounding white space and one leading plus; the rest must be digits that fit 64 bits. "
// +42 " gives 42, while "42 bytes", "-1" and "5, 5" give nothing. `from_chars` stops at a
// non-digit without an error, hence the test that `end` reached the end of the text.
std::optional<std::uint64_t> unsigned_decimal(std::string_view text) {
    text = platform::text::trim(text);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// Tries its sources in order: the byte count of `raw_body`, a `content-length` that parses, then
// the current body as text or compact JSON. A length that does not parse falls through to the body
// instead of counting as 0.
std::int64_t body_size(S const& s) {
    if (s.raw_body) return std::int64_t(s.raw_body->size());
    if (Value const* length = s.headers.find("content-length")) {
        Value const* v = rhai::readable(*length);
        if (v && v->kind() == rhai::Kind::String)
            if (auto n = unsigned_decimal(v->text())) return std::int64_t(*n);
    }
    Value const* body = rhai::readable(s.body);
    if (!body || body->is_unit() || js::is_js_null(*body)) return 0;
    if (body->kind() == rhai::Kind::String) return std::int64_t(body->text().size());
    return std::int64_t(compact_json(*body).size());
}

// Computes the head's size from the stored state as HTTP/1.1 text. With the status texts "200" and
// "OK", the status line takes 15 + 2 bytes, a header "a: b" adds 1 + 2 + 1 + 2, and the closing
// empty line adds 2, which makes 25.
std::int64_t head_size(S const& s) {
    std::size_t size =
        ("HTTP/1.1 " + head_value_text(s.status) + " " + head_value_text(s.status_text)).size() + 2;
    for (auto const& [name, value] : s.headers.items()) {
        Value const* v = rhai::readable(value);
        // A list value, as `set-cookie` has, stands for one header line per item, so the name is
        // counted again with each item.
        if (v && v->kind() == rhai::Kind::Array) {
            for (auto const& item : v->items()) size += name.size() + 2 + head_value_text(item).size() + 2;
        } else {
            size += name.size() + 2 + head_value_text(value).size() + 2;
        }
    }
    return std::int64_t(size + 2);
}

// Without a status the headers read as null, not as an empty map; `getHeader` follows the same
// rule.
Value header_map(S const& s) { return s.status_present ? Value::map(s.headers) : js::js_null(); }

}  // namespace

void register_response_fns(rhai::Engine& e) {
    auto status = response_locked([](S& s, Args) -> rhai::NativeResult { return s.status; });
    auto status_text = response_locked([](S& s, Args) -> rhai::NativeResult { return s.status_text; });
    auto headers = response_locked([](S& s, Args) -> rhai::NativeResult { return header_map(s); });
    auto data = response_locked([](S& s, Args) -> rhai::NativeResult { return s.body; });
    auto time = response_locked([](S& s, Args) -> rhai::NativeResult { return s.response_time; });
    auto url = response_locked([](S& s, Args) -> rhai::NativeResult { return s.url; });

    response_property(e, "status", status);
    response_property(e, "statusText", status_text);
    response_property(e, "headers", headers);
    response_property(e, "body",
                      response_locked([](S& s, Args) -> rhai::NativeResult { return s.initial_body; }));
    response_property(e, "data", data);
    response_property(e, "responseTime", time);
    response_property(e, "url", url);
    response_property(e, "headerList", response_locked([](S& s, Args) -> rhai::NativeResult {
                          JsHeaderList list;
                          for (auto const& [name, value] : s.headers.items())
                              list.pairs.emplace_back(name, value);
                          return header_list_value(std::move(list));
                      }));
    // Decodes `raw_body` on each read, so after `setBody` this gives the text of the replacement.
    response_property(
        e, "text", response_locked([](S& s, Args) -> rhai::NativeResult {
            return Value::string(s.raw_body ? platform::url::utf8_decode_lossy(*s.raw_body) : std::string());
        }));

    response_method(e, "getStatus", {}, status);
    response_method(e, "getStatusText", {}, status_text);
    // Takes the lock itself, in two short spans, so that the lower-casing runs outside it. Null
    // means that the name is not a string or the response has no status; a missing header gives
    // unit.
    response_method(e, "getHeader", {ParamType::any_value()},
                    [](rhai::CallContext&, Args a) -> rhai::NativeResult {
                        auto* response = held<JsResponse>(*a[0]);
                        Value const* name = rhai::readable(*a[1]);
                        if (!response || !name || name->kind() != rhai::Kind::String) return js::js_null();
                        {
                            std::lock_guard lock(response->js_response_lock);
                            if (!response->state.status_present) return js::js_null();
                        }
                        std::string key = utf8_lower(name->text());
                        std::lock_guard lock(response->js_response_lock);
                        Value const* found = response->state.headers.find(key);
                        return found ? *found : Value();
                    });
    response_method(e, "getHeaders", {}, headers);
    response_method(e, "getBody", {}, data);
    response_method(e, "getResponseTime", {}, time);
    response_method(e, "getUrl", {}, url);
    response_method(e, "getSize", {}, response_locked([](S& s, Args) -> rhai::NativeResult {
                        rhai::Map m;
                        std::int64_t head = head_size(s);
                        std::int64_t body = body_size(s);
                        m.set("header", Value::integer(head));
                        m.set("body", Value::integer(body));
                        m.set("total", Value::integer(head + body));
                        return Value::map(std::move(m));
                    }));
    response_method(e, "getDataBuffer", {}, response_locked([](S& s, Args) -> rhai::NativeResult {
                        if (!s.raw_body) return js::js_null();
                        std::vector<Value> bytes;
                        bytes.reserve(s.raw_body->size());
                        for (unsigned char c : *s.raw_body) bytes.push_back(Value::integer(c));
                        return Value::array(std::move(bytes));
                    }));
    // Keeps `body` and `raw_body` in step, because `text`, `getDataBuffer` and `getSize` read the
    // bytes. Null or unit stores zero bytes rather than no bytes, so `getDataBuffer` then gives an
    // empty array, not null. `initial_body` is left alone: the `body` property still reads it,
    // while `data` and `getBody` give the new value.
    response_method(e, "setBody", {ParamType::any_value()},
                    response_locked([](S& s, Args a) -> rhai::NativeResult {
                        s.body = *a[1];
                        Value const* v = rhai::readable(*a[1]);
                        if (!v || v->is_unit() || js::is_js_null(*v))
                            s.raw_body = std::string();
                        else if (v->kind() == rhai::Kind::String)
                            s.raw_body = v->text();
                        else
                            s.raw_body = compact_json(*v);
                        s.body_replaced = true;
                        return Value();
                    }));
}

namespace {
std::string utf8_lower(std::string_view text) { return collection::unicode_lower(text); }
}  // namespace

}  // namespace domain::script::bruno_objects
