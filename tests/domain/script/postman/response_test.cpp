/*
 * Checks the static helpers through which C++ code reads a response held in a script value. They
 * accept values of other kinds, so the tests pass integers and a URL object as well and expect an
 * empty result or an error, never a crash. A second test pins down the names and the order of the
 * fields shown when a response is inspected.
 */
#include <gtest/gtest.h>

#include "domain/script/postman/members.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/url.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;

// The status text is "OK" whatever the status, and the body is set as text with no raw bytes.
Value response_value(std::optional<std::uint16_t> status, std::string body,
                     std::vector<std::pair<std::string, std::string>> headers = {}) {
    domain::response::ResponseRecord record;
    record.status = status;
    record.status_text = "OK";
    record.headers = std::move(headers);
    record.view.body = std::move(body);
    return pm::pm_object_value(pm::PmResponse::from_record(record));
}

TEST(PmResponseAccess, CodeHeadersTextAndJson) {
    PmRun run;
    // Two byte order marks stand before the JSON; parsing must skip both.
    Value response =
        response_value(200, "\xEF\xBB\xBF\xEF\xBB\xBF{\"a\": [1]}", {{"Content-Type", "application/json"}});
    EXPECT_EQ(pm::PmResponse::code_of(response), 200);
    EXPECT_EQ(pm::PmResponse::code_of(Value::integer(200)), std::nullopt);
    // The header was stored as "Content-Type", so the lookup ignores case.
    auto header = pm::PmResponse::header_value_of(response, "content-type");
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(run.engine.debug(*header), "\"application/json\"");
    EXPECT_FALSE(pm::PmResponse::header_value_of(response, "missing").has_value());
    EXPECT_FALSE(pm::PmResponse::header_value_of(Value::integer(1), "content-type").has_value());
    auto json = pm::PmResponse::json_of(response);
    ASSERT_TRUE(json.has_value()) << json.error();
    EXPECT_EQ(run.engine.debug(*json), "#{\"a\": [1]}");
    // Despite the variable's name, this is a URL object. It is an object of another class, which a
    // test for "any object" would let through.
    auto request = pm::pm_object_value(pm::PmUrl::from_text("h"));
    EXPECT_EQ(pm::PmResponse::json_of(request).error(), "not a response");
    EXPECT_FALSE(pm::PmResponse::json_of(response_value(200, "{oops")).has_value());
    EXPECT_TRUE(pm::PmResponse::text_of(request).is_unit());
    EXPECT_TRUE(pm::PmResponse::body_bytes_of(request).empty());

    auto no_status = pm::PmResponse::from_record(domain::response::ResponseRecord{});
    // A script can overwrite `code`. Text is not converted, so "200" gives no code.
    no_status->code = Value::string("200");
    EXPECT_EQ(pm::PmResponse::code_of(pm::pm_object_value(no_status)), std::nullopt);
}

// Without a status, the fields `status`, `code` and `responseTime` are left out, not shown as
// undefined.
TEST(PmResponseAccess, InspectView) {
    EXPECT_FALSE(pm::PmResponse::inspect_view(Value::integer(1)).has_value());
    auto view = pm::PmResponse::inspect_view(response_value(std::nullopt, ""));
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->class_name, "PostmanResponse");
    std::vector<std::string> names;
    for (auto const& [name, value] : view->pairs) names.push_back(name);
    // A record without a status still carries its (empty) body text.
    EXPECT_EQ(names, (std::vector<std::string>{"_details", "id", "headers", "body", "cookies"}));
    auto full = pm::PmResponse::inspect_view(response_value(201, "x"));
    names.clear();
    for (auto const& [name, value] : full->pairs) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"_details", "id", "status", "code", "headers", "body",
                                               "cookies", "responseTime"}));
}

}  // namespace
