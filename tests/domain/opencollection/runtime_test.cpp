/*
 * Checks the two runtime shapes and the step between them. OcRuntime is the lenient form found in
 * a file, read here under a small holder record; RequestRuntime is the strict form with enumerated
 * kinds and syntaxes. runtime_from_file turns the first into the second by normalizing names,
 * dropping entries it cannot use and turning assertion values into text. Tables go through the
 * text and value readers, while the conversion and the syntax names are tested by direct calls.
 */
#include "domain/opencollection/runtime.h"

#include <gtest/gtest.h>

#include "cases.h"
#include "domain/opencollection/runtime_section.h"
#include "platform/yaml/parse.h"

namespace domain::opencollection::testing {
namespace {

using platform::yaml::Value;

// Runtime sections are read under a request key, so errors show the
// runtime node's own path.
struct Holder {
    // Optional, so a missing runtime and a present but empty one compare as different.
    std::optional<OcRuntime> runtime;
    bool operator==(Holder const&) const = default;
};

}  // namespace
}  // namespace domain::opencollection::testing

// A specialization has to be declared in a namespace that encloses its template, so the testing
// namespace is closed before this and opened again after it. It must also come before the readers
// are first used with Holder.
template <>
struct platform::records::Record<domain::opencollection::testing::Holder> {
    using T = domain::opencollection::testing::Holder;
    static constexpr std::string_view name = "Holder";
    // Ties the YAML key `runtime` to the member. This key is also the first part of the paths in
    // the text errors below.
    static constexpr FieldInfo fields[] = {field<&T::runtime>("runtime")};
};

namespace domain::opencollection::testing {
namespace {

// The runtime is set even when the list is empty, so `with_scripts({})` expects a present runtime
// without scripts and not an empty Holder.
Holder with_scripts(std::vector<OcScript> scripts) {
    OcRuntime rt;
    rt.scripts = std::move(scripts);
    return Holder{rt};
}

Case<Holder> const kScriptsCases[] = {
    {"nothing", "runtime:\n  scripts:\n", ok(with_scripts({}))},
    {"tilde", "runtime:\n  scripts: ~\n", ok(with_scripts({}))},
    {"null", "runtime:\n  scripts: null\n", ok(with_scripts({}))},
    {"a mapping is no scripts", "runtime:\n  scripts: {before-request: x, tests: [1]}\n",
     ok(with_scripts({}))},
    {"a repeated key in the mapping", "runtime:\n  scripts: {pre: x, pre: y}\n",
     err<Holder>("runtime.scripts: duplicate entry with key \"pre\" at line 2 column 12"),
     err<Holder>("duplicate entry with key \"pre\" at line 2 column 12")},
    {"entries", "runtime:\n  scripts:\n  - {type: tests, code: ok, syntax: rhai, other: 1}\n  - ~\n",
     ok(with_scripts({{"tests", "ok", "rhai"}, {}}))},
    {"a tag on an entry is dropped", "runtime:\n  scripts:\n  - !s {code: x}\n",
     ok(with_scripts({{"", "x", ""}}))},
    {"quoted number is text", "runtime:\n  scripts:\n  - code: '42'\n", ok(with_scripts({{"", "42", ""}}))},
    {"a boolean", "runtime:\n  scripts: true\n",
     err<Holder>("runtime: runtime.scripts: expected a sequence or map, got Bool(true) at line 2 column 3"),
     err<Holder>("runtime.scripts: expected a sequence or map, got Bool(true)")},
    {"a number", "runtime:\n  scripts: 7\n",
     err<Holder>("runtime: runtime.scripts: expected a sequence or map, got Number(7) at line 2 column 3"),
     err<Holder>("runtime.scripts: expected a sequence or map, got Number(7)")},
    {"a float", "runtime:\n  scripts: -.inf\n",
     err<Holder>(
         "runtime: runtime.scripts: expected a sequence or map, got Number(-.inf) at line 2 column 3"),
     err<Holder>("runtime.scripts: expected a sequence or map, got Number(-.inf)")},
    {"a quoted string", "runtime:\n  scripts: \"a\\\"b\"\n",
     err<Holder>(
         "runtime: runtime.scripts: expected a sequence or map, got String(\"a\\\"b\") at line 2 column 3"),
     err<Holder>("runtime.scripts: expected a sequence or map, got String(\"a\\\"b\")")},
    {"a tagged sequence", "runtime:\n  scripts: !list []\n",
     err<Holder>("runtime: runtime.scripts: expected a sequence or map, got TaggedValue { tag: !list, value: "
                 "Sequence [] } at line 2 column 3"),
     err<Holder>(
         "runtime.scripts: expected a sequence or map, got TaggedValue { tag: !list, value: Sequence [] "
         "}")},
    {"a tagged mapping", "runtime:\n  scripts: !m {a: [1, 'x'], 2: ~, true: 1.5}\n",
     err<Holder>(
         "runtime: runtime.scripts: expected a sequence or map, got TaggedValue { tag: !m, value: Mapping "
         "{\"a\": Sequence [Number(1), String(\"x\")], 2: Null, true: Number(1.5)} } at line 2 column 3"),
     err<Holder>(
         "runtime.scripts: expected a sequence or map, got TaggedValue { tag: !m, value: Mapping {\"a\": "
         "Sequence [Number(1), String(\"x\")], 2: Null, true: Number(1.5)} }")},
    {"a plain code number", "runtime:\n  scripts:\n  - code: 42\n",
     err<Holder>("runtime: invalid type: integer `42`, expected a string at line 2 column 3"),
     err<Holder>("invalid type: integer `42`, expected a string")},
    {"a tagged null syntax", "runtime:\n  scripts:\n  - syntax: !rhai\n",
     err<Holder>("runtime: invalid type: unit value, expected a string at line 2 column 3"),
     err<Holder>("invalid type: unit value, expected a string")},
    {"a plain string entry", "runtime:\n  scripts:\n  - plain\n  - code: 1\n",
     err<Holder>("runtime: invalid type: string \"plain\", expected struct OcScript at line 2 column 3"),
     err<Holder>("invalid type: string \"plain\", expected struct OcScript")},
    {"the other spelling of skip is unknown", "runtime:\n  skip_inherited: [a]\n", ok(Holder{OcRuntime{}})},
};

// run_both takes the record type explicitly, and the table holds the expected outcome for each of
// the two readers.
TEST(Runtime, Scripts) { run_both<Holder>(kScriptsCases); }

// Calls the value reader directly with values the tables do not build: tags nested two deep, a
// null and a bare string.
TEST(Runtime, ParseRuntimeValue) {
    OcRuntime rt;
    rt.skip_inherited = {"x"};
    // Both tags must be taken off before the mapping is read. Removing just the outer one would
    // leave a tagged value where the struct is expected.
    auto v = parse_runtime_value(
        Value::tagged("!a", Value::tagged("!b", *platform::yaml::parse("skipInherited: [x]"))));
    ASSERT_TRUE(v.has_value()) << v.error().message;
    EXPECT_EQ(*v, rt);
    // A null value is an empty runtime here and not an error, while the string on the next line is
    // refused.
    EXPECT_EQ(parse_runtime_value(Value()).value(), OcRuntime{});
    EXPECT_EQ(parse_runtime_value(Value("x")).error().message,
              "invalid type: string \"x\", expected struct OcRuntime");
}

// Rhai is the default, matching what the reader gives for an entry without a syntax, so the
// expected lists spell out only the exceptions.
RuntimeScript script(ScriptKind k, std::string code, ScriptSyntax s = ScriptSyntax::rhai) {
    return RuntimeScript{k, std::move(code), s};
}

// A script here needs `kind` and `code`, and an empty entry reports `kind` first. Kind and syntax
// are matched with case and may be given as a name or as a tag, so `!after-response` and `!bruno
// ~` both work, but a tag with content does not. On the text path plain scalars keep their
// spelling: code 42 is "42" and the value 1.50 stays "1.50", while the value path refuses both as
// numbers. The list key is `skip_inherited`; `skipInherited`, the spelling in files, is passed
// over as unknown.
Case<RequestRuntime> const kRequestRuntimeCases[] = {
    {"empty node", "", ok(RequestRuntime{})},
    {"tilde", "~\n", err<RequestRuntime>("invalid type: unit value, expected struct RequestRuntime"),
     ok(RequestRuntime{})},
    {"scripts with kinds and syntaxes",
     "scripts:\n- {kind: tests, code: a}\n- {kind: !after-response, code: b, syntax: 'postman'}\n"
     "- {kind: before-request, code: 42, syntax: !bruno ~}\n",
     ok(RequestRuntime{.scripts = {script(ScriptKind::tests, "a"),
                                   script(ScriptKind::after_response, "b", ScriptSyntax::postman),
                                   script(ScriptKind::before_request, "42", ScriptSyntax::bruno)}}),
     err<RequestRuntime>("invalid type: integer `42`, expected a string")},
    {"code tilde is text", "scripts:\n- {kind: tests, code: ~}\n",
     ok(RequestRuntime{.scripts = {script(ScriptKind::tests, "~")}}),
     err<RequestRuntime>("invalid type: unit value, expected a string")},
    {"kind without code", "scripts:\n- kind: tests\n",
     err<RequestRuntime>("scripts[0]: missing field `code` at line 2 column 3"),
     err<RequestRuntime>("missing field `code`")},
    {"empty script names kind", "scripts:\n-\n",
     err<RequestRuntime>("scripts[0]: missing field `kind` at line 2 column 2"),
     err<RequestRuntime>("missing field `kind`")},
    {"kind with capital", "scripts:\n- {kind: Tests, code: x}\n",
     err<RequestRuntime>("scripts[0].kind: unknown variant `Tests`, expected one of `before-request`, "
                         "`after-response`, `tests` at line 2 column 10"),
     err<RequestRuntime>(
         "unknown variant `Tests`, expected one of `before-request`, `after-response`, `tests`")},
    {"tag with content", "scripts:\n- kind: !tests x\n  code: x\n",
     err<RequestRuntime>("scripts[0].kind: invalid type: string \"x\", expected unit at line 2 column 9"),
     err<RequestRuntime>("invalid type: string \"x\", expected unit")},
    {"untagged sequence as syntax", "scripts:\n- {kind: tests, code: x, syntax: [rhai]}\n",
     err<RequestRuntime>(
         "scripts[0].syntax: invalid type: sequence, expected a YAML tag starting with '!' at "
         "line 2 column 34"),
     err<RequestRuntime>("invalid type: sequence, expected a YAML tag starting with '!'")},
    {"unknown tag", "scripts:\n- {kind: tests, code: x, syntax: !nope }\n",
     err<RequestRuntime>(
         "scripts[0].syntax: unknown variant `nope`, expected one of `rhai`, `postman`, `bruno` "
         "at line 2 column 34"),
     err<RequestRuntime>("unknown variant `nope`, expected one of `rhai`, `postman`, `bruno`")},
    {"assertion value as text", "assertions:\n- {expression: a, operator: eq, value: 1.50}\n",
     ok(RequestRuntime{.assertions = {RuntimeAssertion{"a", "eq", "1.50", "", false}}}),
     err<RequestRuntime>("invalid type: floating point `1.5`, expected a string")},
    {"assertion without expression", "assertions:\n- operator: eq\n",
     err<RequestRuntime>("assertions[0]: missing field `expression` at line 2 column 3"),
     err<RequestRuntime>("missing field `expression`")},
    {"assertion without operator", "assertions:\n- expression: a\n",
     err<RequestRuntime>("assertions[0]: missing field `operator` at line 2 column 3"),
     err<RequestRuntime>("missing field `operator`")},
    {"empty assertion", "assertions:\n-\n",
     err<RequestRuntime>("assertions[0]: missing field `expression` at line 2 column 2"),
     err<RequestRuntime>("missing field `expression`")},
    {"assertion value sequence", "assertions:\n- {expression: a, operator: b, value: [1, 2]}\n",
     err<RequestRuntime>(
         "assertions[0].value: invalid type: sequence, expected a string at line 2 column 39"),
     err<RequestRuntime>("invalid type: sequence, expected a string")},
    {"the other spelling of skip is unknown", "skipInherited: [a]\nskip_inherited: [b]\n",
     ok(RequestRuntime{.skip_inherited = {"b"}})},
};

TEST(Runtime, RequestRuntime) { run_both<RequestRuntime>(kRequestRuntimeCases); }

// Covers the conversion from the file form to the strict form, where doubtful input is replaced by
// a default or dropped and no error comes back.
TEST(Runtime, FromFile) {
    // A file without a runtime section gives an empty runtime, so a caller can pass the optional
    // on as it is.
    EXPECT_EQ(runtime_from_file(std::nullopt), RequestRuntime{});
    // Ten scripts and five assertions, most of them with one oddity: spaces or capitals around a
    // name, an alias, an unknown syntax, blank code, an unknown or empty type, a blank expression.
    // The `variables` and `actions` entries must not stop the section from being read.
    auto rt = parse_runtime_value(*platform::yaml::parse(R"(
scripts:
- {type: ' Pre-Request ', code: a, syntax: ' PM '}
- {type: prerequest, code: b, syntax: velmor}
- {type: postresponse, code: c, syntax: bru}
- {type: post-response, code: d, syntax: Bruno}
- {type: after-response, code: e, syntax: lua}
- {type: test, code: f}
- {type: TESTS, code: "  keep  "}
- {type: tests, code: "  \n "}
- {type: unknown, code: g}
- {type: '', code: h}
assertions:
- {expression: res.status, operator: '', value: 200}
- {expression: ' ', operator: eq}
- {expression: a, operator: neq, value: ~, description: d, disabled: true}
- {expression: b, operator: in, value: [1, 2]}
- {expression: c, operator: eq, value: true}
variables: [{name: v}]
actions: [{type: set-variable}]
skipInherited: [auth, scripts]
)"));
    ASSERT_TRUE(rt.has_value()) << rt.error().message;
    auto got = runtime_from_file(*rt);
    // Seven of the ten scripts remain, in file order. Types are trimmed and compared without case,
    // so ' Pre-Request ' becomes before_request. The script with unknown syntax `lua` is kept and
    // falls back to rhai, but scripts with an unknown or empty type are dropped, as is the one
    // whose code is only whitespace. Code that is kept is not trimmed, as "  keep  " shows.
    std::vector<RuntimeScript> const scripts = {
        script(ScriptKind::before_request, "a", ScriptSyntax::postman),
        script(ScriptKind::before_request, "b", ScriptSyntax::rhai),
        script(ScriptKind::after_response, "c", ScriptSyntax::bruno),
        script(ScriptKind::after_response, "d", ScriptSyntax::bruno),
        script(ScriptKind::after_response, "e", ScriptSyntax::rhai),
        script(ScriptKind::tests, "f", ScriptSyntax::rhai),
        script(ScriptKind::tests, "  keep  ", ScriptSyntax::rhai),
    };
    EXPECT_EQ(got.scripts, scripts);
    // The entry with a blank expression is gone, and an empty operator has become `eq`. Scalar
    // values turn into their plain text, 200 into "200" and true into "true", and null into no
    // value. A sequence has no plain text, so it appears in the same dump form that the scripts
    // errors use.
    std::vector<RuntimeAssertion> const assertions = {
        {"res.status", "eq", "200", "", false},
        {"a", "neq", std::nullopt, "d", true},
        {"b", "in", "Sequence [Number(1), Number(2)]", "", false},
        {"c", "eq", "true", "", false},
    };
    EXPECT_EQ(got.assertions, assertions);
    // The names are carried over in order, under the file's own spelling of the key.
    EXPECT_EQ(got.skip_inherited, (std::vector<std::string>{"auth", "scripts"}));
}

}  // namespace
}  // namespace domain::opencollection::testing

// Names are trimmed and compared without case, and several aliases lead to one syntax. An unknown
// name gives none and not a default; the fallback to rhai belongs to runtime_from_file. That
// conversion cannot tell an alias of rhai from an unknown name, so the aliases are checked here.
TEST(ScriptSyntaxNames, FromName) {
    using domain::opencollection::script_syntax_from_name;
    using domain::opencollection::ScriptSyntax;
    struct Case {
        char const* name;
        // None means that the name is not recognized, which includes the empty and the blank name.
        std::optional<ScriptSyntax> syntax;
    } const cases[] = {
        {" Postman ", ScriptSyntax::postman},
        {"PM", ScriptSyntax::postman},
        {"Bru", ScriptSyntax::bruno},
        {"bruno", ScriptSyntax::bruno},
        {"VELMOR", ScriptSyntax::rhai},
        {"\u00a0rhai\n", ScriptSyntax::rhai},
        {"javascript", std::nullopt},
        {"js", std::nullopt},
        {"rhai script", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"R\u0130HAI", std::nullopt},
    };
    // The trim covers more than ASCII, since the no-break space in front of rhai is removed. The
    // dotted capital I (U+0130) must not be folded to a plain i, or the last name would match
    // rhai.
    for (auto const& c : cases) EXPECT_EQ(script_syntax_from_name(c.name), c.syntax) << c.name;
}
