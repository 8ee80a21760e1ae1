// Ranges and stepped ranges, bit fields and their iterators, and the methods
// of function pointers.
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"

namespace {

// A stepped range stops before its end, so 1 to 10 by 3 gives 1, 4, 7, and 10 appears just for
// 1..=10. A step that points away from the end gives nothing, but a step of zero is an error that
// a script can catch.
TEST(RhaiStdIter, Ranges) {
    // The row near the top starts one below the largest 64-bit integer with a step of 5. The next
    // value would overflow, so the loop must end after one item. The float row uses 0.25, which
    // binary floats hold exactly, so no rounding can add or lose an item.
    rhai_test::run_table({
        {"range is a..b", "range(1, 5)", "1..5"},
        {"step", "let r = []; for i in range(1, 10, 3) { r.push(i) } r", "[1, 4, 7]"},
        {"backward", "let r = []; for i in range(10, 1, -3) { r.push(i) } r", "[10, 7, 4]"},
        {"mismatched direction", "let r = []; for i in range(1, 10, -3) { r.push(i) } r", "[]"},
        {"end excluded", "let r = []; for i in range(1, 7, 3) { r.push(i) } r", "[1, 4]"},
        {"inclusive range with step", "let r = []; for i in range(1..=10, 3) { r.push(i) } r",
         "[1, 4, 7, 10]"},
        {"exclusive range with step", "let r = []; for i in range(1..10, 3) { r.push(i) } r", "[1, 4, 7]"},
        {"floats", "let r = []; for i in range(0.0, 1.0, 0.25) { r.push(i) } r", "[0.0, 0.25, 0.5, 0.75]"},
        {"near the top",
         "let r = []; for i in range(9223372036854775806, 9223372036854775807, 5) { r.push(i) } r",
         "[9223372036854775806]"},
        {"step zero", "range(1, 10, 0)",
         "ERR: step value cannot be zero\nin call to function 'range' (line 1, position 1)"},
        {"step zero caught", "let r; try { range(1, 10, 0) } catch (e) { r = e.error } r",
         R"("ErrorInFunctionCall")"},
        {"type", "type_of(range(1, 10, 2))", R"("range")"},
        {"properties", "let x = 1..5; [x.start, x.end, x.is_inclusive, x.is_exclusive, x.is_empty]",
         "[1, 5, false, true, false]"},
        {"inclusive properties", "let x = 1..=5; [x.start(), x.end(), x.is_inclusive(), x.is_exclusive()]",
         "[1, 5, true, false]"},
        {"empty", "[(5..5).is_empty, (5..=5).is_empty, (6..=5).is_empty]", "[true, false, true]"},
        {"contains", "[(1..5).contains(4), (1..5).contains(5), (1..=5).contains(5), (1..5).contains(0)]",
         "[true, false, true, false]"},
    });
}

// Bit 0 is the lowest, so 0b1011 read from the start gives true, true, false, true. Negative
// positions count down from bit 63: -1 is the top bit, -64 would be bit 0, and -65 is refused just
// as 64 is.
TEST(RhaiStdIter, BitFields) {
    // A start outside the field is an error, but a count that runs past the top is cut: ten bits
    // from 60 yield four. set_bits uses no more of the value than fits the field, so 0xFF stored
    // in four bits at position 4 gives 0xF0, which is 240. Clearing the low eight bits of -1
    // leaves -256. A range that ends before it starts reads as 0.
    rhai_test::run_table({
        {"all bits", "let n = 0; for b in 0b1011.bits() { if b { n += 1 } } n", "3"},
        {"property", "let r = []; for b in 0b1011.bits { r.push(b) } r.len()", "64"},
        {"start and count", "let r = []; for b in 0b1011.bits(0, 4) { r.push(b) } r",
         "[true, true, false, true]"},
        {"from a start", "let r = []; for b in 0b1011.bits(62) { r.push(b) } r", "[false, false]"},
        {"range", "let r = []; for b in 0b1011.bits(1..3) { r.push(b) } r", "[true, false]"},
        {"inclusive range", "let r = []; for b in 0b1011.bits(1..=3) { r.push(b) } r", "[true, false, true]"},
        {"negative start from the top", "let r = []; for b in bits(-1, -2) { r.push(b) } r", "[true, true]"},
        {"count past the top", "let r = []; for b in bits(-1, 60, 10) { r.push(b) } r",
         "[true, true, true, true]"},
        {"start out of range", "0b1011.bits(64)",
         "ERR: Bit-field index 64 out of bounds: only 64 bits in bit-field (line 1, position 8)"},
        {"get_bit", "[0b1011.get_bit(0), 0b1011.get_bit(2), 0b1011.get_bit(-1), (-1).get_bit(-1)]",
         "[true, false, false, true]"},
        {"get_bit out of range", "0b1011.get_bit(-65)",
         "ERR: Bit-field index -65 out of bounds: only 64 bits in bit-field (line 1, position 8)"},
        {"set_bit", "let x = 0; x.set_bit(3, true); x.set_bit(0, true); x.set_bit(3, false); x", "1"},
        {"set_bit top", "let x = 0; x.set_bit(63, true); x", "-9223372036854775808"},
        {"get_bits", "[0xF0.get_bits(4, 4), 0xF0.get_bits(4..8), 0xF0.get_bits(4..=5), 0xF0.get_bits(0, 0)]",
         "[15, 15, 3, 0]"},
        {"get_bits all", "(-1).get_bits(0, 64)", "-1"},
        {"reversed or far range",
         "[(-1).get_bits(5..2), (-1).get_bits(3..-9223372036854775807 - 1), (-1).get_bits(60..)]",
         "[0, 0, 15]"},
        {"set_bits", "let x = 0; x.set_bits(4, 4, 0xFF); x", "240"},
        {"set_bits range", "let x = -1; x.set_bits(0..8, 0); x", "-256"},
        {"set_bits function style", "let x = 0; set_bits(x, 0..=1, 3); x", "3"},
        {"constant receiver", "const C = 0; C.set_bit(1, true)",
         "ERR: Non-pure method 'set_bit' cannot be called on constant (line 1, position 16)"},
    });
}

// A pointer can be made and asked for its name although no function "abc" is defined, so these
// properties need no lookup.
TEST(RhaiStdIter, FunctionPointerMethods) {
    // The curried 2 joins the argument of each call, giving 2 + 3 = 5 and 2 + 4 = 6. Both the
    // method and the function form of call must accept the same pointer.
    rhai_test::run_table({
        {"named", "let f = Fn(\"abc\"); [f.name, f.is_anonymous, f.name(), is_anonymous(f)]",
         R"(["abc", false, "abc", false])"},
        {"closure", "let f = |x| x + 1; [f.is_anonymous, type_of(f.name)]", R"([true, "string"])"},
        {"curried keeps the name", "let f = Fn(\"abc\").curry(1); f.name", R"("abc")"},
        {"call and curry", "fn add(a, b) { a + b } let f = Fn(\"add\").curry(2); [f.call(3), call(f, 4)]",
         "[5, 6]"},
    });
}

}  // namespace
