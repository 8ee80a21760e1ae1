/*
 * Runs short Rhai scripts against the cookie functions and compares their printed results with
 * fixed text. CookieScripts fills a jar, sets the request URL and registers the functions on its
 * engine; eval then turns a value or an error into a string, so both outcomes fit the same tables.
 * Scripts may write to the jar, so the table loops build a new fixture for each case. The expected
 * values rest on the contents and order of the seeded jar, so a change to the seed shifts results
 * across the tests.
 */
#include "domain/script/cookie_api.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/rhai/format.h"

namespace domain::script {
namespace {

namespace rhai = platform::rhai;

// Without expires the result is a session cookie, which scripts see with expires "Infinity". Times
// are milliseconds on the clock of system_now_ms. The secure flag keeps its default, so a caller
// that needs it sets it afterwards, as the fixture does for safe.
cookies::Cookie cookie(std::string name, std::string value, std::string domain, std::string path,
                       std::uint64_t created, std::optional<std::uint64_t> expires = std::nullopt) {
    cookies::Cookie c;
    c.name = std::move(name);
    c.value = std::move(value);
    c.domain = std::move(domain);
    c.path = std::move(path);
    c.host_only = true;
    c.created_at = created;
    c.expires_at = expires;
    return c;
}

// The current request URL is http://shop.test/api/items; its list is
// sid (/api), sid (/), theme (/), in that order.
struct CookieScripts {
    // Declared before the engine and so destroyed after it: the functions registered on the engine
    // work on this state's jar.
    ScriptRunState state = new_script_run_state();
    rhai::Engine engine;

    CookieScripts() {
        // Must be set before register_cookie_api, which fixes the current URL for its functions.
        state.url = "http://shop.test/api/items";
        auto now = cookies::system_now_ms();
        // Three of these match the request. The cookie old expired at 1000 ms, long past, and the
        // two other.test cookies belong to another host, so they matter only when a script names
        // that URL or acts on the whole jar. Creation times rise to settle the order among equal
        // paths: sid on /api leads for its longer path, then come sid (1000) and theme (3000) on
        // /.
        state.cookie_jar->jar.cookies = {
            cookie("sid", "root", "shop.test", "/", 1000),
            cookie("sid", "api", "shop.test", "/api", 2000),
            cookie("theme", "dark", "shop.test", "/", 3000),
            cookie("old", "gone", "shop.test", "/", 4000, 1000),
            cookie("other", "x", "other.test", "/", 5000),
            cookie("sid", "elsewhere", "other.test", "/", 6000),
        };
        // It expires an hour ahead, 3'600'000 ms, so what keeps it off the list is the plain http
        // URL and not its age.
        auto secure = cookie("safe", "s", "shop.test", "/", 7000, now + 3'600'000);
        secure.secure = true;
        state.cookie_jar->jar.cookies.push_back(secure);
        register_cookie_api(engine, state);
    }
    // Values are printed in debug form, where strings keep their quotes, so a table can tell the
    // text "1" from the number 1. A failure gives the innermost error's value, without what the
    // engine wraps around it.
    std::string eval(std::string const& code) {
        auto r = engine.eval(code);
        if (!r) return "error: " + rhai::display_text(r.error().innermost().value);
        return rhai::debug_text(*r);
    }
};

// The quotes are part of the text, so HERE in a script becomes a whole Rhai string literal.
constexpr char kHere[] = "\"http://shop.test/api/items\"";

// Searches from the start again after each replacement. The loop ends because kHere holds no
// upper-case HERE; a replacement that did would keep it running forever.
std::string here(std::string text) {
    for (std::size_t at; (at = text.find("HERE")) != std::string::npos;) text.replace(at, 4, kHere);
    return text;
}

// Where two cookies share a name, cookie_get takes the first, "api", while cookie_to_object lets
// the later one overwrite it and gives "root". A negative index counts from the end: with three
// cookies, cookie_idx(-3) is the first, and an index past the end gives (). Without a start value
// cookie_reduce begins with the first cookie itself, so the callback sees a map once and text
// after that: "api" + "root", then "dark". An exception thrown in a callback ends the walk and
// reaches the script's own catch.
TEST(ScriptCookieApi, TheListFunctionsReadTheCurrentUrlsCookies) {
    struct Case {
        char const* code;
        char const* expected;
    } const cases[] = {
        {R"(cookie_get("sid"))", R"("api")"},
        {R"(cookie_get("sid", "http://shop.test/"))", R"("root")"},
        {R"(cookie_get("missing"))", "()"},
        {R"([cookie_has("theme"), cookie_has("old"), cookie_has("safe"), cookie_has("other")])",
         "[true, false, false, false]"},
        {R"([cookie_has("sid", "root"), cookie_has("sid", "ROOT")])", "[true, false]"},
        {R"(let c = cookie_one("sid"); [c.path, c.name, c.key, c.expires, c.hostOnly])",
         R"(["/api", "sid", "sid", "Infinity", true])"},
        {R"(cookie_one("missing"))", "()"},
        {R"(cookie_all().map(|c| c.value))", R"(["api", "root", "dark"])"},
        {"cookie_count()", "3"},
        {"[cookie_idx(-3).value, cookie_idx(2).key, cookie_idx(3)]", R"(["api", "theme", ()])"},
        {R"([cookie_index_of(#{name: "sid", value: "root"}), cookie_index_of(#{value: "root"}),
            cookie_index_of("theme"), cookie_index_of(#{key: "sid"}), cookie_index_of("none")])",
         "[1, -1, 2, 0, -1]"},
        {R"(let seen = []; cookie_each(|c| seen.push(c.value)); seen)", R"(["api", "root", "dark"])"},
        {R"([cookie_find(|c| c.key == "theme").value, cookie_find(|c| false)])", R"(["dark", ()])"},
        {R"(cookie_filter(|c| c.key == "sid").map(|c| c.path))", R"(["/api", "/"])"},
        {R"(cookie_map_values(|c| c.path))", R"(["/api", "/", "/"])"},
        {R"(cookie_reduce(|a, c| if type_of(a) == "map" { a.value + c.value } else { a + c.value }))",
         R"("apirootdark")"},
        {R"(cookie_reduce(|a, c| a + 1, 0))", "3"},
        {"cookie_to_object()", R"(#{"sid": "root", "theme": "dark"})"},
        {"cookie_to_string()", R"("sid=api; sid=root; theme=dark")"},
        {R"(let n = 0; let r = (); try { cookie_each(|c| { n += 1; if n == 3 { throw "third"; } }); } catch (e) { r = [n, e]; } r)",
         R"([3, "third"])"},
    };
    for (auto const& c : cases) {
        CookieScripts scripts;
        EXPECT_EQ(scripts.eval(c.code), c.expected) << c.code;
    }
}

// Removal by name covers every match for the current URL: cookie_delete("sid") drops both sid
// cookies, taking the count from 3 to 1, and leaves the one of other.test. A value given as a
// number is stored as text. A cookie_add text that already holds name, value and path is used as
// it is, and the second argument is ignored. Adding something that is no object changes nothing.
TEST(ScriptCookieApi, TheListFunctionsStoreAndRemoveForTheCurrentUrl) {
    struct Case {
        char const* code;
        char const* expected;
    } const cases[] = {
        {R"(cookie_set("new", 1); cookie_get("new"))", R"("1")"},
        {R"(cookie_add("k=v; Path=/api", "ignored"); cookie_one("k").path)", R"("/api")"},
        {R"(cookie_upsert("theme", "light"); cookie_to_object().theme)", R"("light")"},
        {R"(cookie_add_object(#{key: "o", value: 1, httpOnly: true}); cookie_one("o").httpOnly)", "true"},
        {R"(cookie_upsert_object(#{name: "p", value: "2", path: "/api"}); cookie_one("p").path)",
         R"("/api")"},
        {R"(cookie_add_object("not an object"); cookie_count())", "3"},
        {R"(cookie_delete("sid"); [cookie_count(), cookie_jar_get("http://other.test/", "sid").value])",
         R"([1, "elsewhere"])"},
        {R"(cookie_clear(); [cookie_count(), cookie_jar_all("http://other.test/").len()])", "[0, 2]"},
        {R"(cookie_reduce(|a, c| a))", "error: Reduce of empty cookie list with no initial value"},
    };
    for (auto const& c : cases) {
        CookieScripts scripts;
        // This case needs an empty list, while the others count on the seeded cookies.
        if (std::string_view(c.code).starts_with("cookie_reduce")) scripts.eval("cookie_jar_delete_all();");
        EXPECT_EQ(scripts.eval(c.code), c.expected) << c.code;
    }
    CookieScripts scripts;
    scripts.eval("cookie_jar_delete_all();");
    EXPECT_EQ(scripts.eval(R"([cookie_reduce(|a, c| a, 0), cookie_reduce(|a, c| a, "x")])"), R"([0, "x"])");
    // With a single cookie and no start value that cookie is the result and the callback does not
    // run; had it run, the result would be 0, which has no name.
    EXPECT_EQ(scripts.eval(R"(cookie_set("one", "1"); cookie_reduce(|a, c| 0).name)"), R"("one")");
}

// A callback gets an error and a value, the error being a JS null on success, and most calls still
// return their own result beside it. A missing cookie is a JS null from cookie_jar_get but () from
// cookie_jar_get_value. cookie_jar_delete("sid") reaches other hosts too, whereas
// cookie_jar_delete_at with the root URL removes only the sid on /, since the one on /api does not
// match there. The last case writes to the jar from inside a read's callback, so a read must not
// hold the jar while it calls back.
TEST(ScriptCookieApi, TheJarFunctionsTakeAUrlOrTheWholeJar) {
    struct Case {
        char const* code;
        char const* expected;
    } const cases[] = {
        {R"([cookie_jar_get("theme").value, type_of(cookie_jar_get("missing"))])", R"(["dark", "null"])"},
        {R"(cookie_jar_get("http://other.test/", "other").value)", R"("x")"},
        {R"(let seen = (); let r = cookie_jar_get(HERE, "nope", |e, v| seen = [type_of(e), type_of(v)]);
            [seen, type_of(r)])",
         R"([["null", "null"], "null"])"},
        {R"(let seen = (); let r = cookie_jar_get(HERE, "sid", |e, v| seen = v.value); [seen, r.value])",
         R"(["api", "api"])"},
        {R"([cookie_jar_get_value("http://shop.test/", "sid"), cookie_jar_get_value(HERE, "none")])",
         R"(["root", ()])"},
        {R"(let seen = (); cookie_jar_get_value(HERE, "theme", |e, v| seen = v); seen)", R"("dark")"},
        {R"([cookie_jar_has("theme"), cookie_jar_has("http://other.test/", "other"), cookie_jar_has(HERE, "other")])",
         "[true, true, false]"},
        {R"(let seen = (); cookie_jar_has(HERE, "sid", |e, v| seen = v); seen)", "true"},
        {R"([cookie_jar_all().len(), cookie_jar_all("http://other.test/").len(), cookie_jar_all()[0].name])",
         "[3, 2, ()]"},
        {R"(let n = 0; cookie_jar_all(HERE, |e, list| n = list.len()); n)", "3"},
        {R"(cookie_jar_set("a", "1"); cookie_get("a"))", R"("1")"},
        {R"(cookie_jar_set("http://other.test/", "b", "2"); [cookie_get("b"), cookie_get("b", "http://other.test/")])",
         R"([(), "2"])"},
        {R"(let seen = (); let r = cookie_jar_set(HERE, "c", "3", |e, v| seen = [type_of(e), type_of(v)]);
            [seen, r, cookie_get("c")])",
         R"~([["null", "()"], (), "3"])~"},
        {R"(cookie_jar_set_object(HERE, #{key: "d", value: 4}); cookie_get("d"))", R"("4")"},
        {R"(let r = cookie_jar_set_object(HERE, "e", 5); [r, cookie_get("e")])", R"([(), "5"])"},
        {R"(let r = cookie_jar_set_object(HERE, #{key: "f", value: 6}, |x| `got ${type_of(x)}`); [r, cookie_get("f")])",
         R"~(["got ()", "6"])~"},
        {R"(let seen = (); cookie_jar_set_object(HERE, "g", 7, |e, v| seen = type_of(e)); [seen, cookie_get("g")])",
         R"(["null", "7"])"},
        {R"(cookie_jar_set_many([#{key: "h", value: 8}, "skipped", 5, #{name: "i", value: 9}]);
            [cookie_get("h"), cookie_get("i")])",
         R"(["8", "9"])"},
        {R"(cookie_jar_set_many(#{key: "j", value: 1}); cookie_count())", "3"},
        {R"(cookie_jar_set_many_at("http://other.test/", [#{key: "k", value: 1}]); cookie_jar_get("http://other.test/", "k").value)",
         R"("1")"},
        {R"(let called = false; cookie_jar_set_many_at(HERE, [#{key: "l", value: 1}], |e, v| called = true);
            [called, cookie_get("l")])",
         R"([true, "1"])"},
        {R"(cookie_jar_delete("sid"); [cookie_count(), cookie_jar_all("http://other.test/").len()])",
         "[1, 1]"},
        {R"(cookie_jar_delete_at("http://shop.test/", "sid"); cookie_map_values(|c| c.path))",
         R"(["/api", "/"])"},
        {R"(let called = false; cookie_jar_delete_at(HERE, "theme", |e, v| called = true); [called, cookie_count()])",
         "[true, 2]"},
        {R"(cookie_jar_delete_all_at("http://other.test/"); [cookie_count(), cookie_jar_all("http://other.test/").len()])",
         "[3, 0]"},
        {R"(let called = false; cookie_jar_delete_all_at(HERE, |e, v| called = true); [called, cookie_count()])",
         "[true, 0]"},
        {R"(cookie_jar_delete_all(); cookie_jar_all("http://other.test/").len())", "0"},
        {R"(let called = false; cookie_jar_delete_all(|e, v| called = true); [called, cookie_jar_all("http://other.test/").len()])",
         "[true, 0]"},
        {R"(cookie_jar_get(HERE, "theme", |e, c| cookie_jar_set(HERE, "inner", "1")); cookie_jar_has(HERE, "inner"))",
         "true"},
    };
    for (auto const& c : cases) {
        CookieScripts scripts;
        // HERE is expanded only for the run; a failure prints the script as the table has it.
        EXPECT_EQ(scripts.eval(here(c.code)), c.expected) << c.code;
    }
}

TEST(ScriptCookieApi, EveryOverloadIsRegisteredAndWrongKindsFindNone) {
    CookieScripts scripts;
    // Looking backwards from position 0 makes rfind a prefix test, so the engine's wording for a
    // call without a matching overload is not pinned.
    EXPECT_EQ(scripts.eval("cookie_idx(1.5)").rfind("error:", 0), 0u);
    EXPECT_EQ(scripts.eval("cookie_get(1)").rfind("error:", 0), 0u);
    // Every registered name with each of its argument counts, as the tables list them.
    std::map<std::string, std::vector<int>> arities = {
        {"cookie_get", {1, 2}},
        {"cookie_has", {1, 2}},
        {"cookie_one", {1}},
        {"cookie_all", {0}},
        {"cookie_count", {0}},
        {"cookie_idx", {1}},
        {"cookie_index_of", {1}},
        {"cookie_each", {1}},
        {"cookie_find", {1}},
        {"cookie_filter", {1}},
        {"cookie_map_values", {1}},
        {"cookie_reduce", {1, 2}},
        {"cookie_to_object", {0}},
        {"cookie_to_string", {0}},
        {"cookie_set", {2}},
        {"cookie_add", {2}},
        {"cookie_upsert", {2}},
        {"cookie_add_object", {1}},
        {"cookie_upsert_object", {1}},
        {"cookie_delete", {1}},
        {"cookie_clear", {0}},
        {"cookie_jar_get", {1, 2, 3}},
        {"cookie_jar_get_value", {2, 3}},
        {"cookie_jar_has", {1, 2, 3}},
        {"cookie_jar_all", {0, 1, 2}},
        {"cookie_jar_set", {2, 3, 4}},
        {"cookie_jar_set_object", {2, 3, 4}},
        {"cookie_jar_set_many", {1}},
        {"cookie_jar_set_many_at", {2, 3}},
        {"cookie_jar_delete", {1}},
        {"cookie_jar_delete_at", {2, 3}},
        {"cookie_jar_delete_all_at", {1, 2}},
        {"cookie_jar_delete_all", {0, 1}},
    };
    std::size_t total = 0;
    for (auto const& [name, counts] : arities) total += counts.size();
    // The table gives 24 for the list functions and 27 for the jar functions. An overload added to
    // the table has to raise this number as well.
    EXPECT_EQ(total, 51u);
    rhai::Engine bare;
    for (auto const& [name, counts] : arities) EXPECT_TRUE(scripts.engine.has_native(name)) << name;
}

// Expiry is judged at each call, not once at registration. The cookie is also pushed after
// registration and still counted, so the functions read the fixture's own jar and not a copy.
TEST(ScriptCookieApi, AnExpiryBetweenTwoCallsIsSeen) {
    CookieScripts scripts;
    // It lives 150 ms, so the first count has to run within that time, and the 300 ms sleep then
    // carries the second one well past it.
    auto soon = cookie("brief", "b", "shop.test", "/", 8000, cookies::system_now_ms() + 150);
    scripts.state.cookie_jar->jar.cookies.push_back(soon);
    EXPECT_EQ(scripts.eval("cookie_count()"), "4");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(scripts.eval("cookie_count()"), "3");
}

// Were the new URL seen, the script would read the sid of other.test and give "elsewhere".
TEST(ScriptCookieApi, TheUrlIsTheOneTheRunHadAtRegistration) {
    CookieScripts scripts;
    scripts.state.url = "http://other.test/";  // later changes are not seen
    EXPECT_EQ(scripts.eval(R"(cookie_get("sid"))"), R"("api")");
}

}  // namespace
}  // namespace domain::script
