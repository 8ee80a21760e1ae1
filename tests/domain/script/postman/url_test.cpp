/*
 * Tests PmUrl as a C++ object and as the value scripts handle. URLs are built from text, changed
 * through fields, lists, update or script calls, and then printed or read back part by part. A
 * recurring concern is the difference between an absent part, held as the unit value, and one that
 * is present but empty. Path variables join two parts of the object: a ":id" segment in the path
 * is filled from the member of that name in the variables list.
 */
#include <gtest/gtest.h>

#include "domain/script/postman/url.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;

// Renders a value as the engine's debug text, so strings appear in quotes and unit as (). The run
// exists just to supply an engine.
std::string shown(Value const& v) {
    PmRun run;
    return run.engine.debug(v);
}

TEST(PmUrl, FromTextAndBack) {
    auto url = pm::PmUrl::from_text("http://a.b.c:8080/a/:id/b?x=1&y#frag");
    EXPECT_EQ(shown(url->protocol), "\"http\"");
    EXPECT_EQ(shown(url->host), "[\"a\", \"b\", \"c\"]");
    EXPECT_EQ(shown(url->path), "[\"a\", \":id\", \"b\"]");
    EXPECT_TRUE(url->auth.is_unit());
    EXPECT_EQ(url->query_items().size(), 2u);
    // The ":id" segment alone creates this member; its value stays () until one is given.
    EXPECT_EQ(shown(url->variables->to_json()), "[#{\"key\": \"id\", \"value\": ()}]");
    EXPECT_EQ(url->to_string(false), "http://a.b.c:8080/a/:id/b?x=1&y#frag");

    // Text without a protocol comes back unchanged, with none added. "host:" and "h#" keep their
    // trailing mark because an empty port or hash is still present.
    for (std::string text : {"{{baseUrl}}/users/{{id}}", "host:", "h#", "u@h", "u:p@h/x"})
        EXPECT_EQ(pm::PmUrl::from_text(text)->to_string(false), text);
    EXPECT_EQ(shown(pm::PmUrl::from_text("u@h")->auth), "#{\"user\": \"u\", \"password\": ()}");
    // With true, a missing protocol is filled in as http.
    EXPECT_EQ(pm::PmUrl::from_text("h/x")->to_string(true), "http://h/x");
    // A name used twice in the path is listed once.
    auto twice = pm::PmUrl::from_text("h/a/:id/:id");
    EXPECT_EQ(shown(twice->variables->to_json()), "[#{\"key\": \"id\", \"value\": ()}]");
    // Absent auth, port, path and hash are left out of the map, while query and variable appear
    // even as empty lists.
    EXPECT_EQ(shown(pm::PmUrl::from_text("http://h")->to_json()),
              "#{\"protocol\": \"http\", \"host\": [\"h\"], \"query\": [], \"variable\": []}");
}

TEST(PmUrl, AuthPathVariablesAndObjects) {
    auto url = pm::PmUrl::from_text("h");
    platform::rhai::Map auth;
    auth.set("password", Value::string("pw"));
    url->auth = Value::map(auth);
    // A password without a user still prints, with nothing before the colon. The numeric user
    // below makes the whole auth part vanish from the text.
    EXPECT_EQ(url->to_string(false), ":pw@h");
    platform::rhai::Map numeric;
    numeric.set("user", Value::integer(1));
    url->auth = Value::map(numeric);
    EXPECT_EQ(url->to_string(false), "h");

    auto users = pm::PmUrl::from_text("h/users/:id");
    auto vars = std::dynamic_pointer_cast<pm::PmPropertyList>(users->variables);
    // from_text has already listed id without a value, so the list is emptied to leave the
    // appended member as the sole id.
    vars->members.clear();
    vars->append(pm::make_key_value_member("id", "42", false));
    EXPECT_EQ(users->path_text(false), "/users/42");
    // Passing true keeps the segment as written instead of filling in the variable.
    EXPECT_EQ(users->path_text(true), "/users/:id");
    vars->members.clear();
    vars->append(pm::make_key_value_member("id", "", false));
    // An empty value does not replace the segment; otherwise the path would end as "/users/".
    EXPECT_EQ(users->path_text(false), "/users/:id");

    platform::rhai::Map object, query;
    object.set("host", Value::string("a.b"));
    object.set("path", Value::string("/x/y"));
    query.set("k", Value::string("v"));
    object.set("query", Value::map(query));
    // The map form takes the path as one string and the query as plain names and values.
    url->update(Value::map(object));
    EXPECT_EQ(url->to_string(false), "a.b/x/y?k=v");
    object.set("path", Value::string("/"));
    url->update(Value::map(object));
    // A path of "/" is one empty segment, whereas an empty string below means no path at all.
    EXPECT_EQ(shown(url->path), "[\"\"]");
    object.set("path", Value::string(""));
    url->update(Value::map(object));
    EXPECT_TRUE(url->path.is_unit());
    url->update(Value());
    EXPECT_TRUE(url->host.is_unit());
    EXPECT_TRUE(url->query_items().empty());

    auto all_off = pm::PmUrl::from_text("h");
    auto q = std::dynamic_pointer_cast<pm::PmPropertyList>(all_off->query);
    platform::rhai::Map off;
    off.set("key", Value::integer(1));
    off.set("disabled", Value::boolean(true));
    q->append(Value::map(off));
    // The list has a member, but it is disabled, so not even the "?" is printed.
    EXPECT_EQ(all_off->to_string(false), "h");
}

TEST(PmUrl, ScriptSurface) {
    PmRun run;
    run.scope.push("u", pm::pm_object_value(pm::PmUrl::from_text("https://Api.Example.com:8443/v1?a=1&b=2")));
    struct Case {
        std::string script;
        std::string expected;
    };
    // Order matters, since all cases act on the same u: removing a leaves "b=2", adding c gives
    // "b=2&c=3", and clearing the port makes getRemote(true) fall back to 443 for https. The
    // update case ends in an error from u.toString(), yet its new URL stays in place and
    // to_string(u) prints it next.
    Case const cases[] = {
        {"u.getHost()", "\"Api.Example.com\""},
        {"u.getRemote()", "\"Api.Example.com:8443\""},
        {"u.getPathWithQuery()", "\"/v1?a=1&b=2\""},
        {"u.getQueryString()", "\"a=1&b=2\""},
        {"u.getOAuth1BaseUrl()", "\"https://api.example.com:8443/v1\""},
        {"u.removeQueryParams([#{key: \"a\"}]); u.getQueryString()", "\"b=2\""},
        {"u.addQueryParams(\"c=3\"); to_string(u)", "\"https://Api.Example.com:8443/v1?b=2&c=3\""},
        {"u.host = \"x.y\"; u.host", "[\"x\", \"y\"]"},
        {"u.port = (); u.getRemote(true)", "\"x.y:443\""},
        {"u.getRaw()", "error: Error: `Url#getRaw` has been discontinued, use `Url#toString` instead."},
        {"u.update(\"http://h/{{p}}\"); u.toString()", "error"},
        {"to_string(u)", "\"http://h/{{p}}\""},
        {"u.query.count()", "0"},
    };
    for (auto const& c : cases) {
        std::string out = run.run(c.script);
        // For this entry just the start of the result is checked, not the message.
        if (c.expected == "error")
            EXPECT_TRUE(out.starts_with("error")) << c.script << " gave " << out;
        else
            EXPECT_EQ(out, c.expected) << c.script;
    }
    PmRun request;
    // type_of returns text, hence the quotes: the host in this run's request is unit.
    EXPECT_EQ(request.run("type_of(pm.request.url.host)"), "\"()\"");
}

TEST(PmUrl, RemotesBaseUrlsPathsAndHosts) {
    struct Case {
        char const* url;
        std::string script;
        std::string expected;
    } const cases[] = {
        {"https://h/p", "u.getRemote(true)", "\"h:443\""},
        {"HTTPS://h/p", "u.getRemote(true)", "\"h:80\""},
        {"h/p", "u.getRemote(true)", "\"h:80\""},
        {"HTTPS://Api.Example.COM:443/Some/Path?q=1#f", "u.getOAuth1BaseUrl()",
         "\"https://api.example.com/Some/Path\""},
        {"h", "u.getOAuth1BaseUrl()", "\"http://h/\""},
        {"http://h", "u.getPath()", "\"/\""},
        {"h/:id.json", "u.variables.add(#{key: \"id\", value: \"7\"}); u.getPath()", "\"/7.json\""},
        {"h/:id.json", "u.variables.add(#{key: \"id\", value: \"7\"}); u.getPath(true)", "\"/:id.json\""},
        {"h/:/:.x", "u.getPath()", "\"/:/:.x\""},
        {"h/p", "u.hash = \"\"; to_string(u)", "\"h/p#\""},
        {"h/p", "to_string(u)", "\"h/p\""},
        {"h", "u.host = \"a.b.c\"; u.host.len()", "3"},
        {"h", "u.host = 5; u.host", "5"},
        {"h?a=1&b=2&a=3", "u.removeQueryParams(\"a\"); u.getQueryString()", "\"b=2\""},
        {"h?a=1&b=2", "u.removeQueryParams([]); u.getQueryString()", "\"a=1&b=2\""},
        {"h?a=1", "u.query = 5; u.variables = 5; u.getQueryString()", "\"a=1\""},
    };
    for (auto const& c : cases) {
        // A new run and URL for each case, so unlike the table above these do not depend on order.
        PmRun run;
        run.scope.push("u", pm::pm_object_value(pm::PmUrl::from_text(c.url)));
        EXPECT_EQ(run.run(c.script), c.expected) << c.url << ": " << c.script;
    }
}

// Vectors compare element by element, so the order of the names is fixed here as well. Auth, port
// and hash are listed when the URL has them.
TEST(PmUrl, KeysAndMethodNames) {
    EXPECT_EQ(pm::PmUrl::from_text("https://h/p")->keys(),
              (std::vector<std::string>{"protocol", "path", "host", "query", "variables"}));
    EXPECT_EQ(pm::PmUrl::from_text("u:p@h:81/p#x")->keys(),
              (std::vector<std::string>{"auth", "port", "path", "hash", "host", "query", "variables"}));
    EXPECT_EQ(pm::PmUrl::from_text("h")->method_names(),
              (std::vector<std::string>{"update", "addQueryParams", "removeQueryParams", "getRaw", "toString",
                                        "getPath", "getQueryString", "getPathWithQuery", "getHost",
                                        "getRemote", "getOAuth1BaseUrl", "toJSON"}));
}

}  // namespace
