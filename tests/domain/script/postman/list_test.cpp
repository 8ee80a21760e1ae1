/*
 * Exercises PmPropertyList in its header, parameter and cookie kinds, first straight from C++ and
 * then through scripts. The direct tests feed text or values in with append and populate, then
 * compare the members, single lookups and the written text. The two script tests put lists into a
 * PmRun's scope and send a table of scripts through it, so each row works on the lists as earlier
 * rows left them. The free functions that parse query text and write form text are checked on
 * their own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "domain/script/js/null.h"
#include "domain/script/postman/list.h"
#include "domain/script/postman/mod.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;
using pm::PmListKind;

// Debug text keeps types apart: the string "2" prints with quotes and a missing value prints as
// (). A plain engine is enough for that, but js_null members need the engine of a PmRun to print
// as null.
std::string shown(Value const& v) {
    platform::rhai::Engine engine;
    return engine.debug(v);
}

std::string members_of(pm::PmPropertyList const& list) { return shown(list.to_array()); }

TEST(PmPropertyList, HeaderMembersAndLookups) {
    pm::PmPropertyList list(PmListKind::header);
    list.append(Value::string("Content-Type: text/plain"));
    // With two arguments the value comes first and the name second, so this adds Accept:
    // text/html.
    list.append(Value::string("text/html"), Value::string("Accept"));
    // A single header string without a colon becomes a key with an empty value, and the blanks
    // around it are trimmed.
    list.append(Value::string("  bare  "));
    // Unit, js null and NaN add no member, so the list still ends with bare.
    list.append(Value());
    list.append(domain::script::js::js_null());
    list.append(Value::floating(std::nan("")));
    EXPECT_EQ(members_of(list),
              "[#{\"key\": \"Content-Type\", \"value\": \"text/plain\"}, #{\"key\": \"Accept\", \"value\": "
              "\"text/html\"}, #{\"key\": \"bare\", \"value\": \"\"}]");
    // Header lookup ignores letter case; the parameter test shows the opposite for its kind.
    EXPECT_EQ(shown(list.get_value(Value::string("content-type"))), "\"text/plain\"");
    EXPECT_TRUE(domain::script::js::is_js_null(list.upsert(Value())));
    // Each header ends with a line break, the last one too, and an empty value still gets its
    // colon and space.
    EXPECT_EQ(list.to_text(), "Content-Type: text/plain\r\nAccept: text/html\r\nbare: \r\n");
}

TEST(PmPropertyList, ParameterKeysAndObjects) {
    pm::PmPropertyList list(PmListKind::parameter);
    list.populate(Value::string("a=1&a=2"));
    // When a key repeats, get_value gives the last value, while to_object gathers them all into an
    // array in order of insertion.
    EXPECT_EQ(shown(list.get_value(Value::string("a"))), "\"2\"");
    EXPECT_EQ(shown(list.get_value(Value::string("A"))), "()");
    EXPECT_EQ(shown(list.to_object({})), "#{\"a\": [\"1\", \"2\"]}");
    list.append(Value::string("a=3"));
    EXPECT_EQ(shown(list.to_object({})), "#{\"a\": [\"1\", \"2\", \"3\"]}");
    pm::PmPropertyList nulls(PmListKind::parameter);
    nulls.append(Value::string("n"));
    // A parameter without an equals sign reads as empty text here, not as null.
    EXPECT_EQ(shown(nulls.get_value(Value::string("n"))), "\"\"");
}

TEST(PmPropertyList, CookiesFromTextAndValues) {
    pm::PmPropertyList list(PmListKind::cookie);
    // The member keeps the value as written, a%20b, and carries no entry for Max-Age.
    list.append(Value::string("sid=a%20b; Path=/; HttpOnly; Max-Age=60"));
    EXPECT_EQ(members_of(list),
              "[#{\"name\": \"sid\", \"path\": \"/\", \"httpOnly\": true, \"value\": \"a%20b\"}]");
    // Cookie names match in either case, and get_value decodes the value, so a%20b reads as "a b".
    EXPECT_EQ(shown(list.get_value(Value::string("SID"))), "\"a b\"");
    // %zz is no valid escape, so decoding falls back to the text as it stands instead of failing.
    list.append(Value::string("bad=%zz"));
    EXPECT_EQ(shown(list.get_value(Value::string("bad"))), "\"%zz\"");
    platform::rhai::Map plain;
    plain.set("name", Value::string("x"));
    plain.set("value", Value::string(""));
    list.append(Value::map(plain));
    // An empty cookie value reads as the text "undefined" through get_value, yet to_text writes it
    // as x= with nothing after it.
    EXPECT_EQ(shown(list.get_value(Value::string("x"))), "\"undefined\"");
    EXPECT_EQ(list.to_text(), "sid=a%20b; bad=%zz; x=");
}

TEST(PmPropertyList, HeaderTextWithFoldedLines) {
    pm::PmPropertyList list(PmListKind::header);
    // A line that starts with blanks continues the one before: the line break goes, the blanks
    // stay, and "two" plus "  parts" gives "two  parts". Lines with no colon, with a space in the
    // name or with no name are dropped, so populate is stricter than append, which keeps a bare
    // name.
    list.populate(Value::string("A: 1\r\nB: two\r\n  parts\r\nno colon\r\nBad Name: x\r\n:lead\r\n"));
    EXPECT_EQ(members_of(list),
              "[#{\"key\": \"A\", \"value\": \"1\"}, #{\"key\": \"B\", \"value\": \"two  parts\"}]");
}

TEST(PmPropertyList, QueryTextAndFormWriter) {
    struct Case {
        std::string text;
        std::string members;
    };
    // An empty piece depends on its place: between two ampersands it has a null key, but as the
    // last or only piece it has an empty key. Just the first equals sign splits, so x=1=2 has the
    // value "1=2".
    Case const cases[] = {
        {"a=1&&b",
         "[#{\"key\": \"a\", \"value\": \"1\"}, #{\"key\": null, \"value\": null}, #{\"key\": \"b\", "
         "\"value\": null}]"},
        {"a=1&", "[#{\"key\": \"a\", \"value\": \"1\"}, #{\"key\": \"\", \"value\": null}]"},
        {"", "[#{\"key\": \"\", \"value\": null}]"},
        {"x=1=2", "[#{\"key\": \"x\", \"value\": \"1=2\"}]"},
    };
    PmRun run;  // js_null values display as null through the object model
    for (auto const& c : cases)
        EXPECT_EQ(run.engine.debug(Value::array(pm::parse_query_members(c.text))), c.members) << c.text;

    // The last argument marks a member as disabled, and encode_form_members leaves such a member
    // out, so "off" does not appear in the result.
    std::vector<Value> members{pm::make_key_value_member("a&b", "c=d#e", false),
                               pm::make_key_value_member("{{a&b}}", "v", false),
                               pm::make_key_value_member("off", "x", true)};
    platform::rhai::Map five;
    five.set("key", Value::string("n"));
    five.set("value", Value::integer(5));
    members.push_back(Value::map(five));
    // Values keep their equals sign while & and # are escaped, and text inside double braces is
    // left alone. The member with the integer value 5 is written as its bare key, n.
    EXPECT_EQ(pm::encode_form_members(members), "a%26b=c=d%23e&{{a&b}}=v&n");
    // With true the equals sign is escaped as well, so k= becomes k%3D.
    EXPECT_EQ(pm::escape_form_part("k={{x}}&", true), "k%3D{{x}}%26");
    // A single brace inside the double braces does not end the placeholder; the ampersand after it
    // is still escaped.
    EXPECT_EQ(pm::escape_form_part("{{a{b}}&", false), "{{a{b}}%26");
}

TEST(PmPropertyList, ScriptMethods) {
    PmRun run;
    run.scope.push("h", pm::pm_object_value(std::make_shared<pm::PmPropertyList>(PmListKind::header)));
    run.scope.push("p", pm::pm_object_value(std::make_shared<pm::PmPropertyList>(PmListKind::parameter)));
    struct Case {
        std::string script;
        std::string expected;
    };
    // X-B is disabled, so count includes it but to_string omits it; X-C has the text "true" as its
    // flag and stays enabled. In toObject the first argument drops disabled members and the second
    // keeps letter case, so toObject(true) gives lower-case keys without x-b. An upsert that
    // replaces a member returns false. The fourth toObject argument leaves out members with an
    // empty key.
    Case const cases[] = {
        {"h.add(\"X-A: 1\"); h.add(#{key: \"X-B\", value: \"2\", disabled: true}); h.count()", "2"},
        {"h.add(#{key: \"X-C\", value: \"3\", disabled: \"true\"}); to_string(h)",
         "\"X-A: 1\\r\\nX-C: 3\\r\\n\""},
        {"h.toObject(false, true).keys()", "[\"X-A\", \"X-B\", \"X-C\"]"},
        {"h.toObject(true).keys()", "[\"x-a\", \"x-c\"]"},
        {"h.find(\"disabled\").key", "\"X-B\""},
        {"h.filter(#{value: \"3\"}).len()", "1"},
        {"h.find(5)", "()"},
        {"h.find(|m, i| i == 2).key", "\"X-C\""},
        {"h.remove(\"x-a\"); h.count()", "2"},
        {"h.upsert(#{key: \"x-b\", value: \"9\"})", "false"},
        {"h.get(\"X-B\")", "\"9\""},
        {"p.add(#{key: \"\", value: \"e\"}); p.add(\"a=1\"); p.toObject(false, false, false, true).keys()",
         "[\"a\"]"},
        {"p.filter(|m| { throw \"Error: stop\" })", "error: Error: stop"},
        {"pm_invoke(h)", "error: TypeError: HeaderList is not a function"},
        {"p.contentSize()", "error: TypeError: PropertyList.contentSize is not a function"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
}

// The closing rows cover assimilate. With false it merges: b takes the new value, d is added, and
// the entry without a key is skipped. With true it also drops members the source lacks, so a=1&b=2
// with a source of b=5 leaves b=5. A source that is not a list, such as 5, changes nothing even
// then.
TEST(PmPropertyList, IterationInsertionAndAssimilation) {
    PmRun run;
    run.scope.push("h", pm::pm_object_value(std::make_shared<pm::PmPropertyList>(PmListKind::header)));
    run.scope.push("p", pm::pm_object_value(std::make_shared<pm::PmPropertyList>(PmListKind::parameter)));
    // Nothing is added to e, so its rows show reduce on an empty list: it returns the start value,
    // or () without one, and never looks at the callback. That is why e.reduce(5, 10) gives 10
    // while h.reduce(5, 10) is an error.
    run.scope.push("e", pm::pm_object_value(std::make_shared<pm::PmPropertyList>(PmListKind::parameter)));
    struct Case {
        std::string script;
        std::string expected;
    };
    // A callback returning false stops each after that member, but 0 does not. insert places the
    // new member before the given one, and insertAfter accepts a plain map with the same key and
    // value as its anchor. An anchor that is not found puts the member at the end, hence Z last.
    // idx cuts 1.9 to 1 and gives () for negative or text positions. A callback that throws inside
    // remove takes nothing out, so the count stays 4.
    Case const cases[] = {
        {"h.add(\"A: 1\"); h.add(\"B: 2\"); h.add(\"C: 3\"); h.map(|m, i, all| m.key + i + all.len())",
         "[\"A03\", \"B13\", \"C23\"]"},
        {"h.map(\"value\")", "[\"1\", \"2\", \"3\"]"},
        {"h.map(5)", "[(), (), ()]"},
        {"h.reduce(|acc, m, i, all| acc + m.value, \"\")", "\"123\""},
        {
            "h.reduce(|acc, m| acc.value + m.value).len()",
            "error: ",
        },
        {"e.reduce(|acc, m| 1)", "()"},
        {"e.reduce(|acc, m| 1, 10)", "10"},
        {"e.reduce(5, 10)", "10"},
        {"h.reduce(5, 10)", "error: TypeError: callback is not a function"},
        {"let seen = []; h.each(|m| { seen.push(m.key); false }); seen", "[\"A\"]"},
        {"let seen = []; h.each(|m| { seen.push(m.key); 0 }); seen.len()", "3"},
        {"h.each(5)", "()"},
        {"let n = 0; h.eachParent(|| { n += 1 }); n", "0"},
        {"h.insert(\"X: 0\", h.idx(1)); h.map(\"key\")", "[\"A\", \"X\", \"B\", \"C\"]"},
        {"h.insertAfter(\"Y: 9\", #{key: \"C\", value: \"3\"}); h.map(\"key\")",
         "[\"A\", \"X\", \"B\", \"C\", \"Y\"]"},
        {"h.insert(\"Z: 1\", \"nothing\"); h.insert((), h.idx(0)); h.map(\"key\")",
         "[\"A\", \"X\", \"B\", \"C\", \"Y\", \"Z\"]"},
        {"h.has(\"x\")", "true"},
        {"h.has(\"x\", \"0\")", "true"},
        {"h.has(\"x\", \"1\")", "false"},
        {"h.has(\"x\", ())", "false"},
        {"h.has(5)", "false"},
        {"h.indexOf(h.idx(2))", "2"},
        {"h.idx(1.9).key", "\"X\""},
        {"[h.idx(-1), h.idx(\"1\")]", "[(), ()]"},
        {"h.remove(|m| m.value == \"0\" || m.value == \"9\"); h.map(\"key\")",
         "[\"A\", \"B\", \"C\", \"Z\"]"},
        {"h.remove(|m| { throw \"Error: no\" })", "error: Error: no"},
        {"h.count()", "4"},
        {"p.add(\"a=1\"); p.add(\"b=2\"); p.add(\"c=3\"); "
         "p.assimilate([#{key: \"b\", value: \"20\"}, #{key: \"d\", value: \"4\"}, #{value: \"no key\"}], "
         "false); "
         "p.to_string()",
         "\"a=1&b=20&c=3&d=4\""},
        {"p.assimilate(h, true); p.to_string()", "\"A=1&B=2&C=3&Z=1\""},
        {"p.add(\"a=1\"); p.add(\"b=2\"); p.assimilate([#{key: \"b\", value: \"5\"}], true); p.to_string()",
         "\"b=5\""},
        {"p.assimilate(5, true); p.to_string()", "\"b=5\""},
    };
    for (auto const& c : cases) {
        auto got = run.run(c.script);
        // A bare "error: " accepts any failure. It serves the reduce row whose callback returns
        // text, so that a later call reads .value from text instead of from a member; the message
        // itself is not compared.
        if (c.expected == "error: ")
            EXPECT_TRUE(got.starts_with("error: ")) << c.script << " gave " << got;
        else
            EXPECT_EQ(got, c.expected) << c.script;
    }
}

}  // namespace
