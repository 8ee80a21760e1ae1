/*
 * Gives scripts their functions for reading and changing variables, with one table of native
 * functions serving every engine. register_variables_api attaches the run's journal and context to
 * its engine as a Shared, and the table's functions fetch that object through run_of when called.
 * Scoped writes are appended to the journal as changes and leave the run's variable set as it was;
 * reads combine the two, and some look in the iteration data first. The journal has its own lock,
 * so a helper that takes it must not be called while it is held.
 */
#include "domain/script/variables_api.h"

#include <algorithm>
#include <array>

#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/convert.h"
#include "platform/rhai/kept_bytes.h"
#include "platform/text/white_space.h"

namespace domain::script {

namespace {

namespace rhai = platform::rhai;
using rhai::ParamType;
using rhai::Value;
using variables::VariableChange;
using variables::VarScope;
using Args = std::span<Value* const>;

ParamType text() { return ParamType::of(rhai::Kind::String); }
ParamType any() { return ParamType::any_value(); }

std::string trimmed(Value const* arg) { return std::string(platform::text::trim(arg->deref().text())); }

// One run's journal and context, held by the engine as const run data. The methods are const
// because the object itself never changes; writes go through the journal pointer.
struct Shared {
    SharedJournal journal;
    ScriptRunContext context;

    // A run without variables reads from one static empty set, so callers get a valid reference
    // and need no null check.
    variables::ScriptVariables const& vars() const {
        static variables::ScriptVariables const empty;
        return context.variables ? *context.variables : empty;
    }
    // Finds the first entry with this key by a linear scan, or null when the run has no iteration
    // data or no such key. The pointer reaches into the data the context keeps alive, so it must
    // not outlive this object.
    std::string const* data(std::string const& key) const {
        if (!context.iteration_data) return nullptr;
        for (auto const& [k, v] : *context.iteration_data)
            if (k == key) return &v;
        return nullptr;
    }
    // Takes the journal lock itself, so code that already holds it appends to the changes directly
    // instead, as unset_var and clear_vars do. The sizes are counted first because the move below
    // empties the strings.
    void record(VariableChange change) const {
        // Every change is kept until the run ends: it counts against its memory limit.
        rhai::count_kept_bytes(static_cast<std::int64_t>(change.name.size() + change.value.size()));
        std::lock_guard lock(journal->journal_lock);
        journal->contents.changes.push_back(std::move(change));
    }
    // The context decides how a missing variable reads: undefined for a JavaScript run, an empty
    // string for Rhai.
    Value read(std::optional<std::pair<std::string, variables::VariableKind>> const& found) const {
        return helpers::optional_text_value(found, context.javascript());
    }
    // The scope set with every recorded change applied.
    variables::ScriptVariables applied() const {
        // The changes are replayed on a copy, so the run's own set stays as it was at the start.
        // Only the replay needs the lock.
        variables::ScriptVariables copy = vars();
        std::lock_guard lock(journal->journal_lock);
        copy.insert_entries(journal->contents.changes);
        return copy;
    }
};

// The run data is dereferenced unchecked, so the engine must have been given its Shared const,
// under exactly that type, before a script can call any function that comes here.
Shared const& run_of(rhai::CallContext& ctx) { return *ctx.engine().run_data<Shared const>(); }

// The kind is recorded beside the text because the text alone does not tell which type the script
// stored; scope_object and vars_object need both to turn it back into a value.
VariableChange set_change(VarScope scope, std::string name, Value const& value) {
    auto converted = js::var_value_from_js(value);
    VariableChange c;
    c.value = std::move(converted.text);
    c.name = std::move(name);
    c.kind = converted.kind;
    c.scope = scope;
    return c;
}

// The name "*" stands for the whole scope: the clear functions record it to unset all names with
// one change.
VariableChange unset_change(VarScope scope, std::string name) {
    VariableChange c;
    c.name = std::move(name);
    c.unset = true;
    c.scope = scope;
    return c;
}

void fn(rhai::Engine& e, std::string name, std::vector<ParamType> params, rhai::NativeFn f) {
    e.register_fn(std::move(name), std::move(params), std::move(f));
}

// Values and kinds must come from the same effective scope, or a value could be converted by the
// kind of a namesake elsewhere.
Value scope_object(Shared const& s, VarScope scope) {
    auto copy = s.applied();
    rhai::Map m;
    for (auto const& [name, value] : copy.map_of(copy.effective_scope(scope)).entries())
        m.set(name, js::var_value_to_js(value, copy.kind_of(copy.effective_scope(scope), name), false));
    return Value::map(std::move(m));
}

// Merges the scopes into one map, where the first scope to hold a name wins: with "id" in both
// Request and Global, the Request value stays. The run's own values are written last and without
// that check, so they override every scope. Iteration data is not part of the result.
Value vars_object(Shared const& s) {
    auto copy = s.applied();
    rhai::Map m;
    for (VarScope scope :
         {VarScope::Request, VarScope::Folder, VarScope::Environment, VarScope::Collection, VarScope::Global})
        for (auto const& [name, value] : copy.map_of(scope).entries())
            if (!m.contains(name)) m.set(name, js::var_value_to_js(value, copy.kind_of(scope, name), false));
    // Taken only now because applied() above locks the journal for itself.
    std::lock_guard lock(s.journal->journal_lock);
    auto const& runtime = s.journal->contents.runtime;
    for (auto const& [name, value] : runtime.values) {
        // A value with no recorded kind is converted as plain text.
        auto it = runtime.kinds.find(name);
        m.set(name,
              js::var_value_to_js(
                  value, it == runtime.kinds.end() ? variables::VariableKind::Plain : it->second, false));
    }
    return Value::map(std::move(m));
}

// Asks the sources in order and stops at the first that answers: iteration data, the run's own
// values, the recorded changes, then the set the run started with.
bool vars_has(Shared const& s, std::string const& name) {
    if (s.data(name)) return true;
    {
        std::lock_guard lock(s.journal->journal_lock);
        auto const& contents = s.journal->contents;
        auto const& runtime = contents.runtime.values;
        if (std::any_of(runtime.begin(), runtime.end(), [&](auto const& e) { return e.first == name; }))
            return true;
        bool any_clear = false;
        // Walks from the newest change to the oldest, so for a name set and later unset the unset
        // is met first and the answer is false.
        for (auto it = contents.changes.rbegin(); it != contents.changes.rend(); ++it) {
            if (it->name == name) return !it->unset;
            any_clear = any_clear || (it->unset && it->name == "*");
        }
        // No change names this variable, but a whole scope was cleared. Another scope may still
        // hold it, which only a replay of the changes can tell. The copy is made here because
        // applied() would take the lock already held.
        if (any_clear) {
            variables::ScriptVariables copy = s.vars();
            copy.insert_entries(contents.changes);
            return copy.lookup_in(name).has_value();
        }
    }
    return s.vars().lookup_in(name).has_value();
}

// Both arrays follow the order of VarScope's numeric values: the registration loops index the
// names by the scope cast to a number, so a reordered entry would bind a function name to the
// wrong scope.
constexpr std::array<VarScope, 5> kScopes{VarScope::Request, VarScope::Folder, VarScope::Environment,
                                          VarScope::Collection, VarScope::Global};
// The scope names the registered function names are formed from.
constexpr std::array<char const*, 5> kScopeFnNames{"request", "folder", "env", "collection", "global"};

}  // namespace

ScriptRunContext script_run_context(ScriptRunState const& state) {
    return ScriptRunContext{state.syntax, state.variables, state.iteration_data, state.interpolator};
}

void register_variables_api(rhai::Engine& engine, SharedJournal const& journal, ScriptRunState const& state) {
    register_variables_api(engine, journal, script_run_context(state));
}

namespace {

// The functions capture nothing of a run: one table serves every engine,
// each with its own journal and context.
void register_shared_variable_fns(rhai::Engine& e) {
    // This and the next four lambdas are factories: each returns a native function that captures
    // only its scope and finds the run through the call context. That is what lets one table serve
    // all runs.
    auto setter = [](VarScope scope) {
        return [scope](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
            auto const* s = &run_of(ctx);
            s->record(set_change(scope, trimmed(a[0]), *a[1]));
            return Value();
        };
    };
    auto getter = [](VarScope scope) {
        return [scope](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
            auto const* s = &run_of(ctx);
            return s->read(s->journal->lookup(s->vars(), scope, trimmed(a[0])));
        };
    };
    auto has = [](VarScope scope) {
        return [scope](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
            auto const* s = &run_of(ctx);
            return Value::boolean(s->journal->lookup(s->vars(), scope, trimmed(a[0])).has_value());
        };
    };
    auto unsetter = [](VarScope scope) {
        return [scope](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
            auto const* s = &run_of(ctx);
            s->record(unset_change(scope, trimmed(a[0])));
            return Value();
        };
    };
    auto clearer = [](VarScope scope) {
        return [scope](rhai::CallContext& ctx, Args) -> rhai::NativeResult {
            auto const* s = &run_of(ctx);
            s->record(unset_change(scope, "*"));
            return Value();
        };
    };
    // No scope is involved here: the value goes to the journal's own set rather than into a
    // recorded change.
    auto runtime_set = [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        auto const* s = &run_of(ctx);
        s->journal->set(a[0]->deref().text(), *a[1]);
        return Value();
    };
    auto get_var = [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        auto const* s = &run_of(ctx);
        return s->read(s->journal->get(s->vars(), trimmed(a[0])));
    };

    fn(e, "set_var", {text(), any()}, runtime_set);
    fn(e, "get_var", {text()}, get_var);
    // Text is expanded directly into a string; the overload after it accepts a value of any type.
    // Without a finisher both pass a default Interpolator.
    fn(e, "replace_in", {text()}, [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        auto const& s = run_of(ctx);
        return Value::string(
            interpolate_script_vars(a[0]->deref().text(), *s.journal, s.vars(),
                                    s.context.finisher ? *s.context.finisher : Interpolator()));
    });
    fn(e, "replace_in", {any()}, [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        auto const* s = &run_of(ctx);
        return replace_in(*a[0], *s->journal, s->vars(),
                          s->context.finisher ? *s->context.finisher : Interpolator());
    });
    // The environment's name is looked up as the variable "__name__" of the Environment scope;
    // when there is none, the argument comes back as the default.
    fn(e, "get_env_name", {text()}, [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        auto const* s = &run_of(ctx);
        auto found = s->journal->lookup(s->vars(), VarScope::Environment, "__name__");
        return found ? Value::string(found->first) : *a[0];
    });
    for (VarScope scope : kScopes) {
        // The scope's name is placed inside the function name: "env" gives set_env_var and
        // get_env_var here, and unset_env_var, clear_env_vars and env_vars_object in the loop
        // below.
        std::string name(kScopeFnNames[static_cast<std::size_t>(scope)]);
        fn(e, "set_" + name + "_var", {text(), any()}, setter(scope));
        fn(e, "get_" + name + "_var", {text()}, getter(scope));
    }
    for (VarScope scope : kScopes) {
        std::string name(kScopeFnNames[static_cast<std::size_t>(scope)]);
        fn(e, "unset_" + name + "_var", {text()}, unsetter(scope));
        fn(e, "clear_" + name + "_vars", {}, clearer(scope));
        fn(e, name + "_vars_object", {}, [scope](rhai::CallContext& ctx, Args) -> rhai::NativeResult {
            return scope_object(run_of(ctx), scope);
        });
    }
    fn(e, "vars_object", {},
       [](rhai::CallContext& ctx, Args) -> rhai::NativeResult { return vars_object(run_of(ctx)); });
    // These names are built by the same factories as the loops above, so env_set behaves exactly
    // as set_env_var does.
    fn(e, "env_set", {text(), any()}, setter(VarScope::Environment));
    fn(e, "env_get", {text()}, getter(VarScope::Environment));
    fn(e, "env_has", {text()}, has(VarScope::Environment));
    fn(e, "env_unset", {text()}, unsetter(VarScope::Environment));
    fn(e, "env_clear", {}, clearer(VarScope::Environment));
    fn(e, "globals_set", {text(), any()}, setter(VarScope::Global));
    fn(e, "globals_get", {text()}, getter(VarScope::Global));
    fn(e, "globals_has", {text()}, has(VarScope::Global));
    fn(e, "collection_set", {text(), any()}, setter(VarScope::Collection));
    fn(e, "collection_get", {text()}, getter(VarScope::Collection));
    fn(e, "collection_has", {text()}, has(VarScope::Collection));
    fn(e, "vars_set", {text(), any()}, runtime_set);
    fn(e, "data_get", {text()}, [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        auto const* s = &run_of(ctx);
        // A missing key reads as an empty string, so a script needs data_has to tell it from a key
        // whose value is empty.
        std::string const* v = s->data(trimmed(a[0]));
        return Value::string(v ? *v : std::string());
    });
    fn(e, "data_has", {text()}, [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        auto const* s = &run_of(ctx);
        return Value::boolean(s->data(trimmed(a[0])) != nullptr);
    });
    fn(e, "data_to_map", {}, [](rhai::CallContext& ctx, Args) -> rhai::NativeResult {
        auto const* s = &run_of(ctx);
        rhai::Map m;
        if (s->context.iteration_data)
            for (auto const& [k, v] : *s->context.iteration_data) m.set(k, Value::string(v));
        return Value::map(std::move(m));
    });
    // Iteration data hides a variable of the same name; get_var alone does not look there. The
    // lambda is captured by copy because the table outlives this function.
    fn(e, "vars_get", {text()}, [get_var](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        auto const* s = &run_of(ctx);
        if (std::string const* v = s->data(trimmed(a[0]))) return Value::string(*v);
        return get_var(ctx, a);
    });
    fn(e, "vars_has", {text()}, [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        auto const* s = &run_of(ctx);
        return Value::boolean(vars_has(*s, trimmed(a[0])));
    });

    fn(e, "unset_var", {text()}, [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        auto const* s = &run_of(ctx);
        std::string name = trimmed(a[0]);
        // One lock covers both steps, so no other holder of it sees the run's value gone but the
        // unset not yet recorded.
        std::lock_guard lock(s->journal->journal_lock);
        auto& runtime = s->journal->contents.runtime;
        std::erase_if(runtime.values, [&](auto const& entry) { return entry.first == name; });
        runtime.kinds.erase(name);
        s->journal->contents.changes.push_back(unset_change(VarScope::Request, name));
        return Value();
    });
    fn(e, "clear_vars", {}, [](rhai::CallContext& ctx, Args) -> rhai::NativeResult {
        auto const* s = &run_of(ctx);
        std::lock_guard lock(s->journal->journal_lock);
        // The kinds go with the values: a name set again later starts untyped.
        s->journal->contents.runtime.values.clear();
        s->journal->contents.runtime.kinds.clear();
        s->journal->contents.changes.push_back(unset_change(VarScope::Request, "*"));
        return Value();
    });
}

// Built on first use and kept for the life of the program; later engines share the same table.
std::shared_ptr<rhai::NativeTable const> const& variables_table() {
    static auto const table = rhai::Engine::build_shared_natives(register_shared_variable_fns);
    return table;
}

}  // namespace

void register_variables_api(rhai::Engine& e, SharedJournal const& journal, ScriptRunContext const& context) {
    // The console's table goes first, so its functions still rank above the
    // variables' and the core's tables as they did when each engine had its own.
    register_console_fns(e, journal, context.syntax == ScriptSyntax::bruno);
    // The Shared holds its own copies of the journal pointer and the context, so the functions do
    // not depend on the caller's arguments staying alive.
    e.set_run_data<Shared const>(std::make_shared<Shared const>(Shared{journal, context}));
    e.share_natives(variables_table());
    register_bru_variable_fns(e, journal, context);
}

}  // namespace domain::script
