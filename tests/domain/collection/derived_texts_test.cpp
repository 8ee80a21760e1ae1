/*
 * Builds saved requests from several shapes of request and checks their derived fields against the
 * functions that compute each one separately. Each digest is checked by two routes, from the text
 * it covers and from the function that returns it directly, so the routes cannot drift apart
 * unnoticed.
 */
#include <gtest/gtest.h>

#include "domain/collection/model.h"
#include "domain/request/comparison.h"
#include "domain/request_url/labels.h"

namespace domain::collection {
namespace {

// The derived fields share their parts; each must still be what its own
// function gives.
TEST(SavedRequest, DerivedFieldsMatchTheirOwnFunctions) {
    request::RequestState plain;
    request::RequestState rows;
    // Enabled and disabled rows, a path parameter, and values with spaces, quotes and a newline
    // give the shared and separate routes escaping and filtering to disagree on.
    rows.method = "post";
    rows.url = "https://Api.test/users/:id";
    rows.params = {{.key = "q", .value = "a b"}, {.key = "off", .value = "1", .enabled = false}};
    rows.path_params = {{.key = "id", .value = "7 8"}};
    rows.headers = {{.key = "Accept", .value = "*/*", .description = "any"},
                    {.key = "X-Off", .value = "\"q\"\n", .enabled = false}};
    rows.body = "{\"a\":1}";
    // This variant and the bearer one copy rows and change only the settings they are named for.
    auto unencoded = rows;
    unencoded.settings.encode_url = false;
    auto bearer = rows;
    bearer.auth.kind = auth::AuthKind::bearer;
    bearer.auth.token = "tok\"en";
    request::RequestState unparsed;
    unparsed.url = "api/Users?x=1";
    unparsed.params = {{.key = "x", .value = "1"}};

    // The table refers to the requests without copying them, so they must outlive it.
    struct Case {
        char const* name;
        request::RequestState const& request;
    } const cases[] = {
        {"a new request", plain},
        {"rows of every kind", rows},
        {"a URL left unencoded", unencoded},
        {"bearer auth", bearer},
        {"a URL that does not parse", unparsed},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const saved = SavedRequest::make("id", "Some Name", c.request, 0);
        auto const& r = c.request;
        EXPECT_EQ(saved.signature, request::comparison_digest(request::request_signature_text(r)));
        EXPECT_EQ(saved.loose_signature, request::comparison_digest(request::request_content_text(r)));
        EXPECT_EQ(saved.signature, request::request_signature_digest(r));
        EXPECT_EQ(saved.loose_signature, request::request_content_digest(r));
        EXPECT_EQ(saved.endpoint_label, request_url::endpoint_label(r.url, r.params, r.path_params));
        EXPECT_EQ(saved.search_text, search_text(r, "Some Name"));
    }
}

}  // namespace
}  // namespace domain::collection
