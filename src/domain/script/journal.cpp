/*
 * Keeps the variable writes of a script run beside the scopes instead of in them, and answers
 * reads by laying the writes over scopes that are taken as const. Writes go to two stores: runtime
 * values, one per name, and an ordered list of sets and unsets aimed at a scope. A read of a bare
 * name tries the runtime values first, then each scope with its changes replayed newest first. The
 * journal's methods reach both stores under one lock, while values are converted before it is
 * taken. Script values are cleaned and filled by a shared rebuild that does not recurse.
 */
#include "domain/script/journal.h"

#include <fmt/format.h>

#include <algorithm>

#include "domain/script/js/convert.h"
#include "domain/script/js/error.h"
#include "domain/script/js/null.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/walk.h"
#include "domain/script/run_script.h"
#include "domain/templates/nested_fill.h"
#include "domain/templates/object_path.h"
#include "platform/rhai/kept_bytes.h"
#include "platform/text/white_space.h"

namespace domain::script {

namespace {

namespace rhai = platform::rhai;
using variables::VariableKind;
using variables::VarScope;

// The text a set variable keeps counts against the run's memory limit; a
// value it replaces counts off.
void set_runtime_value(RuntimeValues& runtime, std::string_view name, js::VarValue value) {
    auto old = std::find_if(runtime.values.begin(), runtime.values.end(),
                            [&](auto const& pair) { return pair.first == name; });
    // The old size has to be read before the merge below overwrites it. Replacing a 10-byte text
    // by a 4-byte one counts 4 - 10 = -6.
    auto const replaced = old == runtime.values.end() ? 0 : static_cast<std::int64_t>(old->second.size());
    rhai::count_kept_bytes(static_cast<std::int64_t>(value.text.size()) - replaced);
    // Plain is stored as no entry at all, which is how runtime_kind reads it. Without the erase, a
    // name once set to JSON would keep that kind after a plain text replaced it.
    if (value.kind == VariableKind::Plain)
        runtime.kinds.erase(std::string(name));
    else
        runtime.kinds[std::string(name)] = value.kind;
    // This moves the text out, so its size is counted further up.
    merge_runtime_values(runtime.values, {{std::string(name), std::move(value.text)}});
}

VariableKind runtime_kind(RuntimeValues const& runtime, std::string const& name) {
    auto it = runtime.kinds.find(name);
    return it == runtime.kinds.end() ? VariableKind::Plain : it->second;
}

// The value itself when it is a readable array or map, else null. The pointer is borrowed, so a
// caller that goes on while its source may move has to copy the value first.
rhai::Value const* container_of(rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    if (v && (v->kind() == rhai::Kind::Array || v->kind() == rhai::Kind::Map)) return v;
    return nullptr;
}

// Rebuilds arrays and maps on an explicit stack, so nesting of any depth
// is walked without native recursion. `leaf` maps every other value (and a
// container met again inside itself); map members for which `drop` holds
// are left out.
template <class Leaf, class Drop>
rhai::Value rebuild(rhai::Value const& root, Leaf const& leaf, Drop const& drop) {
    // One container that is still being rebuilt. `index` is the next child to visit; `items` or
    // `map` collects the results, depending on the kind of `source`.
    struct Frame {
        rhai::Value source;  // keeps the container alive while it is walked
        std::size_t index = 0;
        std::vector<rhai::Value> items;
        rhai::Map map;
        std::string key;  // of the member being rebuilt below this frame
    };
    rhai::Value const* top = container_of(root);
    if (!top) return leaf(root);
    // Holds only the containers open on the stack. One that two siblings share is therefore
    // rebuilt twice, while one found inside itself is recognized and ends at `leaf`.
    js::ActivePath path;
    std::vector<Frame> stack;
    auto enter = [&](rhai::Value const& container) {
        path.enter(js::container_identity(container));
        Frame frame;
        frame.source = container;
        stack.push_back(std::move(frame));
    };
    enter(*top);
    rhai::Value done;
    while (!stack.empty()) {
        // This reference is valid only until the stack is pushed or popped, so both branches that
        // do so end the pass or stop using it.
        Frame& f = stack.back();
        bool const is_map = f.source.kind() == rhai::Kind::Map;
        std::size_t const size = is_map ? f.source.entries().size() : f.source.items().size();
        // A finished container is handed to the frame below it. For [1, [2]] the root takes 1,
        // opens a frame for [2], gets [2] back here as its second item, and is itself finished on
        // the next pass, when its index 2 equals its size.
        if (f.index == size) {
            done = is_map ? rhai::Value::map(std::move(f.map)) : rhai::Value::array(std::move(f.items));
            // Has to come before the pop, which destroys the frame and the source that the
            // identity is taken from.
            path.leave(js::container_identity(f.source));
            stack.pop_back();
            if (stack.empty()) break;
            Frame& parent = stack.back();
            if (parent.source.kind() == rhai::Kind::Map)
                parent.map.set(parent.key, std::move(done));
            else
                parent.items.push_back(std::move(done));
            continue;
        }
        // Advanced before any descent, so that the frame goes on with the next child when the
        // nested one is done.
        std::size_t const i = f.index++;
        rhai::Value const& child = is_map ? f.source.entries().items()[i].second : f.source.items()[i];
        // Only map members can be dropped; array elements stay, since leaving one out would shift
        // the positions of those after it.
        if (is_map && drop(child)) continue;
        if (is_map) f.key = f.source.entries().items()[i].first;
        rhai::Value const* inner = container_of(child);
        // The first enter only tests whether the container is already open. It is undone at once
        // because the `enter` helper registers the container again together with its frame.
        if (inner && path.enter(js::container_identity(*inner))) {
            path.leave(js::container_identity(*inner));
            rhai::Value keep = *inner;  // `f` may move when the stack grows
            enter(keep);
            continue;
        }
        rhai::Value mapped = leaf(child);
        if (is_map)
            f.map.set(f.key, std::move(mapped));
        else
            f.items.push_back(std::move(mapped));
    }
    return done;
}

bool is_undefined_value(rhai::Value const& value) {
    rhai::Value const* v = rhai::readable(value);
    return v && v->is_unit();
}

rhai::EvalError name_error(std::string message) { return js::make_js_error("Error", message); }

// The value the scope map `map` holds for the name once the changes are
// applied in order as `ScriptVariables::insert_entries` applies them: the
// newest change of that map that decides, else what the map started with.
std::optional<std::pair<std::string, VariableKind>> value_after_changes(
    variables::ScriptVariables const& vars, std::vector<variables::VariableChange> const& changes,
    VarScope map, std::string_view name) {
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        auto const& c = *it;
        // A change is matched by the scope it takes effect in, not the one it names, so a set or
        // unset aimed at a scope the request lacks still counts for the map that stands in for it.
        VarScope const effective = vars.effective_scope(c.scope);
        if (effective != map) continue;
        if (c.unset && c.name == "*") {
            // Clearing a scope the request lacks clears nothing.
            if (effective != c.scope) continue;
            // Ends the search without a look at the starting map: whatever it held for the name is
            // gone too.
            return std::nullopt;
        }
        if (c.name != name) continue;
        if (c.unset) return std::nullopt;
        if (c.value_tag != 0) continue;
        return std::pair(c.value, c.kind);
    }
    if (std::string const* found = vars.map_of(map).find(name))
        return std::pair(*found, vars.kind_of(map, name));
    return std::nullopt;
}

}  // namespace

// The name is trimmed on the way in, while `get` compares names exactly, so a reader with
// surrounding blanks has to trim them itself.
void ScriptVarJournal::set(std::string_view name, rhai::Value const& value) {
    auto converted = js::var_value_from_js(value);
    std::lock_guard lock(journal_lock);
    set_runtime_value(contents.runtime, platform::text::trim(name), std::move(converted));
}

platform::expected<void, rhai::EvalError> ScriptVarJournal::set_checked(std::string_view noun, VarScope scope,
                                                                        rhai::Value const& name,
                                                                        rhai::Value const& value) {
    // Checked first, so a refused name leaves no change behind and counts no bytes.
    auto checked = check_script_var_name(name, noun);
    if (!checked) return platform::unexpected(std::move(checked.error()));
    auto converted = js::var_value_from_js(strip_undefined_members(value));
    variables::VariableChange change;
    change.value = std::move(converted.text);
    change.name = std::move(*checked);
    change.kind = converted.kind;
    // Stored as asked for, not resolved: readers compare it with the effective scope to tell a
    // real clear from one that has no effect.
    change.scope = scope;
    // Every change is kept, one after another.
    rhai::count_kept_bytes(static_cast<std::int64_t>(change.name.size() + change.value.size()));
    // Unlike runtime values, a repeated set takes nothing off the count: setting "ab" to "12345"
    // twice counts 2 + 5 bytes each time, 14 in all.
    std::lock_guard lock(journal_lock);
    contents.changes.push_back(std::move(change));
    return {};
}

std::optional<std::pair<std::string, VariableKind>> ScriptVarJournal::get(
    variables::ScriptVariables const& vars, std::string_view name) {
    std::lock_guard lock(journal_lock);
    auto const& runtime = contents.runtime;
    auto it = std::find_if(runtime.values.begin(), runtime.values.end(),
                           [&](auto const& entry) { return entry.first == name; });
    // A runtime value wins over every scope and is not touched by unsets in the change list.
    // Without one, a name unset in the request scope can still be found in a wider scope, because
    // the loop below simply moves on.
    if (it != runtime.values.end()) return std::pair(it->second, runtime_kind(runtime, it->first));
    // What applying every change to a copy of the scopes would give, without
    // the copy: a read costs the changes, not every variable of the scopes.
    for (VarScope scope :
         {VarScope::Request, VarScope::Folder, VarScope::Environment, VarScope::Collection, VarScope::Global})
        if (auto found = value_after_changes(vars, contents.changes, scope, name)) return found;
    return std::nullopt;
}

// Reads one scope only: runtime values are not consulted and there is no fall back to wider
// scopes.
std::optional<std::pair<std::string, VariableKind>> ScriptVarJournal::lookup(
    variables::ScriptVariables const& vars, VarScope scope, std::string_view name) {
    VarScope const effective = vars.effective_scope(scope);
    {
        std::lock_guard lock(journal_lock);
        auto const& changes = contents.changes;
        for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
            auto const& c = *it;
            if (c.unset && c.name == "*") {
                // A scope that was cleared by name reads as empty even when the request lacks it
                // and the map standing in for it was left alone. The next test covers a clear of
                // the scope that really holds the values.
                if (c.scope == scope) return std::nullopt;
                if (vars.effective_scope(c.scope) == c.scope && c.scope == effective) return std::nullopt;
                continue;
            }
            if (vars.effective_scope(c.scope) != effective || c.name != name) continue;
            if (c.unset) return std::nullopt;
            if (c.value_tag != 0) continue;
            return std::pair(c.value, c.kind);
        }
    }
    std::string const* found = vars.map_of(effective).find(name);
    if (!found) return std::nullopt;
    return std::pair(*found, vars.kind_of(effective, name));
}

// Scopes are walked from request to global and the first to hold a name wins, so a name found in
// both request and global is listed once, with the request's value.
std::vector<ScriptVarJournal::RuntimeVariable> ScriptVarJournal::merged_variables(
    variables::ScriptVariables const& vars) {
    std::vector<RuntimeVariable> list;
    auto position = [&](std::string_view name) {
        return std::find_if(list.begin(), list.end(), [&](auto const& e) { return std::get<0>(e) == name; });
    };
    for (VarScope scope :
         {VarScope::Request, VarScope::Folder, VarScope::Environment, VarScope::Collection, VarScope::Global})
        for (auto const& [name, value] : vars.map_of(scope).entries())
            if (position(name) == list.end()) list.emplace_back(name, value, vars.kind_of(scope, name));
    std::lock_guard lock(journal_lock);
    for (auto const& change : contents.changes) {
        // Request unsets act on the merged list, so they also take out a name whose value came
        // from a wider scope, and "*" empties the whole list.
        if (!change.unset || change.scope != VarScope::Request) continue;
        if (change.name == "*")
            list.clear();
        else
            std::erase_if(list, [&](auto const& entry) { return std::get<0>(entry) == change.name; });
    }
    // Laid on after the unsets, so runtime values survive them. A known name is replaced in place
    // and keeps its position; a new one goes to the end.
    auto const& runtime = contents.runtime;
    for (auto const& [name, value] : runtime.values) {
        auto kind = runtime_kind(runtime, name);
        if (auto it = position(name); it != list.end())
            *it = RuntimeVariable(name, value, kind);
        else
            list.emplace_back(name, value, kind);
    }
    return list;
}

// Starts from the variables declared on the request alone, not from the merged scopes, then
// applies request unsets and runtime values in that order.
std::vector<ScriptVarJournal::RuntimeVariable> ScriptVarJournal::runtime_variables(
    variables::ScriptVariables const& vars) {
    std::vector<RuntimeVariable> list;
    for (auto const& [name, value] : vars.request_declared.entries())
        list.emplace_back(name, value, vars.kind_of(VarScope::Request, name));
    std::lock_guard lock(journal_lock);
    for (auto const& change : contents.changes) {
        if (!change.unset || change.scope != VarScope::Request) continue;
        if (change.name == "*")
            list.clear();
        else
            std::erase_if(list, [&](auto const& entry) { return std::get<0>(entry) == change.name; });
    }
    auto const& runtime = contents.runtime;
    for (auto const& entry : runtime.values) {
        auto const& name = entry.first;
        auto kind = runtime_kind(runtime, name);
        auto it = std::find_if(list.begin(), list.end(),
                               [&name = name](auto const& e) { return std::get<0>(e) == name; });
        if (it != list.end())
            *it = RuntimeVariable(name, entry.second, kind);
        else
            list.emplace_back(name, entry.second, kind);
    }
    return list;
}

JournalContents ScriptVarJournal::snapshot() {
    std::lock_guard lock(journal_lock);
    return contents;
}

JournalContents take_journal(SharedJournal journal) {
    if (!journal) return {};
    // As the pointer is taken by value, a count of one means the caller moved its own in and no
    // other owner is left, so the contents can be moved out without the lock. A caller that passes
    // a copy gets a snapshot instead.
    if (journal.use_count() == 1) return std::move(journal->contents);
    return journal->snapshot();
}

platform::expected<std::string, rhai::EvalError> check_script_var_name(rhai::Value const& name,
                                                                       std::string_view noun) {
    rhai::Value const* v = rhai::readable(name);
    // Undefined, null, false and the integer 0 count as no name, though the text "0" is accepted.
    // An unreadable value is refused as well.
    bool refused = !v || v->is_unit() || js::is_js_null(*v) ||
                   (v->kind() == rhai::Kind::Bool && !v->as_bool()) ||
                   (v->kind() == rhai::Kind::Int && v->as_int() == 0);
    std::string text = refused ? std::string() : js::to_plain_string(name);
    if (refused || text.empty())
        return platform::unexpected(name_error(fmt::format(kNamelessVariable, noun)));
    // The text is neither trimmed nor altered, so a name with a blank in it is refused here.
    auto chars = check_var_name_chars(text);
    if (!chars) return platform::unexpected(std::move(chars.error()));
    return text;
}

platform::expected<void, rhai::EvalError> check_var_name_chars(std::string_view name) {
    // Works on bytes with fixed ASCII ranges, so a letter such as "é" fails at its first UTF-8
    // byte. An empty name passes; check_script_var_name refuses it before this call.
    for (unsigned char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '.' || c == '_';
        if (!ok)
            return platform::unexpected(name_error(
                fmt::format("Variable name: \"{}\" contains invalid characters! Names must only contain "
                            "alpha-numeric characters, \"-\", \"_\", \".\"",
                            name)));
    }
    return {};
}

// Undefined map members go at any depth, but an undefined array element or root stays: {a: 1, b:
// undefined, c: [undefined]} becomes {a: 1, c: [undefined]}.
rhai::Value strip_undefined_members(rhai::Value const& value) {
    if (!container_of(value)) return value;
    return rebuild(
        value, [](rhai::Value const& v) { return v; }, is_undefined_value);
}

std::string interpolate_script_vars(std::string_view text, ScriptVarJournal& journal,
                                    variables::ScriptVariables const& vars,
                                    Interpolator const& interpolator) {
    auto filled = templates::fill_nested(text, [&](std::string_view inner) -> std::optional<std::string> {
        auto name = platform::text::trim(inner);
        // The whole name is tried before it is read as a path, because "." is allowed in names: a
        // variable called "user.name" wins over a member of `user`. Each `get` locks on its own,
        // so the names in one text are not read as a single snapshot.
        if (auto found = journal.get(vars, name)) return std::move(found->first);
        return templates::object_path_value(name, [&](std::string_view head) -> std::optional<std::string> {
            auto found = journal.get(vars, head);
            // Only a variable of the JSON kind is opened by path; plain text that merely looks
            // like JSON is not.
            if (!found || found->second != VariableKind::Json) return std::nullopt;
            return std::move(found->first);
        });
    });
    // The interpolator is optional and sees the text after the journal's values are in it, so it
    // also works on what those values brought along.
    return interpolator ? interpolator(filled) : filled;
}

// Fills texts at any depth, or a root that is itself a text. Map keys and values of other kinds
// are kept as they are, and nothing is dropped, undefined members included.
rhai::Value replace_in(rhai::Value const& value, ScriptVarJournal& journal,
                       variables::ScriptVariables const& vars, Interpolator const& interpolator) {
    auto leaf = [&](rhai::Value const& v) {
        rhai::Value const* r = rhai::readable(v);
        if (r && r->kind() == rhai::Kind::String)
            return rhai::Value::string(interpolate_script_vars(r->text(), journal, vars, interpolator));
        return v;
    };
    return rebuild(value, leaf, [](rhai::Value const&) { return false; });
}

}  // namespace domain::script
