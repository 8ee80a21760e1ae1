/*
 * Creates the state that a request run's script phases share and carries script results from one
 * step to the next. Variable stores are treated as immutable: a change builds a new store and
 * swaps the holder, while runtime values are merged by name before being written or turned into
 * environment changes. The remaining functions are small lookups and conversions: skip keys for
 * inherited scripts, dynamic placeholders, error texts and cookie lines.
 */
#include "domain/script/run_state.h"

#include <algorithm>

#include "domain/script/helpers/error_text.h"
#include "domain/templates/interpolate.h"

namespace domain::script {

// The shared objects are made anew per call, so two states from here share nothing until one is
// copied. The variable context, sent request and request resolver stay null, and users have to
// check for that.
ScriptRunState new_script_run_state() {
    ScriptRunState state;
    state.interpolator = std::make_shared<Interpolator const>(
        [](std::string_view text) { return resolve_dynamic_placeholders(text); });
    state.variables = std::make_shared<variables::ScriptVariables const>();
    state.iteration_data = std::make_shared<IterationData const>();
    state.cookie_jar = std::make_shared<cookies::LockedCookieJar>();
    state.run_control = std::make_shared<RunControl>();
    state.sandbox_globals = std::make_shared<SandboxGlobals>();
    return state;
}

variables::VariableContext const& variable_context_of(ScriptRunState const& state) {
    // Static so that the returned reference stays valid; a reference to the state's own context
    // lasts only as long as something holds that context.
    static variables::VariableContext const none;
    return state.variable_context ? *state.variable_context : none;
}

void apply_script_variable_changes(SharedScriptVariables& holder,
                                   std::span<variables::VariableChange const> changes,
                                   RuntimeValues const& request_values) {
    if (changes.empty() && request_values.values.empty()) return;
    // The store behind the holder is const and may have other holders, so the edits go to a copy.
    // A null holder counts as an empty store.
    auto copy = holder ? variables::ScriptVariables(*holder) : variables::ScriptVariables();
    std::vector<variables::VariableChange const*> refs;
    refs.reserve(changes.size());
    for (auto const& change : changes) refs.push_back(&change);
    copy.insert_entry_refs(refs);
    // Request values are written after the recorded changes, to both the request scope and its
    // declared set.
    for (auto const& [name, value] : request_values.values) {
        copy.request.insert(name, value);
        copy.request_declared.insert(name, value);
        auto key = std::pair(variables::VarScope::Request, name);
        auto kind = request_values.kinds.find(name);
        // Plain is represented by having no entry, so a kind left from an earlier typed value must
        // be erased or the new text would keep it.
        if (kind == request_values.kinds.end() || kind->second == variables::VariableKind::Plain)
            copy.kinds.erase(key);
        else
            copy.kinds[key] = kind->second;
    }
    holder = std::make_shared<variables::ScriptVariables const>(std::move(copy));
}

void merge_runtime_values(NamedValues& target, NamedValues source) {
    for (auto& entry : source) {
        // With target a=1, b=2 and source a=3, c=4 the result is a=3, b=2, c=4. Duplicates inside
        // the source end as one entry holding the last value.
        auto it = std::find_if(target.begin(), target.end(),
                               [&](auto const& pair) { return pair.first == entry.first; });
        if (it != target.end())
            it->second = std::move(entry.second);
        else
            target.push_back(std::move(entry));
    }
}

void merge_runtime_values(RuntimeValues& target, RuntimeValues source) {
    // A value that comes untyped replaces a typed one's kind too.
    for (auto const& [name, value] : source.values)
        if (!source.kinds.contains(name)) target.kinds.erase(name);
    // Must follow the loop above, which still reads the names that this call moves away.
    merge_runtime_values(target.values, std::move(source.values));
    for (auto& [name, kind] : source.kinds) target.kinds[name] = kind;
}

std::vector<variables::VariableChange> promoted_runtime_changes(
    RuntimeValues const& values, std::span<variables::VariableChange const> recorded, bool session) {
    std::vector<variables::VariableChange> out;
    for (auto const& [name, value] : values.values) {
        // Names are compared without regard to scope: a recorded change to `x` in any scope keeps
        // the runtime value `x` from being promoted to the environment.
        bool const named = std::any_of(recorded.begin(), recorded.end(),
                                       [&name = name](auto const& change) { return change.name == name; });
        if (named) continue;
        variables::VariableChange change;
        change.value = value;
        change.name = name;
        auto kind = values.kinds.find(name);
        change.kind = kind == values.kinds.end() ? variables::VariableKind::Plain : kind->second;
        change.scope = variables::VarScope::Environment;
        change.runtime = true;
        change.session = session;
        out.push_back(std::move(change));
    }
    return out;
}

std::string_view script_kind_name(ScriptKind kind) {
    // Indexes the names table by the enumerator's value, so the table and the enum must keep the
    // same order.
    return platform::records::Enum<ScriptKind>::names[static_cast<std::size_t>(kind)];
}

bool skips_inherited(opencollection::RequestRuntime const& runtime, std::optional<std::string_view> owner,
                     opencollection::ScriptKind kind) {
    // Builds the form in which skipped levels are stored: no owner with the tests kind gives
    // "collection|tests", a folder f1 gives "f1|tests". The match is exact, case included.
    std::string key(owner.value_or("collection"));
    key += '|';
    key += script_kind_name(kind);
    return std::find(runtime.skip_inherited.begin(), runtime.skip_inherited.end(), key) !=
           runtime.skip_inherited.end();
}

std::string resolve_dynamic_placeholders(std::string_view text) {
    if (text.find("{{") == std::string_view::npos) return std::string(text);
    // The empty context gives ordinary variable names nothing to resolve to, leaving the dynamic
    // ones to be filled, with the local time taken at this call.
    return templates::interpolate(text, templates::local_now(), variables::VariableContext{});
}

std::string_view strip_error_kind_prefix(std::string_view message) {
    if (!helpers::has_error_kind_prefix(message)) return message;
    // In "TypeError: x" the separator is at 9, so the text from 11 on is returned. It is a view
    // into the caller's message, which must outlive it.
    return message.substr(message.find(": ") + 2);
}

bool is_skip_request_signal(platform::rhai::EvalError const& error) {
    // The kind is tested as well as the value, so a script that merely throws the same text is not
    // taken for a skip.
    if (error.kind != platform::rhai::ErrorKind::Terminated) return false;
    auto const& value = error.value;
    return value.kind() == platform::rhai::Kind::String && value.text() == kSkipRequestSignal;
}

cookies::CookieJar cookie_jar_from_lines(std::span<std::string const> lines, std::uint64_t now_ms) {
    cookies::CookieJar jar;
    for (auto const& line : lines)
        if (auto cookie = cookies::parse_netscape_cookie_line(line, now_ms))
            jar.insert(std::move(*cookie), now_ms);
    return jar;
}

cookies::CookieJar cookie_jar_from_lines(std::span<std::string const> lines) {
    // Reads the clock once for the whole list.
    return cookie_jar_from_lines(lines, cookies::system_now_ms());
}

}  // namespace domain::script
