/*
 * Registers the native functions through which scripts read and set variables, in one of two
 * versions picked by the script syntax. The forwarding version turns names into text and mostly
 * calls other script functions; the Bruno version checks names, reads the journal merged with the
 * run's variables and expands placeholders in a single value it reads. Both find the run through a
 * BruShared kept as the engine's run data, which must be in place before a script calls them.
 * Environment, global and collection sets are queued as changes in the journal, while plain
 * variables go into the journal's runtime values.
 */
#include <optional>

#include "domain/script/flag_tables.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/json_stringify.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/walk.h"
#include "domain/script/variables_api.h"
#include "platform/json/parse.h"
#include "platform/rhai/kept_bytes.h"
#include "platform/text/white_space.h"

namespace domain::script {

namespace {

namespace rhai = platform::rhai;
using rhai::ParamType;
using rhai::Value;
using variables::VarScope;
using Args = std::span<Value* const>;

// The outermost value has depth 0, so a container at depth 256 is still copied and one at 257
// makes the whole copy fail. This bounds the recursion for deep values that hold no cycle.
constexpr std::size_t kMaxCopyDepth = 256;

ParamType any_var_arg() { return ParamType::any_value(); }

// The value with every shared cell inside it replaced by a copy of what it
// holds; none for a value that holds itself or nests too deeply.
std::optional<Value> plain_copy(Value const& value, js::ActivePath& path, std::size_t depth) {
    Value const* v = rhai::readable(value);
    // A value that cannot be read becomes unit; it does not fail the copy.
    if (!v) return Value();
    if (v->kind() != rhai::Kind::Array && v->kind() != rhai::Kind::Map) return *v;
    if (depth > kMaxCopyDepth || !path.enter(js::container_identity(*v))) return std::nullopt;
    Value keep = *v;
    Value out;
    if (keep.kind() == rhai::Kind::Array) {
        std::vector<Value> items;
        for (auto const& item : keep.items()) {
            auto copy = plain_copy(item, path, depth + 1);
            // One failed item fails the whole copy, so no half-filled container gets out. The path
            // is not unwound on this exit, which is why a caller must start each copy with a fresh
            // one.
            if (!copy) return std::nullopt;
            items.push_back(std::move(*copy));
        }
        out = Value::array(std::move(items));
    } else {
        rhai::Map map;
        for (auto const& [key, item] : keep.entries().items()) {
            auto copy = plain_copy(item, path, depth + 1);
            if (!copy) return std::nullopt;
            map.set(key, std::move(*copy));
        }
        out = Value::map(std::move(map));
    }
    // Taking the container off again leaves just the ancestors on the path. An array that appears
    // twice side by side is copied twice, while one that sits inside itself is refused.
    path.leave(js::container_identity(keep));
    return out;
}

// What a checked set stores: the value's text and kind, or the empty JSON
// text when the value cannot be written.
js::VarValue stored_value(Value const& value) {
    js::ActivePath path;
    auto copy = plain_copy(value, path, 0);
    if (!copy) return {std::string(), variables::VariableKind::Json};
    return js::var_value_from_js(*copy);
}

// Raised by the Bruno set functions when a script leaves out the value, or both the name and the
// value.
rhai::EvalError missing_owner() {
    return helpers::script_error("TypeError", "Cannot read properties of undefined (reading 'owner')");
}

// What the native functions read back from their engine during a run. It is held as const, so a
// function changes the run through the journal this points to and not through the struct itself.
struct BruShared {
    SharedJournal journal;
    ScriptRunContext context;
    variables::ScriptVariables const& vars() const {
        // The static empty set gives the returned reference something to refer to when the context
        // has no variables.
        static variables::ScriptVariables const empty;
        return context.variables ? *context.variables : empty;
    }
    std::string expand(std::string_view text) const {
        return interpolate_script_vars(text, *journal, vars(),
                                       context.finisher ? *context.finisher : Interpolator());
    }
};

// Reads one variable by its exact name; the first match in the merged list counts, and an unknown
// name gives unit. Text is expanded directly. An array or map is written as JSON, expanded and
// parsed again, which reaches placeholders at any depth: with host set to "local",
// {"a":["{{host}}/x"]} comes back as {"a":["local/x"]}.
Value bruno_read(BruShared const& s, std::string const& name) {
    auto merged = s.journal->merged_variables(s.vars());
    auto it =
        std::find_if(merged.begin(), merged.end(), [&](auto const& e) { return std::get<0>(e) == name; });
    if (it == merged.end()) return Value();
    Value v = js::var_value_to_js(std::get<1>(*it), std::get<2>(*it), true);
    if (v.kind() == rhai::Kind::String) {
        if (v.text().find("{{") == std::string::npos) return v;
        return Value::string(s.expand(v.text()));
    }
    if (v.kind() == rhai::Kind::Array || v.kind() == rhai::Kind::Map) {
        std::string json;
        // A container that cannot be written, or has no placeholder, is returned as stored and
        // skips the second parse.
        if (!js::json_stringify_into(v, "", "", json) || json.find("{{") == std::string::npos) return v;
        auto parsed = platform::json::parse(s.expand(json));
        // Expansion can break the JSON, for example when the inserted text holds a bare quote. The
        // unexpanded value is then returned and the script gets no error.
        if (!parsed) return v;
        return js::json_to_js_value(std::move(*parsed));
    }
    return v;
}

// Needs the run data that register_bru_variable_fns puts on the engine, since the result is
// dereferenced at once.
BruShared const& bru_of(rhai::CallContext& ctx) { return *ctx.engine().run_data<BruShared const>(); }

// A set of an environment, global or collection value, handed to the run's
// caller; what it keeps counts towards the script's memory.
void journal_set(BruShared const& s, VarScope scope, std::string name, js::VarValue value) {
    variables::VariableChange change;
    change.value = std::move(value.text);
    change.name = std::move(name);
    change.kind = value.kind;
    change.scope = scope;
    // The sizes are taken from the change, because name and value.text have already been moved
    // from.
    rhai::count_kept_bytes(static_cast<std::int64_t>(change.name.size() + change.value.size()));
    std::lock_guard lock(s.journal->journal_lock);
    s.journal->contents.changes.push_back(std::move(change));
}

void register_forwarding(rhai::Engine& e) {
    // Builds a function that calls the script function of the given name, passing its first
    // argument as text, and checks the kind of the result. Unit as the expected kind means no
    // check, which get_var needs because a variable can hold a value of any kind.
    auto forward = [](std::string name, rhai::Kind expected, char const* expected_name) {
        return [name, expected, expected_name](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
            std::vector<Value> args;
            if (!a.empty()) args.push_back(Value::string(js::to_plain_string(*a[0])));
            auto r = ctx.call_fn(name, std::move(args));
            if (!r || expected == rhai::Kind::Unit) return r;
            Value const* v = rhai::readable(*r);
            if (!v || v->kind() != expected)
                return platform::unexpected(rhai::mismatch(rhai::type_name(*r), expected_name));
            return r;
        };
    };
    e.register_fn("bru_get_var", {any_var_arg()}, forward("get_var", rhai::Kind::Unit, ""));
    e.register_fn("bru_has_var", {any_var_arg()}, forward("vars_has", rhai::Kind::Bool, "bool"));
    e.register_fn("bru_all_vars", {}, forward("vars_object", rhai::Kind::Map, "map"));
    e.register_fn("bru_set_var", {any_var_arg(), any_var_arg()},
                  [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
                      auto const* s = &bru_of(ctx);
                      // The name is not checked here, unlike in the Bruno version of this
                      // function.
                      s->journal->set(js::to_plain_string(*a[0]), *a[1]);
                      return Value();
                  });
    for (auto [name, scope] : {std::pair{"bru_set_env_var", VarScope::Environment},
                               std::pair{"bru_set_global_var", VarScope::Global},
                               std::pair{"bru_set_collection_var", VarScope::Collection}}) {
        e.register_fn(name, {any_var_arg(), any_var_arg()},
                      [scope = scope](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
                          journal_set(bru_of(ctx), scope,
                                      std::string(platform::text::trim(js::to_plain_string(*a[0]))),
                                      js::var_value_from_js(*a[1]));
                          return Value();
                      });
    }
}

void register_bruno(rhai::Engine& e) {
    auto throws = [](rhai::CallContext&, Args) -> rhai::NativeResult {
        return platform::unexpected(missing_owner());
    };
    e.register_fn("bru_get_var", {any_var_arg()}, [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        auto const* s = &bru_of(ctx);
        std::string name = js::to_plain_string(*a[0]);
        // A name with characters that are not allowed throws here, so it is not mistaken for a
        // variable that is merely unset.
        if (auto checked = check_var_name_chars(name); !checked)
            return platform::unexpected(std::move(checked.error()));
        return bruno_read(*s, name);
    });
    // The collection's .env file arrives as its process.env.* variables.
    e.register_fn(
        "bru_get_process_env", {any_var_arg()}, [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
            auto const* s = &bru_of(ctx);
            auto found =
                s->journal->lookup(s->vars(), VarScope::Collection,
                                   std::string(variables::kProcessEnvPrefix) + js::to_plain_string(*a[0]));
            return found ? Value::string(std::move(found->first)) : Value();
        });
    // Tests for presence and not for content, so a variable holding empty text still gives true.
    e.register_fn("bru_has_var", {any_var_arg()}, [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
        auto const* s = &bru_of(ctx);
        std::string name = js::to_plain_string(*a[0]);
        auto merged = s->journal->merged_variables(s->vars());
        return Value::boolean(
            std::any_of(merged.begin(), merged.end(), [&](auto const& e) { return std::get<0>(e) == name; }));
    });
    e.register_fn("bru_all_vars", {}, [](rhai::CallContext& ctx, Args) -> rhai::NativeResult {
        auto const* s = &bru_of(ctx);
        // Values are converted from their stored text, but no expansion follows: a placeholder
        // that bru_get_var would fill in stays as written here.
        rhai::Map m;
        for (auto const& [name, text, kind] : s->journal->merged_variables(s->vars()))
            m.set(name, js::var_value_to_js(text, kind, true));
        return Value::map(std::move(m));
    });
    e.register_fn("bru_set_var", {any_var_arg(), any_var_arg()},
                  [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
                      auto const* s = &bru_of(ctx);
                      auto name = check_script_var_name(*a[0], "variable");
                      if (!name) return platform::unexpected(std::move(name.error()));
                      js::ActivePath path;
                      auto copy = plain_copy(*a[1], path, 0);
                      // A value that cannot be written is kept as the empty JSON text.
                      if (!copy) {
                          // This branch edits the runtime values itself, so it takes the lock
                          // itself. Text and kind change under the same lock, so that no one
                          // holding it sees the new empty text with the old kind.
                          std::lock_guard lock(s->journal->journal_lock);
                          auto& runtime = s->journal->contents.runtime;
                          std::string key(platform::text::trim(*name));
                          merge_runtime_values(runtime.values, {{key, std::string()}});
                          runtime.kinds[key] = variables::VariableKind::Json;
                          return Value();
                      }
                      // The copy no longer shares cells with the script, so later changes to the
                      // script's value do not reach the stored one.
                      s->journal->set(*name, *copy);
                      return Value();
                  });
    for (auto [name, scope, label] :
         {std::tuple{"bru_set_env_var", VarScope::Environment, "env variable"},
          std::tuple{"bru_set_global_var", VarScope::Global, "env variable"},
          std::tuple{"bru_set_collection_var", VarScope::Collection, "variable"}}) {
        // scope and label are copied into the function, which outlives this turn of the loop. The
        // label only words the error for a bad name.
        auto set = [scope = scope, label = label](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
            auto checked = check_script_var_name(*a[0], label);
            if (!checked) return platform::unexpected(std::move(checked.error()));
            journal_set(bru_of(ctx), scope, std::move(*checked), stored_value(*a[1]));
            return Value();
        };
        e.register_fn(name, {any_var_arg(), any_var_arg()}, set);
        // A third argument is accepted and ignored, as the function reads just the first two.
        e.register_fn(name, {any_var_arg(), any_var_arg(), any_var_arg()}, set);
        // The short forms are registered so that a call with too few arguments fails with the
        // TypeError of missing_owner.
        e.register_fn(name, {any_var_arg()}, throws);
        e.register_fn(name, {}, throws);
    }
    e.register_fn("bru_set_var", {any_var_arg()}, throws);
    e.register_fn("bru_set_var", {}, throws);
}

void register_for_syntax(rhai::Engine& e, bool bruno) {
    if (bruno)
        register_bruno(e);
    else
        register_forwarding(e);
}

}  // namespace

void register_bru_variable_fns(rhai::Engine& engine, SharedJournal const& journal,
                               ScriptRunContext const& context) {
    // The run data belongs to this engine, while the function table is shared. For that reason no
    // function registered above may capture a journal or context: it would carry one run's data
    // into another.
    engine.set_run_data<BruShared const>(std::make_shared<BruShared const>(BruShared{journal, context}));
    // One table for each syntax; the functions read the run back through their engine.
    engine.share_natives(flag_table<register_for_syntax>(context.syntax == ScriptSyntax::bruno));
}

}  // namespace domain::script
