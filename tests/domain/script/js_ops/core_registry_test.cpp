// The core registry's registrations per script syntax, with their kinds and
// flags, in order, the fixed points at which the other registrars run, and
// what an engine finds after the whole registration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/script/js/registration_rows.h"
#include "domain/script/js_ops/core_engine.h"
#include "domain/script/schema/error_objects.h"
#include "platform/json/parse.h"

namespace {

using namespace js_ops_test;
using domain::script::js::Registration;
using domain::script::js_ops::RegistryStep;

using registration_test::row_text;

// The rows numbered from 1 (the arities of the one volatile function share
// a row), and "> registrar" lines where another module's registrar runs.
std::vector<std::string> dump(std::vector<RegistryStep> const& steps) {
    std::vector<std::string> lines;
    // Counts on through all steps, so a registrar line in between neither uses up a number nor
    // restarts the count.
    int row = 0;
    // Points into the caller's steps, which outlive the loop. It is kept from one step to the
    // next, so a step boundary alone does not start a new row.
    Registration const* previous = nullptr;
    for (auto const& step : steps) {
        // A step may carry a registrar call, functions, or both; the call is listed before the
        // functions of its step.
        if (step.call) lines.push_back("> " + step.registrar);
        for (auto const& f : step.functions) {
            // Both neighbours must be volatile and have the same name. The seven sugar_once_call
            // arities thus all print as 38, while the four toFixed overloads, which are not
            // volatile, take 14 to 17.
            bool same_row = previous && previous->is_volatile && f.is_volatile && previous->name == f.name;
            if (!same_row) ++row;
            lines.push_back(std::to_string(row) + " " + row_text(f));
            previous = &f;
        }
    }
    return lines;
}

// A null resolver and an empty cookie registrar are enough, because the tests only read these
// steps and do not run them. The "> register_cookie_api" line comes from the step's registrar
// name.
std::vector<RegistryStep> steps_for(ScriptSyntax syntax) {
    return domain::script::js_ops::core_registry_steps(syntax, nullptr, [](rhai::Engine&) {});
}

// The postman run's registrations: every row of the registry.
std::vector<std::string> const kPostmanDump = {
    "1 js_null()",
    "2 js_strict_eq(any, any)",
    "3 js_loose_eq(any, any)",
    "4 js_add(any, any)",
    "5 js_truthy(any)",
    "6 js_nullish(any)",
    "7 js_str(any)",
    "8 js_to_number(any)",
    "9 js_type_of(any)",
    "10 ==(null, null)",
    "11 !=(null, null)",
    "12 to_string(null) method",
    "13 to_debug(null) method",
    "14 toFixed(float, any)",
    "15 toFixed(float)",
    "16 toFixed(int, any)",
    "17 toFixed(int)",
    "18 js_caught(any)",
    "19 isEven(int)",
    "20 isOdd(int)",
    "21 hex(int)",
    "22 ordinalize(int)",
    "23 format(int)",
    "24 format(float)",
    "25 format(int, string)",
    "26 daysAfter(int, any)",
    "27 daysBefore(int, any)",
    "28 has(string, string)",
    "29 shift(string, int)",
    "30 camelize(string)",
    "31 camelize(string, bool)",
    "32 spacify(string)",
    "33 underscore(string)",
    "34 none(array, any)",
    "35 any(array, any)",
    "36 average(array)",
    "37 once(fn)",
    "38 sugar_once_call() method context volatile",
    "38 sugar_once_call(any) method context volatile",
    "38 sugar_once_call(any, any) method context volatile",
    "38 sugar_once_call(any, any, any) method context volatile",
    "38 sugar_once_call(any, any, any, any) method context volatile",
    "38 sugar_once_call(any, any, any, any, any) method context volatile",
    "38 sugar_once_call(any, any, any, any, any, any) method context volatile",
    "> register_cookie_api",
    "39 bruno_query(any, any)",
    "40 bruno_query(any, any, any) context",
    "41 vault_get(any) context",
    "42 vault_set(any, any) context",
    "43 vault_unset(any) context",
    "> register_js_object_model_fns",
    "44 then(any, fn) context",
    "45 header_rows(map)",
    "46 header_has(map, string)",
    "47 header_one(map, string)",
    "48 header_index_of(map, any)",
    "49 header_to_string(map)",
    "50 header_find(map, fn) context",
    "51 header_filter(map, fn) context",
    "52 header_each(map, fn) context",
    "53 header_map(map, fn) context",
    "54 header_reduce(map, fn, any) context",
    "55 header(map, string)",
    "56 response_header(map, string)",
    "57 url_encode(string)",
    "58 url_decode(string)",
    "59 form_decode(string)",
    "60 form_encode(map)",
    "61 url_parts(string)",
    "62 url_parts_with_base(string, string)",
    "63 url_param(string, string)",
    "64 pkce_challenge(string)",
    "65 parse_json(string)",
    "66 to_json(any)",
    "67 to_json(map)",
    "68 to_json(array)",
    "69 to_json(any, any, any)",
    "70 json_path(any, string)",
    "71 json_schema_valid(any, any)",
    "72 ajv_validate(any, any, bool)",
    "73 ajv_validate(any, any, bool, any)",
    "74 ajv_validate_coerced(any, any, bool, any)",
    "75 ajv_compile(any, any)",
    "76 ajv_errors_text(any)",
    "77 ajv_errors()",
    "78 ajv_errors_text()",
    "79 tv4_validate(any, any)",
    "80 tv4_error()",
    "81 tv4_validate_result(any, any, bool)",
    "82 matches(string, string)",
    "83 regex_find(string, string)",
    "84 regex_replace(string, string, string)",
    "85 truthy(any)",
    "86 js_eq(any, any)",
    "87 js_delete(any, any)",
    "88 js_instanceof(any, any)",
    "89 object_values(map)",
    "90 object_entries(map)",
    "91 chai_has_property(any, any, bool)",
    "92 chai_property_value(any, any, bool)",
    "93 chai_property_equals(any, any, any, bool, bool)",
    "94 chai_equal(any, any, bool)",
    "95 chai_include(any, any, bool, bool)",
    "96 chai_members(any, array, bool, bool, bool)",
    "97 chai_keys(any, any, bool, bool)",
    "98 chai_throws(fn, any, any) context",
    "99 chai_delta(any, any, string, any)",
    "100 chai_regex_test(any, map)",
    "101 get$message(string) method",
    "102 get$name(string) method",
    "> register_chai",
    "> register_bruno_objects",
    "103 object_assign(map, array)",
    "104 type_of(any)",
    "105 typeof(any)",
    "106 js_typeof(any)",
    "107 js_type_is(any, string)",
    "108 random_string(int)",
    "109 random_int(int, int)",
    "110 uuid()",
    "111 axios_spec(any, string, any, any)",
    "112 nanoid_id(any)",
    "113 crypto_random_bytes(any)",
    "114 crypto_random_fill(any, int)",
    "115 js_typed_array(any)",
    "116 dynamic(string)",
    "117 assert(bool)",
    "118 assert(bool, string)",
    "119 assert_eq(any, any)",
    "120 md5(string)",
    "121 sha1(string)",
    "122 sha256(string)",
    "123 sha512(string)",
    "124 hmac_sha1(string, string)",
    "125 hmac_sha256(string, string)",
    "126 hmac_sha512(string, string)",
    "127 base64_encode(string)",
    "128 base64_decode(string)",
    "129 hex_encode(string)",
    "130 hex_decode(string)",
    "> crypto_js::register_fns",
    "> moment::register_fns",
    "> lodash::register_fns",
    "131 url_legacy_parse(string, bool)",
    "132 url_legacy_format(any)",
    "133 url_legacy_resolve(string, string)",
    "134 qs_parse(string, any, any)",
    "135 qs_stringify(any, any, any)",
    "136 qs_escape(any)",
    "137 qs_unescape(string)",
    "138 node_assert_strict_equal(any, any, any)",
    "139 assert_that(bool, any, string)",
    "140 xml_to_json(string)",
    "141 xml_to_json(string, map)",
    "142 xml2js_parse(any, any, fn) context",
    "143 csv_parse(string)",
    "144 csv_parse(string, map)",
    "145 csv_parse(any, any)",
    "146 lodash_call(string, array) context",
    "> register_js_builtin_fns",
};

// Registrar lines give 0, which lies outside any range of rows to be dropped. For the others stoi
// stops at the first space, so "146 lodash_call(string, array) context" gives 146.
int row_of(std::string const& line) { return line[0] == '>' ? 0 : std::stoi(line); }

// Cuts the number off up to the first space. Lists of different syntaxes can only be compared
// without it, as dropping rows 19 to 38 moves bruno_query from 39 to 19.
std::string without_row(std::string const& line) {
    return line[0] == '>' ? line : line.substr(line.find(' ') + 1);
}

// The Postman list is checked against the written table, numbers included. The other two syntaxes
// are checked against a list derived from that table, so a new row needs one entry there, plus a
// shift of the bounds below if it comes before row 39.
TEST(ScriptCoreRegistry, RegistrationsPerSyntax) {
    EXPECT_EQ(dump(steps_for(ScriptSyntax::postman)), kPostmanDump);
    // The last line is a registrar without a number, so the last numbered row is the one before
    // it.
    EXPECT_EQ(row_of(kPostmanDump[kPostmanDump.size() - 2]), 146);
    // Rhai and Bruno runs have every row but the Sugar helpers (19 to 38);
    // chai gets its Bruno members in Bruno runs only.
    for (auto syntax : {ScriptSyntax::rhai, ScriptSyntax::bruno}) {
        std::vector<std::string> expected;
        for (auto const& line : kPostmanDump) {
            int row = row_of(line);
            // The register_cookie_api line directly after row 38 stays, because row_of gives it 0.
            if (row >= 19 && row <= 38) continue;
            if (line == "> register_chai" && syntax == ScriptSyntax::bruno)
                expected.push_back("> register_chai(bruno)");
            else
                expected.push_back(without_row(line));
        }
        std::vector<std::string> got;
        // The dumped lines are strings of their own, so they stay valid after the temporary steps
        // are gone.
        for (auto const& line : dump(steps_for(syntax))) got.push_back(without_row(line));
        EXPECT_EQ(got, expected);
        EXPECT_EQ(got.size(), expected.size());
    }
}

// A recorded line tells what the engine held at that moment: "+get$name -object_assign" means that
// the first was registered and the second not yet. This pins chai between rows 102 and 103, and
// the three library registrars between rows 130 and 131.
TEST(ScriptCoreRegistry, RegistrarsRunAtTheirPoints) {
    struct Case {
        ScriptSyntax syntax;
        char const* chai;
    } const cases[] = {
        {ScriptSyntax::rhai, "register_chai(bruno=false) +get$name -object_assign"},
        {ScriptSyntax::postman, "register_chai(bruno=false) +get$name -object_assign"},
        {ScriptSyntax::bruno, "register_chai(bruno=true) +get$name -object_assign"},
    };
    for (auto const& c : cases) {
        // Has to come before the engine is built, since the constructor is what records the calls.
        calls().clear();
        CoreEngine core(c.syntax);
        // Two registrars of the table, register_js_object_model_fns and register_js_builtin_fns,
        // do not record themselves; the checks for js_class and js_trim below cover them.
        std::vector<std::string> const expected = {
            "register_cookie_api",
            c.chai,
            "register_bruno_objects +get$name -object_assign",
            "crypto_js::register_fns +hex_decode -url_legacy_parse",
            "moment::register_fns +hex_decode -url_legacy_parse",
            "lodash::register_fns +hex_decode -url_legacy_parse",
        };
        EXPECT_EQ(calls(), expected);
        // The value model's own registrars ran too.
        EXPECT_TRUE(core.engine.has_native("js_class"));
        EXPECT_TRUE(core.engine.has_native("js_trim"));
        // The steps are built a second time just for their rows, and each row is looked up in the
        // engine that the constructor filled.
        for (auto const& step : steps_for(c.syntax)) {
            for (auto const& e : step.functions) {
                auto const* found = registration_test::find_registered(core.engine, e);
                // Asserted, not just expected, because the next lines read through the pointer.
                ASSERT_NE(found, nullptr) << row_text(e);
                EXPECT_EQ(found->params.size(), e.params.size()) << row_text(e);
                // A row marked as method must take its receiver by reference, and a plain function
                // must not.
                EXPECT_EQ(found->by_ref, e.method) << row_text(e);
                // Holds for every row, the volatile sugar_once_call included: volatile and pure
                // are separate flags.
                EXPECT_TRUE(found->pure) << row_text(e);
            }
        }
    }
}

TEST(ScriptCoreRegistry, OverloadsAndSyntaxOnlyNames) {
    // The widest sugar_once_call has six parameters and the map that once binds takes the first,
    // so a call with five arguments works and one with six finds no function. toFixed accepts
    // numbers only; a text argument finds no overload. to_json of () gives () and not a text,
    // while the empty array and the empty map give "[]" and "{}".
    ScriptCase const postman[] = {
        {"isEven(4)", "true"},
        {"4.isEven()", "true"},
        {"to_json(#{a: 1})", R"j("{\"a\":1}")j"},
        {"to_json([])", R"j("[]")j"},
        {"to_json(#{})", R"j("{}")j"},
        {"to_json(5)", R"j("5")j"},
        {"to_json(())", "()"},
        {"to_json([1], (), 1)", R"j("[\n 1\n]")j"},
        {"toFixed(3)", R"j("fixed")j"},
        {"toFixed(2.5, 1)", R"j("fixed")j"},
        {"let f = once(|x| x); f.call(1, 2, 3, 4, 5)", "6"},
        {"let f = once(|x| x); f.call(1, 2, 3, 4, 5, 6)",
         "error: Function not found: sugar_once_call (map, i64, i64, i64, i64, i64, i64)"},
        {R"j(toFixed("3"))j", "error: Function not found: toFixed (&str | ImmutableString | String)"},
    };
    // Each script gets a fresh engine. Only the first 60 characters are compared on both sides, so
    // the tail of the two long error texts does not count.
    for (auto const& c : postman)
        EXPECT_EQ(CoreEngine(ScriptSyntax::postman).run(c.script).substr(0, 60),
                  std::string(c.expected).substr(0, 60))
            << c.script;
    // The Sugar helpers belong to Postman runs, so here the call fails as for any unknown name,
    // with the argument type in the text.
    for (auto syntax : {ScriptSyntax::rhai, ScriptSyntax::bruno})
        EXPECT_EQ(CoreEngine(syntax).run("isEven(4)"), "error: Function not found: isEven (i64)");
}

TEST(ScriptCoreRegistry, UuidAndLodashCall) {
    CoreEngine core;
    std::string a = core.run("uuid()");
    std::string b = core.run("uuid()");
    EXPECT_NE(a, b);
    ASSERT_EQ(a.size(), 38u);  // with its quotes
    // Index 0 is the opening quote, so this is character 14 of the UUID, the version digit after
    // "8-4-" groups: 8 + 1 + 4 + 1 = 14.
    EXPECT_EQ(a[15], '4');
    // Character 19 of the UUID carries the variant, whose two fixed top bits leave just 8, 9, a
    // and b.
    EXPECT_NE(std::string("89ab").find(a[20]), std::string::npos);
    calls().clear();
    // The second argument is the list of arguments for the named function, so the record shows a
    // count of 2: the array [1, 2] and the size 1.
    EXPECT_EQ(core.run(R"j(lodash_call("chunk", [[1, 2], 1]))j"), R"j("lodash chunk")j");
    EXPECT_EQ(calls(), std::vector<std::string>{"lodash::call(chunk, 2)"});
    EXPECT_EQ(core.run(R"j(lodash_call("bad", []))j"), "error: Error: lodash: _.bad is not supported");
}

// The validation errors are kept outside the engine, so one run could otherwise read those of the
// run before.
TEST(ScriptCoreRegistry, BuildingAnEngineDropsEarlierValidationErrors) {
    CoreEngine first;
    EXPECT_EQ(first.run(R"j(tv4_validate(1, #{"type": "string"}))j"), "false");
    EXPECT_EQ(domain::script::schema::last_errors().size(), 1u);
    // The first engine still exists here, so it is the building of the second that empties the
    // list, not the end of the first.
    CoreEngine second;
    EXPECT_TRUE(domain::script::schema::last_errors().empty());
    EXPECT_EQ(second.run("ajv_errors()"), "0");
}

}  // namespace

namespace {

// The registrars run once per process and syntax; each engine still gets
// its own run's interpolator behind `dynamic`.
TEST(ScriptCoreRegistry, FromTheRunState) {
    // The mark is captured by copy, because the interpolator outlives this call. Different marks
    // show in a result which run's interpolator produced it.
    auto run_marked = [](std::string mark) {
        auto run = domain::script::new_script_run_state();
        run.syntax = ScriptSyntax::bruno;
        run.interpolator = std::make_shared<domain::script::Interpolator const>(
            [mark](std::string_view text) { return mark + std::string(text) + mark; });
        return run;
    };
    auto dynamic_of = [](rhai::Engine& engine) {
        auto r = engine.eval(R"j(dynamic("$guid"))j");
        return r ? rhai::display_text(*r) : "error: " + r.error().to_string();
    };
    calls().clear();
    rhai::Engine first;
    domain::script::js_ops::register_core_fns(first, run_marked("<"));
    // One call fewer than a CoreEngine records: the cookie functions are really registered here,
    // as cookie_get shows. The count relies on this being the first Bruno registration through
    // register_core_fns in the process.
    ASSERT_EQ(calls().size(), 5u);
    EXPECT_EQ(calls()[0], "register_chai(bruno=true) +get$name -object_assign");
    EXPECT_TRUE(first.has_native("cookie_get"));
    EXPECT_FALSE(first.has_native("isEven"));
    EXPECT_TRUE(first.has_native("lodash_call"));

    rhai::Engine second;
    domain::script::js_ops::register_core_fns(second, run_marked("|"));
    // No registrar ran again, yet lodash_call is there, so the second engine got its functions
    // from the first registration.
    EXPECT_EQ(calls().size(), 5u);
    EXPECT_TRUE(second.has_native("lodash_call"));
    // Asked only after the second engine was registered, which shows that the later run did not
    // replace the first one's interpolator.
    EXPECT_EQ(dynamic_of(first), "<{{$guid}}<");
    EXPECT_EQ(dynamic_of(second), "|{{$guid}}|");

    rhai::Engine postman;
    auto postman_run = run_marked("");
    postman_run.syntax = ScriptSyntax::postman;
    domain::script::js_ops::register_core_fns(postman, postman_run);
    EXPECT_TRUE(postman.has_native("isEven"));
    // The Postman registration in between must not leak its helpers into an engine that was set up
    // for Bruno.
    EXPECT_FALSE(second.has_native("isEven"));
}

}  // namespace
