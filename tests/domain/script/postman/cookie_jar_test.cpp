/*
 * Runs cookie scripts in a sandbox whose jar starts with two cookies, then checks both what the
 * script answers and what the jar holds. JarRun keeps the jar and gives the same shared pointer to
 * the run state, so a set, unset or clear made by a script shows up in names(). The first test
 * awaits the promises the jar methods return; the second passes a callback and finds it still
 * pending when the script ends.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "domain/cookies/transfer_cookie_store.h"
#include "domain/script/postman/cookie_jar.h"
#include "pm_fixture.h"

namespace {

using pm_test::PmRun;
namespace pm = domain::script::postman;

// A run on http://shop.test/cart whose jar holds two cookies of that host.
struct JarRun {
    // Must stay declared before run: members are built in declaration order, and the callback
    // given to run's constructor copies this pointer into the run state.
    domain::cookies::SharedCookieJar jar = std::make_shared<domain::cookies::LockedCookieJar>();
    PmRun run;

    JarRun()
        : run(false, {}, [this](domain::script::ScriptRunState& r) {
              r.url = "http://shop.test/cart";
              r.cookie_jar = jar;
              auto now = domain::cookies::system_now_ms();
              std::lock_guard lock(jar->cookie_jar_lock);
              // The jar keeps the value as it was sent: names() shows a%20b, while a script reads
              // the decoded text "a b".
              jar->jar.store_set_cookie_line("sid=a%20b; Path=/", "http://shop.test/", now);
              // The percent sign has no two hex digits after it, so the value cannot be decoded
              // and scripts get 50% back unchanged.
              jar->jar.store_set_cookie_line("raw=50%; Path=/", "http://shop.test/", now);
          }) {}

    // Lists cookies in the jar's own order with their undecoded values, under the lock that guards
    // the jar.
    std::vector<std::string> names() {
        std::lock_guard lock(jar->cookie_jar_lock);
        std::vector<std::string> out;
        for (auto const& c : jar->jar.cookies) out.push_back(c.name + "=" + c.value + " " + c.path);
        return out;
    }
};

TEST(PmCookieJar, PromisesAndErrors) {
    JarRun j;
    struct Case {
        char const* script;
        char const* expected;
    } const cases[] = {
        {"pm.cookies.count()", "2"},
        {"pm.cookies.get(\"sid\")", "\"a b\""},
        {"let jar = pm.cookies.jar(); js_await(jar.get(\"http://shop.test/\", \"sid\"))", "\"a b\""},
        {"js_await(pm.cookies.jar().get(\"shop.test\", \"raw\"))", "\"50%\""},
        {"js_await(pm.cookies.jar().get(\"http://shop.test/\", \"none\"))", "null"},
        {"js_await(pm.cookies.jar().getAll(\"http://shop.test/\")).count()", "2"},
        {"js_await(pm.cookies.jar().getAll(\"http://shop.test/\", 5))",
         "error: TypeError: CookieJar.getAll() requires options to be an object"},
        {"js_await(pm.cookies.jar().getAll(\"http://shop.test/\", js_null()))",
         "error: TypeError: CookieJar.getAll() requires options to be an object"},
        {"pm.cookies.jar().get(\"http://shop.test/\", \"sid\", 5)",
         "error: TypeError: callback needs to be a function"},
        {"js_await(pm.cookies.jar().clear(\"\"))",
         "error: TypeError: CookieJar.clear() requires a valid url"},
        {"js_await(pm.cookies.jar().unset(\"http://shop.test/\", 1))",
         "error: TypeError: CookieJar.unset() requires cookie name to be a string"},
        {"js_await(pm.cookies.jar().set(\"http://shop.test/\", 5))",
         "error: TypeError: CookieJar.set() requires a valid set cookie arguments"},
        {"js_await(pm.cookies.jar().set(\"http://shop.test/\", \"a\", \"\"))",
         "#{\"name\": \"a\", \"domain\": \"shop.test\", \"path\": \"/\", \"hostOnly\": true, \"value\": "
         "\"\"}"},
        {"js_await(pm.cookies.jar().set(\"http://shop.test/\", \"k\", \"v\")).value", "\"v\""},
        // Storing it again replaces it in place: the replacement is the result.
        {"js_await(pm.cookies.jar().set(\"http://shop.test/\", \"k\", \"v\")).name", "\"k\""},
        {"js_object_keys(pm.cookies.jar())", "[]"},
        {"pm_invoke(pm.cookies.jar())", "error: TypeError: PostmanCookieJar is not a function"},
    };
    // The cases share one jar and run in order. Those expecting a count of 2 must stay ahead of
    // the set calls, which add a and k.
    for (auto const& c : cases) EXPECT_EQ(j.run.run(c.script), c.expected) << c.script;
    // k was set twice but is listed once, so the two starting cookies and two new names make four.
    EXPECT_EQ(j.names(), (std::vector<std::string>{"sid=a%20b /", "raw=50% /", "a= /", "k=v /"}));
    // The URL's path is /x and the cookie's is /, so the cookie is found without the paths being
    // equal; 4 - 1 leaves 3.
    EXPECT_EQ(j.run.run("js_await(pm.cookies.jar().unset(\"http://shop.test/x\", \"k\"))"), "()");
    EXPECT_EQ(j.names().size(), 3u);
    // A callback that is no function: the clear happens, nothing is called.
    EXPECT_EQ(j.run.run("pm.cookies.jar().clear(\"http://shop.test/\", 5)"), "()");
    EXPECT_TRUE(j.names().empty());
}

TEST(PmCookieJar, CallbacksRunLater) {
    JarRun j;
    EXPECT_EQ(
        j.run.run("let seen = []; pm.cookies.jar().get(\"http://shop.test/\", \"sid\", |e, v| seen.push(v)); "
                  "seen.len()"),
        "0");
    // The callback may wait as a timer or as a microtask; the test only demands that the two
    // queues are not both empty.
    EXPECT_FALSE(j.run.loop->timers.empty() && j.run.loop->microtasks.empty());
    // The expiry of 1000 counts milliseconds from the epoch, hence one second past midnight. The
    // false flag yields no key, while the true ones are listed.
    auto object = pm::cookie_to_script_object({"n", "v", "x.test", "/p", false, true, true, "", 1000, 0});
    EXPECT_EQ(
        j.run.engine.debug(object),
        "#{\"name\": \"n\", \"expires\": \"1970-01-01T00:00:01.000Z\", \"domain\": \"x.test\", \"path\": "
        "\"/p\", \"secure\": true, \"httpOnly\": true, \"value\": \"v\"}");
}

}  // namespace
