/*
 * Turns a filled ResponseRecord into a ParkedResponse and back, and checks which fields survive
 * and which start afresh. A second trip begins from a parked response without a status, and the
 * last test keeps the kinds of NextRequestChoice apart.
 */
#include "domain/response/record.h"

#include <gtest/gtest.h>

namespace domain::response {
namespace {

TEST(ParkedResponse, RoundTripsTheKeptFields) {
    ResponseRecord record;
    record.status = 201;
    record.status_text = "Created";
    record.ok = true;
    // Two names that differ only in case: comparing the lists shows that neither is merged or
    // reordered.
    record.headers = {{"Content-Type", "application/json"}, {"X-A", "1"}, {"x-a", "2"}};
    record.view.body = R"({"a":[1,2]})";
    // Set here, as are skipped and next_request below, so that finding them empty afterwards
    // proves they were dropped.
    record.view.raw = RawBytes::same_as_body();
    record.test_results = {TestResult{"t", true, std::nullopt, {}, false}};
    record.error = "partial";
    record.duration_ms = 42;
    record.size = 11;
    record.skipped = true;
    record.next_request = NextRequestChoice::named("next");

    ParkedResponse const parked = parked_response_from(record);
    EXPECT_EQ(parked.status, 201);
    EXPECT_EQ(parked.body, record.view.body);
    EXPECT_EQ(parked.time_ms, 42u);
    EXPECT_EQ(parked.size, 11u);
    EXPECT_EQ(parked.headers, record.headers);

    ResponseRecord const back = record_from_parked(parked);
    EXPECT_EQ(back.status, record.status);
    EXPECT_EQ(back.status_text, record.status_text);
    EXPECT_EQ(back.ok, record.ok);
    EXPECT_EQ(back.headers, record.headers);
    EXPECT_EQ(back.view.body, record.view.body);
    EXPECT_EQ(back.test_results, record.test_results);
    EXPECT_EQ(back.error, record.error);
    EXPECT_EQ(back.duration_ms, 42u);
    EXPECT_EQ(back.size, 11u);
    // What a parked response does not keep starts empty, and the view is ready.
    EXPECT_FALSE(back.view.raw);
    EXPECT_FALSE(back.skipped);
    EXPECT_FALSE(back.next_request.is_set());
    EXPECT_NE(back.view.view_version, 0u);
    // The eleven-byte body is shown pretty-printed on six rows: the brace, the name with its
    // bracket, 1, 2 and the two closings.
    EXPECT_EQ(back.view.line_index.rows.size(), 6u);
}

TEST(ParkedResponse, AbsentStatusStaysAbsent) {
    ParkedResponse parked;
    parked.error = "Connection refused";
    ResponseRecord const record = record_from_parked(parked);
    EXPECT_FALSE(record.status);
    // The placeholder is only shown. Were it stored as the body, the comparison below would fail.
    EXPECT_EQ(record.view.shown_text(), "(empty body)");
    EXPECT_EQ(parked_response_from(record), parked);
}

TEST(NextRequestChoice, Kinds) {
    EXPECT_FALSE(NextRequestChoice::not_set().is_set());
    // Choosing no next request is a choice and counts as set, unlike making none.
    EXPECT_TRUE(NextRequestChoice::none().is_set());
    EXPECT_EQ(NextRequestChoice::named("b").name, "b");
    EXPECT_NE(NextRequestChoice::none(), NextRequestChoice::not_set());
}

}  // namespace
}  // namespace domain::response
