/*
 * Checks which variables in the host part of a URL come out empty and which have no definition.
 * The host part covers the host name and port but not the scheme, user info, path, query or
 * fragment. One table drives both functions: each row is written as the user would type it, and
 * both results are compared, so a name must not turn up in the wrong list.
 */
#include "domain/templates/host_variables.h"

#include <gtest/gtest.h>

#include "domain/templates/interpolate.h"

namespace domain::templates {
namespace {

DateTime const kHostNow{1714566896, 0, 0};

// The host part's variables that fill in empty, and those that nothing
// defines, which stay as written once the URL is filled in.
TEST(HostVariables, EmptyAndUndefinedOnesOfTheHostPart) {
    // The value of blank is a single space, which is reported just like the empty one.
    variables::VariableContext context;
    context.request_variables = {{"blank", " "}, {"host", "api.test"}, {"none", ""}};
    struct Case {
        char const* name;
        std::string written;
        std::vector<std::string> empty;
        std::vector<std::string> undefined;
    } const cases[] = {
        {"an undefined host without a scheme", "{{base}}/activities", {}, {"base"}},
        {"an undefined host after the scheme", "https://{{ base }}/x?q={{q}}", {}, {"base"}},
        {"an undefined port", "http://{{host}}:{{port}}/x", {}, {"port"}},
        {"part of the host name", "https://{{tenant}}.{{host}}/x", {}, {"tenant"}},
        {"each name once, in the order written", "{{b}}{{a}}{{b}}/x", {}, {"b", "a"}},
        {"one empty, one undefined", "http://{{none}}{{sub}}/x", {"none"}, {"sub"}},
        {"blank counts as empty", "{{blank}}/x", {"blank"}, {}},
        {"a default fills it", "{{base:localhost}}/x", {}, {}},
        {"user info is not the host", "http://{{user}}@{{host}}/x", {}, {}},
        {"the path and query are not the host", "http://{{host}}/{{id}}?a={{a}}#{{f}}", {}, {}},
        {"a slash inside a placeholder does not end the host", "{{a/b}}/x", {}, {"a/b"}},
        {"a dynamic value is not a variable", "http://{{$unknownThing}}/x", {}, {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(empty_host_variables(c.written, kHostNow, context), c.empty);
        // The two functions take different input. Empty variables are looked for in the text as
        // written, since filling in removes their placeholders; undefined ones are looked for
        // afterwards, when only they still stand there.
        EXPECT_EQ(undefined_host_variables(interpolate(c.written, kHostNow, context)), c.undefined);
    }
}

}  // namespace
}  // namespace domain::templates
