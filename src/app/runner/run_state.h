// A runner tab's run (`RunState`) and its results (`RunResult`): the
// classification of a result as passed, failed or skipped, the filters of
// the results view (`RunFilter`), the progress and closing texts, and the
// response a result hands to a request tab. Runs live in memory only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/response/compact_body.h"
#include "domain/response/record.h"
#include "platform/ui/dispatcher.h"

namespace app::runner {

inline constexpr std::string_view kNoUrl = "No URL";
inline constexpr std::string_view kSkippedByScript = "Skipped by script";
inline constexpr std::string_view kStoppedByScript = "Run stopped by script";

enum class RunFilter : std::uint8_t { All = 0, Passed = 1, Failed = 2, Skipped = 3 };

enum class ResultClass : std::uint8_t { None, Passed, Failed, Skipped };

struct RunResult {
    std::string request_id;
    std::string request_name;
    // Folders between the run's scope and the request, outermost first.
    std::vector<std::string> folder_path;
    // As sent, after interpolation.
    std::string method;
    std::string url;
    // Only for a request a script kept from being sent.
    std::vector<domain::response::TestResult> tests;
    // The record with its body view cleared; absent when nothing was sent.
    std::optional<domain::response::ResponseRecord> outcome;
    std::optional<std::string> skip_reason;
    std::optional<std::string> note;
    std::uint64_t iteration = 0;
    // The body, shared through the run's blob cache.
    std::optional<domain::response::CompactBody> shared_body;

    // The record with its body view rebuilt; none without an outcome.
    std::optional<domain::response::ResponseRecord> parked_response() const;
};

ResultClass classify(RunResult const& result);
bool shows_under(RunResult const& result, RunFilter filter);

struct RunCounts {
    std::size_t all = 0;
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t skipped = 0;
    std::size_t of(RunFilter filter) const;
};
RunCounts count_results(std::vector<RunResult> const& results);

// Positions into `results`, in increasing order.
std::vector<std::size_t> filtered_result_indices(std::vector<RunResult> const& results, RunFilter filter);

using Instant = platform::ui::Duration;

struct RunState {
    std::string label;
    std::vector<RunResult> results;
    Instant started{};
    // Absent while the run is in progress.
    std::optional<Instant> elapsed;
    std::uint64_t run_id = 0;
    std::uint64_t total = 0;
    bool stopped = false;

    bool in_progress() const { return !elapsed; }
    // "done/total", or done alone once scripts ran more than planned.
    std::string progress_label() const;
    // Closes the run at `now` and returns its summary line.
    std::string finish(Instant now);
};

// Whole milliseconds, rounded down.
std::uint64_t whole_ms(Instant d);
// `now - started`, zero when the clock reads earlier.
Instant elapsed_since(Instant started, Instant now);

std::string running_message(RunState const& run);
std::string stopped_message(RunState const& run);

}  // namespace app::runner
