// One run of one request, made alike for the window's send and a runner step
// (`prepare_request_run`): the request its execution takes, the same request
// with its placeholders filled, and the script run state with the inherited
// chain, the variable store, the iteration and the run-request resolver.
// Both paths then hand it to the one execution (app/transport/execute.h), so
// a request's scripts see the same values whichever path sent it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/run_request/resolver.h"
#include "domain/collection/model.h"
#include "domain/request/request_state.h"
#include "domain/script/run_state.h"
#include "domain/templates/date_time.h"
#include "domain/variables/variable_context.h"
#include "platform/http/message.h"

namespace app::run_request {

struct RequestRunInputs {
    // As edited or saved: not interpolated.
    domain::request::RequestState request;
    // Empty when the request is not saved in a collection.
    std::string saved_id;
    // What scripts read as the request's name.
    std::string name;
    std::vector<std::string> tags;
    // Absent without a collection.
    std::shared_ptr<domain::collection::RequestCollection const> collection;
    // Its variables when they are newer than the collection's own rows: a
    // runner keeps its steps' sets apart from its copy of the collection.
    std::optional<domain::variables::EnvRows> collection_variables;
    // The request's enclosing folders in it, outermost first, when the caller
    // already has them; looked up otherwise.
    std::optional<std::vector<domain::collection::CollectionFolder const*>> folders;
    // For the request's scopes, already set for it.
    domain::variables::VariableContext variables;
    // Bruno's runtime variables the run starts with (`variables` has them
    // too): requests the scripts run see them as well.
    domain::variables::VarTable runtime_rows;
    std::string environment_label;
    bool cookies_enabled = true;
    // The settings' script memory limit, for this run's scripts and the runs
    // they start.
    std::size_t script_memory_bytes = std::size_t{domain::script::kDefaultScriptMemoryMb} << 20;
    std::uint64_t iteration = 0;
    // A single send is a run of one iteration.
    std::uint64_t iteration_count = 1;
    // Ends the run's exchanges and the runs its scripts start; empty when
    // nothing stops it.
    platform::http::StopFlag stop;
    // A collection run's, shared by its requests; a send makes its own.
    std::shared_ptr<domain::script::SandboxGlobals> sandbox_globals;
};

struct PreparedRequestRun {
    // What the execution takes: the request interpolated, or as written when
    // its scripts are Postman's or Bruno's (they see the template, and the
    // execution fills it after they ran).
    domain::request::RequestState request;
    domain::request::RequestState interpolated;
    domain::script::ScriptRunState run;
    bool postman = false;
    // The URL of the request as written, placeholders unfilled.
    std::string written_url;
    // What the runs its scripts start obtain, for the caller to keep.
    std::shared_ptr<ScriptRunTokens> script_tokens;
};

PreparedRequestRun prepare_request_run(RequestRunInputs inputs, domain::templates::DateTime const& now);

}  // namespace app::run_request
