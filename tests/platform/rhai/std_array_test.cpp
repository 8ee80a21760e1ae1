// The array package: access with index clamping, in-place editing, slices,
// searching, callbacks with their calling forms, sorting and the size limit.
#include <gtest/gtest.h>

#include "platform/rhai/run_helper.h"

namespace {

using rhai_test::Case;

using rhai_test::run_table;

// Negative indices count from the end, and those before the start clamp to the first element:
// get(-100) reads 1 and set(-100, 7) writes index 0. Past the end, get yields unit and set does
// nothing, so [1, 2, 3] becomes [1, 2, 9] and then [7, 2, 9].
TEST(RhaiArray, AccessAndEditing) {
    // insert clamps on both sides: [1, 2] goes to [0, 1, 2], [0, 1, 2, 3], then -1 puts 9 before
    // the last element and -99 puts 8 in front. remove does not clamp; -9 on a short array yields
    // unit and removes nothing. pad only grows an array, and chop keeps the last elements, none
    // for a negative count.
    run_table({
        {"get", "let a = [1, 2, 3]; [a.get(0), a.get(-1), a.get(3), a.get(-100)]", "[1, 3, (), 1]"},
        {"get on empty", "[].get(0)", "()"},
        {"set", "let a = [1, 2, 3]; a.set(-1, 9); a.set(5, 0); a.set(-100, 7); a", "[7, 2, 9]"},
        {"is_empty", "[[].is_empty, [1].is_empty(), [].len]", "[true, false, 0]"},
        {"push an array", "let a = [1]; a.push([2]); a", "[1, [2]]"},
        {"append", "let a = [1]; a.append([2, 3]); a += 4; a += [5]; a", "[1, 2, 3, 4, 5]"},
        {"insert", "let a = [1, 2]; a.insert(0, 0); a.insert(99, 3); a.insert(-1, 9); a.insert(-99, 8); a",
         "[8, 0, 1, 2, 9, 3]"},
        {"insert into empty", "let a = []; a.insert(5, 1); a", "[1]"},
        {"pad", "let a = [1]; a.pad(3, 0); a.pad(2, 9); a", "[1, 0, 0]"},
        {"pop and shift", "let a = [1, 2, 3]; [a.pop(), a.shift(), a, [].pop(), [].shift()]",
         "[3, 1, [2], (), ()]"},
        {"remove", "let a = [1, 2, 3, 4]; [a.remove(1), a.remove(-1), a.remove(9), a.remove(-9), a]",
         "[2, 4, (), (), [1, 3]]"},
        {"clear", "let a = [1]; a.clear(); a", "[]"},
        {"truncate", "let a = [1, 2, 3]; a.truncate(2); let b = [1, 2]; b.truncate(0); [a, b]",
         "[[1, 2], []]"},
        {"chop", "let a = [1, 2, 3]; a.chop(2); let b = [1]; b.chop(5); let c = [1]; c.chop(-1); [a, b, c]",
         "[[2, 3], [1], []]"},
        {"reverse", "let a = [1, 2, 3]; a.reverse(); a", "[3, 2, 1]"},
        {"function style changes the variable", "let a = [1]; push(a, 2); a", "[1, 2]"},
        {"constant receiver", "const A = [1]; A.pop()",
         "ERR: Non-pure method 'pop' cannot be called on constant (line 1, position 18)"},
        {"pure function on a constant", "const A = [1, 2]; A.get(1)", "2"},
    });
}

// With a start and a length, a negative start counts from the end and the length is cut to what is
// there: extract(-2, 9) of four elements gives [3, 4]. In a range a negative start clamps to 0
// instead, so drain(-2..9) takes all three elements.
TEST(RhaiArray, Slices) {
    // drain and retain are mirror images, and both return the elements that left the array:
    // drain(1, 2) returns [2, 3], retain(1, 2) returns [1, 4]. The exception is a length of zero,
    // where both leave the array whole.
    run_table({
        {"extract",
         "let a = [1, 2, 3, 4]; [a.extract(1), a.extract(1, 2), a.extract(-2, 9), a.extract(9), a.extract(1, "
         "0)]",
         "[[2, 3, 4], [2, 3], [3, 4], [], []]"},
        {"extract ranges",
         "let a = [1, 2, 3, 4]; [a.extract(1..3), a.extract(1..=3), a.extract(-5..2), a.extract(2..)]",
         "[[2, 3], [2, 3, 4], [1, 2], [3, 4]]"},
        {"split", "let a = [1, 2, 3]; let t = a.split(1); [a, t]", "[[1], [2, 3]]"},
        {"split at zero takes all", "let a = [1, 2]; let t = a.split(0); [a, t]", "[[], [1, 2]]"},
        {"split from the end", "let a = [1, 2, 3]; let t = a.split(-1); [a, t]", "[[1, 2], [3]]"},
        {"split past the end", "let a = [1, 2]; let t = a.split(5); [a, t]", "[[1, 2], []]"},
        {"splice", "let a = [1, 2, 3]; a.splice(1, 1, [7, 8]); a", "[1, 7, 8, 3]"},
        {"splice past the end appends", "let a = [1]; a.splice(5, 2, [2]); a", "[1, 2]"},
        {"splice into empty", "let a = []; a.splice(3, 1, [4, 5]); a", "[4, 5]"},
        {"splice range", "let a = [1, 2, 3, 4]; a.splice(1..=2, [0]); a", "[1, 0, 4]"},
        {"drain range", "let a = [1, 2, 3, 4]; let d = a.drain(1, 2); [a, d]", "[[1, 4], [2, 3]]"},
        {"drain nothing", "let a = [1, 2]; let d = a.drain(0, 0); [a, d]", "[[1, 2], []]"},
        {"drain from the end", "let a = [1, 2, 3]; let d = a.drain(-2..9); [a, d]", "[[], [1, 2, 3]]"},
        {"drain inclusive range", "let a = [1, 2, 3, 4]; let d = a.drain(1..=2); [a, d]", "[[1, 4], [2, 3]]"},
        {"retain range", "let a = [1, 2, 3, 4]; let d = a.retain(1, 2); [a, d]", "[[2, 3], [1, 4]]"},
        {"retain with no length keeps all", "let a = [1, 2]; let d = a.retain(0, 0); [a, d]", "[[1, 2], []]"},
        {"retain range form", "let a = [1, 2, 3, 4]; let d = a.retain(2..); [a, d]", "[[3, 4], [1, 2]]"},
    });
}

// Elements compare as with the script's ==, so 2 finds 2.0 and a char finds a string of that one
// character. Two values of the same kind without an == raise an error, while values of different
// kinds are just unequal.
TEST(RhaiArray, Searching) {
    // A start index follows the same rule from the end: index_of(1, -1) on three elements begins
    // at index 2. A miss is -1 for index_of but unit for find and find_map; find_map skips unit
    // results, so the first x above 1 gives 20. On an empty array some is false and all is true.
    run_table({
        {"contains",
         "let a = [1, \"x\", 'c', 2.0]; [a.contains(1), a.contains(\"x\"), a.contains(2), a.contains(()), 1 "
         "in a]",
         "[true, true, true, false, true]"},
        {"contains with a char and string", "[\"x\"].contains('x')", "true"},
        {"contains nested", "[[1, 2]].contains([1, 2])", "true"},
        {"contains a function pointer", "[Fn(\"f\")].contains(Fn(\"f\"))",
         "ERR: Function not found: == (Fn, Fn) (line 1, position 11)"},
        {"different kinds are not equal", "[Fn(\"f\")].contains(1)", "false"},
        {"index_of",
         "let a = [1, 2, 1]; [a.index_of(1), a.index_of(1, 1), a.index_of(1, -1), a.index_of(5), "
         "a.index_of(2, 9)]",
         "[0, 2, 2, -1, -1]"},
        {"index_of a predicate",
         "let a = [1, 2, 3]; [a.index_of(|x| x > 1), a.index_of(|x| x > 1, 2), a.index_of(|x| x > 5)]",
         "[1, 2, -1]"},
        {"find", "let a = [1, 2, 3]; [a.find(|x| x > 1), a.find(|x| x > 1, -1), a.find(|x| x > 9)]",
         "[2, 3, ()]"},
        {"find_map",
         "let a = [1, 2, 3]; [a.find_map(|x| if x > 1 { x * 10 }), a.find_map(|x| ()), a.find_map(|x| x, 2)]",
         "[20, (), 3]"},
        {"some and all",
         "let a = [1, 2]; [a.some(|x| x > 1), a.all(|x| x > 1), a.all(|x| x > 0), [].some(|x| true), "
         "[].all(|x| false)]",
         "[true, false, true, false, true]"},
        {"non-bool counts as false", "[[1].some(|x| 1), [1].all(|x| 1)]", "[false, false]"},
    });
}

// The parameters of a callback decide how it is called: |x| gets the element, || finds it in this,
// and |x, i| gets the index too. For reduce the running value comes first, so |s| s + this from 10
// gives 16. Captured and curried values must not be mistaken for these parameters.
TEST(RhaiArray, Callbacks) {
    // In filter, this is a copy, so writing to it changes nothing; in for_each it is the element
    // itself. drain passes indices of the array as it was, so i >= 2 takes 3 and 4. dedup compares
    // with the last element kept: in [1, 2, 4, 5, 9] with a step of 1, 2 goes against 1, 5 goes
    // against 4, and [1, 4, 9] remains.
    run_table({
        {"map forms", "let a = [1, 2]; [a.map(|x| x * 2), a.map(|| this + 1), a.map(|x, i| x + i)]",
         "[[2, 4], [2, 3], [1, 3]]"},
        {"filter forms",
         "let a = [1, 2, 3]; [a.filter(|x| x > 1), a.filter(|| this < 2), a.filter(|x, i| i == 1)]",
         "[[2, 3], [1], [2]]"},
        {"filter by function name",
         "fn odd(x) { x % 2 == 1 } let a = [1, 2, 3]; [a.filter(\"odd\"), a.filter(Fn(\"odd\"))]",
         "[[1, 3], [1, 3]]"},
        {"named script function with an index", "fn keep(x, i) { i > 0 } [1, 2, 3].filter(Fn(\"keep\"))",
         "[2, 3]"},
        {"named script function as method", "fn big() { this > 1 } [1, 2, 3].filter(Fn(\"big\"))", "[2, 3]"},
        {"closures with captured variables",
         "let k = 10; let a = [1, 2]; [a.map(|x| x * k), a.map(|| this + k), a.map(|x, i| x + i * k)]",
         "[[10, 20], [11, 12], [1, 12]]"},
        {"captured variable written by the callback", "let n = 0; [1, 2, 3].for_each(|| n += this); n", "6"},
        {"curried callback", "fn over(n, x) { x > n } [1, 2, 3].filter(Fn(\"over\").curry(1))", "[2, 3]"},
        {"filter leaves the array alone", "let a = [1]; a.filter(|| { this = 5; true }); a", "[1]"},
        {"for_each by reference", "let a = [1, 2, 3]; a.for_each(|| this *= 10); a", "[10, 20, 30]"},
        {"for_each receives the index", "let a = [5, 5]; a.for_each(|i| this += i); a", "[5, 6]"},
        {"for_each on a constant", "const A = [1]; A.for_each(|| this = 2)",
         "ERR: Non-pure method 'for_each' cannot be called on constant (line 1, position 18)"},
        {"reduce",
         "let a = [1, 2, 3]; [a.reduce(|s, x| s + x, 0), a.reduce(|s| s + this, 10), a.reduce(|s, x, i| s + "
         "i, 0)]",
         "[6, 16, 3]"},
        {"reduce without an initial value", "[1, 2].reduce(|s, x| if s == () { x } else { s + x })", "3"},
        {"reduce of empty", "[[].reduce(|s, x| 1), [].reduce(|s, x| 1, 5)]", "[(), 5]"},
        {"reduce_rev",
         "let a = [1, 2, 3]; [a.reduce_rev(|s, x| s + x, \"\"), a.reduce_rev(|s, x, i| s + i, \"\")]",
         "[\"321\", \"210\"]"},
        {"zip",
         "[[1, 2, 3].zip([10, 20], |a, b| a + b), [1, 2].zip([3, 4], |a, b, i| i), [].zip([1], |a, b| 1)]",
         "[[11, 22], [0, 1], []]"},
        {"drain by predicate", "let a = [1, 2, 3, 4]; let d = a.drain(|x| x % 2 == 0); [a, d]",
         "[[1, 3], [2, 4]]"},
        {"drain sees original indices", "let a = [1, 2, 3, 4]; let d = a.drain(|x, i| i >= 2); [a, d]",
         "[[1, 2], [3, 4]]"},
        {"retain by predicate", "let a = [1, 2, 3, 4]; let d = a.retain(|x| x > 2); [a, d]",
         "[[3, 4], [1, 2]]"},
        {"retain with this", "let a = [1, 2, 3]; let d = a.retain(|| this < 2); [a, d]", "[[1], [2, 3]]"},
        {"dedup", "let a = [1, 1, 2, 1, 1, 3, 3]; a.dedup(); a", "[1, 2, 1, 3]"},
        {"dedup mixed kinds", "let a = [1, 1.0, \"1\", ()]; a.dedup(); a", "[1, \"1\", ()]"},
        {"dedup with a callback", "let a = [1, 2, 4, 5, 9]; a.dedup(|p, c| c - p == 1); a", "[1, 4, 9]"},
        {"dedup errors count as different", "let a = [1, 1]; a.dedup(|p, c| p / 0); a", "[1, 1]"},
    });
}

// The text runs from the inside out: the error at its own place, then the closure call, then the
// array function, the last two at the position of the method name. A missing named function is
// reported with (i64, i64), the form with element and index, and has no closure line.
TEST(RhaiArray, CallbackErrorsAreWrapped) {
    // A catch gets the thrown 7 itself despite the wrapping, while e.error names the outer error.
    // In the drain case 1 is already removed when the callback throws at 3, so 2, 3 and the
    // untested 4 must all survive.
    run_table({
        {"filter", "[1].filter(|x| x.foo())",
         "ERR: Function not found: foo (i64) (line 1, position 18)\nin closure call (line 1, position 5)\n"
         "in call to function 'filter' (line 1, position 5)"},
        {"map with a thrown value", "[1].map(|x| throw \"bad\")",
         "ERR: Runtime error: bad (line 1, position 13)\nin closure call (line 1, position 5)\n"
         "in call to function 'map' (line 1, position 5)"},
        {"named function missing", "[1].map(Fn(\"nope\"))",
         "ERR: Function not found: nope (i64, i64) (line 1, position 5)\nin call to function 'map' (line 1, "
         "position 5)"},
        {"caught", "let r; try { [1].for_each(|| throw 7) } catch (e) { r = e } r", "7"},
        {"caught map says where", "let r; try { [1].reduce(|s, x| x / 0, 0) } catch (e) { r = e.error } r",
         "\"ErrorInFunctionCall\""},
        {"drain keeps what was not removed",
         "let a = [1, 2, 3, 4]; try { a.drain(|x| if x == 3 { throw 1 } else { x == 1 }) } catch { } a",
         "[2, 3, 4]"},
    });
}

// Without a comparator, elements must share one kind that has an order; this is checked only from
// two elements on, so [[1]] passes. A comparator may return a number, whose sign decides, or a
// bool, where true puts the first argument in front.
TEST(RhaiArray, Sorting) {
    // Equal keys keep their order: with k of 1, 0, 1, 0 the names a, b, c, d come out as b, d, a,
    // c. An error in a comparator falls back to ordering by kind, integers before strings here.
    // For the contradictory comparator and for NaN only the length is checked; std::sort has
    // undefined behaviour with such comparisons, so they must not reach it directly.
    run_table({
        {"sort ints", "let a = [3, 1, 2]; a.sort(); a", "[1, 2, 3]"},
        {"sort strings", "let a = [\"b\", \"a\", \"B\"]; a.sort(); a", "[\"B\", \"a\", \"b\"]"},
        {"sort chars, bools, floats",
         "let a = ['b', 'a']; let b = [true, false]; let c = [2.5, -1.0]; a.sort(); b.sort(); c.sort(); [a, "
         "b, c]",
         "[[a, b], [false, true], [-1.0, 2.5]]"},
        {"sort units", "let a = [(), ()]; a.sort(); a", "[(), ()]"},
        {"sort_desc", "let a = [1, 3, 2]; a.sort_desc(); a", "[3, 2, 1]"},
        {"order leaves the original", "let a = [2, 1]; [a.order(), a.order_desc(), a]",
         "[[1, 2], [2, 1], [2, 1]]"},
        {"mixed kinds", "let a = [1, \"a\"]; a.sort()",
         "ERR: Function not found: elements of different types cannot be sorted (line 1, position 21)"},
        {"unsortable kind", "let a = [[1], [2]]; a.sort()",
         "ERR: Function not found: elements of array cannot be sorted (line 1, position 23)"},
        {"single element needs no check", "let a = [[1]]; a.sort(); a", "[[1]]"},
        {"comparator", "let a = [1, 3, 2]; a.sort(|x, y| y - x); a", "[3, 2, 1]"},
        {"bool comparator", "let a = [1, 3, 2]; a.sort(|x, y| x < y); a", "[1, 2, 3]"},
        {"sort_by and order_by",
         "let a = [2, 1, 3]; let b = a.order_by(|x, y| x - y); a.sort_by(|x, y| y - x); [a, b]",
         "[[3, 2, 1], [1, 2, 3]]"},
        {"stable",
         "let a = [#{k: 1, n: \"a\"}, #{k: 0, n: \"b\"}, #{k: 1, n: \"c\"}, #{k: 0, n: \"d\"}]; "
         "a.sort(|x, y| x.k - y.k); a.map(|m| m.n)",
         "[\"b\", \"d\", \"a\", \"c\"]"},
        {"stable descending",
         "let a = [#{k: 1, n: \"a\"}, #{k: 0, n: \"b\"}, #{k: 1, n: \"c\"}]; "
         "a.sort(|x, y| y.k - x.k); a.map(|m| m.n)",
         "[\"a\", \"c\", \"b\"]"},
        {"failing comparator orders by kind",
         "let a = [\"x\", 1, \"y\", 2]; a.sort(|x, y| throw 1); a.map(|v| type_of(v))",
         "[\"i64\", \"i64\", \"string\", \"string\"]"},
        {"inconsistent comparator is harmless", "let a = [5, 3, 8, 1, 9, 2]; a.sort(|x, y| 1); a.len()", "6"},
        {"float NaN compares equal", "let a = [2.0, 0.0 / 0.0, 1.0]; a.sort(); a.len()", "3"},
    });
}

// Limits, termination and exit inside a callback stop the run as they are,
// not wrapped and not swallowed (a comparator's other errors are).
TEST(RhaiArray, StoppingErrorsPassThroughCallbacks) {
    platform::rhai::Engine e;
    // The limit holds for both runs on this engine: low enough to stop the callbacks, high enough
    // for the padding before them.
    e.limits.max_operations = 500;
    // Fifty elements times fifty rounds would need 2500 additions. The position is that of map,
    // and no "in closure call" line may follow.
    EXPECT_EQ(
        rhai_test::run(e, "let a = []; a.pad(50, 1); a.map(|x| { let s = 0; for i in 0..50 { s += i } s })"),
        "ERR: Too many operations (line 1, position 29)");
    // Position 29 is that of sort, so this run got past pad: the operations of the first run are
    // not carried over. The endless loop ends only if sort passes the limit error on.
    EXPECT_EQ(rhai_test::run(e, "let a = []; a.pad(50, 1); a.sort(|x, y| { loop { } })"),
              "ERR: Too many operations (line 1, position 29)");
    // The first element gives exit(1 * 5), which ends the whole script; the final 0 would show up
    // if only the callback had ended.
    EXPECT_EQ(rhai_test::run("[1, 2].map(|x| exit(x * 5)); 0"), "5");
    // A comparator swallows ordinary errors, so exit needs its own way through sort.
    EXPECT_EQ(rhai_test::run("let a = [2, 1]; a.sort(|x, y| exit(9)); 0"), "9");
    // The same rule for a map's filter, whose callback takes key and value.
    EXPECT_EQ(rhai_test::run("#{a: 1}.filter(|k, v| exit(3)); 0"), "3");
}

// Serves as the payload of two script types, "Pt" and "Bare". The engine tells them apart by the
// name given to Value::custom, not by this C++ type.
struct Pt {
    int64_t x = 0;
};

// Elements of host types compare with the host's `==`; without one, the
// same type is an error and a different type is simply not equal.
TEST(RhaiArray, HostTypeEquality) {
    namespace rhai = platform::rhai;
    using P = rhai::ParamType;
    rhai::Engine e;
    e.on_print(nullptr);
    e.register_fn("pt", {P::of(rhai::Kind::Int)},
                  [](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                      // Arguments arrive as pointers to values and are dereferenced before
                      // reading. The parameter declared as Int is what allows as_int without a
                      // check of the kind.
                      return rhai::Value::custom("Pt", std::make_shared<Pt>(Pt{a[0]->deref().as_int()}));
                  });
    // This type gets no == on purpose of the cases below, which need a host type that cannot be
    // compared.
    e.register_fn("bare", {}, [](rhai::CallContext&, std::span<rhai::Value* const>) -> rhai::NativeResult {
        return rhai::Value::custom("Bare", std::make_shared<Pt>());
    });
    // Registered for two operands named "Pt" only, so it covers neither "Bare" nor a mix of types.
    e.register_fn("==", {P::custom_type("Pt"), P::custom_type("Pt")},
                  [](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                      // Both parameters are declared as "Pt", whose values are built in pt alone
                      // with a Pt payload, so the casts are used without a null check.
                      return rhai::Value::boolean(a[0]->custom_as<Pt>()->x == a[1]->custom_as<Pt>()->x);
                  });
    // Each pt call makes a new object, so finding pt(2) proves a comparison by x and not by
    // address. The integer 3 has another type and is simply not found.
    EXPECT_EQ(
        rhai_test::run(e, "let a = [pt(1), pt(2)]; [a.contains(pt(2)), a.index_of(pt(1)), a.contains(3)]"),
        "[true, 0, false]");
    // The two pt(1) are neighbours and equal, so one goes and two elements remain.
    EXPECT_EQ(rhai_test::run(e, "let a = [pt(1), pt(1), pt(2)]; a.dedup(); a.len()"), "2");
    // Both sides are "Bare", so an == is required, and its absence is an error rather than false.
    EXPECT_EQ(rhai_test::run(e, "[bare()].contains(bare())"),
              "ERR: Function not found: == (Bare, Bare) (line 1, position 10)");
    // With different types the answer is false at once, although "Bare" has no == at all.
    EXPECT_EQ(rhai_test::run(e, "[bare()].contains(pt(1))"), "false");
    // Nested containers and the operators use the registered `==` as well.
    EXPECT_EQ(rhai_test::run(e,
                             "[[pt(1)] == [pt(1)], [[pt(1)]] == [[pt(2)]], #{a: pt(1)} == #{a: pt(1)}, "
                             "pt(2) in [pt(1), pt(2)], [[pt(1)]].contains([pt(1)])]"),
              "[true, false, true, true, true]");
    // The operator fails like contains does, but its text is expected without a position.
    EXPECT_EQ(rhai_test::run(e, "[bare()] == [bare()]"), "ERR: Function not found: == (Bare, Bare)");
}

// A named callback that is found but fails on a missing function of its own
// reports that failure instead of being retried with more arguments.
TEST(RhaiArray, NamedCallbackFailingInside) {
    namespace rhai = platform::rhai;
    rhai::Engine e;
    // A native callback with exactly one Int parameter: a call with the element matches it, a call
    // with element and index would not.
    e.register_fn("check", {rhai::ParamType::of(rhai::Kind::Int)},
                  [](rhai::CallContext& c, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                      // No function named checker is registered, so check is found and then fails
                      // with the same kind of error as a missing callback.
                      return c.call_fn("checker", {a[0]->deref()});
                  });
    // The text has to name checker with one i64. If the failure were taken for a missing check,
    // the retry would end in a message about check with (i64, i64).
    EXPECT_EQ(
        rhai_test::run(e, "[1].map(\"check\")"),
        "ERR: Function not found: checker (i64) (line 1, position 5)\nin call to function 'map' (line 1, "
        "position 5)");
}

TEST(RhaiArray, SizeLimit) {
    platform::rhai::Engine e;
    // Used by the runs on this engine below. The limit is inclusive and applies to the total with
    // nested elements, not to each array alone.
    e.limits.max_array_size = 5;
    // Exactly five elements are still allowed.
    EXPECT_EQ(rhai_test::run(e, "let a = [1, 2, 3]; a.pad(5, 0); a"), "[1, 2, 3, 0, 0]");
    // One more than the limit fails, at the position of the method that would grow the array.
    EXPECT_EQ(rhai_test::run(e, "let a = [1, 2, 3]; a.pad(6, 0); a"),
              "ERR: Size of array/BLOB too large (line 1, position 22)");
    // Neither array is too large by itself; the sum 3 + 3 = 6 is.
    EXPECT_EQ(rhai_test::run(e, "let a = [1, 2, 3]; a.append([4, 5, 6]);"),
              "ERR: Size of array/BLOB too large (line 1, position 22)");
    // Inserting adds a single slot, and 4 + 1 = 5 would fit. It fails because the two elements of
    // the inserted array count as well.
    EXPECT_EQ(rhai_test::run(e, "let a = [1, 2, 3, 4]; a.insert(0, [1, 2]);"),
              "ERR: Size of array/BLOB too large (line 1, position 25)");
    // Nothing is removed here, so 2 + 4 = 6 elements would result.
    EXPECT_EQ(rhai_test::run(e, "let a = [1, 2]; a.splice(0, 0, [3, 4, 5, 6]);"),
              "ERR: Size of array/BLOB too large (line 1, position 19)");
    // The callback grows the inner arrays through this, so for_each has to measure the whole
    // afterwards: 3 + 2 inner elements and 2 outer ones make 7, though no single array passes 5.
    EXPECT_EQ(rhai_test::run(e, "let a = [[1, 2], [3]]; a.for_each(|| this.push(0));"),
              "ERR: Size of array/BLOB too large (line 1, position 26)");
    // Two results of one element each, 4 in all with the outer slots, fit the limit.
    EXPECT_EQ(rhai_test::run(e, "[1, 2].zip([3, 4], |x, y| [x])"), "[[1], [2]]");
    // Results built by a callback count too: two arrays of three elements are already 6.
    EXPECT_EQ(rhai_test::run(e, "[1, 2].zip([3, 4], |x, y| [x, y, x])"),
              "ERR: Size of array/BLOB too large (line 1, position 8)");
    // Without a limit a huge request fails instead of exhausting memory.
    EXPECT_EQ(rhai_test::run("let a = []; a.pad(1 << 40, 0);"),
              "ERR: Size of array/BLOB too large (line 1, position 15)");
}

}  // namespace
