// Timestamps: the current instant, elapsed seconds, differences, shifts by
// seconds and comparisons, with the overflow texts.
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"

namespace {

// Rows take one instant and compare shifts of it, so the results do not depend on how long a
// script runs. Fractions are cut to whole milliseconds, not rounded: 0.0019 gives 0.001. A
// negative amount shifts the other way, and the assignment forms add up as 3 - 1 - 0.5 = 1.5. Too
// large an integer names the seconds, while a float that is too large for an integer has its own
// text. elapsed on a future instant is an error, not a negative number. The last row shows that
// scripts can catch the overflow as ErrorArithmetic.
TEST(RhaiStdTime, Timestamps) {
    rhai_test::Case cases[] = {
        {"kinds",
         "let t = timestamp(); [type_of(t), type_of(t.elapsed), t.elapsed >= 0.0, elapsed(t) >= 0.0]",
         R"(["timestamp", "f64", true, true])"},
        {"difference", "let t = timestamp(); let u = t + 10; [u - t, t - u]", "[10.0, -10.0]"},
        {"comparisons",
         "let t = timestamp(); let u = t + 10; [u > t, u >= t, t < u, t <= t, u == t + 10, t != u]",
         "[true, true, true, true, true, true]"},
        {"float seconds", "let t = timestamp(); (t + 1.5) - t", "1.5"},
        {"cut to milliseconds", "let t = timestamp(); (t + 0.0019) - t", "0.001"},
        {"subtract", "let t = timestamp(); t - (t - 2)", "2.0"},
        {"negative amounts reverse", "let t = timestamp(); [t - -5 > t, t + -5 < t, (t + -2.5) - t]",
         "[true, true, -2.5]"},
        {"assignment forms", "let t = timestamp(); let s = t; t += 3; t -= 1; t -= 0.5; t - s", "1.5"},
        {"text", "`${timestamp()}`", R"("<timestamp>")"},
        {"in the future", "let t = timestamp(); (t + 100).elapsed",
         "ERR: Time-stamp is later than now (line 1, position 32)"},
        {"overflow adding", "let t = timestamp(); t + 9223372036854775807",
         "ERR: Timestamp overflow when adding 9223372036854775807 second(s)"},
        {"overflow subtracting", "let t = timestamp(); t - 9223372036854775807",
         "ERR: Timestamp overflow when subtracting 9223372036854775807 second(s)"},
        {"huge float", "let t = timestamp(); t + 1e300", "ERR: Integer overflow for timestamp add: 1e300"},
        {"caught", "let t = timestamp(); let r; try { t + 1e300 } catch (e) { r = e.error } r",
         R"("ErrorArithmetic")"},
    };
    rhai_test::run_table(cases);
}

}  // namespace
