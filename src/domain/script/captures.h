// Post-response captures: a request's post-response variables read from the
// response with the declarative assertions' target expressions, turned into
// variable changes for the run. Used by the send completion, the runner and
// the run-request hook.
#pragma once

#include <span>
#include <vector>

#include "domain/request/vars.h"
#include "domain/response/record.h"
#include "domain/variables/script_variables.h"

namespace domain::script {

// One change per enabled capture with a name and an expression, none for a
// response that carries an error. A capture that does not resolve gives a
// failed change (value tag 1) carrying the resolver's message, which no
// scope takes.
std::vector<variables::VariableChange> evaluate_post_response_vars(
    std::span<request::PostResponseVar const> captures, response::ResponseRecord const& record);

}  // namespace domain::script
