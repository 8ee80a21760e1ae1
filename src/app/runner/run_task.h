// The run task of a runner tab (`runner_task`): one request after another
// through the ordinary execution, with the scripts choosing the next
// request, skipping or stopping; and its background step
// (`run_request_in_background`), the one seam through which every
// exchange of a run goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/environments/runtime_variables.h"
#include "app/run_request/resolver.h"
#include "app/runner/run_order.h"
#include "app/runner/run_state.h"
#include "app/storage/snapshot.h"
#include "app/transport/transfer_cookies.h"
#include "domain/collection/model.h"
#include "domain/request/vars.h"
#include "domain/response/compact_body.h"
#include "domain/script/run_state.h"
#include "domain/variables/script_variables.h"
#include "platform/ui/app.h"
#include "platform/ui/task.h"

namespace app {
class VelmorApp;
}

namespace app::runner {

// Request attempts one run may make before it is closed; scripts that keep
// naming an earlier request would otherwise loop for ever.
inline constexpr std::uint64_t kLoopGuard = 5000;
inline constexpr std::string_view kLoopGuardMessage =
    "Run stopped after 5000 requests — setNextRequest keeps looping";
inline constexpr std::string_view kNotPartOfRun = ") is not part of this run — continued in order";
inline constexpr std::string_view kNamesNoRequest = ") names no request — continued in order";

// What the task owns for its whole life.
struct RunJob {
    std::uint64_t run_id = 0;
    std::string collection_id;
    // Shared with every step prepared from it; replaced, never changed.
    std::shared_ptr<domain::collection::RequestCollection const> collection;
    // The enclosing folders of each of its requests, made with it.
    std::unordered_map<std::string, std::vector<domain::collection::CollectionFolder const*>> folders;
    // The collection's variables as the application holds them: taken
    // again, shared, after a step sets some, instead of a new copy of the
    // whole collection.
    domain::variables::EnvRows collection_variables;
    storage::EnvironmentSet environment;
    std::string environment_label;
    std::vector<PlanEntry> entries;
    std::uint64_t passes = 1;
    bool cookies_enabled = true;
    std::size_t script_memory_bytes = std::size_t{domain::script::kDefaultScriptMemoryMb} << 20;
    std::shared_ptr<domain::response::BodyBlobCache> body_cache =
        std::make_shared<domain::response::BodyBlobCache>();
    std::optional<std::filesystem::path> spill_dir;
    // What Postman scripts set with pm.variables lasts for the rest of the
    // run, as Postman keeps it for the iteration.
    std::vector<domain::request::EnvVar> locals;
    // So do the globals its scripts make.
    std::shared_ptr<domain::script::SandboxGlobals> sandbox_globals =
        std::make_shared<domain::script::SandboxGlobals>();
    // Bruno's runtime variables: the session's when the run started, and
    // what its requests set since.
    environments::SessionRuntimeVariables runtime;
};

struct PreparedStep {
    domain::request::RequestState request;
    domain::script::ScriptRunState run;
    RunResult texts;
    // The URL as the saved request has it, placeholders unfilled.
    std::string written_url;
    // Its scripts are Postman's.
    bool postman = false;
    // What the runs its scripts start obtain.
    std::shared_ptr<run_request::ScriptRunTokens> script_tokens;
};

// Replaces the job's collection, its folder index and its variables.
void set_job_collection(RunJob& job, std::shared_ptr<domain::collection::RequestCollection const> collection);

// The run's locals after a step's variable changes: request-scope sets
// replace a name's value, unsets drop it.
void remember_locals(std::vector<domain::request::EnvVar>& locals,
                     std::vector<domain::variables::VariableChange> const& changes);

// The request interpolated against the job's snapshots, with its scripts,
// scopes, resolver and runner context, and the texts of its future result.
PreparedStep prepare_step(RunJob const& job, PlanEntry const& entry);

struct StepOutcome {
    domain::response::ResponseRecord record;
    std::optional<domain::response::CompactBody> body;
    // What the execution's token step obtained, to be kept whatever became
    // of the run meanwhile.
    std::optional<domain::auth::OAuth2Token> token;
};

StepOutcome run_request_in_background(domain::request::RequestState const& request,
                                      std::optional<transport::CookieLines> const& cookie_lines,
                                      domain::script::ScriptRunState const& run,
                                      domain::response::BodyBlobCache& cache,
                                      std::optional<std::filesystem::path> const& spill_dir,
                                      std::optional<std::string> const& written_url = std::nullopt);

// Where the run goes after a request: the next index, or the end.
struct NextStep {
    std::optional<std::size_t> index;  // none ends the run
    std::optional<std::string> note;
};
NextStep decide_next(RunJob const& job, std::size_t current, domain::response::ResponseRecord const& record);

// A token obtained for the entry at `index`, kept by the application for
// the saved requests and tabs that held the token it replaces, and by the
// job for its later steps.
void keep_step_token(VelmorApp& app, RunJob& job, std::size_t index, domain::auth::OAuth2Token const& token);

// The same for the tokens the runs a step's scripts started obtained.
void keep_script_step_tokens(VelmorApp& app, RunJob& job, run_request::ScriptRunTokens& tokens);

platform::ui::Task<void> runner_task(platform::ui::WeakEntity<VelmorApp> app, platform::ui::App& ui,
                                     std::shared_ptr<RunJob> job);

}  // namespace app::runner
