/*
 * Gives scripts the properties and methods of a Bruno request. Functions that touch the state find
 * the JsRequest held by their first argument and work on it under its request_lock, mostly through
 * the wrapper `locked`, so a setter's change is seen by the next getter. Host, path, query and
 * auth mode are not stored but worked out from the current URL, path params and headers when asked
 * for. Bodies go through get_body and set_body, which do without the wrapper. A receiver that
 * holds no JsRequest yields an empty Value, not an error.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "domain/script/bruno_objects/header_list.h"
#include "domain/script/bruno_objects/object_fns.h"
#include "domain/script/bruno_objects/request_state.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/error.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "platform/rhai/kept_bytes.h"
#include "platform/text/white_space.h"
#include "platform/url/url.h"

namespace domain::script::bruno_objects {

namespace {

namespace rhai = platform::rhai;
using rhai::ParamType;
using rhai::Value;
using Args = std::span<Value* const>;

// In the hand-made split the path keeps its leading slash and the query loses its '?'. A part that
// is absent is an empty string, so "no query" and "empty query" look the same to callers.
struct UrlParts {
    std::string host;
    std::string path;
    std::string query;
};

std::optional<UrlParts> url_parts(std::string_view url) {
    if (url.empty()) return std::nullopt;
    if (url.find("{{") == std::string_view::npos) {
        if (auto parsed = platform::url::parse(url); parsed && parsed->has_host())
            return UrlParts{platform::url::host(*parsed), platform::url::pathname(*parsed),
                            parsed->query.value_or("")};
    }
    std::string_view rest = url;
    if (auto scheme = rest.find("://"); scheme != std::string_view::npos &&
                                        rest.substr(0, scheme).find_first_of("#/?") == std::string_view::npos)
        rest.remove_prefix(scheme + 3);
    // The fragment goes before the search for '/' and '?', since either may occur inside it. With
    // no '#', find gives npos and substr keeps the whole text.
    rest = rest.substr(0, rest.find('#'));
    auto end = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, end);
    // Drops user info up to the last '@' of the authority; a port stays part of the host.
    // Searching only the authority keeps an '@' in the path or query from cutting the host.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    UrlParts parts{std::string(authority), {}, {}};
    if (end != std::string_view::npos) {
        rest.remove_prefix(end);
        auto q = rest.find('?');
        parts.path = std::string(rest.substr(0, q));
        if (q != std::string_view::npos) parts.query = std::string(rest.substr(q + 1));
    }
    return parts;
}

// Rebuilds the path segment by segment, replacing ":name" with the value of the param of that
// name. With id = 42, "/users/:id/posts" becomes "/users/42/posts"; the empty segment before the
// first slash is copied too, which preserves the leading slash.
std::string resolve_path(std::string_view path, std::vector<Value> const& params) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        auto slash = path.find('/', start);
        std::string_view segment =
            path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        std::string resolved(segment);
        if (segment.starts_with(':')) {
            for (auto const& param : params) {
                Value const* p = rhai::readable(param);
                if (!p || p->kind() != rhai::Kind::Map) continue;
                Value const* name = p->entries().find("name");
                if (!name || js::to_plain_string(*name) != segment.substr(1)) continue;
                Value const* value = p->entries().find("value");
                std::string text = value ? js::to_plain_string(*value) : std::string();
                // A blank or missing value leaves ":id" in place rather than producing an empty
                // segment. The break below ends the search at the first param with a matching
                // name, even then, so a later duplicate is not consulted.
                if (!platform::text::is_blank(text)) resolved = std::move(text);
                break;
            }
        }
        out += resolved;
        if (slash == std::string_view::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

// The prefixes are matched with their case, and only against a string value. An Authorization
// header of another scheme does not settle the matter: the X-WSSE check still follows, and its
// mere presence is enough for "wsse".
std::string auth_mode(rhai::Map const& headers) {
    if (Value const* auth = headers.find("Authorization")) {
        Value const* v = rhai::readable(*auth);
        if (v && v->kind() == rhai::Kind::String) {
            if (v->text().starts_with("Bearer")) return "bearer";
            if (v->text().starts_with("Basic")) return "basic";
        }
    }
    return headers.contains("X-WSSE") ? "wsse" : "none";
}

// Runs `f` on the receiver's state under the request lock.
template <class F>
rhai::NativeFn locked(F f) {
    // The lock is held for the whole of `f`, so `f` must not call anything that takes request_lock
    // itself, such as set_request_body.
    return [f = std::move(f)](rhai::CallContext&, Args a) -> rhai::NativeResult {
        auto* request = held<JsRequest>(*a[0]);
        if (!request) return Value();
        std::lock_guard lock(request->request_lock);
        // The header names the state keeps count against the run's memory
        // limit; the values count as the script's own.
        auto const before = static_cast<std::int64_t>(request->state.headers.footprint());
        auto result = f(request->state, a);
        // Both sizes are cast to signed so that a shrinking map reports a negative change: from
        // 300 to 250 gives -50, where unsigned subtraction would wrap round. The count is taken
        // before the lock is released, so no other holder's change gets mixed in.
        rhai::count_kept_bytes(static_cast<std::int64_t>(request->state.headers.footprint()) - before);
        return result;
    };
}

ParamType self() { return ParamType::custom_type(kJsRequestTypeName); }
ParamType any() { return ParamType::any_value(); }

// Puts the receiver's type in front of the listed parameters. The callbacks therefore find the
// receiver in a[0] and the script's own arguments from a[1] on, and `extra` must list only the
// latter.
void method(rhai::Engine& e, std::string name, std::vector<ParamType> extra, rhai::NativeFn fn) {
    extra.insert(extra.begin(), self());
    e.register_fn(std::move(name), std::move(extra), std::move(fn), true);
}

// Registers a getter alone, under a name such as "get$url"; changes to the state go through the
// set and delete methods.
void property(rhai::Engine& e, std::string name, rhai::NativeFn fn) {
    e.register_fn("get$" + name, {self()}, std::move(fn), true);
}

Value array_of(std::vector<Value> const& items) { return Value::array(items); }

// Builds new maps on each call, so a key the script sets on a returned map does not change the
// stored params. Every map has exactly the three keys; one that is missing, or an entry that is no
// map, gives an empty Value.
Value fresh_path_params(std::vector<Value> const& params) {
    std::vector<Value> out;
    for (auto const& param : params) {
        rhai::Map m;
        Value const* p = rhai::readable(param);
        for (char const* key : {"name", "value", "type"}) {
            Value const* v = p && p->kind() == rhai::Kind::Map ? p->entries().find(key) : nullptr;
            m.set(key, v ? *v : Value());
        }
        out.push_back(Value::map(std::move(m)));
    }
    return Value::array(std::move(out));
}

// Serves both getBody overloads, hence the size check before a[1] is read. The options count only
// when they are a map, and any truthy `raw` will do. Without it, the stored body is parsed afresh
// if the headers name JSON at the time of the call.
rhai::NativeResult get_body(rhai::CallContext&, Args a) {
    auto* request = held<JsRequest>(*a[0]);
    if (!request) return Value();
    bool raw = false;
    if (a.size() > 1) {
        Value const* options = rhai::readable(*a[1]);
        if (options && options->kind() == rhai::Kind::Map) {
            Value const* flag = options->entries().find("raw");
            raw = flag && js::is_js_truthy(*flag);
        }
    }
    std::lock_guard lock(request->request_lock);
    auto const& s = request->state;
    if (!raw && is_json_content_type(s.headers)) return parse_json_body(s.body);
    return s.body;
}

// The options sit in a[2] here, because a[1] is the new body. This is not wrapped in `locked`, as
// set_request_body takes the same lock.
rhai::NativeResult set_body(rhai::CallContext&, Args a) {
    auto* request = held<JsRequest>(*a[0]);
    if (!request) return Value();
    bool raw = false;
    if (a.size() > 2) {
        Value const* options = rhai::readable(*a[2]);
        if (options && options->kind() == rhai::Kind::Map) {
            Value const* flag = options->entries().find("raw");
            raw = flag && js::is_js_truthy(*flag);
        }
    }
    set_request_body(*request, *a[1], raw);
    return Value();
}

// Hands the name on as written, without the case folding of header_names_match.
void remove_header_exact(JsRequestState& s, std::string const& name) { s.headers.remove(name); }

}  // namespace

void register_request_fns(rhai::Engine& e) {
    using S = JsRequestState;
    property(e, "url", locked([](S& s, Args) -> rhai::NativeResult { return Value::string(s.url); }));
    property(e, "method", locked([](S& s, Args) -> rhai::NativeResult { return Value::string(s.method); }));
    property(e, "headers", locked([](S& s, Args) -> rhai::NativeResult { return Value::map(s.headers); }));
    property(e, "timeout", locked([](S& s, Args) -> rhai::NativeResult { return s.timeout; }));
    property(e, "name", locked([](S& s, Args) -> rhai::NativeResult { return Value::string(s.name); }));
    property(e, "pathParams",
             locked([](S& s, Args) -> rhai::NativeResult { return array_of(s.path_params); }));
    property(e, "tags", locked([](S& s, Args) -> rhai::NativeResult { return array_of(s.tags); }));
    // Returns the value kept by new_js_request or set_request_body, whereas getBody decides by the
    // current headers whether to parse the stored body.
    property(e, "body", locked([](S& s, Args) -> rhai::NativeResult { return s.parsed_body; }));
    // Needs no lock, since it copies only the shared pointer and reads none of the guarded state.
    property(e, "headerList", [](rhai::CallContext&, Args a) -> rhai::NativeResult {
        auto* request = held<JsRequest>(*a[0]);
        if (!request) return Value();
        JsHeaderList list;
        // The receiver's custom value holds the shared state; share it.
        Value const* v = rhai::readable(*a[0]);
        // `held` has already found a JsRequest through the same `readable` call, so v is not null
        // and the static cast matches the type. Sharing ownership keeps the request alive as long
        // as the list.
        list.request_state = std::static_pointer_cast<JsRequest>(v->custom_obj().data);
        return header_list_value(std::move(list));
    });

    method(e, "getUrl", {}, locked([](S& s, Args) -> rhai::NativeResult { return Value::string(s.url); }));
    method(e, "setUrl", {any()}, locked([](S& s, Args a) -> rhai::NativeResult {
               s.url = js::to_plain_string(*a[1]);
               return Value();
           }));
    method(e, "getHost", {}, locked([](S& s, Args) -> rhai::NativeResult {
               // Only an empty URL has no parts, and it gives an empty string here as in getPath
               // and getQueryString.
               auto parts = url_parts(s.url);
               return Value::string(parts ? parts->host : std::string());
           }));
    method(e, "getPath", {}, locked([](S& s, Args) -> rhai::NativeResult {
               auto parts = url_parts(s.url);
               return Value::string(parts ? resolve_path(parts->path, s.path_params) : std::string());
           }));
    method(e, "getQueryString", {}, locked([](S& s, Args) -> rhai::NativeResult {
               auto parts = url_parts(s.url);
               return Value::string(parts ? parts->query : std::string());
           }));
    method(e, "getMethod", {},
           locked([](S& s, Args) -> rhai::NativeResult { return Value::string(s.method); }));
    method(e, "setMethod", {any()}, locked([](S& s, Args a) -> rhai::NativeResult {
               s.method = js::to_plain_string(*a[1]);
               return Value();
           }));
    method(e, "getHeaders", {},
           locked([](S& s, Args) -> rhai::NativeResult { return Value::map(s.headers); }));
    method(e, "setHeaders", {ParamType::of(rhai::Kind::Map)}, locked([](S& s, Args a) -> rhai::NativeResult {
               // Replaces the whole map instead of merging into it, so headers absent from the
               // argument are gone. The declared Map parameter is what allows entries() without a
               // check of the kind.
               s.headers = a[1]->deref().entries();
               return Value();
           }));
    method(e, "deleteHeaders", {ParamType::of(rhai::Kind::Array)},
           locked([](S& s, Args a) -> rhai::NativeResult {
               // Walks a copy of the items, so the loop does not depend on the script's array
               // while names are converted and headers removed.
               for (auto const& name : std::vector<Value>(a[1]->deref().items()))
                   remove_header_exact(s, js::to_plain_string(name));
               return Value();
           }));
    method(e, "getHeader", {any()}, locked([](S& s, Args a) -> rhai::NativeResult {
               Value const* v = s.headers.find(js::to_plain_string(*a[1]));
               return v ? *v : Value();
           }));
    method(e, "setHeader", {any(), any()}, locked([](S& s, Args a) -> rhai::NativeResult {
               // Only the name becomes text. The value is stored in the kind the script gave it,
               // which is why readers such as auth_mode check for a string first.
               s.headers.set(js::to_plain_string(*a[1]), *a[2]);
               return Value();
           }));
    method(e, "deleteHeader", {any()}, locked([](S& s, Args a) -> rhai::NativeResult {
               remove_header_exact(s, js::to_plain_string(*a[1]));
               return Value();
           }));
    method(e, "getBody", {}, get_body);
    method(e, "getBody", {any()}, get_body);
    method(e, "setBody", {any()}, set_body);
    method(e, "setBody", {any(), any()}, set_body);
    method(e, "setMaxRedirects", {any()}, locked([](S& s, Args a) -> rhai::NativeResult {
               auto count = helpers::value_to_number(*a[1]);
               // NaN, infinities and negative numbers leave the old limit in place. Others are
               // capped before the cast, because converting a double beyond the range of uint32 is
               // undefined: 5.9 becomes 5 and 1e10 becomes 4294967295.
               if (std::isfinite(count) && count >= 0)
                   s.max_redirects = static_cast<std::uint32_t>(std::min(count, 4294967295.0));
               return Value();
           }));
    method(e, "getTimeout", {}, locked([](S& s, Args) -> rhai::NativeResult { return s.timeout; }));
    method(e, "setTimeout", {any()}, locked([](S& s, Args a) -> rhai::NativeResult {
               // Kept unconverted, so getTimeout returns the value just as the script passed it.
               s.timeout = *a[1];
               return Value();
           }));
    method(e, "getName", {}, locked([](S& s, Args) -> rhai::NativeResult { return Value::string(s.name); }));
    method(e, "getTags", {}, locked([](S& s, Args) -> rhai::NativeResult { return array_of(s.tags); }));
    method(e, "getPathParams", {},
           locked([](S& s, Args) -> rhai::NativeResult { return fresh_path_params(s.path_params); }));
    method(e, "getExecutionMode", {},
           [](rhai::CallContext&, Args) -> rhai::NativeResult { return Value::string("runner"); });
    method(e, "getAuthMode", {},
           locked([](S& s, Args) -> rhai::NativeResult { return Value::string(auth_mode(s.headers)); }));
    method(e, "disableParsingResponseJson", {},
           [](rhai::CallContext&, Args) -> rhai::NativeResult { return Value(); });
    // A function or a falsy argument is accepted and gives an empty Value. Another truthy one is
    // an error: "abc" fails with "abc is not a function".
    method(e, "onFail", {any()}, [](rhai::CallContext&, Args a) -> rhai::NativeResult {
        Value const* v = rhai::readable(*a[1]);
        if (v && v->kind() == rhai::Kind::Fn) return Value();
        if (!js::is_js_truthy(*a[1])) return Value();
        return platform::unexpected(
            js::make_js_error("Error", js::to_plain_string(*a[1]) + " is not a function"));
    });
}

}  // namespace domain::script::bruno_objects
