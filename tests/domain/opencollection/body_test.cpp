/*
 * Checks how the YAML readers treat request bodies, settings and name/value rows, down to the
 * exact error text. Each table feeds `run_both`, which reads a case's YAML directly from text and
 * again through a parsed `Value`. The two paths can differ on purpose: a parsed `Value` has
 * already typed its scalars, while the text path still sees their spelling. In these tables a
 * text-path error inside a field also names that field and its position, which the value path
 * leaves out.
 */
#include "domain/opencollection/body.h"

#include <gtest/gtest.h>

#include "cases.h"
#include "platform/yaml/parse.h"

namespace domain::opencollection::testing {
namespace {

using platform::yaml::Value;

// The parse result is dereferenced unchecked, so `text` must be valid YAML. It runs while the
// tables below are being initialized, before a test starts.
Value parsed_body(char const* text) { return *platform::yaml::parse(text); }

// `mode` and `type` fill one field, so giving both is a duplicate, reported as `type` whichever
// comes first. A third outcome marks a case where the paths part: for `text: 12` the text path
// keeps the spelling "12", while the value path holds an integer and refuses it. In `json: {a: 1}`
// the mapping opens after six characters, hence column 7.
Case<OcBody> const kBodyCases[] = {
    {"mode is type", "mode: json\n", ok(OcBody{.type = "json"})},
    {"type and mode", "type: a\nmode: b\n", err<OcBody>("duplicate field `type`")},
    {"mode and type", "mode: a\ntype: b\n", err<OcBody>("duplicate field `type`")},
    {"other cases pass over", "Type: a\nMODE: b\n", ok(OcBody{})},
    {"json as mapping", "json: {a: 1}\n",
     err<OcBody>("json: invalid type: map, expected a string at line 1 column 7"),
     err<OcBody>("invalid type: map, expected a string")},
    {"data keeps a mapping", "data: {a: 1}\n", ok(OcBody{.data = parsed_body("{a: 1}")})},
    {"data keeps tags", "data: [!f {a: 1}, 2]\n", ok(OcBody{.data = parsed_body("[!f {a: 1}, 2]")})},
    {"data with nothing", "data:\n", ok(OcBody{})},
    {"data null", "data: null\n", ok(OcBody{})},
    {"text path texts from any scalar", "text: 12\nxml: true\n", ok(OcBody{.text = "12", .xml = "true"}),
     err<OcBody>("invalid type: integer `12`, expected a string")},
    {"body as a list", "- a\n", err<OcBody>("invalid type: sequence, expected struct OcBody")},
};

TEST(Body, Body) { run_both<OcBody>(kBodyCases); }

// `4294967295` is 2^32 - 1, the last value that fits, so one more must fail rather than wrap. A
// negative number is an invalid type on the text path but an invalid value on the value path.
// `timeout` is kept as whatever scalar was written, so `250` and `'250'` stay different. Flags
// take `True` and `FALSE`, but not `yes`, `1` or a quoted `true`.
Case<OcSettings> const kSettingsCases[] = {
    {"snake spelling", "follow_redirects: false\n", ok(OcSettings{.follow_redirects = false})},
    {"both spellings", "verifySsl: true\nverify_ssl: false\n",
     err<OcSettings>("duplicate field `verifySsl`")},
    {"largest u32", "maxRedirects: 4294967295\n", ok(OcSettings{.max_redirects = 4294967295u})},
    {"past u32", "max_redirects: 4294967296\n",
     err<OcSettings>("max_redirects: invalid value: integer `4294967296`, expected u32 at line 1 column 16"),
     err<OcSettings>("invalid value: integer `4294967296`, expected u32")},
    {"negative u32", "maxRedirects: -1\n",
     err<OcSettings>("maxRedirects: invalid type: integer `-1`, expected u32 at line 1 column 15"),
     err<OcSettings>("invalid value: integer `-1`, expected u32")},
    {"u32 with nothing", "maxRedirects:\n", ok(OcSettings{})},
    {"timeout number", "timeout: 250\n", ok(OcSettings{.timeout = Value(250)})},
    {"timeout anything", "timeout: '250'\nproxy: http://p\n",
     ok(OcSettings{.timeout = Value("250"), .proxy = "http://p"})},
    {"timeout negative", "timeout: -1\n", ok(OcSettings{.timeout = Value(-1)})},
    {"timeout fraction", "timeout: 2.5\n", ok(OcSettings{.timeout = Value(2.5)})},
    {"flag spellings", "encodeUrl: True\nverifySsl: FALSE\n",
     ok(OcSettings{.verify_ssl = false, .encode_url = true})},
    {"yes is no flag", "encodeUrl: yes\n",
     err<OcSettings>("encodeUrl: invalid type: string \"yes\", expected a boolean at line 1 column 12"),
     err<OcSettings>("invalid type: string \"yes\", expected a boolean")},
    {"quoted true is no flag", "encodeUrl: 'true'\n",
     err<OcSettings>("encodeUrl: invalid type: string \"true\", expected a boolean at line 1 column 12"),
     err<OcSettings>("invalid type: string \"true\", expected a boolean")},
    {"1 is no flag", "encodeUrl: 1\n",
     err<OcSettings>("encodeUrl: invalid type: integer `1`, expected a boolean at line 1 column 12"),
     err<OcSettings>("invalid type: integer `1`, expected a boolean")},
    {"flag with nothing", "followRedirects:\n", ok(OcSettings{})},
    {"only unknown keys", "retries: 3\nfoo: [1]\n", ok(OcSettings{})},
    {"tagged empty node", "!s\n", ok(OcSettings{})},
};

TEST(Body, Settings) { run_both<OcSettings>(kSettingsCases); }

// Nothing after the colon differs from `~` on the text path: `value:` leaves the field unset,
// `value: ~` stores the text "~". The value path sees a unit value in both and refuses it.
// `disabled:` with nothing fails on both paths, unlike the flags in the settings table. A whole
// row of `~` is the reverse case: only the value path reads it, as a default row.
Case<OcNamedValue> const kRowCases[] = {
    {"name only", "name: a\n", ok(OcNamedValue{.name = "a"})},
    {"enabled is unknown", "name: a\nenabled: false\n", ok(OcNamedValue{.name = "a"})},
    {"mode is no alias", "mode: query\n", ok(OcNamedValue{})},
    {"type kept", "type: path\n", ok(OcNamedValue{.type = "path"})},
    {"disabled with nothing", "disabled:\n",
     err<OcNamedValue>("disabled: invalid type: unit value, expected a boolean at line 1 column 10"),
     err<OcNamedValue>("invalid type: unit value, expected a boolean")},
    {"value with nothing", "value:\n", ok(OcNamedValue{}),
     err<OcNamedValue>("invalid type: unit value, expected a string")},
    {"value tilde", "value: ~\n", ok(OcNamedValue{.value = "~"}),
     err<OcNamedValue>("invalid type: unit value, expected a string")},
    {"plain number value", "value: 200\n", ok(OcNamedValue{.value = "200"}),
     err<OcNamedValue>("invalid type: integer `200`, expected a string")},
    {"row as tilde", "~\n", err<OcNamedValue>("invalid type: unit value, expected struct OcNamedValue"),
     ok(OcNamedValue{})},
};

TEST(Body, NamedValues) { run_both<OcNamedValue>(kRowCases); }

}  // namespace
}  // namespace domain::opencollection::testing
