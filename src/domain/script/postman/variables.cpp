/*
 * Reads and writes script variables through one scope class whose `backing` decides where the data
 * lives. An own scope works on its own list, while tier and merged scopes reach the run through a
 * weak pointer and share its journal. Writes append changes to that journal, and reads either ask
 * the journal for one name or build a `snapshot`, which is the start state with the changes and
 * then the request values laid over it. Script calls arrive in `call_method`, which turns
 * arguments into names and values and passes them to `lookup`, `assign`, `unset`, `clear` or
 * `replace_in`.
 */
#include "domain/script/postman/variables.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <span>

#include "domain/script/js/convert.h"
#include "domain/script/js/error.h"
#include "domain/script/js/json_stringify.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/mod.h"
#include "domain/templates/nested_fill.h"
#include "platform/rhai/kept_bytes.h"
#include "platform/text/white_space.h"

namespace domain::script::postman {

namespace {

using rhai::Value;
using variables::ScriptVariables;
using variables::VariableChange;
using variables::VariableKind;
using variables::VarScope;

// `get` hands out a method value for these names and `method_names` lists them, but `call_method`
// compares names by itself, so a new method needs an entry here and a branch there.
constexpr std::string_view kScopeMethods[] = {
    "get",      "set",    "has",       "unset",           "clear",
    "toObject", "toJSON", "replaceIn", "syncVariablesTo", "syncVariablesFrom",
    "variables"};

constexpr std::string_view kDiscontinued =
    "`VariableScope#variables` has been discontinued, use `VariableScope#syncVariablesTo` instead.";

Value arg_at(std::vector<Value> const& args, std::size_t i) { return i < args.size() ? args[i] : Value(); }

// A name may come as any value; its JavaScript string is the key.
std::string name_argument(std::vector<Value> const& args) { return js::to_js_string(arg_at(args, 0)); }

// Gives text only for a real string and converts nothing, so callers can tell a string from a
// value that merely prints as one.
std::optional<std::string> text_of(Value const& value) {
    Value const* v = js::read_value(value);
    if (v && v->kind() == rhai::Kind::String) return v->text();
    return std::nullopt;
}

// A name already present keeps its place and takes the new value.
void put_named(PmNamedValues& list, std::string_view name, Value value) {
    for (auto& [key, held] : list)
        if (key == name) {
            held = std::move(value);
            return;
        }
    list.emplace_back(std::string(name), std::move(value));
}

// The run holds a variable as text with a kind beside it; this rebuilds the script value from the
// two.
Value script_value(std::string_view text, VariableKind kind) { return js::var_value_to_js(text, kind, true); }

Value from_map(ScriptVariables const& vars, VarScope scope, std::string const& name,
               std::string const& text) {
    return script_value(text, vars.kind_of(scope, name));
}

Value map_of_pairs(PmNamedValues const& pairs) {
    rhai::Map map;
    for (auto const& [key, value] : pairs) map.set(key, value);
    return Value::map(std::move(map));
}

// Used for the `type` of a `to_json` row; kinds other than number and boolean, strings among them,
// come out as "any".
std::string_view json_type_name(VariableKind kind) {
    switch (kind) {
        case VariableKind::Number: return "number";
        case VariableKind::Boolean: return "boolean";
        default: return "any";
    }
}

// Takes `journal_lock` itself, so it is called without the lock held. The bytes are counted before
// the move, after which the strings' sizes would be lost.
void append_change(ScriptVarJournal& journal, VariableChange change) {
    // Kept until the run ends: it counts against the run's memory limit.
    platform::rhai::count_kept_bytes(static_cast<std::int64_t>(change.name.size() + change.value.size()));
    std::lock_guard lock(journal.journal_lock);
    journal.contents.changes.push_back(std::move(change));
}

VariableChange unset_change(std::string_view name, VarScope scope) {
    VariableChange change;
    change.name = std::string(name);
    change.unset = true;
    change.scope = scope;
    return change;
}

// Common start of the three factories. The scope keeps only a weak pointer to the run's state, so
// a scope that a script holds on to does not keep the run alive.
std::shared_ptr<PmVariableScope> base_scope(SharedPmState const& state, PmScopeBacking backing) {
    auto scope = std::make_shared<PmVariableScope>();
    scope->id = random_uuid_v4();
    scope->backing = backing;
    scope->state = state;
    return scope;
}

}  // namespace

std::shared_ptr<PmVariableScope> PmVariableScope::new_tier(SharedPmState const& state, VarScope which) {
    auto scope = base_scope(state, PmScopeBacking::tier);
    scope->tier = which;
    // Only an environment with a non-empty label gets a name; for other tiers `name` stays unset
    // and reads as an empty value.
    if (which == VarScope::Environment && state && !state->context.state.environment_label.empty())
        scope->name = state->context.state.environment_label;
    return scope;
}

std::shared_ptr<PmVariableScope> PmVariableScope::new_merged(SharedPmState const& state) {
    return base_scope(state, PmScopeBacking::merged);
}

std::shared_ptr<PmVariableScope> PmVariableScope::new_own(SharedPmState const& state, PmNamedValues values) {
    auto scope = base_scope(state, PmScopeBacking::own);
    scope->own_values = std::move(values);
    return scope;
}

// Null once the run's state is gone, or when the scope was made without one, so the result must be
// tested before use. While held, it keeps the state alive for the call.
SharedPmState PmVariableScope::run() const { return state.lock(); }

// Works on a copy, so the result stays valid after the lock is released and later writes do not
// show in it.
ScriptVariables PmVariableScope::snapshot(PmSandboxState const& state, std::size_t changes) {
    auto const& held = state.context.state.variables;
    ScriptVariables vars = held ? *held : ScriptVariables{};
    if (!state.journal) return vars;
    std::lock_guard lock(state.journal->journal_lock);
    auto const& contents = state.journal->contents;
    // The count is clamped to the recorded changes, which is why the default of the largest
    // `size_t` means all of them.
    vars.insert_entries(std::span(contents.changes).first(std::min(changes, contents.changes.size())));
    for (auto const& [name, text] : contents.runtime.values) {
        vars.request.insert(name, text);
        auto kind = contents.runtime.kinds.find(name);
        // A plain kind is stored as no entry at all. If a name held a number and now holds plain
        // text, its old kind must be erased, or the new text would be read back as a number.
        if (kind == contents.runtime.kinds.end() || kind->second == VariableKind::Plain)
            vars.kinds.erase({VarScope::Request, name});
        else
            vars.kinds[{VarScope::Request, name}] = kind->second;
    }
    return vars;
}

// An absent name gives no value, which `has` relies on to tell it from a name that holds an empty
// value. A merged scope returns the first hit from the narrowest scope outwards: request, folder,
// data row, environment, collection, global. `visible_variables` adds the same scopes in reverse
// with the same `no_` flags, so a change to the order or the flags must be made in both.
std::optional<rhai::Value> PmVariableScope::lookup(std::string_view key) const {
    if (backing == PmScopeBacking::own) {
        for (auto const& [name, value] : own_values)
            if (name == key) return value;
        return std::nullopt;
    }
    // A scope whose run has ended sees nothing.
    auto s = run();
    if (!s) return std::nullopt;
    if (backing == PmScopeBacking::tier) {
        if (!s->journal) return std::nullopt;
        auto const& held = s->context.state.variables;
        // A named empty object lets both arms of the choice below refer to an existing object, so
        // the held variables are not copied for a single read.
        ScriptVariables const empty;
        auto found = s->journal->lookup(held ? *held : empty, tier, key);
        if (!found) return std::nullopt;
        return script_value(found->first, found->second);
    }
    ScriptVariables const vars = snapshot(*s);
    std::string const name(key);
    auto in = [&](VarScope scope) -> std::optional<Value> {
        if (std::string const* text = vars.map_of(scope).find(name))
            return from_map(vars, scope, name, *text);
        return std::nullopt;
    };
    if (auto v = in(VarScope::Request)) return v;
    if (!vars.no_folder)
        if (auto v = in(VarScope::Folder)) return v;
    // Data row cells carry no kind and are read as strings. A column hides an environment variable
    // of the same name, but not one in the folder or request scope.
    if (auto const& row = s->context.state.iteration_data)
        for (auto const& [column, text] : *row)
            if (column == key) return Value::string(text);
    if (!vars.no_environment)
        if (auto v = in(VarScope::Environment)) return v;
    if (!vars.no_collection)
        if (auto v = in(VarScope::Collection)) return v;
    return in(VarScope::Global);
}

// The largest `size_t` stands for every change recorded so far.
std::vector<PmScopeEntry> PmVariableScope::entries() const {
    return entries_as_of(static_cast<std::size_t>(-1));
}

// Take this number when handing out a lazy copy and pass it to `visible_variables_as_of` later:
// with 3 noted, a fourth change does not show in that copy.
std::size_t PmVariableScope::changes_recorded() const {
    auto s = run();
    if (!s || !s->journal) return 0;
    std::lock_guard lock(s->journal->journal_lock);
    return s->journal->contents.changes.size();
}

PmNamedValues PmVariableScope::visible_variables_as_of(std::size_t changes) const {
    // Only tiers can be read at an earlier point; own and merged scopes give their present
    // variables.
    if (backing != PmScopeBacking::tier) return visible_variables();
    PmNamedValues out;
    for (auto& [name, value, kind] : entries_as_of(changes))
        out.emplace_back(std::move(name), std::move(value));
    return out;
}

// For a merged scope this lists the request scope alone, so `values` and `toJSON` show less than
// `toObject`, which uses `visible_variables`.
std::vector<PmScopeEntry> PmVariableScope::entries_as_of(std::size_t changes) const {
    std::vector<PmScopeEntry> out;
    if (backing == PmScopeBacking::own) {
        // An own list stores script values without a kind, so the kind is worked out again on each
        // call.
        for (auto const& [name, value] : own_values)
            out.emplace_back(name, value, js::var_value_from_js(value).kind);
        return out;
    }
    auto s = run();
    if (!s) return out;
    ScriptVariables const vars = snapshot(*s, changes);
    VarScope const scope = backing == PmScopeBacking::tier ? vars.effective_scope(tier) : VarScope::Request;
    for (auto const& [name, text] : vars.map_of(scope).entries()) {
        VariableKind kind = vars.kind_of(scope, name);
        out.emplace_back(name, script_value(text, kind), kind);
    }
    return out;
}

// With a=1 and b=2 in the global scope and b=3 and c=4 in the environment, a merged scope gives
// a=1, b=3, c=4 in that order.
PmNamedValues PmVariableScope::visible_variables() const {
    if (backing == PmScopeBacking::own) return own_values;
    PmNamedValues out;
    if (backing == PmScopeBacking::tier) {
        // `entries` returns a fresh list, so its names and values can be moved out; the kind is
        // dropped.
        for (auto& [name, value, kind] : entries()) out.emplace_back(std::move(name), std::move(value));
        return out;
    }
    auto s = run();
    if (!s) return out;
    ScriptVariables const vars = snapshot(*s);
    auto add = [&](VarScope scope) {
        for (auto const& [name, text] : vars.map_of(scope).entries())
            put_named(out, name, from_map(vars, scope, name, text));
    };
    // Widest first, so a name keeps the place where the widest scope had it
    // and the value of the narrowest.
    add(VarScope::Global);
    if (!vars.no_collection) add(VarScope::Collection);
    if (!vars.no_environment) add(VarScope::Environment);
    if (auto const& row = s->context.state.iteration_data)
        for (auto const& [column, text] : *row) put_named(out, column, Value::string(text));
    if (!vars.no_folder) add(VarScope::Folder);
    add(VarScope::Request);
    return out;
}

// An own scope stores the script value as it is, whereas a tier stores text and a kind. Once the
// run has ended, a write to a tier or merged scope is dropped without an error.
void PmVariableScope::assign(std::string_view key, rhai::Value const& value) {
    // Counted before the backing is looked at, so a write that is then dropped still counts.
    ++*mutation_count;
    if (backing == PmScopeBacking::own) {
        put_named(own_values, key, value);
        return;
    }
    auto s = run();
    if (!s || !s->journal) return;
    // A merged scope hands the value to the journal's own `set`, so the conversion below is for
    // tiers only.
    if (backing == PmScopeBacking::merged) {
        s->journal->set(key, value);
        return;
    }
    auto converted = js::var_value_from_js(value);
    VariableChange change;
    change.value = std::move(converted.text);
    change.name = std::string(key);
    change.kind = converted.kind;
    change.scope = tier;
    append_change(*s->journal, std::move(change));
}

// The name need not exist, and the call counts as a mutation either way. On a merged scope only
// the request scope is touched, so a variable of the same name in a wider scope becomes visible
// again.
void PmVariableScope::unset(std::string_view key) {
    ++*mutation_count;
    if (backing == PmScopeBacking::own) {
        std::erase_if(own_values, [&](auto const& entry) { return entry.first == key; });
        return;
    }
    auto s = run();
    if (!s || !s->journal) return;
    if (backing == PmScopeBacking::merged) {
        // Both steps happen under one lock, so no reader sees one without the other. The runtime
        // value must go because `snapshot` lays those values over the changes and would bring the
        // name back; the change is needed to remove a request variable from the start state.
        std::lock_guard lock(s->journal->journal_lock);
        auto& runtime = s->journal->contents.runtime;
        std::erase_if(runtime.values, [&](auto const& entry) { return entry.first == key; });
        runtime.kinds.erase(std::string(key));
        // Added directly, since `append_change` would take the lock that is already held here.
        s->journal->contents.changes.push_back(unset_change(key, VarScope::Request));
        return;
    }
    append_change(*s->journal, unset_change(key, tier));
}

// The mutation count grows by the number of entries, so it is read before they go, and clearing an
// empty scope adds 0. `entries` also locks the journal through `snapshot`, so it has to run before
// the lock below is taken.
void PmVariableScope::clear() {
    *mutation_count += backing == PmScopeBacking::own ? own_values.size() : entries().size();
    if (backing == PmScopeBacking::own) {
        own_values.clear();
        return;
    }
    auto s = run();
    if (!s || !s->journal) return;
    // Clears the request scope only; names from wider scopes and the data row stay visible. An
    // unset change named "*" stands for the whole scope instead of one variable.
    if (backing == PmScopeBacking::merged) {
        std::lock_guard lock(s->journal->journal_lock);
        s->journal->contents.runtime = {};
        s->journal->contents.changes.push_back(unset_change("*", VarScope::Request));
        return;
    }
    append_change(*s->journal, unset_change("*", tier));
}

// Text without "{{" skips building the variable list but still goes through the run's
// interpolator, as filled text does.
std::string PmVariableScope::replace_in(std::string_view text) const {
    std::string out;
    if (text.find("{{") == std::string_view::npos) {
        out = text;
    } else {
        // Nested names ({{host.{{n}}}}) and values that hold placeholders
        // resolve as they do in a request.
        PmNamedValues const visible = visible_variables();
        out = templates::fill_nested(text, [&](std::string_view inner) -> std::optional<std::string> {
            // Spaces around a name are ignored, so "{{ host }}" finds "host".
            std::string_view name = platform::text::trim(inner);
            auto hit = std::find_if(visible.begin(), visible.end(),
                                    [&](auto const& entry) { return entry.first == name; });
            if (hit == visible.end()) return std::nullopt;
            return js::to_js_string(hit->second);
        });
    }
    // Runs last, so it also sees what the filled values brought in. Both the pointer and the
    // function it points to may be empty, and a scope without a live run skips this step.
    if (auto s = run())
        if (auto const& resolve = s->context.state.interpolator; resolve && *resolve) out = (*resolve)(out);
    return out;
}

// The type may be a string or a map with a `type` entry, in any ASCII letter case, so "Number"
// works like "number". With no usable type `kind` stays empty and the value is returned unchanged.
rhai::Value coerce_typed(rhai::Value const& value, rhai::Value const& type) {
    std::string kind;
    if (auto text = text_of(type)) {
        kind = *text;
    } else if (Value const* t = js::read_value(type); t && t->kind() == rhai::Kind::Map) {
        if (Value const* entry = t->entries().find("type"))
            if (auto inner = text_of(*entry)) kind = *inner;
    }
    for (char& c : kind)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (kind == "string") return Value::string(js::to_js_string(value));
    if (kind == "number") {
        double n = js::to_js_number(value);
        // Whole numbers become integers, so "3" gives 3 and "3.5" stays a float. The bound lies
        // below 2^53 and keeps the cast within range; NaN, infinities and larger values stay
        // floats.
        if (std::isfinite(n) && std::trunc(n) == n && std::fabs(n) < 9e15)
            return Value::integer(static_cast<std::int64_t>(n));
        return Value::floating(n);
    }
    if (kind == "boolean") return Value::boolean(js::is_js_truthy(value));
    if (kind == "object" || kind == "array") {
        // A string is taken to be JSON text already; encoding it again would wrap it in another
        // pair of quotes.
        if (text_of(value)) return value;
        std::string json;
        // A value that has no JSON form is stored as "null", which also replaces anything written
        // to `json` before the failure.
        if (!js::json_stringify_into(value, "", "", json)) json = "null";
        return Value::string(std::move(json));
    }
    return value;
}

// Rows under `values` hold only key and value, while those of `to_json` also carry a type.
rhai::NativeResult PmVariableScope::get(HostHandle const& self, std::string_view key) {
    if (key == "id") return Value::string(id);
    if (key == "name") return name ? Value::string(*name) : Value();
    if (key == "values") {
        std::vector<Value> rows;
        for (auto& [entry_name, value, kind] : entries()) {
            rhai::Map row;
            row.set("key", Value::string(entry_name));
            row.set("value", std::move(value));
            rows.push_back(Value::map(std::move(row)));
        }
        return Value::array(std::move(rows));
    }
    // The tracker shares the counter instead of copying it, so one fetched early still shows later
    // mutations.
    if (key == "mutations") return pm_object_value(std::make_shared<PmMutationTracker>(mutation_count));
    for (std::string_view method : kScopeMethods)
        if (method == key) return pm_method_value(self, key);
    // Variables are not reachable as properties: an unknown name gives an empty value here, and a
    // script has to call `get` to read the variable.
    return Value();
}

// An empty optional means there is no such method, which differs from a method that ran and
// returned an error.
std::optional<rhai::NativeResult> PmVariableScope::call_method(rhai::CallContext&, HostHandle const&,
                                                               std::string_view method,
                                                               std::vector<rhai::Value> args) {
    // An absent name and a stored empty value look alike here; `has` tells them apart.
    if (method == "get") return rhai::NativeResult(lookup(name_argument(args)).value_or(Value()));
    if (method == "has") return rhai::NativeResult(Value::boolean(lookup(name_argument(args)).has_value()));
    if (method == "set") {
        // The third argument is the optional type; when it is missing `coerce_typed` passes the
        // value through.
        assign(name_argument(args), coerce_typed(arg_at(args, 1), arg_at(args, 2)));
        return rhai::NativeResult(Value());
    }
    if (method == "unset") {
        unset(name_argument(args));
        return rhai::NativeResult(Value());
    }
    if (method == "clear") {
        clear();
        return rhai::NativeResult(Value());
    }
    if (method == "toObject") return rhai::NativeResult(map_of_pairs(visible_variables()));
    if (method == "toJSON") return rhai::NativeResult(to_json());
    if (method == "replaceIn") {
        // Anything but a string comes back unchanged, and a call without arguments gives an empty
        // value.
        if (args.empty()) return rhai::NativeResult(Value());
        auto text = text_of(args[0]);
        if (!text) return rhai::NativeResult(args[0]);
        return rhai::NativeResult(Value::string(replace_in(*text)));
    }
    if (method == "syncVariablesTo") {
        // A target that is no map is replaced by a new one. The script must use the returned map,
        // which holds just this scope's variables because the target's earlier keys are cleared.
        Value target = args.empty() ? Value() : Value(args[0].deref());
        Value out = target.kind() == rhai::Kind::Map ? std::move(target) : Value::map();
        // The script's own object stays as it was: this is a copy.
        out.make_unique();
        out.entries().clear();
        for (auto const& [key, value] : visible_variables()) out.entries().set(key, value);
        return rhai::NativeResult(std::move(out));
    }
    if (method == "syncVariablesFrom") {
        // Each key goes through `assign` and counts as one mutation. Names that the source lacks
        // are left alone, so this merges into the scope and does not replace it.
        Value source = args.empty() ? Value() : Value(args[0].deref());
        if (source.kind() == rhai::Kind::Map)
            for (auto const& [key, value] : source.entries().items())
                if (!js::is_hidden_key(key)) assign(key, value);
        return rhai::NativeResult(Value());
    }
    // The name is still listed as a method, so reading it works and only the call raises the
    // error.
    if (method == "variables")
        return rhai::NativeResult(platform::unexpected(js::make_js_error("Error", kDiscontinued)));
    return std::nullopt;
}

std::vector<std::string> PmVariableScope::method_names() const {
    return {std::begin(kScopeMethods), std::end(kScopeMethods)};
}

std::vector<std::string> PmVariableScope::keys() const { return {"id", "values"}; }

// Goes through `entries`, so a merged scope writes out its request variables only; a number gets
// the type "number" and a string gets "any".
rhai::Value PmVariableScope::to_json() const {
    std::vector<Value> rows;
    for (auto& [entry_name, value, kind] : entries()) {
        rhai::Map row;
        row.set("type", Value::string(std::string(json_type_name(kind))));
        row.set("value", std::move(value));
        row.set("key", Value::string(entry_name));
        rows.push_back(Value::map(std::move(row)));
    }
    rhai::Map map;
    map.set("id", Value::string(id));
    map.set("values", Value::array(std::move(rows)));
    return Value::map(std::move(map));
}

// Gives `count` as a method to call, not as a number; other names read as an empty value.
rhai::NativeResult PmMutationTracker::get(HostHandle const& self, std::string_view name) {
    if (name == "count") return pm_method_value(self, name);
    return Value();
}

std::optional<rhai::NativeResult> PmMutationTracker::call_method(rhai::CallContext&, HostHandle const&,
                                                                 std::string_view name,
                                                                 std::vector<rhai::Value>) {
    if (name != "count") return std::nullopt;
    // Reads the shared counter at the time of the call. The tracker co-owns it, so this works even
    // after the scope itself is gone.
    return rhai::NativeResult(Value::integer(static_cast<std::int64_t>(*count_)));
}

}  // namespace domain::script::postman
