#include "domain/script/cookie_api.h"

#include <mutex>

#include "domain/script/helpers/script_cookies.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/callbacks.h"
#include "domain/script/js/null.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/registration.h"
#include "domain/script/js/truthy.h"
#include "domain/script/postman/cookie_functions.h"

namespace domain::script {

namespace {

namespace rhai = platform::rhai;
using cookies::CookieJar;
using cookies::SharedCookieJar;
using rhai::Value;
using Args = std::span<Value* const>;
using Ctx = rhai::CallContext;

std::string text(Args a, std::size_t i) { return a[i]->deref().text(); }

template <class F>
auto with_jar(SharedCookieJar const& jar, F f) {
    std::lock_guard lock(jar->cookie_jar_lock);
    return f(jar->jar);
}

std::uint64_t now() { return cookies::system_now_ms(); }

// The first cookie of the name that applies to the URL now.
std::optional<cookies::Cookie> first_named(CookieJar const& jar, std::string_view url,
                                           std::string_view name) {
    for (auto const* cookie : jar.matching(url, now()))
        if (cookie->name == name) return *cookie;
    return std::nullopt;
}

bool has_named(CookieJar const& jar, std::string_view url, std::string_view name,
               std::optional<std::string_view> value) {
    for (auto const* cookie : jar.matching(url, now()))
        if (cookie->name == name && (!value || cookie->value == *value)) return true;
    return false;
}

Value jar_get(SharedCookieJar const& jar, std::string_view url, std::string_view name) {
    auto found = with_jar(jar, [&](CookieJar const& j) { return first_named(j, url, name); });
    return found ? Value::map(script_cookies::cookie_to_map(*found)) : js::js_null();
}

Value jar_has(SharedCookieJar const& jar, std::string_view url, std::string_view name) {
    return Value::boolean(with_jar(jar, [&](CookieJar const& j) { return has_named(j, url, name, {}); }));
}

Value store_text(SharedCookieJar const& jar, std::string_view url, std::string_view name,
                 Value const& value) {
    with_jar(jar, [&](CookieJar& j) {
        script_cookies::set_cookie(j, url, name, value);
        return 0;
    });
    return Value();
}

Value store_object(SharedCookieJar const& jar, std::string_view url, Value const& cookie) {
    with_jar(jar, [&](CookieJar& j) {
        script_cookies::set_cookie_object(j, url, cookie);
        return 0;
    });
    return Value();
}

Value remove_at(SharedCookieJar const& jar, std::string_view url, std::optional<std::string> name) {
    with_jar(jar, [&](CookieJar& j) { return j.remove_for_url(url, name); });
    return Value();
}

std::vector<Value> objects_of(SharedCookieJar const& jar, std::string_view url) {
    return with_jar(jar, [&](CookieJar const& j) { return script_cookies::cookies_for_url(j, url); });
}

rhai::NativeResult node(Ctx& ctx, Value const& callback, Value result) {
    return js::call_node_callback(ctx, callback, std::move(result));
}

// Whether the cookie is the one `item` names: a map by its key (else name)
// and, when it has one, its value; anything else by its plain text.
std::optional<bool> designates(Value const& item, cookies::Cookie const& cookie) {
    Value const* v = rhai::readable(item);
    if (v && v->kind() == rhai::Kind::Map) {
        auto const& map = v->entries();
        Value const* name = map.find("key");
        if (!name) name = map.find("name");
        if (!name) return std::nullopt;
        if (cookie.name != js::to_plain_string(*name)) return false;
        Value const* value = map.find("value");
        return !value || cookie.value == js::to_plain_string(*value);
    }
    return cookie.name == js::to_plain_string(item);
}

enum class Iteration { each, find, filter, map_values };

rhai::NativeResult iterate(Ctx& ctx, SharedCookieJar const& jar, std::string const& url,
                           Value const& callback, Iteration kind) {
    auto list = objects_of(jar, url);
    Value whole = Value::array(list);
    std::vector<Value> collected;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto result =
            js::call_js_iteration_callback(ctx, callback, list[i], static_cast<std::int64_t>(i), whole, 1);
        if (!result) return result;
        switch (kind) {
            case Iteration::each: break;
            case Iteration::find:
                if (js::is_js_truthy(*result)) return list[i];
                break;
            case Iteration::filter:
                if (js::is_js_truthy(*result)) collected.push_back(list[i]);
                break;
            case Iteration::map_values: collected.push_back(std::move(*result)); break;
        }
    }
    if (kind == Iteration::each || kind == Iteration::find) return Value();
    return Value::array(std::move(collected));
}

}  // namespace

void register_cookie_api(rhai::Engine& engine, ScriptRunState const& state) {
    using namespace js::param;
    SharedCookieJar const jar =
        state.cookie_jar ? state.cookie_jar : std::make_shared<cookies::LockedCookieJar>();
    std::string const url = state.url;
    auto reg = [&](char const* name, std::vector<rhai::ParamType> params, rhai::NativeFn fn) {
        engine.register_fn(name, std::move(params), std::move(fn));
    };
    auto fn = function();

    // The cookie list of the current URL.
    reg("cookie_get", {text()}, [jar, url](Ctx&, Args a) -> rhai::NativeResult {
        return with_jar(
            jar, [&](CookieJar const& j) { return script_cookies::jar_cookie_value(j, url, text(a, 0)); });
    });
    reg("cookie_get", {text(), text()}, [jar](Ctx&, Args a) -> rhai::NativeResult {
        return with_jar(jar, [&](CookieJar const& j) {
            return script_cookies::jar_cookie_value(j, text(a, 1), text(a, 0));
        });
    });
    auto has_name = [jar, url](Ctx&, Args a) -> rhai::NativeResult { return jar_has(jar, url, text(a, 0)); };
    reg("cookie_has", {text()}, has_name);
    reg("cookie_has", {text(), text()}, [jar, url](Ctx&, Args a) -> rhai::NativeResult {
        auto value = text(a, 1);
        return Value::boolean(
            with_jar(jar, [&](CookieJar const& j) { return has_named(j, url, text(a, 0), value); }));
    });
    reg("cookie_one", {text()}, [jar, url](Ctx&, Args a) -> rhai::NativeResult {
        auto found = with_jar(jar, [&](CookieJar const& j) { return first_named(j, url, text(a, 0)); });
        return found ? Value::map(script_cookies::cookie_to_object(*found)) : Value();
    });
    reg("cookie_all", {},
        [jar, url](Ctx&, Args) -> rhai::NativeResult { return postman::cookie_all(jar, url); });
    reg("cookie_count", {},
        [jar, url](Ctx&, Args) -> rhai::NativeResult { return postman::cookie_count(jar, url); });
    reg("cookie_idx", {integer()}, [jar, url](Ctx&, Args a) -> rhai::NativeResult {
        auto position = std::max<std::int64_t>(a[0]->deref().as_int(), 0);
        auto list = objects_of(jar, url);
        if (static_cast<std::uint64_t>(position) >= list.size()) return Value();
        return list[static_cast<std::size_t>(position)];
    });
    reg("cookie_index_of", {any()}, [jar, url](Ctx&, Args a) -> rhai::NativeResult {
        auto list = with_jar(jar, [&](CookieJar const& j) {
            std::vector<cookies::Cookie> copies;
            for (auto const* cookie : j.matching(url, now())) copies.push_back(*cookie);
            return copies;
        });
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto match = designates(*a[0], list[i]);
            if (!match) return Value::integer(-1);
            if (*match) return Value::integer(static_cast<std::int64_t>(i));
        }
        return Value::integer(-1);
    });
    auto iteration = [&](char const* name, Iteration kind) {
        reg(name, {fn}, [jar, url, kind](Ctx& ctx, Args a) { return iterate(ctx, jar, url, *a[0], kind); });
    };
    iteration("cookie_each", Iteration::each);
    iteration("cookie_find", Iteration::find);
    iteration("cookie_filter", Iteration::filter);
    iteration("cookie_map_values", Iteration::map_values);
    reg("cookie_reduce", {fn}, [jar, url](Ctx& ctx, Args a) -> rhai::NativeResult {
        auto list = objects_of(jar, url);
        if (list.empty())
            return platform::unexpected(rhai::runtime_error(Value::string(std::string(kEmptyCookieReduce))));
        Value accumulator = list[0];
        for (std::size_t i = 1; i < list.size(); ++i) {
            auto next = helpers::call_js_callback(ctx, *a[0], {accumulator, list[i]});
            if (!next) return next;
            accumulator = std::move(*next);
        }
        return accumulator;
    });
    reg("cookie_reduce", {fn, any()}, [jar, url](Ctx& ctx, Args a) -> rhai::NativeResult {
        Value accumulator = *a[1];
        for (auto const& cookie : objects_of(jar, url)) {
            auto next = ctx.call_fn_ptr(*a[0], {accumulator, cookie});
            if (!next) return next;
            accumulator = std::move(*next);
        }
        return accumulator;
    });
    reg("cookie_to_object", {},
        [jar, url](Ctx&, Args) -> rhai::NativeResult { return postman::cookie_to_object(jar, url); });
    reg("cookie_to_string", {},
        [jar, url](Ctx&, Args) -> rhai::NativeResult { return postman::cookie_to_string(jar, url); });
    auto set_here = [jar, url](Ctx&, Args a) -> rhai::NativeResult {
        return store_text(jar, url, text(a, 0), *a[1]);
    };
    for (auto const* name : {"cookie_set", "cookie_add", "cookie_upsert"})
        reg(name, {text(), any()}, set_here);
    auto set_object_here = [jar, url](Ctx&, Args a) -> rhai::NativeResult {
        return store_object(jar, url, *a[0]);
    };
    for (auto const* name : {"cookie_add_object", "cookie_upsert_object"})
        reg(name, {any()}, set_object_here);
    reg("cookie_delete", {text()},
        [jar, url](Ctx&, Args a) -> rhai::NativeResult { return remove_at(jar, url, text(a, 0)); });
    reg("cookie_clear", {}, [jar, url](Ctx&, Args) -> rhai::NativeResult {
        postman::cookie_clear(jar, url);
        return Value();
    });

    // The jar, at a URL of the call's own or whole.
    reg("cookie_jar_get", {text()},
        [jar, url](Ctx&, Args a) -> rhai::NativeResult { return jar_get(jar, url, text(a, 0)); });
    reg("cookie_jar_get", {text(), text()},
        [jar](Ctx&, Args a) -> rhai::NativeResult { return jar_get(jar, text(a, 0), text(a, 1)); });
    reg("cookie_jar_get", {text(), text(), fn},
        [jar](Ctx& ctx, Args a) { return node(ctx, *a[2], jar_get(jar, text(a, 0), text(a, 1))); });
    reg("cookie_jar_get_value", {text(), text()}, [jar](Ctx&, Args a) -> rhai::NativeResult {
        return script_cookies::cookie_value(jar, text(a, 0), text(a, 1));
    });
    reg("cookie_jar_get_value", {text(), text(), fn}, [jar](Ctx& ctx, Args a) {
        return node(ctx, *a[2], script_cookies::cookie_value(jar, text(a, 0), text(a, 1)));
    });
    reg("cookie_jar_has", {text()}, has_name);
    reg("cookie_jar_has", {text(), text()},
        [jar](Ctx&, Args a) -> rhai::NativeResult { return jar_has(jar, text(a, 0), text(a, 1)); });
    reg("cookie_jar_has", {text(), text(), fn},
        [jar](Ctx& ctx, Args a) { return node(ctx, *a[2], jar_has(jar, text(a, 0), text(a, 1))); });
    reg("cookie_jar_all", {},
        [jar, url](Ctx&, Args) -> rhai::NativeResult { return postman::cookie_jar_all(jar, url); });
    reg("cookie_jar_all", {text()},
        [jar](Ctx&, Args a) -> rhai::NativeResult { return postman::cookie_jar_all(jar, text(a, 0)); });
    reg("cookie_jar_all", {text(), fn},
        [jar](Ctx& ctx, Args a) { return node(ctx, *a[1], postman::cookie_jar_all(jar, text(a, 0))); });
    reg("cookie_jar_set", {text(), any()}, set_here);
    reg("cookie_jar_set", {text(), text(), any()},
        [jar](Ctx&, Args a) -> rhai::NativeResult { return store_text(jar, text(a, 0), text(a, 1), *a[2]); });
    auto set_then_call = [jar](Ctx& ctx, Args a) {
        return node(ctx, *a[3], store_text(jar, text(a, 0), text(a, 1), *a[2]));
    };
    reg("cookie_jar_set", {text(), text(), any(), fn}, set_then_call);
    reg("cookie_jar_set_object", {text(), any()},
        [jar](Ctx&, Args a) -> rhai::NativeResult { return store_object(jar, text(a, 0), *a[1]); });
    reg("cookie_jar_set_object", {text(), any(), any()}, [jar](Ctx& ctx, Args a) -> rhai::NativeResult {
        Value const* b = rhai::readable(*a[2]);
        if (b && b->kind() == rhai::Kind::Fn) {
            store_object(jar, text(a, 0), *a[1]);
            return helpers::call_js_callback(ctx, *a[2], {Value()});
        }
        return store_text(jar, text(a, 0), js::to_plain_string(*a[1]), *a[2]);
    });
    reg("cookie_jar_set_object", {text(), text(), any(), fn}, set_then_call);
    reg("cookie_jar_set_many", {any()}, [jar, url](Ctx&, Args a) -> rhai::NativeResult {
        script_cookies::set_cookies(jar, url, *a[0]);
        return Value();
    });
    reg("cookie_jar_set_many_at", {text(), any()}, [jar](Ctx&, Args a) -> rhai::NativeResult {
        script_cookies::set_cookies(jar, text(a, 0), *a[1]);
        return Value();
    });
    reg("cookie_jar_set_many_at", {text(), any(), fn}, [jar](Ctx& ctx, Args a) {
        script_cookies::set_cookies(jar, text(a, 0), *a[1]);
        return node(ctx, *a[2], Value());
    });
    reg("cookie_jar_delete", {text()}, [jar](Ctx&, Args a) -> rhai::NativeResult {
        auto name = text(a, 0);
        with_jar(jar, [&](CookieJar& j) {
            return std::erase_if(j.cookies, [&](auto const& c) { return c.name == name; });
        });
        return Value();
    });
    reg("cookie_jar_delete_at", {text(), text()},
        [jar](Ctx&, Args a) -> rhai::NativeResult { return remove_at(jar, text(a, 0), text(a, 1)); });
    reg("cookie_jar_delete_at", {text(), text(), fn},
        [jar](Ctx& ctx, Args a) { return node(ctx, *a[2], remove_at(jar, text(a, 0), text(a, 1))); });
    reg("cookie_jar_delete_all_at", {text()},
        [jar](Ctx&, Args a) -> rhai::NativeResult { return remove_at(jar, text(a, 0), std::nullopt); });
    reg("cookie_jar_delete_all_at", {text(), fn},
        [jar](Ctx& ctx, Args a) { return node(ctx, *a[1], remove_at(jar, text(a, 0), std::nullopt)); });
    reg("cookie_jar_delete_all", {}, [jar](Ctx&, Args) -> rhai::NativeResult {
        postman::cookie_jar_delete_all(jar);
        return Value();
    });
    reg("cookie_jar_delete_all", {fn}, [jar](Ctx& ctx, Args a) {
        postman::cookie_jar_delete_all(jar);
        return node(ctx, *a[0], Value());
    });
}

}  // namespace domain::script
