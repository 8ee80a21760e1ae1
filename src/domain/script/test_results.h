// The test-results list of one script run: the rows that the test
// functions, the runner-control functions and the event loop write, behind
// the "test results lock", shared with the phase that runs the script.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "domain/response/stored.h"

namespace domain::script {

struct TestResultList {
    std::mutex test_results_lock;  // guards `rows`
    std::vector<response::TestResult> rows;
};
using SharedTestResults = std::shared_ptr<TestResultList>;

}  // namespace domain::script
