/*
 * Judges, counts and words the results of a run. `classify` is the single source of the verdict:
 * the filters, the counts and the closing summary go through it, so a change there shifts them
 * together. Run times are clamped at zero, and a run counts as in progress until `finish` or a
 * stop sets its elapsed time.
 */
#include "app/runner/run_state.h"

#include <fmt/format.h>
#include <algorithm>

namespace app::runner {

namespace resp = domain::response;

// Works on a copy, so the result keeps its cleared view and the body stays in shared form. Without
// a shared body the copy's view stays cleared.
std::optional<resp::ResponseRecord> RunResult::parked_response() const {
    if (!outcome) return std::nullopt;
    resp::ResponseRecord copy = *outcome;
    if (shared_body) {
        resp::RestoredBody restored = resp::restore_body(*shared_body);
        copy.view.body = std::move(restored.text);
        copy.view.raw =
            restored.raw ? resp::RawBytes(std::move(*restored.raw)) : resp::RawBytes::same_as_body();
        // Comes last, once both the text and the raw bytes are in place.
        copy.view.rebuild();
    }
    return copy;
}

// The order matters: a skip reason wins over an outcome, and an error fails the result even if its
// tests passed.
ResultClass classify(RunResult const& result) {
    if (result.skip_reason) return ResultClass::Skipped;
    if (!result.outcome) return ResultClass::None;
    auto const& outcome = *result.outcome;
    if (outcome.error) return ResultClass::Failed;
    auto const& tests = outcome.test_results;
    bool const all_passed = std::ranges::all_of(tests, [](auto const& t) { return t.passed; });
    // A test of the request's own decides alone; inherited or nested rows
    // only add to the status check.
    bool const own_test = std::ranges::any_of(tests, [](auto const& t) { return t.via.empty(); });
    // A 404 whose own test passes is a pass, while one with inherited passing tests only is a
    // failure. Without tests `all_passed` is true, so `ok` decides.
    bool const passed = own_test ? all_passed : outcome.ok && all_passed;
    return passed ? ResultClass::Passed : ResultClass::Failed;
}

bool shows_under(RunResult const& result, RunFilter filter) {
    switch (filter) {
        case RunFilter::All: return true;
        case RunFilter::Passed: return classify(result) == ResultClass::Passed;
        case RunFilter::Failed: return classify(result) == ResultClass::Failed;
        case RunFilter::Skipped: return result.skip_reason.has_value();
    }
    return false;
}

std::size_t RunCounts::of(RunFilter filter) const {
    switch (filter) {
        case RunFilter::All: return all;
        case RunFilter::Passed: return passed;
        case RunFilter::Failed: return failed;
        case RunFilter::Skipped: return skipped;
    }
    return 0;
}

// A result of class None adds to `all` alone, so the three other counts may sum to less.
RunCounts count_results(std::vector<RunResult> const& results) {
    RunCounts counts;
    counts.all = results.size();
    for (auto const& r : results) switch (classify(r)) {
            case ResultClass::Passed: ++counts.passed; break;
            case ResultClass::Failed: ++counts.failed; break;
            case ResultClass::Skipped: ++counts.skipped; break;
            case ResultClass::None: break;
        }
    return counts;
}

std::vector<std::size_t> filtered_result_indices(std::vector<RunResult> const& results, RunFilter filter) {
    std::vector<std::size_t> out;
    out.reserve(filter == RunFilter::All ? results.size() : 0);
    for (std::size_t i = 0; i < results.size(); ++i)
        if (shows_under(results[i], filter)) out.push_back(i);
    return out;
}

// With a total of 12, the ninth result reads "9/12" and a thirteenth reads "13".
std::string RunState::progress_label() const {
    auto const done = results.size();
    if (done <= total) return fmt::format("{}/{}", done, total);
    return fmt::format("{}", done);
}

// A negative duration gives 0 rather than wrapping to a huge unsigned number; 1999 microseconds
// give 1.
std::uint64_t whole_ms(Instant d) {
    auto const ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

Instant elapsed_since(Instant started, Instant now) { return now < started ? Instant{} : now - started; }

std::string RunState::finish(Instant now) {
    elapsed = elapsed_since(started, now);
    // The planned total gives way to what was recorded: 12 planned, 9 recorded and 7 passed reads
    // "7/9 passed".
    total = results.size();
    auto const passed = count_results(results).passed;
    return fmt::format("Run finished — {}: {}/{} passed in {}ms", label, passed, total, whole_ms(*elapsed));
}

std::string running_message(RunState const& run) {
    return fmt::format("Running {}: {}", run.label, run.progress_label());
}

std::string stopped_message(RunState const& run) {
    return fmt::format("Run stopped — {}: {} completed", run.label, run.progress_label());
}

}  // namespace app::runner
