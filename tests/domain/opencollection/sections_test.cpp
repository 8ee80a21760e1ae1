// Assertions, actions, variables, environments and extension blocks.
#include <gtest/gtest.h>

#include "cases.h"
#include "domain/opencollection/action.h"
#include "domain/opencollection/assertion.h"
#include "domain/opencollection/extensions.h"
#include "domain/opencollection/variables.h"
#include "platform/yaml/parse.h"

namespace domain::opencollection::testing {
namespace {

using platform::yaml::Value;

// The result is dereferenced without a check, so `text` must be valid YAML. The case tables below
// call this while they are being initialised, outside any running test, so a broken literal there
// would not show up as an ordinary test failure.
Value parsed(char const* text) { return *platform::yaml::parse(text); }

// A row with two outcomes lists the text path first and the value path second. The first names the
// field and its position, while the second has only the bare message. They part over plain
// scalars: reading `operator: 5` from text keeps the spelling "5", but on the other path the node
// is already an integer and no longer passes for a string. `value` takes whatever node it is
// given, so 200 stays a number and '200' stays text. In `disabled: yes` the value starts after ten
// characters, hence column 11.
Case<OcAssertion> const kAssertionCases[] = {
    {"plain number value", "expression: res.status\noperator: eq\nvalue: 200\n",
     ok(OcAssertion{"res.status", "eq", Value(200)})},
    {"fraction value", "value: 1.50\n", ok(OcAssertion{.value = Value(1.5)})},
    {"quoted value", "value: '200'\n", ok(OcAssertion{.value = Value("200")})},
    {"sequence value", "value: [1, 2]\n", ok(OcAssertion{.value = parsed("[1, 2]")})},
    {"null value", "value: ~\n", ok(OcAssertion{})},
    {"empty node", "", ok(OcAssertion{})},
    {"enabled and Operator are unknown", "enabled: false\nOperator: eq\n", ok(OcAssertion{})},
    {"plain number operator", "operator: 5\n", ok(OcAssertion{.operator_ = "5"}),
     err<OcAssertion>("invalid type: integer `5`, expected a string")},
    {"disabled yes", "disabled: yes\n",
     err<OcAssertion>("disabled: invalid type: string \"yes\", expected a boolean at line 1 column 11"),
     err<OcAssertion>("invalid type: string \"yes\", expected a boolean")},
    {"expression as a list", "expression: [a]\n",
     err<OcAssertion>("expression: invalid type: sequence, expected a string at line 1 column 13"),
     err<OcAssertion>("invalid type: sequence, expected a string")},
    {"twice", "operator: a\noperator: b\n", err<OcAssertion>("duplicate field `operator`"),
     err<OcAssertion>("duplicate entry with key \"operator\"")},
};

// Runs the table on both paths. A row with a single outcome claims that the two agree, so a change
// to one reader alone can break it.
TEST(Sections, Assertions) { run_both<OcAssertion>(kAssertionCases); }

// An optional record separates absent from present but empty. `selector:` with nothing after it
// leaves the optional unset, while `{method: jsonpath}` sets it with an empty expression. A tag
// changes the reading: `!s` on nothing is no longer a null, so the selector exists with its
// defaults. Quoting matters in the same way, since `~` clears the phase but 'null' is the
// four-letter scope. Keys match by exact case and unknown ones are passed over, which is why
// `Name` and `enabled` leave no trace.
Case<OcAction> const kActionCases[] = {
    {"empty node", "", ok(OcAction{})},
    {"empty mapping", "{}\n", ok(OcAction{})},
    {"selector with nothing", "selector:\nvariable:\n", ok(OcAction{})},
    {"selector with method only", "selector: {method: jsonpath}\n",
     ok(OcAction{.selector = OcActionSelector{"", "jsonpath"}})},
    {"variable with scope only", "variable: {scope: env}\n",
     ok(OcAction{.variable = OcActionVariable{"", "env"}})},
    {"selector as text", "selector: $.a\n",
     err<OcAction>(
         "selector: invalid type: string \"$.a\", expected struct OcActionSelector at line 1 column 11"),
     err<OcAction>("invalid type: string \"$.a\", expected struct OcActionSelector")},
    {"tagged null selector", "selector: !s\n", ok(OcAction{.selector = OcActionSelector{}})},
    {"null and quoted null", "phase: ~\nvariable: {scope: 'null', Name: x}\n",
     ok(OcAction{.variable = OcActionVariable{"", "null"}})},
    {"plain number type", "type: 5\n", ok(OcAction{.type = "5"}),
     err<OcAction>("invalid type: integer `5`, expected a string")},
    {"all fields",
     "type: set-variable\nphase: post-response\nselector: {expression: $.id}\n"
     "variable: {name: id, scope: collection}\ndisabled: true\nenabled: false\n",
     ok(OcAction{"set-variable", "post-response", OcActionSelector{"$.id", std::nullopt},
                 OcActionVariable{"id", "collection"}, true})},
};

// Equality covers the whole action, so a key that should have been ignored also fails a row if it
// leaks into another field.
TEST(Sections, Actions) { run_both<OcAction>(kActionCases); }

// Here a null counts as not given: `name: ~` and `enabled: ~` both leave the defaults, where the
// stricter variable type further down keeps "~" as the name and refuses the flag. The value keeps
// its YAML type, so 8080 and "8080" are different results. A repeated key is an error even when
// its first value was null, so the check must go by whether the key was seen and not by whether
// the field was filled.
Case<OcEnvVar> const kEnvVarCases[] = {
    {"name only", "name: a\n", ok(OcEnvVar{.name = "a"})},
    {"plain number value", "value: 8080\n", ok(OcEnvVar{.value = Value(8080)})},
    {"quoted value", "value: \"8080\"\n", ok(OcEnvVar{.value = Value("8080")})},
    {"sequence value", "value: [1, 2]\n", ok(OcEnvVar{.value = parsed("[1, 2]")})},
    {"tilde name", "name: ~\n", ok(OcEnvVar{})},
    {"empty node", "", ok(OcEnvVar{})},
    {"enabled yes", "enabled: yes\n",
     err<OcEnvVar>("enabled: invalid type: string \"yes\", expected a boolean at line 1 column 10"),
     err<OcEnvVar>("invalid type: string \"yes\", expected a boolean")},
    {"enabled tilde", "enabled: ~\n", ok(OcEnvVar{})},
    {"plain number name", "name: 42\n", ok(OcEnvVar{.name = "42"}),
     err<OcEnvVar>("invalid type: integer `42`, expected a string")},
    {"twice after null", "name: ~\nname: a\n", err<OcEnvVar>("duplicate field `name`"),
     err<OcEnvVar>("duplicate entry with key \"name\"")},
};

// The value path reports the repeated key in other words than the text path, as "duplicate entry
// with key", so both wordings are pinned.
TEST(Sections, OcEnvVar) { run_both<OcEnvVar>(kEnvVarCases); }

Case<OpenCollectionVar> const kVarCases[] = {
    {"name only", "name: a\n", ok(OpenCollectionVar{.name = "a"})},
    {"plain number value", "name: a\nvalue: 8080\n", ok(OpenCollectionVar{"a", "8080"}),
     err<OpenCollectionVar>("invalid type: integer `8080`, expected a string")},
    {"sequence value", "name: a\nvalue: [1, 2]\n",
     err<OpenCollectionVar>("value: invalid type: sequence, expected a string at line 2 column 8"),
     err<OpenCollectionVar>("invalid type: sequence, expected a string")},
    {"tilde name", "name: ~\n", ok(OpenCollectionVar{.name = "~"}),
     err<OpenCollectionVar>("invalid type: unit value, expected a string")},
    {"empty node", "", err<OpenCollectionVar>("missing field `name`")},
    {"Name is unknown", "Name: a\n", err<OpenCollectionVar>("missing field `name`")},
    {"enabled tilde", "name: a\nenabled: ~\n",
     err<OpenCollectionVar>("enabled: invalid type: unit value, expected a boolean at line 2 column 10"),
     err<OpenCollectionVar>("invalid type: unit value, expected a boolean")},
    {"quoted true", "name: a\nsecret: \"true\"\n",
     err<OpenCollectionVar>("secret: invalid type: string \"true\", expected a boolean at line 2 column 9"),
     err<OpenCollectionVar>("invalid type: string \"true\", expected a boolean")},
    {"flags", "name: a\nenabled: false\nsecret: true\ndescription: d\n",
     ok(OpenCollectionVar{"a", "", false, true})},
};

// Compares the defaults too: a variable with only a name must equal one built from the name alone,
// so a changed default for either flag shows only in rows that spell that flag out.
TEST(Sections, OpenCollectionVar) { run_both<OpenCollectionVar>(kVarCases); }

// `variables: []` gives a list that is present and empty, while `variables:` with nothing leaves
// the optional unset. Anything that writes the file back can tell the two apart. A bare dash still
// makes an element, filled with defaults, so the later entry keeps its place as the second one.
Case<OcEnvironmentFile> const kOcEnvironmentCases[] = {
    {"name only", "name: Staging\n", ok(OcEnvironmentFile{.name = "Staging"})},
    {"empty flow list", "variables: []\n", ok(OcEnvironmentFile{.variables = std::vector<OcEnvVar>{}})},
    {"variables with nothing", "name: Staging\nvariables:\n", ok(OcEnvironmentFile{.name = "Staging"})},
    {"an empty element", "variables:\n-\n- name: b\n",
     ok(OcEnvironmentFile{.variables = std::vector<OcEnvVar>{{}, {.name = "b"}}})},
};

// Only the text path is checked for this type, so the table has one outcome per row.
TEST(Sections, OcEnvironmentFile) { run_text<OcEnvironmentFile>(kOcEnvironmentCases); }

// Builds the expected extension block from its two parts. The order is a signed 64-bit number,
// which lets the rows below use a negative one.
EntityExtensions velmor(std::string id, std::int64_t order) {
    return EntityExtensions{EntityExtension{id, order}};
}

Case<EnvironmentFile> const kEnvironmentCases[] = {
    {"empty document", "", err<EnvironmentFile>("missing field `extensions`")},
    {"no extensions", "name: x\n", err<EnvironmentFile>("missing field `extensions`")},
    {"no name", "extensions: {velmor: {id: e1, order: 2}}\n",
     ok(EnvironmentFile{.extensions = velmor("e1", 2)})},
    {"element with nothing", "variables:\n-\nextensions: {velmor: {id: e, order: 1}}\n",
     err<EnvironmentFile>("variables[0]: missing field `name` at line 2 column 2")},
    {"extensions tilde", "extensions: ~\n",
     err<EnvironmentFile>("extensions: invalid type: unit value, expected struct EntityExtensions at line 1 "
                          "column 13")},
};

TEST(Sections, EnvironmentFile) { run_text<EnvironmentFile>(kEnvironmentCases); }

// Nothing after `velmor:` reads as an entry without fields, so the complaint is the missing `id`,
// the first field checked. An explicit `~` is a type error instead. Missing and repeated fields
// are reported at the start of the inner mapping, column 9, but a bad order at its own value,
// column 24. Numbers follow YAML spelling: 0x10 is 16, a quoted '1' is text and refused, and a
// plain 42 is accepted as the text "42" for the id.
Case<EntityExtensions> const kExtensionsCases[] = {
    {"empty mapping", "{}\n", err<EntityExtensions>("missing field `velmor`")},
    {"id alone", "velmor: {id: a}\n",
     err<EntityExtensions>("velmor: missing field `order` at line 1 column 9")},
    {"order alone", "velmor: {order: 1}\n",
     err<EntityExtensions>("velmor: missing field `id` at line 1 column 9")},
    {"velmor with nothing", "velmor:\n",
     err<EntityExtensions>("velmor: missing field `id` at line 1 column 8")},
    {"velmor tilde", "velmor: ~\n",
     err<EntityExtensions>(
         "velmor: invalid type: unit value, expected struct EntityExtension at line 1 column 9")},
    {"order forms", "velmor: {id: 42, order: 0x10}\n", ok(velmor("42", 16))},
    {"negative order", "velmor: {id: '', order: -3}\n", ok(velmor("", -3))},
    {"quoted order", "velmor: {id: a, order: '1'}\n",
     err<EntityExtensions>("velmor.order: invalid type: string \"1\", expected i64 at line 1 column 24")},
    {"fraction order", "velmor: {id: a, order: 1.5}\n",
     err<EntityExtensions>(
         "velmor.order: invalid type: floating point `1.5`, expected i64 at line 1 column 24")},
    {"integer key passed over", "velmor: {2: x, id: a, order: 1}\n", ok(velmor("a", 1))},
    {"twice", "velmor: {id: a, id: b, order: 1}\n",
     err<EntityExtensions>("velmor: duplicate field `id` at line 1 column 9")},
};

TEST(Sections, EntityExtensions) { run_text<EntityExtensions>(kExtensionsCases); }

// The paths differ most here. A plain 42 or true becomes text only on the text path. A lone tilde
// is a type error there, but on the value path it reads as an entry without fields and fails on
// `id`. The order 9223372036854775808 is one past the largest signed 64-bit number, so both refuse
// it, one as a wrong type and the other as a wrong value. An integer key is passed over in text
// and refused as a field name in a value. Local tags on the mapping, a key or a scalar change
// nothing.
Case<EntityExtension> const kExtensionCases[] = {
    {"plain id", "{id: 42, order: 1}\n", ok(EntityExtension{"42", 1}),
     err<EntityExtension>("invalid type: integer `42`, expected a string")},
    {"true id", "{id: true, order: 1}\n", ok(EntityExtension{"true", 1}),
     err<EntityExtension>("invalid type: boolean `true`, expected a string")},
    {"quoted id", "{id: '42', order: 1}\n", ok(EntityExtension{"42", 1})},
    {"tilde entry", "~\n", err<EntityExtension>("invalid type: unit value, expected struct EntityExtension"),
     err<EntityExtension>("missing field `id`")},
    {"order past i64", "{id: a, order: 9223372036854775808}\n",
     err<EntityExtension>(
         "order: invalid type: integer `9223372036854775808`, expected i64 at line 1 column 16"),
     err<EntityExtension>("invalid value: integer `9223372036854775808`, expected i64")},
    {"integer key", "{2: x, id: a, order: 1}\n", ok(EntityExtension{"a", 1}),
     err<EntityExtension>("invalid type: integer `2`, expected field identifier")},
    {"tags removed", "!e {!k id: !t a, order: !n 5}\n", ok(EntityExtension{"a", 5})},
};

TEST(Sections, EntityExtension) { run_both<EntityExtension>(kExtensionCases); }

// The entry is optional at this level, so a tilde or an empty mapping leaves it unset. Once it has
// content it must be whole: `{id: a}` fails for want of the order and is not treated as absent.
Case<LinkedManifestExtensions> const kLinkedCases[] = {
    {"velmor tilde", "velmor: ~\n", ok(LinkedManifestExtensions{})},
    {"empty mapping", "{}\n", ok(LinkedManifestExtensions{})},
    {"id alone", "velmor: {id: a}\n",
     err<LinkedManifestExtensions>("velmor: missing field `order` at line 1 column 9")},
    {"whole entry", "velmor: {id: a, order: 4}\n", ok(LinkedManifestExtensions{EntityExtension{"a", 4}})},
};

TEST(Sections, LinkedManifestExtensions) { run_text<LinkedManifestExtensions>(kLinkedCases); }

// Reads through a parsed value only, so the messages carry neither a field name nor a position.
TEST(Sections, SnapshotExtension) {
    auto read = [](char const* text) {
        return platform::records::from_yaml_value<SnapshotExtension>(parsed(text));
    };
    // The four optional members are left unset, and the two reads below must both equal this, with
    // `sent_at_ms` missing and with it given as a tilde.
    SnapshotExtension base{"history", 1, "abc"};
    EXPECT_EQ(read("{kind: history, schema_version: 1, id: abc}").value(), base);
    EXPECT_EQ(read("{kind: history, schema_version: 1, id: abc, sent_at_ms: ~}").value(), base);
    // Uses the largest unsigned 32-bit and 64-bit numbers to show that neither is narrowed on the
    // way. The zero for `saved_at_ms` is a set value and must not collapse into an unset one.
    SnapshotExtension full{"favorite", 4294967295u, "x", 18446744073709551615u, 0, "fp", "r1"};
    EXPECT_EQ(read("{kind: favorite, schema_version: 4294967295, id: x, sent_at_ms: 18446744073709551615, "
                   "saved_at_ms: 0, request_fingerprint: fp, response_id: r1}")
                  .value(),
              full);
    // The numbers sit just outside the ranges: -1 is below both unsigned types and 4294967296 is
    // one past the 32-bit limit. `{schema_version: 1.5}` also lacks `kind`, yet the type error is
    // the one reported, so values are converted before missing fields are looked for. Missing
    // fields then come up in the order kind, schema_version, id. A lone tilde behaves like an
    // empty mapping, while a sequence is refused outright.
    struct {
        char const* text;
        char const* error;
    } const failures[] = {
        {"{kind: history, schema_version: -1, id: a}", "invalid value: integer `-1`, expected u32"},
        {"{kind: history, schema_version: 4294967296, id: a}",
         "invalid value: integer `4294967296`, expected u32"},
        {"{kind: history, schema_version: 1, id: a, sent_at_ms: -1}",
         "invalid value: integer `-1`, expected u64"},
        {"{kind: history, schema_version: 1, id: 7}", "invalid type: integer `7`, expected a string"},
        {"{kind: ~, schema_version: 1, id: a}", "invalid type: unit value, expected a string"},
        {"{schema_version: 1.5}", "invalid type: floating point `1.5`, expected u32"},
        {"{}", "missing field `kind`"},
        {"{kind: history}", "missing field `schema_version`"},
        {"{kind: history, schema_version: 1}", "missing field `id`"},
        {"~", "missing field `kind`"},
        {"[a]", "invalid type: sequence, expected struct SnapshotExtension"},
    };
    for (auto const& f : failures) {
        SCOPED_TRACE(f.text);
        auto r = read(f.text);
        // Must be the stopping form of the check, because the next line reads the error, which
        // exists only when the read failed.
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message, f.error);
    }
}

// The null forms under a text, an optional text, an optional record and a
// flag, on both paths.
Case<OcAction> const kNullMatrix[] = {
    {"text, nothing", "type:\n", ok(OcAction{}),
     err<OcAction>("invalid type: unit value, expected a string")},
    {"text, tilde", "type: ~\n", ok(OcAction{.type = "~"}),
     err<OcAction>("invalid type: unit value, expected a string")},
    {"text, quoted null", "type: 'null'\n", ok(OcAction{.type = "null"})},
    {"text, null tag", "type: !!null ~\n", ok(OcAction{.type = "~"}),
     err<OcAction>("invalid type: unit value, expected a string")},
    {"text, local tag on nothing", "type: !x\n", ok(OcAction{}),
     err<OcAction>("invalid type: unit value, expected a string")},
    {"optional text, nothing", "phase:\n", ok(OcAction{})},
    {"optional text, spellings", "phase: NULL\nselector: Null\nvariable: null\n", ok(OcAction{})},
    {"optional text, quoted null", "phase: \"null\"\n", ok(OcAction{.phase = "null"})},
    {"optional text, null tag", "phase: !!null ~\n", ok(OcAction{})},
    {"optional text, null tag on nothing", "phase: !!null\n",
     err<OcAction>("phase: invalid value: string \"\", expected null at line 1 column 8"),
     err<OcAction>("invalid value: string \"\", expected null at line 1 column 8")},
    {"optional text, null tag on a word", "phase: !!null x\n",
     err<OcAction>("phase: invalid value: string \"x\", expected null at line 1 column 8"),
     err<OcAction>("invalid value: string \"x\", expected null at line 1 column 8")},
    {"optional text, local tag on nothing", "phase: !x\n", ok(OcAction{.phase = ""}),
     err<OcAction>("invalid type: unit value, expected a string")},
    {"optional record, tilde", "selector: ~\n", ok(OcAction{})},
    {"optional record, quoted null", "selector: 'null'\n",
     err<OcAction>(
         "selector: invalid type: string \"null\", expected struct OcActionSelector at line 1 column 11"),
     err<OcAction>("invalid type: string \"null\", expected struct OcActionSelector")},
    {"optional record, local tag on nothing", "selector: !x\n", ok(OcAction{.selector = OcActionSelector{}})},
    {"optional record, local tag on tilde", "selector: !x ~\n",
     err<OcAction>(
         "selector: invalid type: unit value, expected struct OcActionSelector at line 1 column 11"),
     ok(OcAction{.selector = OcActionSelector{}})},
    {"flag, nothing", "disabled:\n",
     err<OcAction>("disabled: invalid type: unit value, expected a boolean at line 1 column 10"),
     err<OcAction>("invalid type: unit value, expected a boolean")},
    {"flag, tilde", "disabled: ~\n",
     err<OcAction>("disabled: invalid type: unit value, expected a boolean at line 1 column 11"),
     err<OcAction>("invalid type: unit value, expected a boolean")},
};

// A text field keeps a tilde as the text "~" on the text path and reads nothing as "", while the
// value path refuses both. An optional field takes the plain null spellings as unset, but `!x` on
// nothing counts as content: "" for a text, an empty record for a selector. `!!null` fits only a
// real null, so leaving it on nothing or on `x` is an error. `selector: !x ~` is refused from text
// and read as an empty record from a value. The flag accepts no null in either form.
TEST(Sections, NullMatrix) { run_both<OcAction>(kNullMatrix); }

}  // namespace
}  // namespace domain::opencollection::testing
