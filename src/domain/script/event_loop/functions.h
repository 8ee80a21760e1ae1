// The script functions through which translated JavaScript reaches the event
// loop: promises and their combinators, `await` and `async`, timers,
// completion of asynchronous tests, script-sent requests with a callback, the
// `json` and `text` accessors of responses and the end-of-run drain. Both
// script engines of a request register them over the run's one loop.
#pragma once

#include "domain/script/event_loop/event_loop.h"

namespace domain::script::event_loop {

inline constexpr std::string_view kPromiseResolverNotFunction =
    "TypeError: Promise resolver is not a function";
inline constexpr std::string_view kNeverSettles = "await: the promise never settles (nothing is left to run)";

// Registers the Promise type and the js_promise_*, js_await, js_async,
// js_set_*, js_clear_timer, js_test_done, js_send_request (its callback runs
// from a timer), json, text and js_drain_event_loop functions.
void register_event_loop_fns(rhai::Engine& engine, SharedEventLoop const& loop);

// Replaces js_send_request by the Bruno form, which calls its callback at
// once.
void register_immediate_send_request(rhai::Engine& engine, SharedEventLoop const& loop);

// A timer delay: numbers as they are, other values through their text;
// positive finite milliseconds truncated (saturating), anything else 0.
std::uint64_t timer_delay_ms(rhai::Value const& delay);

}  // namespace domain::script::event_loop
