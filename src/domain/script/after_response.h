// The after-response chain: level by level (the request's own, then its
// folders from the innermost out, the collection last; Postman scripts from
// the collection inwards), the after-response
// scripts, the declarative assertions and the test scripts, with every row
// and variable entry written into the response record and a Bruno body
// replacement seen by everything after it. Nothing stops it early; a
// response that carries an error runs nothing.
#pragma once

#include <optional>
#include <span>

#include "domain/opencollection/runtime.h"
#include "domain/response/record.h"
#include "domain/script/engine_groups.h"
#include "domain/script/run_state.h"
#include "domain/script/script_http.h"

namespace domain::script {

using RuntimeChain = std::span<opencollection::RequestRuntime const>;

// The JavaScript dialect of the innermost script written in one: the
// request's own, else its folders' from the innermost out, else the
// collection's; Rhai when every script is Rhai, none when no level holds
// code.
std::optional<opencollection::ScriptSyntax> runtime_chain_syntax(RuntimeChain inherited,
                                                                 opencollection::RequestRuntime const& own);

// Postman and Bruno fill a request's placeholders after its before-request
// scripts, which see them as written; a Rhai chain's request is filled first.
bool placeholders_after_scripts(RuntimeChain inherited, opencollection::RequestRuntime const& own);

// Whether any level holds a script, an assertion or a skip of inherited
// ones; without, the chain has nothing to run and leaves the record alone.
bool has_after_response_work(RuntimeChain inherited, opencollection::RequestRuntime const& own);

// Without a sender the scripts have no `http`.
AfterResponseOutcome run_after_response_chain(RuntimeChain inherited,
                                              opencollection::RequestRuntime const& own,
                                              response::ResponseRecord& record, ScriptRunState const& state,
                                              SharedSender const& sender);

AfterResponseOutcome run_entry_after_response(opencollection::RequestRuntime const& level,
                                              response::ResponseRecord& record, ScriptRunState const& state,
                                              SharedSender const& sender, EngineGroups const& groups);

// The body a script left in place of the received one.
void replace_response_body(response::ResponseRecord& record, std::string body, response::BodyKind kind);

}  // namespace domain::script
