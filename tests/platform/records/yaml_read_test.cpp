/*
 * Small YAML texts are read into the records Kinds, Settings, Doc and Request, and what comes out
 * is checked as one line of text: "ok" with the fields that were filled, or "error" with the
 * message. Each row carries a name, the YAML, and two expected outcomes, one for each of two ways
 * of reading. The first way tends to name the field path and position and takes plain scalars as
 * the field wants them; the second judges the whole text first, so it also refuses repeated keys
 * that no field uses, and it gives scalars a type before a field sees them. Rows stand alone, and
 * each table is run against the one record type its keys belong to.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "platform/records/test_records.h"
#include "platform/yaml/parse.h"

namespace platform::records::testing {
namespace {

// Text without content gives a record with no field set, but a lone tilde is a null value, which
// the first way refuses and the second takes as an empty record. The row with "flag: x" before
// "---" shows the order of checks: the first way meets the bad boolean at column 7, after the six
// characters of "flag: ", before it sees another document, while the second way counts documents
// first. A syntax error behind a good record fails the whole read, so no half-filled record comes
// back.
Case const kDocumentCases[] = {
    {"empty text", "", "ok {}", "ok {}"},
    {"only comments", "# nothing\n\n# here\n", "ok {}", "ok {}"},
    {"tilde document", "~", "error invalid type: unit value, expected struct Kinds", "ok {}"},
    {"list document", "- a\n", "error invalid type: sequence, expected struct Kinds",
     "error invalid type: sequence, expected struct Kinds"},
    {"scalar document", "abc", "error invalid type: string \"abc\", expected struct Kinds",
     "error invalid type: string \"abc\", expected struct Kinds"},
    {"quoted empty document", "''", "error invalid type: string \"\", expected struct Kinds",
     "error invalid type: string \"\", expected struct Kinds"},
    {"second document", "text: a\n---\ntext: b\n",
     "error deserializing from YAML containing more than one document is not supported",
     "error deserializing from YAML containing more than one document is not supported"},
    {"error in the first document before the second", "flag: x\n---\n{}\n",
     "error flag: invalid type: string \"x\", expected a boolean at line 1 column 7",
     "error deserializing from YAML containing more than one document is not supported"},
    {"syntax error after a good record", "text: a\n\"x\n",
     "error found unexpected end of stream at line 3 column 1, while scanning a quoted scalar at line 2 "
     "column 1",
     "error found unexpected end of stream at line 3 column 1, while scanning a quoted scalar at line 2 "
     "column 1"},
    {"unknown anchor", "text: *nope\n", "error unknown anchor at line 1 column 7",
     "error unknown anchor at line 1 column 7"},
};

// No field of Kinds is required, which is why a text without content can end as "ok {}" here.
TEST(YamlRecord, Documents) { run_yaml<Kinds>(kDocumentCases); }

// A key that no field claims is skipped with its whole value, yet the second way still refuses it
// when it appears twice. The first way objects only to a repeated known field, except "once",
// which keeps its first value and does not even check the type of the next, here a list where text
// is wanted. Aliases are resolved before keys are matched, so "*k" acts as "text". "<<" is one
// more unknown key, so the text inside it never reaches the record. Integer keys are unknown names
// to the first way and a type error to the second.
Case const kKeyCases[] = {
    {"unknown key passed over twice", "other: [1, {x: y}]\ntext: a\nmore: 1\nmore2: 2\n", "ok text=\"a\"",
     "ok text=\"a\""},
    {"unknown key repeated", "other: 1\nother: [2]\ntext: a\n", "ok text=\"a\"",
     "error duplicate entry with key \"other\""},
    {"keys match with case", "Text: a\nFLAG: true\n", "ok {}", "ok {}"},
    {"a repeatable key twice: the first counts", "once: a\nonce: [1]\ntext: t\n", "ok text=\"t\" once=\"a\"",
     "error duplicate entry with key \"once\""},
    {"known key twice", "text: a\nflag: true\ntext: b\n", "error duplicate field `text`",
     "error duplicate entry with key \"text\""},
    {"duplicate reported at the record's mapping", "info:\n  name: a\n  name: b\n",
     "error info: duplicate field `name` at line 2 column 3",
     "error duplicate entry with key \"name\" at line 2 column 3"},
    {"sequence as key", "? [a]\n: 1\n",
     "error invalid type: sequence, expected field identifier at line 1 column 3",
     "error invalid type: sequence, expected field identifier"},
    {"integer key", "1: x\ntext: a\n", "ok text=\"a\"",
     "error invalid type: integer `1`, expected field identifier"},
    {"quoted key", "'text': a\n", "ok text=\"a\"", "ok text=\"a\""},
    {"merge key merges nothing", "<<: {text: a}\n", "ok {}", "ok {}"},
    {"alias as key", "other: &k text\n*k : a\n", "ok text=\"a\"", "ok text=\"a\""},
    {"alias to a mapping", "other: &m {name: n, seq: 2}\ninfo: *m\n", "ok info=name=\"n\" seq=2",
     "ok info=name=\"n\" seq=2"},
};

TEST(YamlRecord, Keys) { run_yaml<Kinds>(kKeyCases); }

// For a text field the first way keeps a plain scalar's characters, so true, ~ and 8080 become
// strings; the second way has already made them a boolean, a null and an integer and refuses them.
// 0123 passes both because its leading zero keeps it from being a number. Optional fields take ~,
// null, Null, NULL or nothing as absent, whereas a quoted 'null' is ordinary text. Booleans are
// true and false, also as True or FALSE; yes, on, 1 and a quoted "true" are type errors. A folded
// block joins its lines with a space and keeps the final newline.
Case const kScalarCases[] = {
    {"text given digits with a leading zero", "text: 0123", "ok text=\"0123\"", "ok text=\"0123\""},
    {"text given true", "text: true", "ok text=\"true\"",
     "error invalid type: boolean `true`, expected a string"},
    {"text given tilde", "text: ~", "ok text=\"~\"", "error invalid type: unit value, expected a string"},
    {"text given nothing", "text:", "ok {}", "error invalid type: unit value, expected a string"},
    {"text given a number", "text: 8080", "ok text=\"8080\"",
     "error invalid type: integer `8080`, expected a string"},
    {"text given a folded block", "text: >\n  a\n  b\n", "ok text=\"a b\n\"", "ok text=\"a b\n\""},
    {"text given a mapping", "text: {a: 1}",
     "error text: invalid type: map, expected a string at line 1 column 7",
     "error invalid type: map, expected a string"},
    {"optional given tilde", "opt_text: ~", "ok {}", "ok {}"},
    {"optional given null", "opt_text: null", "ok {}", "ok {}"},
    {"optional given Null", "opt_text: Null", "ok {}", "ok {}"},
    {"optional given NULL", "opt_text: NULL", "ok {}", "ok {}"},
    {"optional given nothing", "opt_text:", "ok {}", "ok {}"},
    {"optional given quoted null", "opt_text: 'null'", "ok opt_text=\"null\"", "ok opt_text=\"null\""},
    {"optional under the null tag", "opt_text: !!null ~", "ok {}", "ok {}"},
    {"optional under the null tag with text", "opt_text: !!null x",
     "error opt_text: invalid value: string \"x\", expected null at line 1 column 11",
     "error invalid value: string \"x\", expected null at line 1 column 11"},
    {"flag True", "flag: True", "ok flag=true", "ok flag=true"},
    {"flag FALSE", "opt_flag: FALSE", "ok opt_flag=false", "ok opt_flag=false"},
    {"flag yes", "flag: yes",
     "error flag: invalid type: string \"yes\", expected a boolean at line 1 column 7",
     "error invalid type: string \"yes\", expected a boolean"},
    {"flag on", "flag: on", "error flag: invalid type: string \"on\", expected a boolean at line 1 column 7",
     "error invalid type: string \"on\", expected a boolean"},
    {"flag 1", "flag: 1", "error flag: invalid type: integer `1`, expected a boolean at line 1 column 7",
     "error invalid type: integer `1`, expected a boolean"},
    {"flag quoted true", "flag: \"true\"",
     "error flag: invalid type: string \"true\", expected a boolean at line 1 column 7",
     "error invalid type: string \"true\", expected a boolean"},
    {"flag given nothing",
     "flag:", "error flag: invalid type: unit value, expected a boolean at line 1 column 6",
     "error invalid type: unit value, expected a boolean"},
    {"optional flag given nothing", "opt_flag:", "ok {}", "ok {}"},
    {"float forms", "f64: 2.5\nf32: 3\n", "ok f64=2.5 f32=3", "ok f64=2.5 f32=3"},
};

// With nothing after the colon the error points just behind it: "flag:" has five characters, so
// the position is column 6. With a value, the position is that of the value's first character.
TEST(YamlRecord, Scalars) { run_yaml<Kinds>(kScalarCases); }

// The prefixes 0x, 0o and 0b count only in lower case and after the sign, so -0x10 is -16 while
// 0X1F and 0x-1 stay strings, as do 007 and 1_000. A float is not narrowed, even 5.0. The i64
// minimum must be read with its sign in view, since 9223372036854775808 alone is one past the
// maximum. 99999999999999999999 is past even the u64 maximum of 18446744073709551615: the second
// way then sees a string, and the first sees an integer under u32 but a string under i64.
Case const kIntegerCases[] = {
    {"negative", "i64: -5", "ok i64=-5", "ok i64=-5"},
    {"plus sign", "i64: +5", "ok i64=5", "ok i64=5"},
    {"hexadecimal", "i64: 0x1F", "ok i64=31", "ok i64=31"},
    {"octal", "i64: 0o17", "ok i64=15", "ok i64=15"},
    {"binary", "i64: 0b101", "ok i64=5", "ok i64=5"},
    {"negative hexadecimal", "i64: -0x10", "ok i64=-16", "ok i64=-16"},
    {"zero", "opt_i64: 0", "ok opt_i64=0", "ok opt_i64=0"},
    {"leading zero", "i64: 007", "error i64: invalid type: string \"007\", expected i64 at line 1 column 6",
     "error invalid type: string \"007\", expected i64"},
    {"fraction", "i64: 5.0", "error i64: invalid type: floating point `5.0`, expected i64 at line 1 column 6",
     "error invalid type: floating point `5.0`, expected i64"},
    {"digit separator", "i64: 1_000",
     "error i64: invalid type: string \"1_000\", expected i64 at line 1 column 6",
     "error invalid type: string \"1_000\", expected i64"},
    {"upper-case prefix", "i64: 0X1F",
     "error i64: invalid type: string \"0X1F\", expected i64 at line 1 column 6",
     "error invalid type: string \"0X1F\", expected i64"},
    {"sign after the prefix", "i64: 0x-1",
     "error i64: invalid type: string \"0x-1\", expected i64 at line 1 column 6",
     "error invalid type: string \"0x-1\", expected i64"},
    {"quoted number", "i64: '5'", "error i64: invalid type: string \"5\", expected i64 at line 1 column 6",
     "error invalid type: string \"5\", expected i64"},
    {"flag as integer", "i64: true",
     "error i64: invalid type: boolean `true`, expected i64 at line 1 column 6",
     "error invalid type: boolean `true`, expected i64"},
    {"nothing under an integer",
     "i64:", "error i64: invalid type: unit value, expected i64 at line 1 column 5",
     "error invalid type: unit value, expected i64"},
    {"nothing under an optional integer", "opt_i64:", "ok {}", "ok {}"},
    {"i64 maximum", "i64: 9223372036854775807", "ok i64=9223372036854775807", "ok i64=9223372036854775807"},
    {"i64 minimum", "i64: -9223372036854775808", "ok i64=-9223372036854775808",
     "ok i64=-9223372036854775808"},
    {"one past i64 maximum", "i64: 9223372036854775808",
     "error i64: invalid type: integer `9223372036854775808`, expected i64 at line 1 column 6",
     "error invalid value: integer `9223372036854775808`, expected i64"},
    {"u32 maximum", "u32: 4294967295", "ok u32=4294967295", "ok u32=4294967295"},
    {"one past u32 maximum", "u32: 4294967296",
     "error u32: invalid value: integer `4294967296`, expected u32 at line 1 column 6",
     "error invalid value: integer `4294967296`, expected u32"},
    {"negative under u32", "u32: -1",
     "error u32: invalid type: integer `-1`, expected u32 at line 1 column 6",
     "error invalid value: integer `-1`, expected u32"},
    {"past 64 bits under u32", "u32: 99999999999999999999",
     "error u32: invalid value: integer `99999999999999999999`, expected u32 at line 1 column 6",
     "error invalid type: string \"99999999999999999999\", expected u32"},
    {"negative past 64 bits under u32", "u32: -99999999999999999999",
     "error u32: invalid type: string \"-99999999999999999999\", expected u32 at line 1 column 6",
     "error invalid type: string \"-99999999999999999999\", expected u32"},
    {"past 64 bits under i64", "i64: 99999999999999999999",
     "error i64: invalid type: string \"99999999999999999999\", expected i64 at line 1 column 6",
     "error invalid type: string \"99999999999999999999\", expected i64"},
    {"u64 maximum", "u64: 18446744073709551615", "ok u64=18446744073709551615",
     "ok u64=18446744073709551615"},
};

// "invalid type" and "invalid value" are part of the expected text and differ between the two
// ways: -1 under u32 is a wrong type for the first and a wrong value for the second. One past the
// i64 maximum splits them in the same manner, while 4294967296 under u32 is a wrong value for
// both.
TEST(YamlRecord, Integers) { run_yaml<Kinds>(kIntegerCases); }

// Nothing after the key and an explicit tilde are not the same to the first way: "list:" leaves
// the list empty and "list: ~" is an error, and "info" behaves alike. The second way takes both as
// empty. An optional record turns a tilde into absence, but a tag with no content, as in "!thing",
// makes it present with no fields set. Maps come out in key order, so a is shown before b although
// b is written first.
Case const kCollectionCases[] = {
    {"list given nothing", "list:", "ok {}", "ok {}"},
    {"list given tilde", "list: ~",
     "error list: invalid type: unit value, expected a sequence at line 1 column 7", "ok {}"},
    {"list given a mapping", "list: {a: b}",
     "error list: invalid type: map, expected a sequence at line 1 column 7",
     "error invalid type: map, expected a sequence"},
    {"list given a scalar", "list: a",
     "error list: invalid type: string \"a\", expected a sequence at line 1 column 7",
     "error invalid type: string \"a\", expected a sequence"},
    {"list elements are texts", "list: [a, 1, ~]", "ok list=\"a\" list=\"1\" list=\"~\"",
     "error invalid type: integer `1`, expected a string"},
    {"list element path", "list:\n  - a\n  - [b]\n",
     "error list[1]: invalid type: sequence, expected a string at line 3 column 5",
     "error invalid type: sequence, expected a string"},
    {"map from text to text", "map: {b: x, a: 'y'}", "ok map=a:\"y\" map=b:\"x\"",
     "ok map=a:\"y\" map=b:\"x\""},
    {"nested record given nothing", "info:", "ok {}", "ok {}"},
    {"nested record given tilde", "info: ~",
     "error info: invalid type: unit value, expected struct Info at line 1 column 7", "ok {}"},
    {"optional record given tilde", "opt_info: ~", "ok {}", "ok {}"},
    {"optional record given a tagged empty node", "opt_info: !thing", "ok opt_info={}", "ok opt_info={}"},
    {"nested record field error", "info:\n  seq: x\n",
     "error info.seq: invalid type: string \"x\", expected i64 at line 2 column 8",
     "error invalid type: string \"x\", expected i64"},
};

// Paths join nested fields with a dot and count list elements from 0, so "list[1]" is the second
// element. In "info.seq" the value x stands at column 8, behind two spaces and the five characters
// of "seq: ".
TEST(YamlRecord, Collections) { run_yaml<Kinds>(kCollectionCases); }

// A member can be named by a plain or quoted scalar or by a local tag. The tag form allows no
// content beyond null, so "!off ~" is accepted and "!bruno x" is refused. A plain off is a name
// here, not a boolean. Names match with case, which makes Rhai unknown beside rhai. The message
// lists two choices joined by "or" and three behind "one of". A collection without a tag has
// nothing that could name a member, so the message asks for a tag.
Case const kYamlEnumCases[] = {
    {"name", "syntax: postman\nmode: off\n", "ok syntax=postman mode=off", "ok syntax=postman mode=off"},
    {"quoted name", "syntax: 'bruno'", "ok syntax=bruno", "ok syntax=bruno"},
    {"local tag names the member", "syntax: !bruno\nmode: !off ~\n", "ok syntax=bruno mode=off",
     "ok syntax=bruno mode=off"},
    {"tag with content", "syntax: !bruno x",
     "error syntax: invalid type: string \"x\", expected unit at line 1 column 9",
     "error invalid type: string \"x\", expected unit"},
    {"unknown among three", "syntax: Rhai",
     "error syntax: unknown variant `Rhai`, expected one of `rhai`, `postman`, `bruno` at line 1 column 9",
     "error unknown variant `Rhai`, expected one of `rhai`, `postman`, `bruno`"},
    {"unknown among two", "mode: maybe",
     "error mode: unknown variant `maybe`, expected `on` or `off` at line 1 column 7",
     "error unknown variant `maybe`, expected `on` or `off`"},
    {"unknown tag", "mode: !maybe",
     "error mode: unknown variant `maybe`, expected `on` or `off` at line 1 column 7",
     "error unknown variant `maybe`, expected `on` or `off`"},
    {"untagged collection", "syntax: [rhai]",
     "error syntax: invalid type: sequence, expected a YAML tag starting with '!' at line 1 column 9",
     "error invalid type: sequence, expected a YAML tag starting with '!'"},
    {"optional enumeration given nothing", "mode:", "ok {}", "ok {}"},
};

// An unknown tag is reported at the tag's own first character, column 7 in "mode: !maybe", the
// same place as for an unknown plain name.
TEST(YamlRecord, Enumerations) { run_yaml<Kinds>(kYamlEnumCases); }

// Several keys can lead to one field, and using two of them counts as giving that field twice. To
// the YAML text these are different keys, so both ways report "duplicate field" here, unlike one
// key written twice, which the second way reports as "duplicate entry". The message may use a name
// that is in neither line: baseUrl with baseURL is reported as `base_url`. Keys must match
// exactly, so BaseUrl and maxredirects are unknown and skipped.
Case const kSpellingCases[] = {
    {"second spelling", "follow_redirects: false\nmax_redirects: 3\n",
     "ok follow_redirects=false max_redirects=3", "ok follow_redirects=false max_redirects=3"},
    {"third spelling", "baseURL: u", "ok base_url=\"u\"", "ok base_url=\"u\""},
    {"two spellings of one field", "followRedirects: true\nfollow_redirects: false\n",
     "error duplicate field `followRedirects`", "error duplicate field `followRedirects`"},
    {"two other spellings name the first", "baseUrl: a\nbaseURL: b\n", "error duplicate field `base_url`",
     "error duplicate field `base_url`"},
    {"spellings match with case", "BaseUrl: a\nmaxredirects: 1\n", "ok {}", "ok {}"},
    {"second spelling keeps the range", "max_redirects: 4294967296",
     "error max_redirects: invalid value: integer `4294967296`, expected u32 at line 1 column 16",
     "error invalid value: integer `4294967296`, expected u32"},
};

// The range check holds whichever key is used: 4294967296 is one past the u32 maximum, and the
// error path shows the key as written.
TEST(YamlRecord, Spellings) { run_yaml<Settings>(kSpellingCases); }

Case const kRequiredCases[] = {
    {"empty document", "", "error missing field `kind`", "error missing field `kind`"},
    {"first missing in field order", "theme: t\n", "error missing field `kind`",
     "error missing field `kind`"},
    {"second required", "# header\nkind: x\n", "error missing field `schema_version` at line 2 column 1",
     "error missing field `schema_version`"},
    {"both present", "kind: x\nschema_version: 1\nanimations: false\n",
     "ok kind=\"x\" schema_version=1 animations=false", "ok kind=\"x\" schema_version=1 animations=false"},
    {"sequence is no record on YAML paths", "[x, 1]", "error invalid type: sequence, expected struct Doc",
     "error invalid type: sequence, expected struct Doc"},
};

// Unlike Kinds, Doc has fields without a fallback, so a text without content is an error here.
TEST(YamlRecord, RequiredFields) { run_yaml<Doc>(kRequiredCases); }

// "http:" leaves the record absent, while "http: {}" makes it present with nothing set. Values of
// "examples" and "data" are kept as parsed: 42 stays an integer, 'q' a string, and a tag stays
// attached. They are still checked all the way down, so a repeated key or a core tag that does not
// fit its text, as in "!!int z", fails the read. The path then leads into the kept value, with "?"
// standing in for a key that is itself a collection. A null in the optional "data" means absent,
// but a quoted 'null' is text.
Case const kRequestCases[] = {
    {"error path through a list", "http:\n  headers:\n    - name: a\n    - name: b\n      disabled: x\n",
     "error http.headers[1].disabled: invalid type: string \"x\", expected a boolean at line 5 column 17",
     "error invalid type: string \"x\", expected a boolean"},
    {"http given nothing", "http:", "ok {}", "ok {}"},
    {"http given an empty mapping", "http: {}", "ok http={}", "ok http={}"},
    {"method given nothing", "http:\n  method:\n", "ok http=method=\"\"",
     "error invalid type: unit value, expected a string"},
    {"headers given tilde", "http:\n  headers: ~\n",
     "error http.headers: invalid type: unit value, expected a sequence at line 2 column 12", "ok http={}"},
    {"header element given tilde", "http:\n  headers:\n    - ~\n",
     "error http.headers[0]: invalid type: unit value, expected struct Header at line 3 column 7",
     "ok http=header={}"},
    {"header element given nothing", "http:\n  headers:\n    -\n", "ok http=header={}", "ok http=header={}"},
    {"duplicate key inside http", "http:\n  url: a\n  url: b\n",
     "error http: duplicate field `url` at line 2 column 3",
     "error duplicate entry with key \"url\" at line 2 column 3"},
    {"examples kept as parsed", "examples:\n  - {a: 1}\n  - 42\n  - 'q'\n",
     "ok example={\"a\":integer `1`} example=integer `42` example=\"q\"",
     "ok example={\"a\":integer `1`} example=integer `42` example=\"q\""},
    {"examples given tilde", "examples: ~",
     "error examples: invalid type: unit value, expected a sequence at line 1 column 11", "ok {}"},
    {"example repeating a key", "examples:\n  - {a: 1, a: 2}\n",
     "error examples[0]: duplicate entry with key \"a\" at line 2 column 5",
     "error duplicate entry with key \"a\" at line 2 column 5"},
    {"kept value keeps its tag", "data: !thing {a: [1, ~]}", "ok data=!thing {\"a\":[integer `1`,null]}",
     "ok data=!thing {\"a\":[integer `1`,null]}"},
    {"error deep inside a kept value", "data: {x: {a: 1, a: 2}}",
     "error data.x: duplicate entry with key \"a\" at line 1 column 11",
     "error duplicate entry with key \"a\" at line 1 column 11"},
    {"bad core tag inside a kept list", "examples: [a, {b: !!int z}]",
     "error examples[1].b: invalid value: string \"z\", expected an integer at line 1 column 19",
     "error invalid value: string \"z\", expected an integer at line 1 column 19"},
    {"collection key inside a kept value", "data: {? [k] : !!bool x}",
     "error data.?: invalid value: string \"x\", expected a boolean at line 1 column 16",
     "error invalid value: string \"x\", expected a boolean at line 1 column 16"},
    {"optional kept value given tilde", "data: ~", "ok {}", "ok {}"},
    {"kept value under the null tag", "data: !!null ~", "ok {}", "ok {}"},
    {"kept value given a quoted null", "data: 'null'", "ok data=\"null\"", "ok data=\"null\""},
};

// In the first row the bad value is in the second header, hence index 1, and at column 17, behind
// six spaces and the ten characters of "disabled: ". For a repeated key the path ends at the
// mapping that holds it, not at the key.
TEST(YamlRecord, NestedRecords) { run_yaml<Request>(kRequestCases); }

}  // namespace
}  // namespace platform::records::testing
