// The before-request phase: the before-request scripts of the collection,
// each folder from the outermost in and the request itself, one engine per
// level with the level's scripts sharing its scope and journal. Each level's
// request changes are applied before the next runs and its variable changes
// reach later levels through the chain's copy of the run state; the chain
// stops at the first failure, skip or stop. An error of a Postman script is
// no failure: it becomes a failed "before-request script" row and the
// request is still sent.
#pragma once

#include <span>

#include "domain/opencollection/runtime.h"
#include "domain/request/request_state.h"
#include "domain/script/engine_groups.h"
#include "domain/script/run_state.h"
#include "domain/script/script_http.h"
#include "platform/result.h"

namespace domain::script {

inline constexpr std::string_view kBeforeRequestFailure = "before-request script: ";

using RuntimeChain = std::span<opencollection::RequestRuntime const>;

// The merged outcome, or the failure text of the level that failed; the
// request carries every change the levels made.
platform::Result<ScriptChainOutcome> run_pre_request_chain(RuntimeChain inherited,
                                                           opencollection::RequestRuntime const& own,
                                                           request::RequestState& request,
                                                           SharedSender const& sender,
                                                           ScriptRunState const& state);

// One level; its failure text, if any, is the outcome's `failure`.
ScriptChainOutcome run_pre_request_script(std::span<opencollection::RuntimeScript const> scripts,
                                          request::RequestState& request, SharedSender const& sender,
                                          ScriptRunState const& state, EngineGroups const& groups);

// Whether the level holds a before-request script with code in it.
bool has_before_request_script(opencollection::RequestRuntime const& runtime);

}  // namespace domain::script
