/*
 * Checks which native functions the Bruno objects put into a script engine, by name and number of
 * arguments. The first test looks the entries up without running a script; the second confirms
 * from the script side that calls and assignments outside that set are refused.
 */
#include "bruno_run.h"

namespace bruno_test {
namespace {

// Name and argument count (the receiver not counted) of every registration.
struct Entry {
    std::string name;
    // Leaves the receiver out, so it reads as the count a script author writes between the
    // parentheses.
    std::size_t args;
};

// A property read is a native function named `get$` plus the property name, with the receiver as
// its sole argument. For example "url" becomes `get$url` with 0 further arguments.
std::vector<Entry> property_entries(std::vector<std::string> names) {
    std::vector<Entry> out;
    for (auto& n : names) out.push_back({"get$" + n, 0});
    return out;
}

TEST(BrunoRegistration, EveryPropertyAndMethodIsFoundByArity) {
    rhai::Engine engine;
    // Registration needs only the engine; no request or response is bound for these lookups.
    bruno_objects::register_bruno_objects(engine);
    std::vector<Entry> request = property_entries(
        {"url", "method", "headers", "timeout", "name", "pathParams", "tags", "body", "headerList"});
    // Forms that differ in argument count are separate registrations, so `getBody` and `setBody`
    // each appear twice.
    for (Entry e : std::vector<Entry>{{"getUrl", 0},         {"setUrl", 1},
                                      {"getHost", 0},        {"getPath", 0},
                                      {"getQueryString", 0}, {"getMethod", 0},
                                      {"setMethod", 1},      {"getHeaders", 0},
                                      {"setHeaders", 1},     {"deleteHeaders", 1},
                                      {"getHeader", 1},      {"setHeader", 2},
                                      {"deleteHeader", 1},   {"getBody", 0},
                                      {"getBody", 1},        {"setBody", 1},
                                      {"setBody", 2},        {"setMaxRedirects", 1},
                                      {"getTimeout", 0},     {"setTimeout", 1},
                                      {"getName", 0},        {"getTags", 0},
                                      {"getPathParams", 0},  {"getExecutionMode", 0},
                                      {"getAuthMode", 0},    {"disableParsingResponseJson", 0},
                                      {"onFail", 1}})
        request.push_back(e);
    // 9 properties and 27 methods. The size checks guard these tables, not the engine: a row lost
    // in an edit is noticed here, whereas a new registration has to be added to the table by hand.
    EXPECT_EQ(request.size(), 36u);
    // Includes names that exist only to throw, such as `prepend` and `eachParent`; they must still
    // be found with one argument for the script to get the TypeError.
    std::vector<Entry> list{
        {"get", 1},         {"one", 1},        {"all", 0},        {"count", 0},    {"toJSON", 0},
        {"has", 1},         {"has", 2},        {"indexOf", 1},    {"toString", 0}, {"toObject", 0},
        {"toObject", 1},    {"toObject", 2},   {"toObject", 3},   {"toObject", 4}, {"each_ctx", 2},
        {"each", 1},        {"each", 2},       {"filter", 1},     {"filter", 2},   {"find", 1},
        {"find", 2},        {"map", 1},        {"map", 2},        {"reduce", 1},   {"reduce", 2},
        {"reduce", 3},      {"add", 1},        {"add", 2},        {"append", 1},   {"upsert", 1},
        {"upsert", 2},      {"remove", 1},     {"remove", 2},     {"clear", 0},    {"populate", 1},
        {"repopulate", 1},  {"assimilate", 1}, {"assimilate", 2}, {"prepend", 1},  {"insert", 1},
        {"insertAfter", 1}, {"idx", 1},        {"eachParent", 1}};
    EXPECT_EQ(list.size(), 43u);
    std::vector<Entry> response = property_entries(
        {"status", "statusText", "headers", "body", "data", "responseTime", "url", "headerList", "text"});
    for (Entry e : std::vector<Entry>{{"getStatus", 0},
                                      {"getStatusText", 0},
                                      {"getHeader", 1},
                                      {"getHeaders", 0},
                                      {"getBody", 0},
                                      {"getResponseTime", 0},
                                      {"getUrl", 0},
                                      {"getSize", 0},
                                      {"getDataBuffer", 0},
                                      {"setBody", 1}})
        response.push_back(e);
    // 9 properties and 10 methods.
    EXPECT_EQ(response.size(), 19u);
    // Adds the receiver back before the lookup: `getHeader` is listed with 1 argument and looked
    // up with 2.
    for (auto const* group : {&request, &list, &response})
        for (auto const& e : *group)
            EXPECT_TRUE(engine.has_native(e.name, e.args + 1)) << e.name << "/" << e.args;
    // One argument here means the receiver alone, so `prepend()` without a value is not found.
    EXPECT_FALSE(engine.has_native("prepend", 1));
    // Without a setter, assigning to `req.url` is an error; scripts change it with `setUrl`.
    EXPECT_FALSE(engine.has_native("set$url"));
    // Without an indexer, an unknown property has nothing to fall back on, so reading
    // `req.nothing` fails instead of giving undefined.
    EXPECT_FALSE(engine.has_native("index$get$"));
}

// Both objects are bound with default state, because the refused cases depend on what is
// registered and not on any data.
TEST(BrunoRegistration, TypeNamesAndRefusedCalls) {
    BrunoRun run;
    run.bind_request(request::RequestState{});
    run.bind_response(bruno_objects::JsResponseState{});
    expect_cases(run, {
                          {"type_of(req.headerList)", R"("HeaderList")"},
                          {"req.url = \"x\"", "error"},
                          {"res.status = 1", "error"},
                          {"req.nothing", "error"},
                          {"req.headerList.prepend()", "error"},
                          {"res.getBody(1)", "error"},
                      });
}

}  // namespace
}  // namespace bruno_test
