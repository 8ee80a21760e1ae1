/*
 * Answers script calls on two host objects. A vault call turns its first argument into a key
 * string, then works either on the run's vault store, under that store's lock, or on the global
 * variables, under a name derived from the key. Both routes end in `vault_settled`, so the script
 * gets a promise that is already settled. Fallback reads look in the journal directly, while
 * fallback writes call engine functions by name and turn their errors into rejections. The
 * visualizer only validates what `set` is given and returns a unit value.
 */
#include "domain/script/postman/vault.h"

#include <algorithm>
#include <mutex>

#include "domain/script/event_loop/event_loop.h"
#include "domain/script/js/error.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/mod.h"
#include "domain/variables/vault.h"

namespace domain::script::postman {

namespace {

using event_loop::Outcome;
using rhai::Value;

// Without an event loop there is nothing to make a promise with, so the script gets a plain unit
// value.
Value vault_settled(PmSandboxState& state, Outcome outcome, Value value) {
    if (!state.loop) return Value();
    return state.loop->settled_promise(outcome, std::move(value));
}

// The test is on the optional and not on its text: a stored empty string comes back as a string,
// and only a missing entry becomes null.
Value found_or_null(std::optional<std::string> const& text) {
    return text ? Value::string(*text) : js::js_null();
}

// Returns a copy made while the lock is held, so a later change to the entries cannot affect the
// result.
std::optional<std::string> store_get(PmVaultStore& store, std::string const& key) {
    std::lock_guard lock(store.vault_lock);
    for (auto const& [name, value] : store.entries)
        if (name == key) return value;
    return std::nullopt;
}

// An existing entry is overwritten where it stands, which keeps its position and avoids a second
// entry under the same name.
void store_set(PmVaultStore& store, std::string const& key, std::string value) {
    std::lock_guard lock(store.vault_lock);
    for (auto& [name, held] : store.entries)
        if (name == key) {
            // The value is moved away here, so the return must follow at once; reaching the append
            // below would add an emptied duplicate.
            held = std::move(value);
            return;
        }
    store.entries.emplace_back(key, std::move(value));
}

// Unsetting an absent key does nothing, and the caller still reports success.
void store_unset(PmVaultStore& store, std::string const& key) {
    std::lock_guard lock(store.vault_lock);
    std::erase_if(store.entries, [&](auto const& entry) { return entry.first == key; });
}

// What the run's globals hold under the name, the script's own request-scope
// values first.
std::optional<std::string> global_get(PmSandboxState const& state, std::string const& name) {
    if (!state.journal) return std::nullopt;
    {
        // The inner block releases the lock before `lookup` is called on the same journal.
        std::lock_guard lock(state.journal->journal_lock);
        for (auto const& [key, text] : state.journal->contents.runtime.values)
            if (key == name) return text;
    }
    auto const& vars = state.context.state.variables;
    // Stands in when the run has no variables, so `lookup` can still be asked about the journal.
    variables::ScriptVariables const empty;
    auto found = state.journal->lookup(vars ? *vars : empty, variables::VarScope::Global, name);
    if (!found) return std::nullopt;
    return found->first;
}

// An engine error becomes a rejected promise instead of being raised in the script. On success the
// called function's own return value is dropped and the promise holds null, as it does after a
// store write.
Value settle_call(PmSandboxState& state, rhai::NativeResult const& result) {
    if (!result)
        return vault_settled(state, Outcome::Rejected, event_loop::error_value_text(result.error(), true));
    return vault_settled(state, Outcome::Fulfilled, js::js_null());
}

}  // namespace

rhai::NativeResult PmVault::get(HostHandle const& self, std::string_view name) {
    if (name == "get" || name == "set" || name == "unset") return pm_method_value(self, name);
    return Value();
}

std::optional<rhai::NativeResult> PmVault::call_method(rhai::CallContext& ctx, HostHandle const&,
                                                       std::string_view name, std::vector<rhai::Value> args) {
    // An empty optional means the name is not a vault method, which differs from a handled call
    // that returns a unit value.
    if (name != "get" && name != "set" && name != "unset") return std::nullopt;
    // The object holds its state weakly. Locking it keeps the state alive for the whole call; once
    // the state is gone, calls return a unit value.
    auto state = state_.lock();
    if (!state) return rhai::NativeResult(Value());
    std::string const key = js::to_js_string(args.empty() ? Value() : args[0]);
    Value const value = args.size() > 1 ? args[1] : Value();
    // A store, when present, takes all three operations and the globals are not consulted, even
    // for a key the store lacks.
    if (auto const& store = state->context.vault_store) {
        if (name == "get")
            return rhai::NativeResult(
                vault_settled(*state, Outcome::Fulfilled, found_or_null(store_get(*store, key))));
        if (name == "set")
            store_set(*store, key, js::to_plain_string(value));
        else
            store_unset(*store, key);
        return rhai::NativeResult(vault_settled(*state, Outcome::Fulfilled, js::js_null()));
    }
    std::string const variable = variables::vault_variable_name(key);
    if (name == "get")
        return rhai::NativeResult(
            vault_settled(*state, Outcome::Fulfilled, found_or_null(global_get(*state, variable))));
    // The value is passed on as the script gave it, whereas the store branch converts it to text
    // first.
    if (name == "set")
        return rhai::NativeResult(
            settle_call(*state, ctx.call_fn("set_global_var", {Value::string(variable), value})));
    return rhai::NativeResult(
        settle_call(*state, ctx.call_fn("unset_global_var", {Value::string(variable)})));
}

rhai::NativeResult PmVisualizer::get(HostHandle const& self, std::string_view name) {
    if (name == "set" || name == "clear") return pm_method_value(self, name);
    return Value();
}

std::optional<rhai::NativeResult> PmVisualizer::call_method(rhai::CallContext&, HostHandle const&,
                                                            std::string_view name,
                                                            std::vector<rhai::Value> args) {
    if (name == "clear") return rhai::NativeResult(Value());
    if (name != "set") return std::nullopt;
    // Padding to three makes all the indexing below valid. For `set("<p>")` the data and options
    // become unit values; arguments past the third are ignored.
    args.resize(std::max<std::size_t>(args.size(), 3));
    auto fail = [](std::string_view what, Value const& v) {
        return rhai::NativeResult(platform::unexpected(
            js::make_js_error("Error", std::string(what) + std::string(js::type_of(v)))));
    };
    Value const* t = js::read_value(args[0]);
    if (!t || t->kind() != rhai::Kind::String)
        return fail("Invalid template. Template must be of type string, found ", args[0]);
    // Any falsy value passes whatever its type, so 0 or an empty string is accepted as data, while
    // 5 is refused with a message ending in "found number".
    auto object_or_falsy = [](Value const& v) { return !js::is_js_truthy(v) || js::type_of(v) == "object"; };
    if (!object_or_falsy(args[1])) return fail("Invalid data. Data must be an object, found ", args[1]);
    if (!object_or_falsy(args[2])) return fail("Invalid options. Options must be an object, found ", args[2]);
    return rhai::NativeResult(Value());
}

}  // namespace domain::script::postman
