// The shared state of one request run (`ScriptRunState`) that the send flow,
// the runner and script-started runs hand to request execution and from there
// to every script phase; what the phases hand back (`PreRequestOutcome`,
// `AfterResponseOutcome`); and the two helpers both sides share: writing
// variable changes into a run and building a jar from cookie-file lines;
// and the small helpers of the script phases (runtime-value merging, the
// inherited-script skip test, error-kind prefixes).
#pragma once

#include <cstdint>
#include <functional>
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

namespace domain::script {

using SharedScriptVariables = std::shared_ptr<variables::ScriptVariables const>;

// Shared by a send's run state and its run-request context; what the fields
// mean is the script runtime's business, this side only makes and shares it.
struct RunControl {
    std::mutex run_control_lock;  // guards every member below
    bool stop = false;
    bool pause = false;
    std::vector<std::string> entries;
};

// Runs another request of the collection for a script: the request's name and
// the calling run's variable changes in, its response record or a refusal out.
using RunRequestResolver = std::function<platform::Result<response::ResponseRecord>(
    std::string_view name, std::vector<variables::VariableChange> const& changes)>;

// Copies share the variables holder (until one copy swaps it), the jar, the
// sent request, the run-control record, the resolver and the stop flag.
struct ScriptRunState {
    std::string label;
    std::string request_id;
    std::string environment_label;
    std::string collection_name;
    SharedScriptVariables variables;
    variables::VariableContext variable_context;
    // The collection's level first, then each enclosing folder from the outside in.
    std::vector<opencollection::RequestRuntime> inherited_chain;
    // The request's final URL, set before any script runs.
    std::string url;
    cookies::SharedCookieJar cookie_jar;
    // The request as it went out; null until it has.
    std::shared_ptr<request::RequestState const> sent_request;
    std::shared_ptr<RunControl> run_control;
    std::shared_ptr<RunRequestResolver const> run_request;
    // Set from another thread (a cancel, a closed tab, a stopped run) to end
    // every exchange of the run early, the scripts' own sends included; empty
    // when nothing can stop it.
    platform::http::StopFlag stop;
};

// Empty texts and lists, a fresh variable store, jar and run-control record,
// and a resolver that refuses every call.
ScriptRunState new_script_run_state();

inline constexpr std::string_view kNoRunRequest =
    "runRequest is unavailable: this request is not part of a collection";

using response::NextRequestChoice;
using response::TestResult;

// Values a script set in the request's own scope, and the kinds of the typed
// ones (names missing from `kinds` are plain text).
struct RuntimeValues {
    std::vector<std::pair<std::string, std::string>> values;
    std::map<std::string, variables::VariableKind> kinds;
};

struct PreRequestOutcome {
    request::RequestState request;  // as the scripts left it
    std::vector<variables::VariableChange> variable_changes;
    RuntimeValues runtime_values;
    // Rows of the runs that scripts started, then the scripts' own tests;
    // records list them in this order.
    std::vector<TestResult> nested_results;
    std::vector<TestResult> test_results;
    NextRequestChoice next_request;
    bool skip = false;
    bool stop = false;
};

struct AfterResponseOutcome {
    NextRequestChoice next_request;
    std::vector<TestResult> test_results;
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
void merge_runtime_values(std::vector<std::pair<std::string, std::string>>& target,
                          std::vector<std::pair<std::string, std::string>> source);

// Whether the request leaves out the inherited scripts of `kind` at the level
// of `owner` (a folder id; none for the collection's level).
bool skips_inherited(opencollection::RequestRuntime const& runtime, std::optional<std::string_view> owner,
                     opencollection::ScriptKind kind);

// A script error's message without a leading error-kind word such as
// "TypeError: "; other texts unchanged.
std::string_view strip_error_kind_prefix(std::string_view message);

// Lines that give no cookie are dropped; the rest are inserted in order.
cookies::CookieJar cookie_jar_from_lines(std::span<std::string const> lines, std::uint64_t now_ms);
cookies::CookieJar cookie_jar_from_lines(std::span<std::string const> lines);

}  // namespace domain::script
