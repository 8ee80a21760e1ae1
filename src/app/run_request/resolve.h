// What a script's runRequest does (`resolve_run_request`): finds the target
// among the run's requests, refuses unknown targets, cycles and nesting past
// eight, runs the target's whole pipeline with the caller's changes as its
// request variables, and hands back its response record. The run's request
// list (`RunEntry`) is built on first use and kept by the shared context.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_request/resolver.h"
#include "domain/response/record.h"
#include "domain/variables/script_variables.h"
#include "platform/result.h"

namespace app::run_request {

inline constexpr std::size_t kMaxRunRequestDepth = 8;
inline constexpr std::string_view kTargetNotFound = "runRequest target not found: ";
inline constexpr std::string_view kCycle = "runRequest cycle: ";

platform::Result<domain::response::ResponseRecord> resolve_run_request(
    ResolverState const& resolver, std::string_view target,
    std::vector<domain::variables::VariableChange> const& changes);

// The context's request list, built once (depth first, with each request's
// folder names and inherited chain).
std::vector<RunEntry> const& run_entries(RunRequestContext const& context);

}  // namespace app::run_request
