// The test-results list of one script run: the rows that the test
// functions, the runner-control functions and the event loop write, behind
// the "test results lock", shared with the phase that runs the script.
// What a row keeps counts against the memory limit of the script running
// on the writing thread until the phase takes the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/response/stored.h"
#include "platform/rhai/kept_bytes.h"

namespace domain::script {

// The text bytes a row holds.
inline std::int64_t kept_bytes_of(response::TestResult const& row) {
    std::size_t bytes = row.name.size() + (row.error ? row.error->size() : 0);
    for (auto const& step : row.via) bytes += step.size();
    return static_cast<std::int64_t>(bytes);
}

struct TestResultList {
    std::mutex test_results_lock;  // guards `rows`
    std::vector<response::TestResult> rows;

    // Appends a row under the lock and gives its position.
    std::size_t append(response::TestResult row) {
        platform::rhai::count_kept_bytes(kept_bytes_of(row));
        std::lock_guard lock(test_results_lock);
        rows.push_back(std::move(row));
        return rows.size() - 1;
    }
    // Sets a row's outcome in place, its error text counted as it changes;
    // positions past the end are ignored.
    void settle(std::size_t position, bool passed, std::optional<std::string> error) {
        std::lock_guard lock(test_results_lock);
        if (position >= rows.size()) return;
        auto& row = rows[position];
        std::int64_t const before = kept_bytes_of(row);
        row.passed = passed;
        row.error = std::move(error);
        platform::rhai::count_kept_bytes(kept_bytes_of(row) - before);
    }
    // The rows, moved out under the lock.
    std::vector<response::TestResult> take_rows() {
        std::lock_guard lock(test_results_lock);
        return std::exchange(rows, {});
    }
};
using SharedTestResults = std::shared_ptr<TestResultList>;

}  // namespace domain::script
