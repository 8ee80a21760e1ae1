// The journal of one script level (`ScriptVarJournal`): what the registered
// functions of the level record while its scripts run (request changes,
// runtime and scoped variables, console lines, runner choices, results of
// runs the scripts started), behind the "journal lock", and the variable
// reads, writes, name checks and {{name}} interpolation scripts make through
// it. The phases create one per level run and take its contents afterwards.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "domain/script/run_state.h"
#include "platform/rhai/engine.h"

namespace domain::script {

using HeaderPair = std::pair<std::string, std::string>;

// What a level recorded; also the plain copy the phase takes at the end.
struct JournalContents {
    std::vector<HeaderPair> header_sets;
    std::vector<std::string> header_removals;
    std::vector<HeaderPair> param_sets;
    // The variables the scripts set in the request's own scope, with the
    // kinds of the typed ones.
    RuntimeValues runtime;
    // Scoped variable changes, in the order made; only ever appended.
    std::vector<variables::VariableChange> changes;
    std::vector<std::string> console_lines;
    // Carried from post-response runs to their chain, untouched here.
    std::vector<std::string> further_texts;
    // Rows of the runs the scripts started with run_request.
    std::vector<TestResult> nested_results;
    std::optional<std::string> pending_method;
    std::optional<std::string> pending_url;
    std::optional<std::string> pending_body;
    NextRequestChoice next_request;
    bool skip_request = false;
    bool stop_execution = false;
};

struct ScriptVarJournal {
    std::mutex journal_lock;  // guards `contents`; held for one read or one write
    JournalContents contents;

    // Sets a runtime variable: the name trimmed, the value as text and kind.
    void set(std::string_view name, platform::rhai::Value const& value);
    // Checks the name, strips undefined members from the value and appends a
    // set record of `scope`.
    platform::expected<void, platform::rhai::EvalError> set_checked(std::string_view noun,
                                                                    variables::VarScope scope,
                                                                    platform::rhai::Value const& name,
                                                                    platform::rhai::Value const& value);
    // What the script sees for the name: its runtime variable, else the
    // scopes it started with, with every recorded change applied.
    std::optional<std::pair<std::string, variables::VariableKind>> get(variables::ScriptVariables const& vars,
                                                                       std::string_view name);
    // The value one scope shows for the name: the newest recorded change
    // that decides (scopes folded by the variables' flags), else the value
    // the effective scope started with.
    std::optional<std::pair<std::string, variables::VariableKind>> lookup(
        variables::ScriptVariables const& vars, variables::VarScope scope, std::string_view name);
    using RuntimeVariable = std::tuple<std::string, std::string, variables::VariableKind>;
    // Every name visible across the scopes once (the narrowest value), less
    // what request-scope unsets and clears removed, with the runtime
    // variables over them. Scoped set changes are not part of it.
    std::vector<RuntimeVariable> merged_variables(variables::ScriptVariables const& vars);
    // The runtime variables of earlier scripts of the request, as this
    // level's clears and removals left them, then this level's, in order.
    std::vector<RuntimeVariable> runtime_variables(variables::ScriptVariables const& vars);

    // A copy of the contents under the lock.
    JournalContents snapshot();
};
using SharedJournal = std::shared_ptr<ScriptVarJournal>;

// A native function that works out its change from the arguments, makes it
// on the journal's contents under the lock and gives unit. `make` takes the
// arguments and gives a callable over `JournalContents&`.
template <class Make>
platform::rhai::NativeFn journal_recorder(SharedJournal journal, Make make) {
    return [journal = std::move(journal), make = std::move(make)](
               platform::rhai::CallContext&, std::span<platform::rhai::Value* const> args) {
        auto change = make(args);
        std::lock_guard lock(journal->journal_lock);
        change(journal->contents);
        return platform::rhai::NativeResult(platform::rhai::Value());
    };
}

// The contents: moved out when nobody else holds the journal, else copied.
JournalContents take_journal(SharedJournal journal);

// The refusals of variable names, thrown as "Error: <message>".
inline constexpr std::string_view kNamelessVariable =
    "Creating a {} without specifying a name is not allowed.";

// The name's plain text, or the refusal: undefined, null, false, 0 and
// names whose text is empty are refused, then the characters are checked.
platform::expected<std::string, platform::rhai::EvalError> check_script_var_name(
    platform::rhai::Value const& name, std::string_view noun);
// ASCII letters and digits, "-", "." and "_" only.
platform::expected<void, platform::rhai::EvalError> check_var_name_chars(std::string_view name);

// Maps (also in shared cells) rebuilt without their undefined members, all
// the way down; arrays keep undefined elements; other values unchanged.
platform::rhai::Value strip_undefined_members(platform::rhai::Value const& value);

// {{name}} placeholders (names trimmed) filled from what the journal gives,
// unknown ones left as written, then the interpolator over the whole text.
std::string interpolate_script_vars(std::string_view text, ScriptVarJournal& journal,
                                    variables::ScriptVariables const& vars, Interpolator const& interpolator);
// Texts interpolated, arrays and maps rebuilt with their members replaced,
// other values unchanged.
platform::rhai::Value replace_in(platform::rhai::Value const& value, ScriptVarJournal& journal,
                                 variables::ScriptVariables const& vars, Interpolator const& interpolator);

}  // namespace domain::script
