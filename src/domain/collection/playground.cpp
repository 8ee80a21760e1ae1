/*
 * Assembles a fixed collection from small builders: the constants hold script sources,
 * playground_request makes the request state, and playground_item gives it an id, scripts and
 * assertions and wraps it as a tree item. The requests share the variables baseUrl and tip, which
 * appear in URLs and a path parameter as {{...}} placeholders. A failed id passes up through TRY,
 * so a caller gets the whole collection or an error.
 */
#include "domain/collection/playground.h"

#include "platform/uuid/uuid.h"

namespace domain::collection {

namespace {

using opencollection::RuntimeAssertion;
using opencollection::RuntimeScript;
using opencollection::ScriptKind;

platform::Result<std::string> new_id() { return platform::uuid::to_string(TRY(platform::uuid::uuid_v4())); }

RuntimeScript after_response(std::string_view code) {
    return {ScriptKind::after_response, std::string(code)};
}
RuntimeScript tests(std::string_view code) { return {ScriptKind::tests, std::string(code)}; }

constexpr std::string_view kScriptA =
    "// After-response scripts run once the answer arrives.\n"
    "// `log` output shows up in the Console.\n"
    "log(res.body.translation);";
constexpr std::string_view kScriptB =
    "// Tests run after the response arrives. Open the Tests tab\n"
    "// in the response panel to see how these did.\n"
    "test(\"the playground is up\", res.status == 200);\n"
    "test(\"it starts at the first kural\", res.body.number == 1);";
// Closes the loop of the "Next tip" request: its path parameter n is {{tip}}, so the number stored
// here is the one the following send asks for. The name must stay the same as the key in
// c.variables and the placeholder.
constexpr std::string_view kScriptC =
    "// Send again for the next tip: this remembers which one is\n"
    "// next. Look for `tip` under the collection's variables.\n"
    "set_collection_var(\"tip\", res.body.next);\n"
    "log(\"Tip \" + res.body.n + \" of \" + res.body.of + \": \" + res.body.tip);";
constexpr std::string_view kScriptD = "test(\"a tip arrived\", res.status == 200);";
constexpr std::string_view kScriptE = "test(\"lists some features\", res.body.count > 0);";

}  // namespace

request::RequestState playground_request(std::string_view url) {
    auto state = request::RequestState::defaults();
    state.url = url;
    state.headers.push_back({"Accept", "application/json", "", true});
    return state;
}

// The operator is fixed to eq and the expected value is passed as text, so a status check gives
// "200", not a number.
RuntimeAssertion playground_assertion(std::string_view expression, std::string_view value,
                                      std::string_view description) {
    return {.expression = std::string(expression),
            .operator_ = "eq",
            .value = std::string(value),
            .description = std::string(description)};
}

platform::Result<CollectionItem> playground_item(std::string_view name, request::RequestState request,
                                                 std::vector<RuntimeScript> scripts,
                                                 std::vector<RuntimeAssertion> assertions) {
    // Replaces whatever scripts and assertions the request brought; this must come before the
    // request is moved into SavedRequest::make below.
    request.runtime.scripts = std::move(scripts);
    request.runtime.assertions = std::move(assertions);
    return CollectionItem(SavedRequest::make(TRY(new_id()), std::string(name), std::move(request), 0));
}

platform::Result<RequestCollection> build_playground_collection() {
    RequestCollection c;
    c.id = TRY(new_id());
    c.name = kPlaygroundName;
    // The key baseUrl must match the {{baseUrl}} in the URLs below; tip starts at "1", so the
    // first send asks for tip 1.
    c.variables = {
        {.key = "baseUrl", .value = std::string(kPlaygroundBaseUrl), .kind = std::nullopt},
        {.key = "tip", .value = "1", .kind = std::nullopt},
    };

    auto next_tip = playground_request("{{baseUrl}}/playground/tips/:n");
    next_tip.path_params.push_back({"n", "{{tip}}", "", true});
    auto meow = playground_request("{{baseUrl}}/playground/meow");
    // front() exists because playground_request has just pushed the Accept header; changing its
    // value in place avoids a second Accept row.
    meow.headers.front().value = "text/plain";
    meow.params.push_back({"times", "9", "", false});

    c.items.push_back(TRY(playground_item("Thirukkural", playground_request("{{baseUrl}}/playground/kural"),
                                          {after_response(kScriptA), tests(kScriptB)}, {})));
    c.items.push_back(
        TRY(playground_item("About Velmor", playground_request("{{baseUrl}}/playground/about"), {},
                            {playground_assertion("res.body.name", "Velmor", "it knows its name")})));
    c.items.push_back(TRY(playground_item("Docs", playground_request("{{baseUrl}}/playground/docs"), {},
                                          {playground_assertion("res.status", "200", "")})));
    c.items.push_back(TRY(
        playground_item("Next tip", std::move(next_tip), {after_response(kScriptC), tests(kScriptD)}, {})));
    c.items.push_back(TRY(playground_item("Features", playground_request("{{baseUrl}}/playground/features"),
                                          {tests(kScriptE)}, {})));
    c.items.push_back(TRY(
        playground_item("Meow", std::move(meow), {}, {playground_assertion("res.status", "200", "purr")})));
    return c;
}

}  // namespace domain::collection
