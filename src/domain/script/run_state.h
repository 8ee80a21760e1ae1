// The shared state of one request run (`ScriptRunState`) that the send flow,
// the runner and script-started runs hand to request execution and from there
// to every script phase; what a phase hands back (`ScriptChainOutcome`,
// `AfterResponseOutcome`); and the small operations both sides share:
// writing variable changes into a run, building a jar from cookie-file
// lines, resolving dynamic placeholders, runtime-value merging, the
// inherited-script skip test, error-kind prefixes and the skip signal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/cookies/transfer_cookie_store.h"
#include "domain/opencollection/runtime.h"
#include "domain/request/request_state.h"
#include "domain/response/record.h"
#include "domain/variables/script_variables.h"
#include "domain/variables/variable_context.h"
#include "platform/http/message.h"
#include "platform/rhai/error.h"
#include "platform/rhai/value.h"

namespace domain::script {

using SharedScriptVariables = std::shared_ptr<variables::ScriptVariables const>;
using opencollection::ScriptKind;
using opencollection::ScriptSyntax;

// Shared by a send's run state and its run-request context; what the fields
// mean is the runner's business, the script phases only pass it on.
struct RunControl {
    std::mutex run_control_lock;  // guards every member below
    bool stop = false;
    bool pause = false;
    std::vector<std::string> entries;
};

// The sandbox globals Postman scripts made (names they assigned without
// declaring them), as Postman keeps them for the rest of the run: each
// script leaves its own here and the next starts from them. The values
// are copies that share no counted object with an engine (host objects
// aside), so the next script may run on another thread.
struct SandboxGlobals {
    std::mutex sandbox_globals_lock;  // guards `values`
    std::vector<std::pair<std::string, platform::rhai::Value>> values;
};

// Runs another request of the collection for a script: the request's name and
// the calling run's variable changes in, its response record or a refusal out.
using RunRequestResolver = std::function<platform::Result<response::ResponseRecord>(
    std::string_view name, std::vector<variables::VariableChange> const& changes)>;

// Resolves the placeholders a text still holds, the way a send does.
using Interpolator = std::function<std::string(std::string_view)>;

// The runner's current data row: column names and their texts, in order.
using IterationData = std::vector<std::pair<std::string, std::string>>;

// What the values of one script engine may hold at once when the settings
// do not say: far above what scripts use, far below what ends the machine.
inline constexpr std::uint32_t kDefaultScriptMemoryMb = 512;

// Copies share the variables holder (until one copy swaps it), the jar, the
// sent request, the run-control record, the resolver, the sandbox globals
// and the stop flag.
struct ScriptRunState {
    std::string label;  // the request's name
    std::string request_id;
    // The kind name of the scripts a phase runs; each phase sets its own copy's.
    std::string event_name;
    std::string environment_label;
    // The collection's level first, then each enclosing folder from the outside in.
    std::vector<opencollection::RequestRuntime> inherited_chain;
    // The request's final URL, set before any script runs.
    std::string url;
    std::string collection_name;
    std::vector<std::string> tags;
    std::shared_ptr<Interpolator const> interpolator;
    SharedScriptVariables variables;
    // Shared by every copy of the state: a run's phases and levels copy it
    // often, and the scopes may hold thousands of variables.
    std::shared_ptr<variables::VariableContext const> variable_context;
    std::shared_ptr<IterationData const> iteration_data;
    cookies::SharedCookieJar cookie_jar;
    std::shared_ptr<RunControl> run_control;
    std::uint64_t iteration = 0;
    std::uint64_t iteration_count = 0;
    // Null outside a collection run that can reach other requests.
    std::shared_ptr<RunRequestResolver const> run_request;
    // One for a send, one for a whole collection run.
    std::shared_ptr<SandboxGlobals> sandbox_globals;
    // The request as it went out; null until it has.
    std::shared_ptr<request::RequestState const> sent_request;
    // What the send put beside the request's own headers (user agent,
    // cookies), for the request scripts see after the response.
    std::vector<request::KeyValue> sent_extra_headers;
    // Each level run sets its own copy's to the syntax of its scripts.
    ScriptSyntax syntax = ScriptSyntax::rhai;
    // The send fills the request's placeholders once its before-request
    // scripts have run, with what they set; they see them as written.
    bool placeholders_after_scripts = false;
    // Set from another thread (a cancel, a closed tab, a stopped run) to end
    // every exchange of the run early, the scripts' own sends included; empty
    // when nothing can stop it.
    platform::http::StopFlag stop;
    // The most bytes the values of each of the run's script engines may hold
    // at once: the settings' script memory limit.
    std::size_t script_memory_bytes = std::size_t{kDefaultScriptMemoryMb} << 20;
};

// Empty texts and lists, the dynamic-placeholder interpolator, a fresh
// variable store, data row, jar, run-control record and sandbox globals, no
// resolver.
ScriptRunState new_script_run_state();

// The state's variable context; an empty one when it has none.
variables::VariableContext const& variable_context_of(ScriptRunState const& state);

inline constexpr std::string_view kNoRunRequest =
    "runRequest is unavailable: this request is not part of a collection";

using response::NextRequestChoice;
using response::TestResult;

using NamedValues = std::vector<std::pair<std::string, std::string>>;

// Values a script set in the request's own scope, and the kinds of the typed
// ones (names missing from `kinds` are plain text).
struct RuntimeValues {
    NamedValues values;
    std::map<std::string, variables::VariableKind> kinds;
};

// What a level of the before-request chain, or the whole chain, hands back.
struct ScriptChainOutcome {
    RuntimeValues runtime_values;
    std::vector<variables::VariableChange> variable_changes;
    std::vector<std::string> console_lines;
    // Rows of the runs that scripts started, then the scripts' own tests;
    // records list them in this order.
    std::vector<TestResult> nested_results;
    std::vector<TestResult> test_results;
    // The message of the script error that ended the run.
    std::optional<std::string> failure;
    NextRequestChoice next_request;
    bool skip = false;
    bool stop = false;
};

// What one level of the after-response chain, or the whole chain, hands back;
// the rows went into the response record.
struct AfterResponseOutcome {
    RuntimeValues runtime_values;
    std::vector<variables::VariableChange> variable_changes;
    std::vector<std::string> console_lines;
    std::vector<std::string> further_texts;
    // Positions in `variable_changes` of the entries made from runtime values.
    std::vector<std::size_t> promoted;
    NextRequestChoice next_request;
    bool skip = false;
    bool stop = false;
};

// Writes a script's changes and request-scope values into a fresh copy of the
// run's store and swaps the holder, so other holders keep the old values.
// Leaves the holder alone when there is nothing to write.
void apply_script_variable_changes(SharedScriptVariables& variables,
                                   std::span<variables::VariableChange const> changes,
                                   RuntimeValues const& request_values);

// Moves every value of `source` into `target`: a name already there keeps
// its place and takes the new value, a new name goes at the end.
void merge_runtime_values(NamedValues& target, NamedValues source);
// The same over values and kinds; a later kind replaces an earlier one.
void merge_runtime_values(RuntimeValues& target, RuntimeValues source);

// The runtime values that none of `recorded` names, as environment sets
// with their kinds: how values a script set for the run reach later
// requests. Bruno's (`session`) are marked to stay out of the files.
std::vector<variables::VariableChange> promoted_runtime_changes(
    RuntimeValues const& values, std::span<variables::VariableChange const> recorded, bool session = false);

// Takes what a later script or level handed back into `into`: runtime values
// merged, variable entries and console lines appended, a next-request choice
// it made replacing, the skip and stop flags added.
template <class Into, class From>
void merge_run_results(Into& into, From& from) {
    merge_runtime_values(into.runtime_values, std::move(from.runtime_values));
    into.variable_changes.insert(into.variable_changes.end(),
                                 std::make_move_iterator(from.variable_changes.begin()),
                                 std::make_move_iterator(from.variable_changes.end()));
    into.console_lines.insert(into.console_lines.end(), std::make_move_iterator(from.console_lines.begin()),
                              std::make_move_iterator(from.console_lines.end()));
    if (from.next_request.is_set()) into.next_request = std::move(from.next_request);
    into.skip = into.skip || from.skip;
    into.stop = into.stop || from.stop;
}

// Whether the request leaves out the inherited scripts of `kind` at the level
// of `owner` (a folder id; none for the collection's level).
bool skips_inherited(opencollection::RequestRuntime const& runtime, std::optional<std::string_view> owner,
                     opencollection::ScriptKind kind);

// "before-request", "after-response" or "tests".
std::string_view script_kind_name(ScriptKind kind);

// The text with its dynamic values ({{$timestamp}} and the like) resolved
// and every other placeholder left as written.
std::string resolve_dynamic_placeholders(std::string_view text);

// A script error's message without a leading error-kind word such as
// "TypeError: "; other texts unchanged.
std::string_view strip_error_kind_prefix(std::string_view message);

// The termination value of `pm.execution.skipRequest`.
inline constexpr std::string_view kSkipRequestSignal = "pm.execution.skipRequest";
// Whether the error is the engine's termination carrying that value.
bool is_skip_request_signal(platform::rhai::EvalError const& error);

// Lines that give no cookie are dropped; the rest are inserted in order.
cookies::CookieJar cookie_jar_from_lines(std::span<std::string const> lines, std::uint64_t now_ms);
cookies::CookieJar cookie_jar_from_lines(std::span<std::string const> lines);

}  // namespace domain::script
