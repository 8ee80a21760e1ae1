/*
 * Gives scripts the cookie list of a URL and the jar object behind it. The list's "jar" method
 * creates a PmCookieJar, whose call_method sorts out the arguments, works on the shared jar under
 * its lock and passes the outcome to deliver. That either queues the script's callback or returns
 * a settled promise, after the lock has been released. Both objects reach the sandbox state
 * through a handle that may have expired, in which case their jar calls give undefined.
 */
#include "domain/script/postman/cookie_jar.h"

#include <algorithm>
#include <mutex>

#include "domain/script/event_loop/event_loop.h"
#include "domain/script/helpers/script_cookies.h"
#include "domain/script/js/error.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/access.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/url.h"
#include "platform/text/white_space.h"

namespace domain::script::postman {

namespace {

using event_loop::Outcome;
using rhai::Value;

// Backs the property lookup, the name list and the entry check of call_method. A name added here
// also needs its own branch there, since whatever is not getAll, get or set runs into the shared
// removal code at the end.
constexpr std::string_view kJarMethods[] = {"get", "getAll", "set", "unset", "clear"};

bool is_script_fn(Value const& value) {
    Value const* v = js::read_value(value);
    return v && v->kind() == rhai::Kind::Fn;
}

bool is_text(Value const& value) {
    Value const* v = js::read_value(value);
    return v && v->kind() == rhai::Kind::String;
}

// A Url gives its text with the protocol forced; a non-empty text is read
// as a URL and written the same way; anything else is no URL.
std::optional<std::string> url_argument(Value const& value) {
    if (auto url = as_host<PmUrl>(value)) return url->to_string(true);
    if (!is_text(value)) return std::nullopt;
    std::string text = js::to_plain_string(value);
    if (text.empty()) return std::nullopt;
    return PmUrl::from_text(text)->to_string(true);
}

// Builds plain text rather than an error object, for example "TypeError: CookieJar.get() requires
// a valid url". Callbacks and rejected promises receive it as a string.
std::string jar_error(std::string_view method, std::string_view what) {
    return "TypeError: CookieJar." + std::string(method) + "() requires " + std::string(what);
}

using Outcome_ = platform::expected<Value, std::string>;

// Hands the outcome to the callback (queued), a settled promise, or nobody.
rhai::NativeResult deliver(PmSandboxState& state, Value const& callback, Outcome_ outcome) {
    // No callback means the script wants a promise; without an event loop there is nothing to
    // settle it, and the call gives undefined.
    if (callback.is_unit()) {
        if (!state.loop) return Value();
        if (outcome) return state.loop->settled_promise(Outcome::Fulfilled, std::move(*outcome));
        return state.loop->settled_promise(Outcome::Rejected, Value::string(outcome.error()));
    }
    if (is_script_fn(callback) && state.loop) {
        std::vector<Value> args;
        if (outcome) {
            // Callbacks follow the Node convention: (null, value) on success, the error text alone
            // on failure.
            args = {js::js_null(), std::move(*outcome)};
        } else {
            args = {Value::string(outcome.error())};
        }
        state.loop->queue_task(Value(callback.deref()), std::move(args));
    }
    return Value();
}

// The result is returned by value while the lock is held, so `f` has to turn cookie pointers into
// script values or copies before it returns.
template <class F>
auto with_jar_locked(cookies::SharedCookieJar const& jar, F f) {
    std::lock_guard lock(jar->cookie_jar_lock);
    return f(jar->jar);
}

// Finds the cookie to report by comparing the jar with a snapshot taken before the store: the
// first cookie equal to none in the snapshot is the new or changed one. If nothing differs, the
// jar's last cookie is given, or undefined when the jar is empty.
Outcome_ jar_set(cookies::SharedCookieJar const& jar, std::string const& url, Value const& second,
                 Value const& third) {
    auto snapshot = with_jar_locked(jar, [](cookies::CookieJar const& j) { return j.cookies; });
    bool stored = with_jar_locked(jar, [&](cookies::CookieJar& j) {
        // The order of the cases decides the form: two truthy arguments are a name and a value, a
        // text without a truthy third argument is passed on whole, and a map describes the cookie
        // by its fields.
        if (js::is_js_truthy(second) && js::is_js_truthy(third)) {
            script_cookies::set_cookie(j, url, js::to_js_string(second), third);
        } else if (is_text(second)) {
            script_cookies::set_cookie(j, url, js::to_plain_string(second), Value());
        } else if (Value const* v = js::read_value(second); v && v->kind() == rhai::Kind::Map) {
            script_cookies::set_cookie_object(j, url, second);
        } else {
            // Nothing has been written at this point, so the refusal leaves the jar unchanged.
            return false;
        }
        return true;
    });
    if (!stored) return platform::unexpected(jar_error("set", "a valid set cookie arguments"));
    return with_jar_locked(jar, [&](cookies::CookieJar const& j) -> Value {
        for (auto const& cookie : j.cookies)
            if (std::find(snapshot.begin(), snapshot.end(), cookie) == snapshot.end())
                return cookie_to_script_object(cookie);
        if (j.cookies.empty()) return Value();
        return cookie_to_script_object(j.cookies.back());
    });
}

}  // namespace

// Attributes that are not set are left out instead of being written as false or empty, so a script
// sees no "expires" on a cookie without an expiry time. Name, path and value are present even when
// empty.
rhai::Value cookie_to_script_object(cookies::Cookie const& cookie) {
    rhai::Map map;
    map.set("name", Value::string(cookie.name));
    if (cookie.expires_at)
        if (auto text = script_cookies::format_iso_millis(static_cast<std::int64_t>(*cookie.expires_at));
            !text.empty())
            map.set("expires", Value::string(std::move(text)));
    if (!cookie.domain.empty()) map.set("domain", Value::string(cookie.domain));
    map.set("path", Value::string(cookie.path));
    if (cookie.secure) map.set("secure", Value::boolean(true));
    if (cookie.http_only) map.set("httpOnly", Value::boolean(true));
    if (cookie.host_only) map.set("hostOnly", Value::boolean(true));
    map.set("value", Value::string(cookie.value));
    return Value::map(std::move(map));
}

// A null jar gives an empty list. A blank URL selects the jar's whole content with no matching at
// all, expired cookies included if the jar still holds them; any other URL selects what matches it
// now.
std::shared_ptr<PmPropertyList> cookie_list_for_url(cookies::SharedCookieJar const& jar,
                                                    std::string_view url) {
    auto list = std::make_shared<PmPropertyList>(PmListKind::cookie);
    if (!jar) return list;
    list->members = with_jar_locked(jar, [&](cookies::CookieJar const& j) {
        std::vector<Value> out;
        if (platform::text::trim(url).empty()) {
            for (auto const& cookie : j.cookies) out.push_back(cookie_to_script_object(cookie));
        } else {
            for (auto const* cookie : j.matching(url, cookies::system_now_ms()))
                out.push_back(cookie_to_script_object(*cookie));
        }
        return out;
    });
    return list;
}

rhai::NativeResult PmCookieList::get(HostHandle const& self, std::string_view name) {
    if (name == "jar") return pm_method_value(self, name);
    return PmPropertyList::get(self, name);
}

std::optional<rhai::NativeResult> PmCookieList::call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                            std::string_view name,
                                                            std::vector<rhai::Value> args) {
    if (name == "jar") {
        auto state = state_.lock();
        if (!state) return rhai::NativeResult(Value());
        return rhai::NativeResult(pm_object_value(std::make_shared<PmCookieJar>(state)));
    }
    return PmPropertyList::call_method(ctx, self, name, std::move(args));
}

std::vector<std::string> PmCookieList::method_names() const {
    auto names = PmPropertyList::method_names();
    names.emplace_back("jar");
    return names;
}

rhai::NativeResult PmCookieJar::get(HostHandle const& self, std::string_view name) {
    for (std::string_view method : kJarMethods)
        if (method == name) return pm_method_value(self, name);
    return Value();
}

std::vector<std::string> PmCookieJar::method_names() const {
    return {std::begin(kJarMethods), std::end(kJarMethods)};
}

std::optional<rhai::NativeResult> PmCookieJar::call_method(rhai::CallContext&, HostHandle const&,
                                                           std::string_view name,
                                                           std::vector<rhai::Value> args) {
    // Tested before anything else, so an unknown name yields std::nullopt even when the sandbox
    // state is gone.
    if (std::find(std::begin(kJarMethods), std::end(kJarMethods), name) == std::end(kJarMethods))
        return std::nullopt;
    auto state = state_.lock();
    if (!state) return rhai::NativeResult(Value());
    // Four slots cover the longest form, set(url, name, value, callback); missing arguments read
    // as undefined.
    args.resize(std::max<std::size_t>(args.size(), 4));
    auto const& jar = state->context.state.cookie_jar;
    // A missing URL is not reported yet: each method first has to work out which argument is its
    // callback, because the failure is delivered there.
    auto url = url_argument(args[0]);
    auto callable = [](Value const& v) { return is_callable_value(v); };
    // A wrong callback is thrown at the caller, unlike the other argument errors, as there is
    // nobody to deliver it to. Undefined passes, since it asks for a promise.
    auto must_be_function = [](Value const& callback) -> std::optional<rhai::NativeResult> {
        if (callback.is_unit() || is_callable_value(callback)) return std::nullopt;
        return rhai::NativeResult(
            platform::unexpected(js::make_js_error("TypeError", "callback needs to be a function")));
    };
    if (name == "getAll") {
        // Accepts getAll(url, callback) as well as getAll(url, options, callback).
        bool const second_is_callback = callable(args[1]);
        Value const options = second_is_callback ? Value() : args[1];
        Value const callback = second_is_callback ? args[1] : args[2];
        if (auto thrown = must_be_function(callback)) return thrown;
        if (!url) return deliver(*state, callback, platform::unexpected(jar_error("getAll", "a valid url")));
        Value const* o = js::read_value(options);
        // Options only have to be a map when given; their content is not read and does not narrow
        // the list.
        if (!options.is_unit() && !(o && o->kind() == rhai::Kind::Map))
            return deliver(*state, callback,
                           platform::unexpected(jar_error("getAll", "options to be an object")));
        return deliver(*state, callback, pm_object_value(cookie_list_for_url(jar, *url)));
    }
    if (name == "get") {
        if (auto thrown = must_be_function(args[2])) return thrown;
        if (!url) return deliver(*state, args[2], platform::unexpected(jar_error("get", "a valid url")));
        if (!is_text(args[1]))
            return deliver(*state, args[2],
                           platform::unexpected(jar_error("get", "cookie name to be a string")));
        std::string const wanted = js::to_plain_string(args[1]);
        // The first matching cookie of that name wins. Its value is percent-decoded, or given as
        // stored when decoding fails. A missing cookie is a success with null, not an error.
        Value found =
            jar ? with_jar_locked(
                      jar,
                      [&](cookies::CookieJar const& j) -> Value {
                          for (auto const* cookie : j.matching(*url, cookies::system_now_ms()))
                              if (cookie->name == wanted)
                                  return Value::string(percent_decode(cookie->value).value_or(cookie->value));
                          return js::js_null();
                      })
                : js::js_null();
        return deliver(*state, args[2], std::move(found));
    }
    if (name == "set") {
        // A callable third argument shifts the form: set(url, cookie, callback) has no separate
        // value, while set(url, name, value, callback) has its callback in the fourth place.
        bool const third_is_callback = callable(args[2]);
        Value const value = third_is_callback ? Value() : args[2];
        Value const callback = third_is_callback ? args[2] : args[3];
        if (!url) return deliver(*state, callback, platform::unexpected(jar_error("set", "a valid url")));
        if (!jar) return deliver(*state, callback, Value());
        return deliver(*state, callback, jar_set(jar, *url, args[1], value));
    }
    // Only clear and unset get this far. The callback of clear follows the URL directly; that of
    // unset comes after the cookie name.
    Value const callback = name == "clear" ? args[1] : args[2];
    if (!url) return deliver(*state, callback, platform::unexpected(jar_error(name, "a valid url")));
    if (name == "unset" && !is_text(args[1]))
        return deliver(*state, callback,
                       platform::unexpected(jar_error("unset", "cookie name to be a string")));
    if (jar) {
        // Stays empty for clear, so that the removal is not tied to one name; unset fills it in.
        std::optional<std::string> cookie_name;
        if (name == "unset") cookie_name = js::to_plain_string(args[1]);
        with_jar_locked(jar, [&](cookies::CookieJar& j) { return j.remove_for_url(*url, cookie_name); });
    }
    // Success carries no value: a callback gets (null, undefined), also when there is no jar or
    // nothing was removed.
    return deliver(*state, callback, Value());
}

}  // namespace domain::script::postman
