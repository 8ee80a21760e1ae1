/*
 * Gives scripts their cookie functions, working on a cookie jar shared under a lock and on the URL
 * of the current run. Names starting with "cookie_jar_" mostly take a URL of their own, often with
 * a callback as last argument; the others mostly work at the run's URL. Each registered function
 * gets the jar and URL from the engine's run data, does its jar work through with_jar or a helper
 * that takes the shared jar, and calls script callbacks only after that work is done. The
 * functions themselves sit in one table built once, so register_cookie_api must set the run data
 * for every engine that shares it.
 */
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

// Expects an argument registered as text; the copy it returns outlives the call's argument list.
std::string arg_text(Args a, std::size_t i) { return a[i]->deref().text(); }

// Runs `f` on the bare jar with the lock held for the whole call. The plain `auto` return type
// copies the result out, so no reference into the jar survives the unlock. Script callbacks belong
// outside `f`, as they may call cookie functions that take the lock again.
template <class F>
auto with_jar(SharedCookieJar const& jar, F f) {
    std::lock_guard lock(jar->cookie_jar_lock);
    return f(jar->jar);
}

std::uint64_t now() { return cookies::system_now_ms(); }

// The first cookie of the name that applies to the URL now.
std::optional<cookies::Cookie> first_named(CookieJar const& jar, std::string_view url,
                                           std::string_view name) {
    // matching yields pointers, so the cookie is copied here, while with_jar still holds the lock.
    for (auto const* cookie : jar.matching(url, now()))
        if (cookie->name == name) return *cookie;
    return std::nullopt;
}

// Without a value the name alone decides. With one, the search goes on past a cookie of the same
// name and another value: given a=1 and a=2, asking for a with "2" is true.
bool has_named(CookieJar const& jar, std::string_view url, std::string_view name,
               std::optional<std::string_view> value) {
    for (auto const* cookie : jar.matching(url, now()))
        if (cookie->name == name && (!value || cookie->value == *value)) return true;
    return false;
}

// A missing cookie gives JavaScript's null here, whereas cookie_one gives a unit; the two also
// build their maps with different helpers.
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

// An empty `name` asks for removal without limiting it to one cookie name, as
// cookie_jar_delete_all_at does.
Value remove_at(SharedCookieJar const& jar, std::string_view url, std::optional<std::string> name) {
    with_jar(jar, [&](CookieJar& j) { return j.remove_for_url(url, name); });
    return Value();
}

// Builds the script values under the lock and hands back a list of its own, so callers can loop
// over it and run callbacks with the jar unlocked, even when those callbacks change cookies.
std::vector<Value> objects_of(SharedCookieJar const& jar, std::string_view url) {
    return with_jar(jar, [&](CookieJar const& j) { return script_cookies::cookies_for_url(j, url); });
}

// Takes a finished result: the jar work in the caller's argument list has run and released the
// lock before the callback starts.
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
        // A map that names no cookie can match none, which is told apart from a plain mismatch so
        // that the caller can stop at once.
        if (!name) return std::nullopt;
        if (cookie.name != js::to_plain_string(*name)) return false;
        Value const* value = map.find("value");
        return !value || cookie.value == js::to_plain_string(*value);
    }
    return cookie.name == js::to_plain_string(item);
}

enum class Iteration { each, find, filter, map_values };

// Walks a snapshot taken before the first callback, so cookies set or removed by the callback do
// not alter the round. An error from the callback ends it and is returned as it is.
rhai::NativeResult iterate(Ctx& ctx, SharedCookieJar const& jar, std::string const& url,
                           Value const& callback, Iteration kind) {
    auto list = objects_of(jar, url);
    // One array of the full list, handed to every call beside the cookie and its index.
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
    // Reached by find only when no callback result was truthy, which gives a unit. Filter and map
    // give an array, empty when there are no cookies.
    if (kind == Iteration::each || kind == Iteration::find) return Value();
    return Value::array(std::move(collected));
}

// The jar and URL of the run, which the shared functions read back.
struct Run {
    SharedCookieJar jar;
    std::string url;
};

// Wraps a function that wants the run into the native form. The run is looked up at each call
// rather than captured, which lets one table serve many engines.
template <class F>
rhai::NativeFn on_run(F f) {
    return [f](Ctx& ctx, Args a) -> rhai::NativeResult {
        return f(*ctx.engine().run_data<Run const>(), ctx, a);
    };
}

void register_cookie_fns(rhai::Engine& engine) {
    using namespace js::param;
    auto reg = [&](char const* name, std::vector<rhai::ParamType> params, auto fn) {
        engine.register_fn(name, std::move(params), on_run(std::move(fn)));
    };
    auto fn = function();

    // The cookie list of the current URL.
    reg("cookie_get", {text()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return with_jar(r.jar, [&](CookieJar const& j) {
            return script_cookies::jar_cookie_value(j, r.url, arg_text(a, 0));
        });
    });
    // The URL comes second here, after the name; cookie_jar_get and its relatives take the URL
    // first.
    reg("cookie_get", {text(), text()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return with_jar(r.jar, [&](CookieJar const& j) {
            return script_cookies::jar_cookie_value(j, arg_text(a, 1), arg_text(a, 0));
        });
    });
    // Kept in a variable because cookie_has and cookie_jar_has share it for their one-argument
    // form.
    auto has_name = [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return jar_has(r.jar, r.url, arg_text(a, 0));
    };
    reg("cookie_has", {text()}, has_name);
    reg("cookie_has", {text(), text()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        auto value = arg_text(a, 1);
        return Value::boolean(
            with_jar(r.jar, [&](CookieJar const& j) { return has_named(j, r.url, arg_text(a, 0), value); }));
    });
    reg("cookie_one", {text()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        auto found =
            with_jar(r.jar, [&](CookieJar const& j) { return first_named(j, r.url, arg_text(a, 0)); });
        return found ? Value::map(script_cookies::cookie_to_object(*found)) : Value();
    });
    reg("cookie_all", {},
        [](Run const& r, Ctx&, Args) -> rhai::NativeResult { return postman::cookie_all(r.jar, r.url); });
    reg("cookie_count", {},
        [](Run const& r, Ctx&, Args) -> rhai::NativeResult { return postman::cookie_count(r.jar, r.url); });
    reg("cookie_idx", {integer()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        // Negative positions count as 0 and those past the end give a unit: with two cookies, -3
        // gives the first, 1 the second and 2 a unit.
        auto position = std::max<std::int64_t>(a[0]->deref().as_int(), 0);
        auto list = objects_of(r.jar, r.url);
        if (static_cast<std::uint64_t>(position) >= list.size()) return Value();
        return list[static_cast<std::size_t>(position)];
    });
    reg("cookie_index_of", {any()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        // Copies whole cookies rather than script maps, since designates compares the stored name
        // and value. The comparison then runs without the lock.
        auto list = with_jar(r.jar, [&](CookieJar const& j) {
            std::vector<cookies::Cookie> copies;
            for (auto const* cookie : j.matching(r.url, now())) copies.push_back(*cookie);
            return copies;
        });
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto match = designates(*a[0], list[i]);
            // The item names no cookie, so no later one could match either.
            if (!match) return Value::integer(-1);
            if (*match) return Value::integer(static_cast<std::int64_t>(i));
        }
        return Value::integer(-1);
    });
    auto iteration = [&](char const* name, Iteration kind) {
        reg(name, {fn},
            [kind](Run const& r, Ctx& ctx, Args a) { return iterate(ctx, r.jar, r.url, *a[0], kind); });
    };
    iteration("cookie_each", Iteration::each);
    iteration("cookie_find", Iteration::find);
    iteration("cookie_filter", Iteration::filter);
    iteration("cookie_map_values", Iteration::map_values);
    // Without a start value the first cookie becomes the accumulator and the callback starts at
    // the second: three cookies mean two calls, one cookie is returned with no call, and none is
    // an error.
    reg("cookie_reduce", {fn}, [](Run const& r, Ctx& ctx, Args a) -> rhai::NativeResult {
        auto list = objects_of(r.jar, r.url);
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
    // With a start value every cookie gets a call, and an empty list returns that value unchanged
    // instead of failing.
    reg("cookie_reduce", {fn, any()}, [](Run const& r, Ctx& ctx, Args a) -> rhai::NativeResult {
        Value accumulator = *a[1];
        for (auto const& cookie : objects_of(r.jar, r.url)) {
            auto next = ctx.call_fn_ptr(*a[0], {accumulator, cookie});
            if (!next) return next;
            accumulator = std::move(*next);
        }
        return accumulator;
    });
    reg("cookie_to_object", {}, [](Run const& r, Ctx&, Args) -> rhai::NativeResult {
        return postman::cookie_to_object(r.jar, r.url);
    });
    reg("cookie_to_string", {}, [](Run const& r, Ctx&, Args) -> rhai::NativeResult {
        return postman::cookie_to_string(r.jar, r.url);
    });
    // Arguments are name, then value. The value goes on unconverted, so set_cookie decides how it
    // is stored.
    auto set_here = [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return store_text(r.jar, r.url, arg_text(a, 0), *a[1]);
    };
    // Set, add and upsert are one operation here: all three names run the same store_text call.
    for (auto const* name : {"cookie_set", "cookie_add", "cookie_upsert"})
        reg(name, {text(), any()}, set_here);
    auto set_object_here = [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return store_object(r.jar, r.url, *a[0]);
    };
    for (auto const* name : {"cookie_add_object", "cookie_upsert_object"})
        reg(name, {any()}, set_object_here);
    // Limited to the run's URL, unlike cookie_jar_delete, which goes by name through the whole
    // jar.
    reg("cookie_delete", {text()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return remove_at(r.jar, r.url, arg_text(a, 0));
    });
    reg("cookie_clear", {}, [](Run const& r, Ctx&, Args) -> rhai::NativeResult {
        postman::cookie_clear(r.jar, r.url);
        return Value();
    });

    // The jar, at a URL of the call's own or whole.
    reg("cookie_jar_get", {text()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return jar_get(r.jar, r.url, arg_text(a, 0));
    });
    reg("cookie_jar_get", {text(), text()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return jar_get(r.jar, arg_text(a, 0), arg_text(a, 1));
    });
    // In the forms with a callback the result goes to the callback through `node`, and the native
    // function returns what that gives back.
    reg("cookie_jar_get", {text(), text(), fn}, [](Run const& r, Ctx& ctx, Args a) {
        return node(ctx, *a[2], jar_get(r.jar, arg_text(a, 0), arg_text(a, 1)));
    });
    reg("cookie_jar_get_value", {text(), text()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return script_cookies::cookie_value(r.jar, arg_text(a, 0), arg_text(a, 1));
    });
    reg("cookie_jar_get_value", {text(), text(), fn}, [](Run const& r, Ctx& ctx, Args a) {
        return node(ctx, *a[2], script_cookies::cookie_value(r.jar, arg_text(a, 0), arg_text(a, 1)));
    });
    reg("cookie_jar_has", {text()}, has_name);
    reg("cookie_jar_has", {text(), text()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return jar_has(r.jar, arg_text(a, 0), arg_text(a, 1));
    });
    reg("cookie_jar_has", {text(), text(), fn}, [](Run const& r, Ctx& ctx, Args a) {
        return node(ctx, *a[2], jar_has(r.jar, arg_text(a, 0), arg_text(a, 1)));
    });
    reg("cookie_jar_all", {},
        [](Run const& r, Ctx&, Args) -> rhai::NativeResult { return postman::cookie_jar_all(r.jar, r.url); });
    reg("cookie_jar_all", {text()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return postman::cookie_jar_all(r.jar, arg_text(a, 0));
    });
    reg("cookie_jar_all", {text(), fn}, [](Run const& r, Ctx& ctx, Args a) {
        return node(ctx, *a[1], postman::cookie_jar_all(r.jar, arg_text(a, 0)));
    });
    // The two-argument form is name and value at the run's URL; the URL appears only in the forms
    // with three or more arguments.
    reg("cookie_jar_set", {text(), any()}, set_here);
    reg("cookie_jar_set", {text(), text(), any()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return store_text(r.jar, arg_text(a, 0), arg_text(a, 1), *a[2]);
    });
    // Expects URL, name, value and callback, in that order, and stores before it calls.
    auto set_then_call = [](Run const& r, Ctx& ctx, Args a) {
        return node(ctx, *a[3], store_text(r.jar, arg_text(a, 0), arg_text(a, 1), *a[2]));
    };
    reg("cookie_jar_set", {text(), text(), any(), fn}, set_then_call);
    reg("cookie_jar_set_object", {text(), any()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return store_object(r.jar, arg_text(a, 0), *a[1]);
    });
    // Two calls share this shape: URL, cookie object and callback, or URL, name and value. The
    // kind of the last argument decides, so a function there is always taken as the callback and
    // never as a value to store.
    reg("cookie_jar_set_object", {text(), any(), any()},
        [](Run const& r, Ctx& ctx, Args a) -> rhai::NativeResult {
            Value const* b = rhai::readable(*a[2]);
            if (b && b->kind() == rhai::Kind::Fn) {
                store_object(r.jar, arg_text(a, 0), *a[1]);
                return helpers::call_js_callback(ctx, *a[2], {Value()});
            }
            // The parameter accepts any value, so the name is made into text first: it may be a
            // number, for example.
            return store_text(r.jar, arg_text(a, 0), js::to_plain_string(*a[1]), *a[2]);
        });
    // With four arguments there is no object form: the call is the same as cookie_jar_set with a
    // callback.
    reg("cookie_jar_set_object", {text(), text(), any(), fn}, set_then_call);
    // set_cookies takes the shared jar itself, so it is called outside with_jar, which is for
    // helpers that want the bare jar.
    reg("cookie_jar_set_many", {any()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        script_cookies::set_cookies(r.jar, r.url, *a[0]);
        return Value();
    });
    reg("cookie_jar_set_many_at", {text(), any()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        script_cookies::set_cookies(r.jar, arg_text(a, 0), *a[1]);
        return Value();
    });
    reg("cookie_jar_set_many_at", {text(), any(), fn}, [](Run const& r, Ctx& ctx, Args a) {
        script_cookies::set_cookies(r.jar, arg_text(a, 0), *a[1]);
        return node(ctx, *a[2], Value());
    });
    reg("cookie_jar_delete", {text()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        auto name = arg_text(a, 0);
        with_jar(r.jar, [&](CookieJar& j) {
            // Erases every cookie of the name, whatever domain or path it belongs to, because no
            // URL is consulted.
            return std::erase_if(j.cookies, [&](auto const& c) { return c.name == name; });
        });
        return Value();
    });
    reg("cookie_jar_delete_at", {text(), text()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return remove_at(r.jar, arg_text(a, 0), arg_text(a, 1));
    });
    reg("cookie_jar_delete_at", {text(), text(), fn}, [](Run const& r, Ctx& ctx, Args a) {
        return node(ctx, *a[2], remove_at(r.jar, arg_text(a, 0), arg_text(a, 1)));
    });
    reg("cookie_jar_delete_all_at", {text()}, [](Run const& r, Ctx&, Args a) -> rhai::NativeResult {
        return remove_at(r.jar, arg_text(a, 0), std::nullopt);
    });
    reg("cookie_jar_delete_all_at", {text(), fn}, [](Run const& r, Ctx& ctx, Args a) {
        return node(ctx, *a[1], remove_at(r.jar, arg_text(a, 0), std::nullopt));
    });
    // Takes no URL, so it concerns the jar as a whole; cookie_clear passes the run's URL.
    reg("cookie_jar_delete_all", {}, [](Run const& r, Ctx&, Args) -> rhai::NativeResult {
        postman::cookie_jar_delete_all(r.jar);
        return Value();
    });
    reg("cookie_jar_delete_all", {fn}, [](Run const& r, Ctx& ctx, Args a) {
        // The jar is dealt with first, so cookie calls made inside the callback see the state
        // after the deletion.
        postman::cookie_jar_delete_all(r.jar);
        return node(ctx, *a[0], Value());
    });
}

// The cookie functions capture nothing of a run: one table serves every
// engine, each with its own jar and URL.
std::shared_ptr<rhai::NativeTable const> const& cookie_table() {
    // Built on the first call and kept until the program ends. Initialisation of a local static is
    // thread-safe, so engines made at the same time still share one table.
    static auto const table = rhai::Engine::build_shared_natives(register_cookie_fns);
    return table;
}

}  // namespace

void register_cookie_api(rhai::Engine& engine, ScriptRunState const& state) {
    auto run = std::make_shared<Run>();
    // A run without a jar gets a fresh one of its own, so the cookie functions work as usual but
    // share nothing with other runs.
    run->jar = state.cookie_jar ? state.cookie_jar : std::make_shared<cookies::LockedCookieJar>();
    // Copied into the run data, as the functions read it during later calls, when `state` need not
    // exist any more.
    run->url = state.url;
    // Stored under the type that on_run asks for, `Run const`; the two must stay the same.
    engine.set_run_data<Run const>(std::move(run));
    engine.share_natives(cookie_table());
}

}  // namespace domain::script
