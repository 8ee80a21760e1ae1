/*
 * Runs short scripts, each on a fresh engine, as a quick check of basic language features.
 */
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"

using rhai_test::run;

TEST(RhaiSmoke, Basics) {
    EXPECT_EQ(run("40 + 2"), "42");
    EXPECT_EQ(run("let x = 1; x += 2; x"), "3");
    EXPECT_EQ(run("fn fib(n) { if n < 2 { n } else { fib(n-1) + fib(n-2) } } fib(10)"), "55");
    EXPECT_EQ(run("let a = [1, 2]; a.push(3); a"), "[1, 2, 3]");
    EXPECT_EQ(run("let m = #{a: 1}; m.b = \"x\"; m"), "#{\"a\": 1, \"b\": \"x\"}");
    // The closure shares x with the script, so two calls take it from 1 to 3.
    EXPECT_EQ(run("let x = 1; let f = || x += 1; f.call(); f.call(); x"), "3");
    EXPECT_EQ(run("`a${1+1}b`"), "\"a2b\"");
    EXPECT_EQ(run("1 / 0"), "ERR: Division by zero: 1 / 0");
}
