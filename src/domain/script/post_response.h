// One after-response or test script run on an engine of its own, against
// script copies of the response and the sent request: what the script sees
// in each dialect, the text that runs, and what the run hands back (rows,
// variables, console lines, runner choices and, from a Bruno script, a
// replaced response body). Every error of the script ends up as a row.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/opencollection/runtime.h"
#include "domain/response/record.h"
#include "domain/script/bruno_objects/response_state.h"
#include "domain/script/engine_groups.h"
#include "domain/script/run_state.h"
#include "domain/script/script_http.h"

namespace domain::script {

struct PostResponseScriptResult {
    std::vector<TestResult> rows;
    RuntimeValues runtime_values;
    std::vector<variables::VariableChange> variable_changes;
    std::vector<std::string> console_lines;
    std::vector<std::string> further_texts;
    std::optional<std::string> replacement_body;
    NextRequestChoice next_request;
    bool skip = false;
    bool stop = false;
    response::BodyKind replacement_kind = response::BodyKind::content;
};

PostResponseScriptResult run_post_response_script(opencollection::RuntimeScript const& script,
                                                  response::ResponseRecord const& record,
                                                  ScriptRunState const& state, SharedSender const& sender,
                                                  EngineGroups const& groups);

// The Bruno `res` state of a record: headers folded by lower-cased name,
// the body as parsed JSON (after one byte-order mark) or text, and the
// sent request's URL without an explicit port.
bruno_objects::JsResponseState bruno_response_state(response::ResponseRecord const& record,
                                                    ScriptRunState const& state);

}  // namespace domain::script
