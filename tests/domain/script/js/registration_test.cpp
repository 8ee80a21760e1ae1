// The two registrars' entries, in order, with their parameter kinds, call
// styles and whether they call script code, and what an engine finds after
// registering them.
#include <gtest/gtest.h>

#include "domain/script/js/builtin_registry.h"
#include "domain/script/js/registration_rows.h"
#include "domain/script/js/script_engine.h"
#include "domain/script/objects/object_model_registry.h"

namespace {

namespace rhai = platform::rhai;
using domain::script::js::Registration;

// Keeps the order of the entries, so the comparison with the expected list also fails when two
// registrations merely change places.
std::vector<std::string> dump(std::vector<Registration> const& entries) {
    std::vector<std::string> lines;
    for (auto const& e : entries) lines.push_back(registration_test::row_text(e));
    return lines;
}

// The entries as listed, and an engine that has run `registrar` finds each
// under its kinds with its call style.
void expect_registrar(std::vector<Registration> const& entries, std::vector<std::string> const& expected,
                      void (*registrar)(rhai::Engine&)) {
    // A mismatch here does not stop the function, so the lookups below still run and report on
    // their own.
    EXPECT_EQ(dump(entries), expected);
    // A fresh engine sees just this one registrar, so an entry found below cannot have come from
    // the other one.
    rhai::Engine engine;
    registrar(engine);
    for (auto const& e : entries) {
        // The lookup passes one sample value per parameter, an integer where any kind is accepted.
        // It therefore shows which overload a real call would reach, and not merely that the name
        // exists.
        rhai::NativeEntry const* found = registration_test::find_registered(engine, e);
        // Stops before found is dereferenced. ASSERT_NE returns from this function alone, so the
        // calling test goes on, and it requires the function to return void.
        ASSERT_NE(found, nullptr) << e.name;
        EXPECT_EQ(found->params.size(), e.params.size()) << e.name;
        // A method entry takes its first argument by reference, which is what lets a call such as
        // a.js_sort() change the array a itself.
        EXPECT_EQ(found->by_ref, e.method) << e.name;
        // Entries are expected to be marked pure even if they change their first argument or take
        // the call context, as js_sort does with a comparison function.
        EXPECT_TRUE(found->pure) << e.name;
    }
}

TEST(ScriptValueRegistration, BuiltinFunctions) {
    // A row is the name, the parameter kinds and then the flags that are set, in the order method,
    // context, volatile; no row in this list is volatile. Overloads have a row each and may differ
    // in their flags: js_sort(array) needs no context, while js_sort(array, any) takes one because
    // it has a script function to call.
    std::vector<std::string> const expected = {
        "js_trim(string)",
        "js_trim_start(string)",
        "js_trim_end(string)",
        "js_push(array, array) method",
        "js_join(array)",
        "js_join(array, any)",
        "js_reverse(array) method",
        "js_sort(array) method",
        "js_sort(array, any) method context",
        "js_named_fn(fn, string)",
        "js_named_fn(fn, string, string)",
        "js_string(any)",
        "js_length(any)",
        "js_div(any, any)",
        "js_mod(any, any)",
        "js_number(any)",
        "js_parse_float(any)",
        "js_parse_int(any, any)",
        "js_number_static(string, array)",
        "js_number_constant(string)",
        "js_math(string, array)",
        "js_math_constant(string)",
        "js_string_pad_start(any, any, any)",
        "js_string_char_at(any, any)",
        "js_string_repeat(any, any)",
        "js_string_match(any, string, string)",
        "js_string_match_or_null(any, string, string)",
        "js_array_from(any) context",
        "js_at(any, any)",
        "js_slice(any, string, any, any)",
        "js_search(any, string, any, any)",
        "js_replace(any, any, any, bool) context",
        "split(string, map)",
        "split(string, map, any)",
        "test(map, any) method",
        "exec(map, any) method",
        "to_string(int, any)",
        "to_string(float, any)",
        "js_encode_uri_component(string)",
        "js_decode_uri_component(string)",
        "js_bitwise(string, any, any)",
        "js_bit_not(any)",
        "js_concat(any, array) method context",
        "js_array_push(array, any)",
        "js_array_extend(array, any) context",
        "js_array_slice(array, any, any)",
        "js_string_from_char_code(array)",
        "buffer_from(any, string)",
        "buffer_to_string(any, string)",
        "url_search_params(string)",
        "url_params_get(map, any)",
        "url_params_get_all(map, any)",
        "url_params_has(map, any)",
        "url_params_set(map, any, any)",
        "url_params_append(map, any, any)",
        "url_params_delete(map, any)",
        "js_array_for_each(array, fn, int) context",
        "js_array_every(array, fn, int) context",
        "js_array_reduce(any, fn) method context",
        "js_array_find_index(array, fn, int) context",
        "js_unsupported(string)",
        "js_module_unavailable(string)",
    };
    // Guards the list itself: a row removed from both the list and the registrar would still
    // compare equal, but the count would not. Adding or removing a registration means changing
    // this number as well.
    EXPECT_EQ(expected.size(), 62u);
    expect_registrar(domain::script::js::js_builtin_registrations(), expected,
                     domain::script::js::register_js_builtin_fns);
}

TEST(ScriptValueRegistration, ObjectModelFunctions) {
    // The same notation as for the built-ins. js_generator_next appears twice, with and without a
    // value to send, and the number of arguments decides between them.
    std::vector<std::string> const expected = {
        "js_class(map)",
        "js_new(any, array) context",
        "js_call(any, array) context",
        "js_call_with_this(any, any, array) method context",
        "js_super_init(any, any, array) method context",
        "js_super_call(any, any, string, array) method context",
        "js_get(any, string) context",
        "js_set(any, string, any) method context",
        "js_object_integrity(any, string)",
        "js_object_is(any, string)",
        "js_object_keys(any)",
        "js_object_create(any)",
        "js_generator(fn, fn) context",
        "js_generator_yielded(int)",
        "js_generator_next(map) method",
        "js_generator_next(map, any) method",
        "js_generator_return(map, any) method",
        "js_static_call(any, string, array) context",
        "js_iter(any) context",
        "chai_assert_check(bool, string)",
        "js_index(any, any) context",
        "js_key(any, any)",
        "js_object_with(map, any, any)",
        "js_map_from(any) context",
        "js_set_from(any) context",
    };
    EXPECT_EQ(expected.size(), 25u);
    // The registrar is passed as a function pointer and runs on an engine of its own, so nothing
    // registered by the previous test is present.
    expect_registrar(domain::script::objects::js_object_model_registrations(), expected,
                     domain::script::objects::register_js_object_model_fns);
}

TEST(ScriptValueRegistration, OverloadsByArgumentCount) {
    // With one argument js_join falls back to a comma, with two it uses the separator given.
    EXPECT_EQ(js_test::run_script(R"([js_trim("  a "), js_join([1, 2]), js_join([1, 2], "-")])"),
              R"(["a", "1,2", "1-2"])");
    // Both calls drop their result and the arrays are read afterwards, so this passes just when
    // the sort works in place. The comparison function returns y - x, which for 1 and 2 is 1; a
    // positive result puts the second value first and gives [2, 1].
    EXPECT_EQ(
        js_test::run_script("let a = [2, 1]; a.js_sort(); let b = [1, 2]; b.js_sort(|x, y| y - x); [a, b]"),
        "[[1, 2], [2, 1]]");
    // The largest value comes back as an integer and prints as 5, not 5.0; an unknown function
    // name gives NaN, which is then turned into text.
    EXPECT_EQ(js_test::run_script("[js_math(\"max\", [1, 5, 3]), js_math(\"nope\", [1]).to_string()]"),
              R"([5, "NaN"])");
    // The inner call starts from an empty map and its result feeds the outer one, which makes a
    // the list [1, 2]; url_params_get then returns the first of them.
    EXPECT_EQ(js_test::run_script("let p = url_params_append(url_params_append(#{}, \"a\", 1), \"a\", 2); "
                                  "[p.a, url_params_get(p, \"a\")]"),
              "[[1, 2], 1]");
    // Both functions get the same arguments and find nothing; they differ in how they say so, one
    // with the script's null and the other with unit.
    EXPECT_EQ(js_test::run_script(
                  "[js_string_match_or_null(\"abc\", \"x\", \"\"), js_string_match(\"abc\", \"x\", \"\")]"),
              "[null, ()]");
    // The second closure supplies the yielded values and the first the final one. The first step
    // hands out 5 with done false, and the next finds nothing left and returns 1 with done true.
    // Progress has to be kept in g between the calls, which is why js_generator_next is a method.
    // The 0 selects the two-argument overload and does not appear in the result.
    EXPECT_EQ(js_test::run_script(
                  "let g = js_generator(|| 1, || [5]); [g.js_generator_next(), g.js_generator_next(0)]"),
              R"([#{"value": 5, "done": false}, #{"value": 1, "done": true}])");
}

}  // namespace
