/*
 * Registers the native functions through which scripts reach the event loop: promises, awaiting,
 * timers, test completion and request callbacks. One function table is shared by every engine, so
 * its functions hold no loop of their own; they fetch it from the engine's run data on each call.
 * Most of them convert arguments and pass the work to `EventLoop`. `js_await` instead runs the
 * loop from inside the script's call until the promise settles. `register_event_loop_fns` has to
 * store the run data before a script calls any function that needs the loop.
 */
#include "domain/script/event_loop/functions.h"

#include <cmath>
#include <type_traits>

#include "domain/script/helpers/number_text.h"
#include "domain/script/js/callbacks.h"
#include "domain/script/js/null.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "platform/text/white_space.h"

namespace domain::script::event_loop {

namespace {

using rhai::ParamType;
using rhai::Value;
using Args = std::span<Value* const>;

ParamType any() { return ParamType::any_value(); }

bool is_js_function(Value const& value) {
    Value const* v = rhai::readable(value);
    return v && v->kind() == rhai::Kind::Fn;
}

// Anything but a readable array gives an empty list, so the callback is then called without
// arguments.
std::vector<Value> argument_list(Value const& value) {
    Value const* v = rhai::readable(value);
    if (v && v->kind() == rhai::Kind::Array) return v->items();
    return {};
}

// A missing key gives unit instead of an error.
Value entry_of(rhai::Map const& map, std::string_view key) {
    auto const* v = map.find(key);
    return v ? *v : Value();
}

// Blocks the calling script by running the loop on its own stack. A fulfilled promise gives its
// value, a rejected one raises its value as a runtime error that the script can catch, and a value
// that is no promise comes back unchanged.
rhai::NativeResult await_value(SharedEventLoop const& loop, rhai::CallContext& ctx, Value const& value) {
    ++loop->awaits_total;
    if (loop->test_depth == 0) ++loop->awaits_outside_tests;
    auto id = promise_id_of(value);
    if (!id) {
        // Awaiting a plain value still lets all queued microtasks run first, but no timers, so it
        // does not wait for time to pass.
        auto ran = run(loop, ctx, false, {});
        if (!ran) return platform::unexpected(std::move(ran.error()));
        return value;
    }
    std::uint64_t promise = *id;
    // Timers are allowed here because the promise may depend on one. The predicate captures the id
    // and looks the promise up each time, as the table may move while jobs add promises.
    auto ran = run(loop, ctx, true, [promise](EventLoop const& l) { return l.is_settled(promise); });
    if (!ran) return platform::unexpected(std::move(ran.error()));
    // The loop ran out of jobs and timers with the promise still pending. Nothing is left that
    // could settle it, so the await fails instead of hanging.
    if (!loop->is_settled(promise))
        return platform::unexpected(rhai::runtime_error(Value::string(std::string(kNeverSettles))));
    auto& entry = loop->promises[promise];
    if (entry.outcome == Outcome::Fulfilled) return entry.value;
    // The error now passes to the awaiting code, so `drain` must not report the same rejection
    // again.
    entry.handled = true;
    return platform::unexpected(rhai::runtime_error(entry.value));
}

// Calls the script's `http` with the request and hands the Node-style pair
// (error first) to the callback: from a timer due now, or at once in the
// immediate form, where a failure's second value and the result are null.
rhai::NativeResult send_request(SharedEventLoop const& loop, rhai::CallContext& ctx, Value const& request,
                                Value const& callback, bool immediate) {
    // The request is made during this call in both forms; `immediate` affects when the callback
    // runs. A failure the script may catch goes to the callback as a value, while any other ends
    // the call here.
    auto sent = ctx.call_fn("http", {request});
    if (!sent && !sent.error().catchable()) return platform::unexpected(std::move(sent.error()));
    Value nothing = immediate ? js::js_null() : Value();
    std::vector<Value> pair =
        sent ? std::vector<Value>{js::js_null(), *sent}
             : std::vector<Value>{error_value_text(sent.error(), loop->postman_sandbox), nothing};
    if (is_js_function(callback)) {
        if (!immediate) {
            // A timer with no delay lets the current script code and all queued microtasks finish
            // before the callback runs. An error it throws then surfaces in `run`, not in this
            // call.
            loop->arm_timer(callback, std::move(pair), 0, false);
        } else {
            auto called = js::call_js_function_with_this(ctx, callback, nullptr, std::move(pair));
            if (!called) return platform::unexpected(std::move(called.error()));
        }
    }
    // The response is returned as well, whether or not a callback was given. After a failure the
    // caller gets the empty value and no error is raised.
    return sent ? *sent : nothing;
}

// The error axios gives for an answer outside 200-299, as Bruno's
// sendRequest rejects with it; none for such an answer.
std::optional<Value> status_error(Value const& response) {
    Value const* map = rhai::readable(response);
    // A response that is not a map, or has no integer status, is not judged and counts as a
    // success.
    if (!map || map->kind() != rhai::Kind::Map) return std::nullopt;
    auto const* status = map->entries().find("status");
    if (!status || status->kind() != rhai::Kind::Int) return std::nullopt;
    auto const code = status->as_int();
    if (code >= 200 && code <= 299) return std::nullopt;
    rhai::Map error;
    error.set("name", Value::string("AxiosError"));
    error.set("message", Value::string("Request failed with status code " + std::to_string(code)));
    // The split is at 500: a status of 503 gives ERR_BAD_RESPONSE, while 404, and also 302, give
    // ERR_BAD_REQUEST.
    error.set("code", Value::string(code >= 500 ? "ERR_BAD_RESPONSE" : "ERR_BAD_REQUEST"));
    error.set("status", Value::integer(code));
    return Value::map(std::move(error));
}

// Bruno's sendRequest: with a callback, the Node-style pair as above, an
// error status giving the error and null; without one, a promise that
// rejects for a transport failure or an error status.
rhai::NativeResult bru_send_request(SharedEventLoop const& loop, rhai::CallContext& ctx, Value const& request,
                                    Value const& callback, bool immediate) {
    auto sent = ctx.call_fn("http", {request});
    if (!sent && !sent.error().catchable()) return platform::unexpected(std::move(sent.error()));
    // Both kinds of failure end up in `error`. While it is empty, `sent` is known to hold a
    // response, which is what allows the dereferences of `sent` below.
    std::optional<Value> error;
    if (!sent)
        error = error_value_text(sent.error(), loop->postman_sandbox);
    else
        error = status_error(*sent);
    if (is_js_function(callback)) {
        std::vector<Value> pair =
            error ? std::vector<Value>{*error, js::js_null()} : std::vector<Value>{js::js_null(), *sent};
        if (!immediate) {
            loop->arm_timer(callback, std::move(pair), 0, false);
        } else {
            auto called = js::call_js_function_with_this(ctx, callback, nullptr, std::move(pair));
            if (!called) return platform::unexpected(std::move(called.error()));
        }
        return Value();
    }
    // The promise is settled before it is returned, yet handlers added by the script still run
    // later, as microtasks.
    auto id = loop->create_promise();
    if (error)
        loop->settle(id, Outcome::Rejected, std::move(*error));
    else
        loop->resolve(id, std::move(*sent));
    return promise_value(id);
}

}  // namespace

// Turns a script's delay into whole milliseconds. Integers and floats are taken directly and other
// values are read as decimal text, with 0 when that fails. Fractions are cut off, so 1.9 becomes
// 1.
std::uint64_t timer_delay_ms(Value const& delay) {
    double ms = 0;
    Value const* v = rhai::readable(delay);
    if (v && v->kind() == rhai::Kind::Int)
        ms = static_cast<double>(v->as_int());
    else if (v && v->kind() == rhai::Kind::Float)
        ms = v->as_float();
    else
        ms = helpers::read_decimal_float(platform::text::trim(js::to_plain_string(delay))).value_or(0);
    // NaN, both infinities, zero and negative delays all become 0, so such a timer is due at once.
    if (!std::isfinite(ms) || ms <= 0) return 0;
    // The constant is 2 to the power of 64, the first value too large for the result type.
    // Converting such a double would be undefined behaviour, so the delay is capped before the
    // cast.
    if (ms >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(ms);
}

namespace {

// The run's loop, which the shared functions read back.
struct RunLoop {
    SharedEventLoop loop;
};

void register_shared_loop_fns(rhai::Engine& engine) {
    // Accepts two shapes of function. One that takes just the context and arguments is registered
    // as it is; one that also wants the loop is wrapped, and the wrapper reads the loop from the
    // calling engine's run data. The choice is made at compile time from the parameter list.
    auto reg = [&](std::string name, std::vector<ParamType> params, auto fn) {
        if constexpr (std::is_invocable_v<decltype(fn)&, rhai::CallContext&, Args>) {
            engine.register_fn(std::move(name), std::move(params), std::move(fn));
        } else {
            engine.register_fn(std::move(name), std::move(params),
                               [fn](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
                                   return fn(ctx.engine().run_data<RunLoop const>()->loop, ctx, a);
                               });
        }
    };
    reg("to_string", {ParamType::custom_type(kPromiseTypeName)},
        [](rhai::CallContext&, Args) -> rhai::NativeResult { return Value::string("[object Promise]"); });

    reg("js_promise_new", {any()},
        [](SharedEventLoop const& loop, rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
            auto id = loop->create_promise();
            Value executor = *a[0];
            if (!is_js_function(executor))
                return platform::unexpected(
                    rhai::runtime_error(Value::string(std::string(kPromiseResolverNotFunction))));
            // The executor runs at once, inside the constructor call, with one function that
            // fulfils and one that rejects. Both carry the promise id, so they still work when
            // called long after the executor has returned.
            auto ran = js::call_js_function_with_this(
                ctx, executor, nullptr, {make_settle_function(id, true), make_settle_function(id, false)});
            if (!ran) {
                if (!ran.error().catchable()) return platform::unexpected(std::move(ran.error()));
                // An error thrown by the executor rejects the promise. If the executor had already
                // settled it, `settle` leaves the first result in place.
                loop->settle(id, Outcome::Rejected, error_value_text(ran.error(), loop->postman_sandbox));
            }
            return promise_value(id);
        });

    // The first two arguments are the curried id and flag; a value from the script comes third and
    // is unit when left out. Fulfilling goes through `resolve`, so a promise passed in is adopted,
    // whereas a rejection keeps its value as given, even a promise.
    auto settle = [](SharedEventLoop const& loop, Args a) -> rhai::NativeResult {
        auto id = static_cast<std::uint64_t>(a[0]->deref().as_int());
        Value value = a.size() > 2 ? *a[2] : Value();
        if (a[1]->deref().as_bool())
            loop->resolve(id, std::move(value));
        else
            loop->settle(id, Outcome::Rejected, std::move(value));
        return Value();
    };
    ParamType integer = ParamType::of(rhai::Kind::Int);
    ParamType boolean = ParamType::of(rhai::Kind::Bool);
    // Three arities are registered because a script may call the settle function with no, one or
    // two arguments of its own. The second of these is accepted and ignored.
    reg("js_promise_settle", {integer, boolean},
        [settle](SharedEventLoop const& loop, rhai::CallContext&, Args a) { return settle(loop, a); });
    reg("js_promise_settle", {integer, boolean, any()},
        [settle](SharedEventLoop const& loop, rhai::CallContext&, Args a) { return settle(loop, a); });
    reg("js_promise_settle", {integer, boolean, any(), any()},
        [settle](SharedEventLoop const& loop, rhai::CallContext&, Args a) { return settle(loop, a); });

    // A value that is already a promise comes back under the same id, not wrapped in a second
    // promise.
    reg("js_promise_resolve", {any()},
        [](SharedEventLoop const& loop, rhai::CallContext&, Args a) -> rhai::NativeResult {
            return promise_value(loop->promise_resolve(*a[0]));
        });
    reg("js_promise_resolve", {},
        [](SharedEventLoop const& loop, rhai::CallContext&, Args) -> rhai::NativeResult {
            return loop->settled_promise(Outcome::Fulfilled, Value());
        });
    reg("js_promise_reject", {any()},
        [](SharedEventLoop const& loop, rhai::CallContext&, Args a) -> rhai::NativeResult {
            return loop->settled_promise(Outcome::Rejected, *a[0]);
        });
    reg("js_promise_then", {any(), any(), any()},
        [](SharedEventLoop const& loop, rhai::CallContext&, Args a) -> rhai::NativeResult {
            return promise_value(loop->then(*a[0], *a[1], *a[2]));
        });
    // The missing rejection handler is unit, which `process` treats as no callback, so rejections
    // pass on to the derived promise.
    reg("js_promise_then", {any(), any()},
        [](SharedEventLoop const& loop, rhai::CallContext&, Args a) -> rhai::NativeResult {
            return promise_value(loop->then(*a[0], *a[1], Value()));
        });
    // The same as `then` without a fulfilment handler: a fulfilled value passes straight through,
    // and the callback sees rejections.
    reg("js_promise_catch", {any(), any()},
        [](SharedEventLoop const& loop, rhai::CallContext&, Args a) -> rhai::NativeResult {
            return promise_value(loop->then(*a[0], Value(), *a[1]));
        });
    reg("js_promise_finally", {any(), any()},
        [](SharedEventLoop const& loop, rhai::CallContext&, Args a) -> rhai::NativeResult {
            auto source = loop->promise_resolve(*a[0]);
            auto derived = loop->create_promise();
            Reaction r;
            r.promise = derived;
            // The check has to happen here, as `process` calls a Finally callback without testing
            // it. Anything but a function becomes an Adopt reaction, which hands the source's
            // outcome on unchanged.
            if (is_js_function(*a[1])) {
                r.kind = Reaction::Kind::Finally;
                r.on_fulfilled = *a[1];
            } else {
                r.kind = Reaction::Kind::Adopt;
            }
            loop->add_reaction(source, std::move(r));
            return promise_value(derived);
        });
    struct Combination {
        char const* name;
        CombinatorKind kind;
    };
    for (auto [name, kind] : {Combination{"js_promise_all", CombinatorKind::All},
                              Combination{"js_promise_all_settled", CombinatorKind::AllSettled},
                              Combination{"js_promise_race", CombinatorKind::Race},
                              Combination{"js_promise_any", CombinatorKind::Any}}) {
        reg(name, {any()},
            [kind = kind](SharedEventLoop const& loop, rhai::CallContext&, Args a) -> rhai::NativeResult {
                return promise_value(loop->combine(kind, *a[0]));
            });
    }

    reg("js_await", {any()},
        [](SharedEventLoop const& loop, rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
            return await_value(loop, ctx, *a[0]);
        });
    // Runs the function body at once and to its end; an await inside it drives the loop from
    // within this call. The result, or a catchable error, then settles the promise that is
    // returned. A body that returns a pending promise leaves this one pending until that promise
    // settles.
    reg("js_async", {ParamType::of(rhai::Kind::Fn)},
        [](SharedEventLoop const& loop, rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
            auto id = loop->create_promise();
            auto result = js::call_js_function_with_this(ctx, *a[0], nullptr, {});
            if (result)
                loop->resolve(id, std::move(*result));
            else if (!result.error().catchable())
                return platform::unexpected(std::move(result.error()));
            else
                loop->settle(id, Outcome::Rejected, error_value_text(result.error(), loop->postman_sandbox));
            return promise_value(id);
        });

    auto arm = [](SharedEventLoop const& loop, Value const& callback, Value const& arguments,
                  std::uint64_t delay, bool repeating) -> rhai::NativeResult {
        // Without a function to call, no timer is armed and the script gets unit instead of an id.
        if (!is_js_function(callback)) return Value();
        auto id = loop->arm_timer(callback, argument_list(arguments), delay, repeating);
        return Value::integer(static_cast<std::int64_t>(id));
    };
    // The arguments are the callback, the delay and an array of values for the callback, whereas
    // `js_set_immediate` has no delay and takes the array second.
    reg("js_set_timeout", {any(), any(), any()},
        [arm](SharedEventLoop const& loop, rhai::CallContext&, Args a) {
            return arm(loop, *a[0], *a[2], timer_delay_ms(*a[1]), false);
        });
    reg("js_set_interval", {any(), any(), any()},
        [arm](SharedEventLoop const& loop, rhai::CallContext&, Args a) {
            return arm(loop, *a[0], *a[2], timer_delay_ms(*a[1]), true);
        });
    // A one-shot timer with delay 0. It queues behind timers that are already due and runs after
    // the pending microtasks.
    reg("js_set_immediate", {any(), any()}, [arm](SharedEventLoop const& loop, rhai::CallContext&, Args a) {
        return arm(loop, *a[0], *a[1], 0, false);
    });
    reg("js_clear_timer", {any()},
        [](SharedEventLoop const& loop, rhai::CallContext&, Args a) -> rhai::NativeResult {
            Value const* v = rhai::readable(*a[0]);
            // Values other than integers are ignored, and so are ids that match no timer. Clearing
            // a timer twice, or one that has already fired, is therefore harmless.
            if (v && v->kind() == rhai::Kind::Int) loop->clear_timer(static_cast<std::uint64_t>(v->as_int()));
            return Value();
        });

    // Called without an argument, `done` passes the test. `complete_test` acts on a pending row,
    // so a second call changes nothing.
    reg("js_test_done", {integer},
        [](SharedEventLoop const& loop, rhai::CallContext&, Args a) -> rhai::NativeResult {
            loop->complete_test(static_cast<std::size_t>(a[0]->deref().as_int()), true, std::nullopt);
            return Value();
        });
    reg("js_test_done", {integer, any()},
        [](SharedEventLoop const& loop, rhai::CallContext&, Args a) -> rhai::NativeResult {
            auto index = static_cast<std::size_t>(a[0]->deref().as_int());
            // A truthy argument is taken as the error: `done("boom")` fails the test with the
            // message "boom". A falsy one, such as `false` or an empty result, passes it.
            if (js::is_js_truthy(*a[1]))
                loop->complete_test(index, false, error_message_of(*a[1]));
            else
                loop->complete_test(index, true, std::nullopt);
            return Value();
        });

    // The deferred forms: the callback is armed as a timer and so needs the loop to run after this
    // call, through an await or the final drain.
    reg("js_send_request", {any(), any()}, [](SharedEventLoop const& loop, rhai::CallContext& ctx, Args a) {
        return send_request(loop, ctx, *a[0], *a[1], false);
    });
    reg("js_bru_send_request", {any(), any()},
        [](SharedEventLoop const& loop, rhai::CallContext& ctx, Args a) {
            return bru_send_request(loop, ctx, *a[0], *a[1], false);
        });

    ParamType map = ParamType::of(rhai::Kind::Map);
    // Reads the response's "body" entry as it stands, without parsing anything here; a response
    // lacking it gives unit.
    reg("json", {map}, [](rhai::CallContext&, Args a) -> rhai::NativeResult {
        return entry_of(a[0]->deref().entries(), "body");
    });
    reg("text", {map}, [](rhai::CallContext&, Args a) -> rhai::NativeResult {
        return entry_of(a[0]->deref().entries(), "text");
    });
    // Lets the script start the drain itself. An error that ends the loop is passed to the caller,
    // and in that case the steps after the loop, such as failing open tests, have not run.
    reg("js_drain_event_loop", {},
        [](SharedEventLoop const& loop, rhai::CallContext& ctx, Args) -> rhai::NativeResult {
            auto drained = drain(loop, ctx);
            if (!drained) return platform::unexpected(std::move(drained.error()));
            return Value();
        });
}

// Nothing above captures a run: one table serves every engine.
std::shared_ptr<rhai::NativeTable const> const& loop_table() {
    // The table is built on the first call and reused afterwards. Initialisation of a local static
    // happens once even if several threads arrive together. A function added to the table must not
    // capture a loop, or every engine would work on that one run.
    static auto const table = rhai::Engine::build_shared_natives(register_shared_loop_fns);
    return table;
}

}  // namespace

void register_event_loop_fns(rhai::Engine& engine, SharedEventLoop const& loop) {
    engine.register_type_with_name<JsPromise>(kPromiseTypeName);
    // This is the part that belongs to one run: the shared functions find their loop through it.
    // The engine's copy of the shared pointer keeps the loop alive for as long as the run data
    // exists.
    engine.set_run_data(std::make_shared<RunLoop const>(RunLoop{loop}));
    engine.share_natives(loop_table());
}

// Registers the two request functions on this engine alone, with the loop captured directly
// instead of read from run data. The callback finishes before the script's call returns, so it
// needs no later turn of the loop, and an error it throws reaches the calling script code.
void register_immediate_send_request(rhai::Engine& engine, SharedEventLoop const& loop) {
    engine.register_fn("js_send_request", {any(), any()}, [loop](rhai::CallContext& ctx, Args a) {
        return send_request(loop, ctx, *a[0], *a[1], true);
    });
    engine.register_fn("js_bru_send_request", {any(), any()}, [loop](rhai::CallContext& ctx, Args a) {
        return bru_send_request(loop, ctx, *a[0], *a[1], true);
    });
}

}  // namespace domain::script::event_loop
