// Which registration serves a call whose name several libraries register,
// in an engine built with the value model and all three library
// emulations.
#include <gtest/gtest.h>

#include "domain/script/js/convert.h"
#include "domain/script/library_engine.h"

using library_test::Case;

TEST(JsExtrasRegistry, SharedNamesReachTheExactOverload) {
    auto engine = library_test::library_engine();
    std::vector<Case> const cases = {
        // The map's own two-argument get; lodash's three-argument one with a default.
        {R"(get(#{a: 1}, "a"))", "1"},
        {R"(get(#{a: #{b: 2}}, "a.b", 0))", "2"},
        {R"(get([5, 6], 1))", "6"},
        {R"(has(#{a: ()}, "a"))", "true"},
        {R"(has([1], "0"))", "false"},
        // moment's relative texts for two integers, with or without the flag.
        {"from(300000, 0)", R"("in 5 minutes")"},
        {"to(300000, 0, true)", R"("5 minutes")"},
        {"toJSON(0)", R"("1970-01-01T00:00:00.000Z")"},
        {R"(let a = crypto_parse("Hex", "01"); a.concat(crypto_parse("Hex", "02")); a.to_string())",
         R"("0102")"},
        {R"(crypto_parse("Hex", "01").clone().sigBytes)", "1"},
        {R"(concat(1, 2))", "error"},
        // The value model's join takes arrays (its separator default is ","); lodash's any other value.
        {R"(js_join([1, (), 2], ()))", R"("1,,2")"},
        {R"(js_join("ab", ","))", R"("")"},
        {R"(lodash_call("fill", [[1, 2], 0]))", "[0, 0]"},
        {R"(to_string(crypto_parse("Hex", "ff")))", R"("ff")"},
    };
    for (auto const& c : cases)
        library_test::expect_result(library_test::run(engine, c.script), c.expected, c.script);
}

// What the translation writes for a request-signing script that uses all
// three libraries.
TEST(JsExtrasRegistry, TranslatedLibraryCallsRun) {
    auto engine = library_test::library_engine();
    // The core registry's JSON.stringify, which this engine lacks.
    engine.register_fn("to_json", {platform::rhai::ParamType::any_value()},
                       [](platform::rhai::CallContext&, std::span<platform::rhai::Value* const> a) {
                           return platform::rhai::NativeResult(platform::rhai::Value::string(
                               domain::script::js::js_value_to_json_text(*a[0])));
                       });
    auto r = engine.eval(R"(
        let params = #{ "b": 2, "a": 1, "c": [3, 4] };
        let canonical = lodash_call("sortBy", [js_object_keys(params)]).map(|k| "" + k + "=" + to_json(params[k])).js_join("&");
        let date = moment_format(moment_add(moment_from_format("2024-01-01", js_string("YYYY-MM-DD")), 1, "days", 1), "YYYY-MM-DD");
        let signature = crypto_hmac("SHA256", canonical + date, "s3cr3t").to_string("Hex");
        [canonical, date, signature, uniq([1, 1, 2])]
    )");
    ASSERT_TRUE(r) << js_test::error_text(r.error());
    EXPECT_EQ(
        engine.debug(*r),
        R"(["a=1&b=2&c=[3,4]", "2024-01-02", "e465b6f15eebabe269cefd3252ea3b31faa76bfd192d77d3469d0f4cd64bdd1e", [1, 2]])");
}
