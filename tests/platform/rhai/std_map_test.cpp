// The object map package: access by key, merging, key order, callbacks over
// entries with their calling forms and errors, JSON text and the size limit.
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"

namespace {

using rhai_test::Case;

using rhai_test::run_table;

// A map's dot access looks up keys, so m.len without parentheses gives () where m.len() gives 1.
// mixin, + and += let the right side win on a shared key, while fill_with adds just the missing
// ones. Only + leaves its left operand as it was. Equality ignores key order, and it treats 1 and
// 1.0 as equal, which is why the != in the second comparison is false.
TEST(RhaiMap, AccessAndEditing) {
    run_table({
        {"get", "let m = #{a: 1}; [m.get(\"a\"), m.get(\"b\")]", "[1, ()]"},
        {"set", "let m = #{a: 1}; m.set(\"b\", 2); m.set(\"a\", 3); m", "#{\"a\": 3, \"b\": 2}"},
        {"len and is_empty are methods", "let m = #{a: 1}; [m.len(), m.is_empty(), #{}.is_empty(), m.len]",
         "[1, false, true, ()]"},
        {"contains", "let m = #{a: 1}; [m.contains(\"a\"), m.contains(\"b\"), \"a\" in m, 'a' in m]",
         "[true, false, true, true]"},
        {"remove", "let m = #{a: 1, b: 2}; [m.remove(\"a\"), m.remove(\"x\"), m]", "[1, (), #{\"b\": 2}]"},
        {"clear", "let m = #{a: 1}; m.clear(); m", "#{}"},
        {"mixin", "let m = #{a: 1, b: 2}; m.mixin(#{b: 3, c: 4}); m", "#{\"a\": 1, \"b\": 3, \"c\": 4}"},
        {"+= mixes in", "let m = #{a: 1}; m += #{a: 2, z: 0}; m", "#{\"a\": 2, \"z\": 0}"},
        {"+ merges", "let m = #{a: 1}; [m + #{a: 2, b: 3}, m]", "[#{\"a\": 2, \"b\": 3}, #{\"a\": 1}]"},
        {"fill_with", "let m = #{a: 1}; m.fill_with(#{a: 9, b: 2}); m", "#{\"a\": 1, \"b\": 2}"},
        {"equality", "[#{a: 1, b: 2} == #{b: 2, a: 1}, #{a: 1} != #{a: 1.0}, #{a: 1} == #{a: 2}]",
         "[true, false, false]"},
        {"get is not affected by the missing-property option", "let m = #{}; m.get(\"x\")", "()"},
        {"constant receiver", "const M = #{a: 1}; M.remove(\"a\")",
         "ERR: Non-pure method 'remove' cannot be called on constant (line 1, position 22)"},
    });
}

// Keys keep their insertion order; storing under an existing key keeps its
// place and removing one keeps the others' order.
TEST(RhaiMap, KeysAndValuesInInsertionOrder) {
    // The values row stores to the existing key b, so the new 5 stays in first place, ahead of 2.
    // Moving a key on overwrite would turn the result into [2, 5].
    run_table({
        {"keys", "let m = #{b: 1, a: 2}; m.c = 3; m.keys()", "[\"b\", \"a\", \"c\"]"},
        {"values", "let m = #{b: 1, a: 2}; m.b = 5; m.values()", "[5, 2]"},
        {"after remove", "let m = #{x: 1, y: 2, z: 3}; m.remove(\"y\"); m.keys()", "[\"x\", \"z\"]"},
        {"empty", "[#{}.keys(), #{}.values()]", "[[], []]"},
    });
}

// Large maps keep an index; removals mark entries and are dropped later, which
// must never show in the order, the lookups or the length.
TEST(RhaiMap, RemovalsInALargeMap) {
    // The maps are filled well past a handful of keys and then thinned out. In the first row the
    // step of 3 removes k0, k3 and so on up to k18, seven of twenty, and the other thirteen must
    // keep their order. In the second, 50 - 40 leaves 10, and a removed key must be absent for
    // reading, for "in" and for a second remove. A key stored again after removal counts as new
    // and goes last.
    run_table({
        {"order after removals",
         "let m = #{}; for i in 0..20 { m[\"k\" + i] = i; } for i in range(0, 20, 3) { m.remove(\"k\" + i); "
         "} "
         "m.keys()",
         "[\"k1\", \"k2\", \"k4\", \"k5\", \"k7\", \"k8\", \"k10\", \"k11\", \"k13\", \"k14\", \"k16\", "
         "\"k17\", \"k19\"]"},
        {"lookups and length",
         "let m = #{}; for i in 0..50 { m[\"k\" + i] = i; } for i in 0..40 { m.remove(\"k\" + i); } "
         "[m.len(), m.k3, m.k45, \"k39\" in m, m.remove(\"k1\"), m.remove(\"k41\")]",
         "[10, (), 45, false, (), 41]"},
        {"a removed key comes back last",
         "let m = #{}; for i in 0..10 { m[\"k\" + i] = i; } m.remove(\"k2\"); m.k2 = 99; "
         "m.values()",
         "[0, 1, 3, 4, 5, 6, 7, 8, 9, 99]"},
        {"copies hold only live entries",
         "let m = #{}; for i in 0..12 { m[\"k\" + i] = i; } for i in 0..11 { m.remove(\"k\" + i); } "
         "let c = m; c.x = 1; [c, m == #{k11: 11}]",
         "[#{\"k11\": 11, \"x\": 1}, true]"},
        {"removing everything then refilling",
         "let m = #{}; for r in 0..3 { for i in 0..30 { m[\"k\" + i] = i + r; } "
         "for i in 0..30 { m.remove(\"k\" + i); } } m.a = 1; m",
         "#{\"a\": 1}"},
    });
}

// A callback may take the key and the value, or the key alone with the value bound to this. With
// retain, this refers to the stored entry, so adding 1 to it changes the map itself.
TEST(RhaiMap, Callbacks) {
    // In the two rows where a callback throws, the entries already judged keep their outcome and
    // the rest stay. drain removes a, keeps b and fails on c, which leaves b, c and d. retain
    // drops a and fails on b, which leaves b and c. No entry that was still waiting may be lost.
    run_table({
        {"filter with key and value", "#{a: 1, b: 2, c: 3}.filter(|k, v| v > 1 && k != \"c\")",
         "#{\"b\": 2}"},
        {"filter with this", "#{a: 1, b: 2}.filter(|k| this > 1)", "#{\"b\": 2}"},
        {"map", "#{a: 1, b: 2}.map(|k, v| k + v)", "#{\"a\": \"a1\", \"b\": \"b2\"}"},
        {"map with this", "#{a: 1}.map(|k| this * 10)", "#{\"a\": 10}"},
        {"drain", "let m = #{a: 1, b: 2, c: 3}; let d = m.drain(|k, v| v >= 2); [m, d]",
         "[#{\"a\": 1}, #{\"b\": 2, \"c\": 3}]"},
        {"retain", "let m = #{a: 1, b: 2, c: 3}; let d = m.retain(|k, v| v >= 2); [m, d]",
         "[#{\"b\": 2, \"c\": 3}, #{\"a\": 1}]"},
        {"retain sees this by reference", "let m = #{a: 1}; m.retain(|k| { this += 1; true }); m",
         "#{\"a\": 2}"},
        {"named script function", "fn small(k, v) { v < 2 } #{a: 1, b: 2}.filter(Fn(\"small\"))",
         "#{\"a\": 1}"},
        {"filter error", "#{a: 1}.filter(|k, v| v.nope())",
         "ERR: Function not found: nope (i64) (line 1, position 25)\nin closure call (line 1, position 9)\n"
         "in call to function 'filter' (line 1, position 9)"},
        {"map errors name filter", "#{a: 1}.map(|k, v| throw \"x\")",
         "ERR: Runtime error: x (line 1, position 20)\nin closure call (line 1, position 9)\n"
         "in call to function 'filter' (line 1, position 9)"},
        {"drain error keeps unprocessed entries",
         "let m = #{a: 1, b: 2, c: 3, d: 4}; try { m.drain(|k, v| if v == 3 { throw 0 } else { v == 1 }) } "
         "catch { } m",
         "#{\"b\": 2, \"c\": 3, \"d\": 4}"},
        {"retain error keeps unprocessed entries",
         "let m = #{a: 1, b: 2, c: 3}; try { m.retain(|k, v| if v == 2 { throw 0 } else { false }) } catch { "
         "} m",
         "#{\"b\": 2, \"c\": 3}"},
    });
}

TEST(RhaiMap, ToJson) {
    // Floats keep a mark that sets them apart from integers, so 1.0 is written as 1.0 and not as
    // 1.
    run_table({
        {"scalars", "#{a: (), b: true, c: 1, d: 1.5, e: \"q\\\"\\n\"}.to_json()",
         R"("{\"a\":null,\"b\":true,\"c\":1,\"d\":1.5,\"e\":\"q\\\"\\n\"}")"},
        {"nested", "#{a: [1, #{b: []}], c: #{}}.to_json()", R"("{\"a\":[1,{\"b\":[]}],\"c\":{}}")"},
        {"floats use the debug form", "#{a: 1e20, b: 1.0}.to_json()", R"("{\"a\":1e20,\"b\":1.0}")"},
        {"blob", "let b = blob(2, 7); #{b: b}.to_json()", R"("{\"b\":[7,7]}")"},
        {"char", "#{c: 'x'}.to_json()", R"("{\"c\":'x'}")"},
        {"function pointers", "fn f(a, b) {} #{f: Fn(\"f\"), g: Fn(\"f\").curry(1)}.to_json()",
         R"("{\"f\":\"f\",\"g\":[\"f\",1]}")"},
        {"empty", "#{}.to_json()", R"("{}")"},
    });
}

TEST(RhaiMap, SizeLimit) {
    platform::rhai::Engine e;
    // Three entries are allowed, and the cases below reach that number or go one over.
    e.limits.max_map_size = 3;
    // The new key makes 2 + 1 = 3, which is exactly at the limit and still passes.
    EXPECT_EQ(rhai_test::run(e, "let m = #{a: 1, b: 2}; m.set(\"c\", 3); m.len()"), "3");
    // Neither map is too large alone, but merging two distinct keys into two others makes four.
    EXPECT_EQ(rhai_test::run(e, "let m = #{a: 1, b: 2}; m.mixin(#{c: 3, d: 4});"),
              "ERR: Size of object map too large (line 1, position 26)");
    EXPECT_EQ(rhai_test::run(e, "let m = #{a: 1, b: 2, c: 3}; m.set(\"d\", 4);"),
              "ERR: Size of object map too large (line 1, position 32)");
    // Entries of nested maps count too. The outer map would hold just a and b, but x and y inside
    // b bring the total to four.
    EXPECT_EQ(rhai_test::run(e, "let m = #{a: 1}; m.fill_with(#{b: #{x: 1, y: 2}});"),
              "ERR: Size of object map too large (line 1, position 20)");
}

// Results that are arrays or strings count against those limits.
TEST(RhaiMap, ResultsHonourOtherLimits) {
    platform::rhai::Engine e;
    // Both limits are set on one engine, since keys and values return arrays while to_json returns
    // a string.
    e.limits.max_array_size = 4;
    e.limits.max_string_size = 12;
    // Nested elements count: two in the outer array and two in [1, 2] make exactly four.
    EXPECT_EQ(rhai_test::run(e, "let m = #{a: [1, 2], b: 3}; m.values()"), "[[1, 2], 3]");
    EXPECT_EQ(rhai_test::run(e, "#{a: 1, b: 2, c: 3, d: 4}.keys()"), "[\"a\", \"b\", \"c\", \"d\"]");
    // Five keys make an array of five, although the map itself is within its own limit.
    EXPECT_EQ(rhai_test::run(e, "#{a: 1, b: 2, c: 3, d: 4, e: 5}.keys()"),
              "ERR: Size of array/BLOB too large (line 1, position 33)");
    // The outer array has two elements and the inner ones have three and one, six in all.
    EXPECT_EQ(rhai_test::run(e, "let m = #{a: [1, 2, 3], b: [1]}; m.values()"),
              "ERR: Size of array/BLOB too large (line 1, position 36)");
    EXPECT_EQ(rhai_test::run(e, "#{a: 1}.to_json()"), R"("{\"a\":1}")");
    // The text {"abc":1,"d":2} has fifteen characters, three more than allowed, while {"a":1}
    // above needs seven.
    EXPECT_EQ(rhai_test::run(e, "#{abc: 1, d: 2}.to_json()"),
              "ERR: Length of string too large (line 1, position 17)");
}

}  // namespace
