// The core library's families through an engine: vault entries and then,
// Bruno queries, random values, header rows, URLs and forms, JSON, hashes
// and encodings, and regular expressions.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "domain/script/js_ops/core_engine.h"
#include "domain/script/js_ops/random_values.h"
#include "domain/script/js_ops/text_functions.h"
#include "domain/variables/vault.h"

namespace {

using namespace js_ops_test;

// The vault functions work through the script's own global variable functions, so the map behind
// CoreEngine shows exactly what was stored and under which name.
TEST(ScriptVault, EntriesAreGlobalsNamedByKey) {
    CoreEngine core;
    EXPECT_EQ(core.run(R"j(vault_set("token", "abc"); vault_get("token"))j"), R"j("abc")j");
    ASSERT_EQ(core.globals->size(), 1u);
    EXPECT_EQ(core.globals->begin()->first, "vault:token");
    EXPECT_TRUE(domain::variables::is_vault_variable_name(core.globals->begin()->first));
    // A key that was not set reads as (), and removing one is no error either, as the last of
    // these three lines shows.
    EXPECT_EQ(core.run(R"j(vault_get("never"))j"), "()");
    EXPECT_EQ(core.run(R"j(vault_unset("token"); vault_get("token"))j"), "()");
    EXPECT_EQ(core.run(R"j(vault_unset("never"))j"), "()");
    // Keys that are not texts are turned into text before the prefix goes on: 7 gives "vault:7",
    // () gives "vault:" and null gives "vault:null". The token entry was removed above, so four
    // names remain.
    EXPECT_EQ(core.run("vault_set(7, 1); vault_set((), 2); vault_set(1.5, 3); vault_set(js_null(), 4)"),
              "()");
    std::set<std::string> names;
    for (auto const& [name, value] : *core.globals) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"vault:", "vault:1.5", "vault:7", "vault:null"}));
    // The same conversion applies on reading, so the integer 7 finds the entry it wrote.
    EXPECT_EQ(core.run("vault_get(7)"), "1");
    // The whole prefix with its colon is required, and its case counts.
    EXPECT_FALSE(domain::variables::is_vault_variable_name("vaultx"));
    EXPECT_FALSE(domain::variables::is_vault_variable_name("Vault:x"));
}

TEST(ScriptVault, LookupsThatAnswerWrongly) {
    CoreEngine core;
    // The same name and parameter types as in CoreEngine, so this replaces the function there. It
    // answers with a text where vault_get needs a bool.
    core.engine.register_fn("vars_has", {rhai::ParamType::of(rhai::Kind::String)},
                            [](rhai::CallContext&, std::span<rhai::Value* const>) -> rhai::NativeResult {
                                return rhai::Value::string("yes");
                            });
    // The wrong type is reported and not taken as true or false.
    EXPECT_EQ(core.run(R"j(vault_get("x"))j"), "error: Output type incorrect: string (expecting bool)");
    // Stands for a run whose globals refuse to be written; the error must pass through vault_set
    // with its text unchanged.
    core.engine.register_fn(
        "set_global_var", {rhai::ParamType::of(rhai::Kind::String), rhai::ParamType::any_value()},
        [](rhai::CallContext&, std::span<rhai::Value* const>) -> rhai::NativeResult {
            return platform::unexpected(rhai::runtime_error(rhai::Value::string("read-only")));
        });
    EXPECT_EQ(core.run(R"j(vault_set("x", 1))j"), "error: read-only");
}

TEST(ScriptThenAndQueries, PassValuesOn) {
    // The function may take the value or no parameter at all, and an error thrown in it leaves
    // then unchanged.
    run_cases({
        {"then(5, |x| x * 2)", "10"},
        {"then(5, || 7)", "7"},
        {R"j(then(5, |x| throw "no"))j", "error: no"},
    });
    CoreEngine core;
    calls().clear();
    EXPECT_EQ(core.run(R"j(bruno_query(#{a: 1}, 12))j"), R"j("queried")j");
    EXPECT_EQ(core.run(R"j(bruno_query([1], "items", 5))j"), R"j("queried")j");
    // The failing query is recorded too, so the list below has three lines. The number 12 appears
    // there as path text, and the third argument only where one was given.
    EXPECT_EQ(core.run(R"j(bruno_query([1], "["))j"), "error: malformed Bruno query path: [");
    EXPECT_EQ(calls(), (std::vector<std::string>{R"j(bruno_query::query(#{"a": 1}, 12))j",
                                                 R"j(bruno_query::query([1], items, 5))j",
                                                 R"j(bruno_query::query([1], [))j"}));
}

TEST(ScriptRandomValues, BoundsAndAlphabets) {
    CoreEngine core;
    // Removes the quotes of the debug text. This is enough because neither alphabet has a
    // character that debug text would escape.
    auto texts = [&](std::string const& script) {
        std::string v = core.run(script);
        return v.size() >= 2 ? v.substr(1, v.size() - 2) : v;
    };
    // Lengths outside 1 to 128 are moved to the nearest bound and not refused: "0" and "-5" give
    // one character, "200" gives 128.
    for (auto [length, expected] : {std::pair{"0", 1u}, {"-5", 1u}, {"1", 1u}, {"200", 128u}, {"40", 40u}}) {
        std::string s = texts(std::string("random_string(") + length + ")");
        EXPECT_EQ(s.size(), expected) << length;
        EXPECT_EQ(s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
                  std::string::npos);
    }
    // The pairs cover swapped and equal bounds, spans just at and above 32 bits, and both ends of
    // the type. From INT64_MIN to INT64_MAX there are 2^64 values, a count that no 64-bit integer
    // can hold, so a plain b - a + 1 would overflow.
    struct Bounds {
        std::int64_t a, b;
    } const bounds[] = {{1, 6},
                        {6, 1},
                        {5, 5},
                        {-10, 10},
                        {0, 4294967295},
                        {0, 4294967296},
                        {INT64_MIN, INT64_MAX},
                        {INT64_MAX - 1, INT64_MAX},
                        {INT64_MIN, INT64_MIN + 2}};
    for (auto const& [a, b] : bounds) {
        for (int i = 0; i < 200; ++i) {
            auto r = domain::script::js_ops::random_int(a, b);
            ASSERT_TRUE(r);
            std::int64_t v = r->as_int();
            // min and max are needed because swapped bounds such as 6 and 1 are allowed and mean
            // the same range. The first value outside ends the test.
            ASSERT_TRUE(v >= std::min(a, b) && v <= std::max(a, b)) << a << " " << b << " gave " << v;
        }
    }
    // Over a span wider than 32 bits the upper half is reached too.
    bool high = false;
    // A single draw stays at or below 2^40 with a chance of about 1 in 8 million (2^40 of 2^63
    // values), so 64 draws that all do so mean that the upper bits are not filled.
    for (int i = 0; i < 64 && !high; ++i)
        high = domain::script::js_ops::random_int(0, INT64_MAX)->as_int() > (1LL << 40);
    EXPECT_TRUE(high);
    std::set<std::int64_t> faces;
    // With 600 draws the chance of missing one of six equally likely faces is negligible, so this
    // shows that both 1 and 6 can come up.
    for (int i = 0; i < 600; ++i) faces.insert(domain::script::js_ops::random_int(1, 6)->as_int());
    EXPECT_EQ(faces.size(), 6u);

    // Only () asks for the default of 21. Null, a negative number and a text that is no number all
    // give an empty id, "8" is read as 8, and 7.9 is cut to 7.
    for (auto [size, expected] : {std::pair{"()", 21u},
                                  {"10", 10u},
                                  {"0", 0u},
                                  {"-1", 0u},
                                  {"js_null()", 0u},
                                  {R"j("x")j", 0u},
                                  {R"j("8")j", 8u},
                                  {"7.9", 7u}}) {
        std::string id = texts(std::string("nanoid_id(") + size + ")");
        EXPECT_EQ(id.size(), expected) << size;
        EXPECT_EQ(id.find_first_not_of("useandom-26T198340PX75pxJACKVERYMINDBUSHWOLF_GQZbfghjklqvwyzrict"),
                  std::string::npos);
    }
    // A size that is too large is an error here, where random_string would shorten it.
    EXPECT_EQ(core.run("nanoid_id(1e300)"), "error: RangeError: Invalid string length");
    // Set after the functions were registered, so the limit must be read at each call. It is
    // inclusive: 101 is refused and 100 still works.
    core.engine.limits.max_string_size = 100;
    EXPECT_EQ(core.run("nanoid_id(101)"), "error: RangeError: Invalid string length");
    EXPECT_EQ(texts("nanoid_id(100)").size(), 100u);
    // Floats are not converted, since the single overload takes two integers.
    EXPECT_EQ(core.run("random_int(1.5, 2)"), "error: Function not found: random_int (f64, i64)");
}

TEST(ScriptRandomValues, DynamicAndAxios) {
    // dynamic trims the name and puts exactly one "$" before it, so " $$randomInt " and "guid"
    // both reach the resolver in the form {{$name}}. axios_spec takes the headers from its options
    // and leaves out timeout. Data of () is omitted, but null is kept as a value, and options that
    // are no map are ignored.
    run_cases({
        {R"j(dynamic(" $$randomInt "))j", R"j("resolved {{$randomInt}}")j"},
        {R"j(dynamic("guid"))j", R"j("resolved {{$guid}}")j"},
        {R"j(axios_spec("http://x", "post", #{a: 1}, #{headers: #{h: "v"}, timeout: 5}))j",
         R"j(#{"url": "http://x", "method": "post", "data": #{"a": 1}, "headers": #{"h": "v"}})j"},
        {R"j(axios_spec(1, "get", (), #{timeout: 5}))j", R"j(#{"url": 1, "method": "get"})j"},
        {R"j(axios_spec("u", "get", js_null(), 3))j", R"j(#{"url": "u", "method": "get", "data": null})j"},
    });
}

TEST(ScriptHeaderRows, ReadAndWalk) {
    std::string const request =
        R"j(let r = #{headerRows: [#{key: "Content-Type", value: "json"}, #{key: "Accept", value: 1}]};)j";
    // The repeated rows and the separate headers map hold different values, so a result tells
    // which entry was read: "1" or "2" from the rows, "h" from the map.
    std::string const twice =
        R"j(let t = #{headerRows: [#{key: "X-Id", value: "1"}, #{key: "X-Id", value: "2"}], headers: #{"x-id": "h"}};)j";
    // The joined scripts are temporaries that ScriptCase only points to. They live until this call
    // ends, so the list must not be moved into a variable first. header_one takes the first match
    // and ignores case, response_header takes the last and needs the exact case, and header reads
    // the headers map. Without a usable headerRows array the rows are built from that map. A row
    // that is no map counts as having an empty key. The reduce adds 12 + 0 for Content-Type and 6
    // + 1 for Accept, which makes 19.
    run_cases({
        {(request + R"j(header_has(r, "content-type"))j").c_str(), "true"},
        {(request +
          R"j([header_index_of(r, "ACCEPT"), header_index_of(r, #{key: "accept"}), header_index_of(r, "Host")])j")
             .c_str(),
         "[1, 1, -1]"},
        {(request + R"j(header_one(r, "accept"))j").c_str(), R"j(#{"key": "Accept", "value": 1})j"},
        {(request + "header_to_string(r)").c_str(), R"j("Content-Type: json\nAccept: 1\n")j"},
        {(twice +
          R"j([header_one(t, "x-id").value, response_header(t, "X-Id"), response_header(t, "x-id")])j")
             .c_str(),
         R"j(["1", "2", ()])j"},
        {(twice + R"j([header(t, "X-ID"), header(t, "nope")])j").c_str(), R"j(["h", ""])j"},
        {R"j(let m = #{headers: #{a: 1}}; [header_rows(m), header_to_string(m), response_header(m, "a")])j",
         R"j([[#{"key": "a", "value": 1}], "a: 1\n", 1])j"},
        {R"j(let m = #{headerRows: 5, headers: #{a: 1}}; header_rows(m))j",
         R"j([#{"key": "a", "value": 1}])j"},
        {R"j(let e = #{}; [header_rows(e), header_has(e, "a"), header_index_of(e, "a"), header_to_string(e),
              header_find(e, |r| true), header_reduce(e, |a, r| a + 1, 10), header(e, "a"), response_header(e, "a")])j",
         R"j([[], false, -1, "", (), 10, "", ()])j"},
        {R"j(header_has(#{headerRows: [5]}, ""))j", "true"},
        {(request + R"j(header_map(r, |row, i| `${i}:${row.key}`))j").c_str(),
         R"j(["0:Content-Type", "1:Accept"])j"},
        {(request + R"j(header_filter(r, |row| row.value == 1))j").c_str(),
         R"j([#{"key": "Accept", "value": 1}])j"},
        {(request + R"j(header_find(r, |row| true).key)j").c_str(), R"j("Content-Type")j"},
        {(request + R"j(header_reduce(r, |acc, row, i| acc + row.key.len() + i, 0))j").c_str(), "19"},
        {(request + R"j(let n = 0; header_each(r, |row| { n += 1; }); n)j").c_str(), "2"},
    });
}

TEST(ScriptHeaderRows, ACallbackErrorStopsTheWalk) {
    CoreEngine core;
    calls().clear();
    // Records each index the callback sees, which shows how far the walk got.
    core.engine.register_fn("note", {rhai::ParamType::any_value()},
                            [](rhai::CallContext&, std::span<rhai::Value* const> a) -> rhai::NativeResult {
                                calls().push_back(rhai::debug_text(*a[0]));
                                return rhai::Value();
                            });
    EXPECT_EQ(core.run(R"j(let r = #{headerRows: [#{key: "a"}, #{key: "b"}, #{key: "c"}]};
                           header_find(r, |row, i| { note(i); if i == 1 { throw "stop" } false }))j"),
              "error: stop");
    // The throw at index 1 ends the walk, so index 2 is not visited and the thrown text comes out
    // as it was.
    EXPECT_EQ(calls(), (std::vector<std::string>{"0", "1"}));
}

TEST(ScriptUrlFunctions, EncodeDecodeAndParts) {
    // url_encode writes a space as "+" and escapes "~" too; url_decode keeps malformed escapes
    // such as "%zz" and turns invalid UTF-8 into U+FFFD. Repeated form keys become an array.
    // url_parts lower-cases scheme and host, resolves "..", and drops the default port 443; a
    // relative address without a usable base gives an empty map. url_param takes the first match,
    // minds the case of the name, looks in the fragment as well as the query, and answers "" when
    // nothing is found.
    run_cases({
        {R"j(url_encode("a b&c/d~é"))j", R"j("a+b%26c%2Fd%7E%C3%A9")j"},
        {R"j([url_decode("a+b%26c"), url_decode("a&b=c"), url_decode("100%"), url_decode("%zz")])j",
         R"j(["a b&c", "a&b=c", "100%", "%zz"])j"},
        {R"j(url_decode("%FF") == "\uFFFD")j", "true"},
        {R"j(form_encode(#{a: [1, 2], b: "x y", c: ()}))j", R"j("a=1&a=2&b=x+y&c=")j"},
        {"form_encode(#{})", R"j("")j"},
        {R"j(form_decode(" ?a=1&a=2&b "))j", R"j(#{"a": ["1", "2"], "b": ""})j"},
        {R"j(url_parts("HTTP://Ex.COM:8080/a/../b?x=1#top"))j",
         R"j(#{"href": "http://ex.com:8080/b?x=1#top", "origin": "http://ex.com:8080", "protocol": "http:", "host": "ex.com:8080", "hostname": "ex.com", "port": "8080", "username": "", "password": "", "pathname": "/b", "path": "/b", "search": "?x=1", "query": "x=1", "hash": "#top"})j"},
        {R"j(let p = url_parts("https://u:p@h:443/?"); [p.port, p.host, p.username, p.password, p.search, p.query])j",
         R"j(["", "h", "u", "p", "?", ""])j"},
        {R"j(url_parts("http://h/#").hash)j", R"j("#")j"},
        {R"j(url_parts("/b"))j", "#{}"},
        {R"j(url_parts_with_base("/b?x=1", "http://h/a/").href)j", R"j("http://h/b?x=1")j"},
        {R"j(url_parts_with_base("/b", "nope"))j", "#{}"},
        {R"j([url_param("http://h/?q=a+b&q=c", "q"), url_param("http://h/#page=2&x=1", "page"),
              url_param("?q=1#page=2", "page"), url_param("nothing", "q"), url_param("http://h/?Q=1", "q")])j",
         R"j(["a b", "2", "2", "", ""])j"},
        {R"j(pkce_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"))j",
         R"j("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM")j"},
    });
}

TEST(ScriptJsonFunctions, ParsePerSyntax) {
    // A null pointer means that nothing is checked for that syntax. In the text before "2" the
    // literal is split because a hex escape takes in every hex digit that follows, so "\xBF2"
    // would be read as one number.
    struct Case {
        char const* text;
        char const* rhai;
        char const* postman;
        char const* bruno;
    } const cases[] = {
        {"", "error: SyntaxError: EOF while parsing a value at line 1 column 0",
         "error: JSONError: EOF while parsing a value at line 1 column 0",
         "error: SyntaxError: EOF while parsing a value at line 1 column 0"},
        {"\xEF\xBB\xBF{\"a\":1}", "error: SyntaxError: expected value at line 1 column 1", R"j(#{"a": 1})j",
         "error: SyntaxError: expected value at line 1 column 1"},
        {"\xC3\xAF\xC2\xBB\xC2\xBF[1]", nullptr, "[1]", nullptr},
        {"\xEB\xAE\xBF"
         "2",
         nullptr, "2", nullptr},
        {"null", "()", "null", "null"},
        {"[null, {\"a\": null}]", R"j([(), #{"a": ()}])j", R"j([null, #{"a": null}])j",
         R"j([null, #{"a": null}])j"},
        {"1 2", "error: SyntaxError: trailing characters at line 1 column 3", nullptr, nullptr},
        {R"j({"a": 1, "b": 2, "a": 3})j", R"j(#{"a": 3, "b": 2})j", nullptr, nullptr},
        {"[1,]", "error: SyntaxError: trailing comma at line 1 column 4", nullptr, nullptr},
        {"{'a': 1}", "error: SyntaxError: key must be a string at line 1 column 2", nullptr, nullptr},
        {"NaN", "error: SyntaxError: expected value at line 1 column 1", nullptr, nullptr},
    };
    // One engine per syntax serves all cases. The syntaxes differ in three ways: Postman skips a
    // leading byte order mark, names its error JSONError, and like Bruno gives null where Rhai
    // gives ().
    CoreEngine rhai(ScriptSyntax::rhai), postman(ScriptSyntax::postman), bruno(ScriptSyntax::bruno);
    auto parse = [](CoreEngine& e, std::string const& text) {
        // The text comes from a native function, so its bytes reach parse_json without passing
        // through a script literal and its escapes. Registering the name again replaces the text
        // of the previous case.
        e.engine.register_fn("input", {},
                             [text](rhai::CallContext&, std::span<rhai::Value* const>) -> rhai::NativeResult {
                                 return rhai::Value::string(text);
                             });
        return e.run("parse_json(input())");
    };
    for (auto const& c : cases) {
        if (c.rhai) {
            EXPECT_EQ(parse(rhai, c.text), c.rhai) << c.text;
        }
        if (c.postman) {
            EXPECT_EQ(parse(postman, c.text), c.postman) << c.text;
        }
        if (c.bruno) {
            EXPECT_EQ(parse(bruno, c.text), c.bruno) << c.text;
        }
    }
    // The closing brackets make both texts well-formed, so depth alone decides: 127 levels are
    // read and 128 are refused at the bracket in column 128.
    std::string deep127(127, '['), deep128(128, '[');
    deep127 += std::string(127, ']');
    deep128 += std::string(128, ']');
    // The start of the result is enough to show that it was parsed and is no error text.
    EXPECT_EQ(parse(rhai, deep127).substr(0, 4), "[[[[");
    EXPECT_EQ(parse(rhai, deep128), "error: SyntaxError: recursion limit exceeded at line 1 column 128");
    EXPECT_EQ(parse(postman, deep128), "error: JSONError: recursion limit exceeded at line 1 column 128");
}

TEST(ScriptJsonFunctions, StringifyAndPaths) {
    // An indent is cut to ten, be it 20 spaces or a text of twelve characters, and 2.9 counts as
    // 2. Negative, NaN and empty indents give the compact form, and the map as second argument
    // changes nothing. Values without a JSON form, () and a function pointer, give (). json_path
    // skips an index it can't read, so "a[x]" gives the whole array, while an index past the end
    // gives (). Nulls in what it returns become (), nested ones included.
    run_cases({
        {R"j(to_json(#{a: [1]}, (), 20))j",
         R"j("{\n          \"a\": [\n                    1\n          ]\n}")j"},
        {R"j([to_json([1], (), -3), to_json([1], (), 0.0 / 0.0), to_json([1], (), ""), to_json([1], #{x: 1}, ())])j",
         R"j(["[1]", "[1]", "[1]", "[1]"])j"},
        {R"j(to_json([1], (), "abcdefghijkl"))j", R"j("[\nabcdefghij1\n]")j"},
        {R"j(to_json([1], (), 2.9))j", R"j("[\n  1\n]")j"},
        {"[to_json(()), to_json(#{}), to_json([]), to_json(Fn(\"f\"))]", R"j([(), "{}", "[]", ()])j"},
        {R"j(let v = #{a: [1, 2]}; [json_path(v, "$.a[1]"), json_path(v, "a[x]"), json_path(v, "a[2]"), json_path(v, "$$..a[+0]")])j",
         "[2, [1, 2], (), 1]"},
        {R"j([json_path([1, 2], "[5]"), json_path([1, 2], "[1]"), json_path(#{a: 1}, "b"), json_path(#{a: 1}, "a.b")])j",
         "[(), 2, (), ()]"},
        {R"j([json_path(#{a: js_null()}, "a"), json_path(#{a: ()}, "a"), json_path(#{a: [js_null()]}, "$")])j",
         R"j([(), (), #{"a": [()]}])j"},
    });
}

TEST(ScriptHashFunctions, DigestsAndEncodings) {
    // base64_decode trims the ends but is strict inside: a line break, missing padding, the URL
    // alphabet and leftover bits as in "aGl=" all give an empty text. Bytes that are not UTF-8
    // become U+FFFD. hex_decode also trims, but keeps what it has read up to the first bad or
    // incomplete pair, so "48 69" and "486" both give "H".
    run_cases({
        {R"j([md5(""), sha1("")])j",
         R"j(["d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"])j"},
        {R"j(sha256(""))j", R"j("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855")j"},
        {R"j(sha512("").len())j", "128"},
        {R"j(hmac_sha256("key", "The quick brown fox jumps over the lazy dog"))j",
         R"j("f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8")j"},
        {R"j([hmac_sha1("", "").len(), hmac_sha512("k", "m").len()])j", "[40, 128]"},
        {R"j([base64_encode("é"), base64_encode(""), base64_decode(" aGk= \n"), base64_decode("aGk")])j",
         R"j(["w6k=", "", "hi", ""])j"},
        {R"j([base64_decode("aG\nk="), base64_decode("-_-_"), base64_decode("aGl="), base64_decode("/w==") == "\uFFFD"])j",
         R"j(["", "", "", true])j"},
        {R"j([hex_encode("é"), hex_decode("c3a9"), hex_decode("C3A9"), hex_decode("4869"), hex_decode("48 69"),
              hex_decode("486"), hex_decode(" 4869 ")])j",
         R"j(["c3a9", "é", "é", "Hi", "H", "H", "Hi"])j"},
    });
    // A pair may be a sign and one digit, so "+f" is the byte 15. Calling the function directly
    // compares the raw byte without debug quoting.
    EXPECT_EQ(domain::script::js_ops::hex_decode_text("+f"), "\x0F");
    // The bad first pair ends the reading at once, so the two-byte character at the end is not
    // split.
    EXPECT_EQ(domain::script::js_ops::hex_decode_text("zz4\xC3\xA9"), "");
}

TEST(ScriptRegexFunctions, DialectAndReplacements) {
    // Look-ahead and back-references are not supported, and such a pattern matches nothing, just
    // like an invalid one; regex_replace then returns the text as it was. The first alternative
    // that fits wins, so "a|ab" finds "a". An empty match gives "" and no match gives (). In a
    // replacement "$1x" names a group "1x" that does not exist and so yields nothing, which is why
    // "${1}x" needs its braces. "$$" gives one "$", and a "$" at the end stays.
    run_cases({
        {R"j([matches("abc", "b"), matches("abc", "^b"), matches("abc", "("), matches("", "")])j",
         "[true, false, false, true]"},
        {R"j([matches("aa", "(a)\\1"), matches("ab", "a(?=b)"), matches("ABC", "(?i)abc"), matches("ABC", "abc")])j",
         "[false, false, true, false]"},
        {R"j([regex_find("abc", "a|ab"), regex_find("abc", "x*"), regex_find("abc", "z")])j",
         R"j(["a", "", ()])j"},
        {R"j(regex_find("n=\u0663\u0664", "\\d+") == "\u0663\u0664")j", "true"},
        {R"j([regex_replace("a-b-c", "-", "_"), regex_replace("abc", "", "-"), regex_replace("abc", "(", "x")])j",
         R"j(["a_b_c", "-a-b-c-", "abc"])j"},
        {R"j(let d = "2024-01-31"; let p = "(\\d+)-(\\d+)-(\\d+)";
             [regex_replace(d, p, "$3.$2.$1"), regex_replace(d, p, "$1x"), regex_replace(d, p, "${1}x")])j",
         R"j(["31.01.2024", "", "2024x"])j"},
        {R"j([regex_replace("ab", "b", "$$"), regex_replace("ab", "b", "x$"), regex_replace("ab", "(?P<n>b)", "[$n]")])j",
         R"j(["a$", "ax$", "a[b]"])j"},
    });
}

}  // namespace
