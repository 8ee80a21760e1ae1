// Post-response captures: a request's post-response variables read from the
// response with the declarative assertions' target expressions, turned into
// variable changes for the run. The transport takes them before the
// after-response scripts run, so those scripts and the tests see them.
#pragma once

#include <span>
#include <vector>

#include "domain/request/vars.h"
#include "domain/response/record.h"
#include "domain/script/run_state.h"
#include "domain/variables/script_variables.h"

namespace domain::script {

// One change per enabled capture with a name and an expression, none for a
// response that carries an error. A capture that does not resolve gives a
// failed change (value tag 1) carrying the resolver's message, which no
// scope takes. A number, a boolean, an object or an array keeps its kind.
std::vector<variables::VariableChange> evaluate_post_response_vars(
    std::span<request::PostResponseVar const> captures, response::ResponseRecord const& record);

// The captures evaluated and applied to the run's variables; they become
// appended to the record's variable entries.
void capture_post_response_vars(std::span<request::PostResponseVar const> captures,
                                response::ResponseRecord& record, ScriptRunState& run);

}  // namespace domain::script
