/*
 * Lets a script steer the run it belongs to. Choices about the next or skipped request are written
 * to the journal under its lock, a skip also ends the script by returning an error, and running
 * another request goes through the engine's `run_request` function and answers with a settled
 * promise. The sandbox state is held weakly and locked on each use. One name check against the
 * disabled APIs serves reading, calling and listing members.
 */
#include "domain/script/postman/execution.h"

#include <algorithm>
#include <charconv>
#include <mutex>

#include "domain/script/js/error.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/response.h"
#include "domain/script/run_state.h"

namespace domain::script::postman {

namespace {

using event_loop::Outcome;
using rhai::Value;

// call_method treats a listed name without a branch of its own as skipRequest, so a name added
// here needs its branch there as well.
constexpr std::string_view kExecutionMethods[] = {"skipRequest", "setNextRequest", "runRequest"};
constexpr std::string_view kExecutionKeys[] = {"skipRequest", "location", "setNextRequest", "runRequest"};

// A policy other than the two named refuses the skip. Under before_request_only it depends on the
// kind of script that is running.
bool skip_available(PmSandboxState const& state) {
    switch (state.context.skip_policy) {
        case PmSkipPolicy::always: return true;
        case PmSkipPolicy::before_request_only: return state.kind == PmScriptKind::before_request;
        default: return false;
    }
}

// The value carries the marker text that tells this termination from others; the message itself
// stays empty.
rhai::EvalError skip_signal() {
    rhai::EvalError e = rhai::make_error(rhai::ErrorKind::Terminated, "");
    e.value = Value::string(std::string(kSkipRequestSignal));
    return e;
}

// Without an event loop there is nothing to make a promise with, so the script gets undefined.
Value settled(PmSandboxState& state, Outcome outcome, Value value) {
    if (!state.loop) return Value();
    return state.loop->settled_promise(outcome, std::move(value));
}

// What `run_request` handed back, as a response record of its status and text.
response::ResponseRecord record_of(Value const& result) {
    response::ResponseRecord record;
    // The caller must have checked that the result is a map. Entries that are absent leave the
    // record's defaults in place.
    Value const& map = result.deref();
    if (Value const* status = map.entries().find("status");
        status && status->deref().kind() == rhai::Kind::Int)
        record.status = static_cast<std::uint16_t>(status->deref().as_int() & 0xFFFF);
    if (Value const* text = map.entries().find("statusText")) record.status_text = js::to_plain_string(*text);
    if (Value const* text = map.entries().find("text")) record.view.body = js::to_plain_string(*text);
    return record;
}

// Failures come back as rejected promises rather than thrown errors, so a script handles them in
// its rejection handler. The call itself runs to its end before the promise is made, which is why
// the promise is already settled.
rhai::NativeResult run_request(rhai::CallContext& ctx, PmSandboxState& state, Value const& id) {
    // The test is for truthiness, so an empty text or the number 0 counts as no id too.
    if (!js::is_js_truthy(id))
        return settled(state, Outcome::Rejected, Value::string(std::string(kNoRunRequestId)));
    auto ran = ctx.call_fn("run_request", {Value::string(js::to_js_string(id))});
    if (!ran) return settled(state, Outcome::Rejected, event_loop::error_value_text(ran.error(), true));
    // Looks through a shared value first, so that the kind check below sees the map itself.
    Value result(ran->deref());
    if (result.kind() != rhai::Kind::Map)
        return settled(state, Outcome::Rejected,
                       event_loop::error_value_text(rhai::mismatch(rhai::type_name(result), "map"), true));
    return settled(state, Outcome::Fulfilled, pm_object_value(PmResponse::from_record(record_of(result))));
}

}  // namespace

// Entries are matched by their full dotted name, such as "execution.runRequest". Once the state is
// gone nothing counts as disabled, and the callers deal with that case themselves.
bool PmExecution::disabled(std::string_view name) const {
    auto state = state_.lock();
    if (!state) return false;
    auto const& apis = state->context.disabled_apis;
    std::string const key = "execution." + std::string(name);
    return std::find(apis.begin(), apis.end(), key) != apis.end();
}

rhai::NativeResult PmExecution::get(HostHandle const& self, std::string_view name) {
    // Comes first so that a disabled member reads as undefined, just like one that does not exist.
    if (disabled(name)) return Value();
    if (name == "location") {
        auto state = state_.lock();
        if (!state) return Value();
        return pm_object_value(std::make_shared<PmExecutionLocation>(state->context.location_path,
                                                                     state->context.location_current));
    }
    for (std::string_view method : kExecutionMethods)
        if (method == name) return pm_method_value(self, name);
    return Value();
}

std::optional<rhai::NativeResult> PmExecution::call_method(rhai::CallContext& ctx, HostHandle const&,
                                                           std::string_view name,
                                                           std::vector<rhai::Value> args) {
    // An unknown and a disabled name get the same answer, no such method, before any state is
    // touched.
    if (std::find(std::begin(kExecutionMethods), std::end(kExecutionMethods), name) ==
            std::end(kExecutionMethods) ||
        disabled(name))
        return std::nullopt;
    auto state = state_.lock();
    if (!state) return rhai::NativeResult(Value());
    Value const first = args.empty() ? Value() : args[0];
    if (name == "setNextRequest") {
        set_next_request_from_value(*state, first);
        return rhai::NativeResult(Value());
    }
    if (name == "runRequest") return run_request(ctx, *state, first);
    // skipRequest
    if (!skip_available(*state))
        return rhai::NativeResult(platform::unexpected(
            js::make_js_error("TypeError", "pm.execution.skipRequest is not a function")));
    // Recorded before the error is returned, since no later statement of the script will run to do
    // it. The inner scope releases the lock before the event loop is touched.
    if (state->journal) {
        std::lock_guard lock(state->journal->journal_lock);
        state->journal->contents.skip_request = true;
    }
    if (state->loop) {
        // Nothing this script queued may run once the request is skipped.
        state->loop->timers.clear();
        state->loop->microtasks.clear();
    }
    // The skip travels as an error so that it unwinds the script from wherever it made the call.
    return rhai::NativeResult(platform::unexpected(skip_signal()));
}

std::vector<std::string> PmExecution::method_names() const {
    return {std::begin(kExecutionMethods), std::end(kExecutionMethods)};
}

// Keeps the declared order and leaves out the disabled names, in line with what `get` answers.
std::vector<std::string> PmExecution::keys() const {
    std::vector<std::string> out;
    for (std::string_view key : kExecutionKeys)
        if (!disabled(key)) out.emplace_back(key);
    return out;
}

// Does nothing without a journal. For null, the empty choice and the stop flag are set under one
// lock, so code that takes the lock sees both or neither.
void set_next_request_from_value(PmSandboxState const& state, rhai::Value const& value) {
    if (!state.journal) return;
    std::lock_guard lock(state.journal->journal_lock);
    auto& contents = state.journal->contents;
    if (js::is_js_null(value)) {
        contents.next_request = NextRequestChoice::none();
        contents.stop_execution = true;
    } else {
        contents.next_request = NextRequestChoice::named(js::to_js_string(value));
    }
}

rhai::NativeResult PmExecutionLocation::get(HostHandle const&, std::string_view name) {
    if (name == "length") return Value::integer(static_cast<std::int64_t>(path_.size()));
    if (name == "current") return current_ ? Value::string(*current_) : Value();
    std::string_view digits = name;
    // std::from_chars does not accept a leading plus, so one is removed here: "+1" reads the same
    // element as "1".
    if (digits.starts_with('+')) digits.remove_prefix(1);
    // from_chars would stop at the first other character and accept "1x" as 1, so the whole name
    // has to be digits. "-1" and "1.5" give undefined.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Value();
    std::uint64_t index = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The error code catches an index too large for 64 bits; the comparison catches one past the
    // end of the path.
    if (ec != std::errc() || index >= path_.size()) return Value();
    return Value::string(path_[index]);
}

// Gives the path elements only, without `current`. The dereference needs no check because as_array
// returns a list even for an empty path.
rhai::Value PmExecutionLocation::to_json() const { return Value::array(*as_array()); }

// Joins as a JavaScript array's toString does, with commas and no spaces: a path of A and B shows
// as "A,B", an empty one as empty text.
platform::expected<std::string, rhai::EvalError> PmExecutionLocation::to_display() const {
    std::string out;
    for (std::size_t i = 0; i < path_.size(); ++i) {
        if (i) out += ",";
        out += path_[i];
    }
    return out;
}

std::optional<std::vector<rhai::Value>> PmExecutionLocation::as_array() const {
    std::vector<Value> out;
    for (auto const& text : path_) out.push_back(Value::string(text));
    return out;
}

}  // namespace domain::script::postman
