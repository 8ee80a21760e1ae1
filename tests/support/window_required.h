// What a window test does when no window can be made: a skip on a machine
// without a display, and a failure where the run promises one (scripts/test
// sets VELMOR_REQUIRE_WINDOW=1 for the tests it runs under xvfb-run), so that
// a display that fails to start cannot pass every window test unseen. A
// program that includes it runs in a session of its own (own_session.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "support/own_session.h"

namespace test_support {

inline bool window_required() {
    char const* value = std::getenv("VELMOR_REQUIRE_WINDOW");
    return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace test_support

// Ends the test: skipped, or failed where a window is required.
#define VELMOR_NO_WINDOW(why)                  \
    do {                                       \
        if (::test_support::window_required()) \
            GTEST_FAIL() << (why);             \
        else                                   \
            GTEST_SKIP() << (why);             \
    } while (0)
