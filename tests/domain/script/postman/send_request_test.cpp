/*
 * Checks pm.sendRequest from script and the conversion of a script request object into the
 * RequestState that a sender receives. Recorder stands in for the network: the run is given its
 * sender, scripts call pm.sendRequest, and the test then reads what was recorded. The second test
 * needs no sender, because it calls request_state_of directly on an object that C++ and the script
 * share.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/script/postman/list.h"
#include "domain/script/postman/request.h"
#include "domain/script/postman/send_request.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;
using domain::request::RequestState;

// Records every request and answers 200 "ok", or the error for a URL
// holding "fail".
struct Recorder {
    // Held by shared pointer so that the callback and the test see one vector, and so that the
    // callback stays valid even if it outlives the Recorder.
    std::shared_ptr<std::vector<RequestState>> sent = std::make_shared<std::vector<RequestState>>();
    domain::script::SharedSender sender() const {
        return std::make_shared<domain::script::SendCallback const>([sent = sent](RequestState r) {
            domain::response::ResponseRecord record;
            // The URL has to be examined before the push_back below, which moves the request away.
            if (r.url.find("fail") != std::string::npos) {
                record.error = "connection refused";
            } else {
                record.status = 200;
                record.view.body = "ok";
            }
            // Reached on both branches, so a request answered with an error is recorded too.
            sent->push_back(std::move(r));
            return record;
        });
    }
};

// Without a callback the result is awaited and a failure surfaces as a script error. With a
// callback the call returns an object at once, and got is still empty when the script ends.
TEST(PmSendRequest, PromiseAndCallbackForms) {
    Recorder rec;
    PmRun run(false, {}, {}, rec.sender());
    struct Case {
        char const* script;
        char const* expected;
    } const cases[] = {
        {"js_await(pm.sendRequest())", "error: Error: sendrequest: nothing to request"},
        {"let r = js_await(pm.sendRequest(\"http://a.test/x\")); [r.code, r.text()]", "[200, \"ok\"]"},
        {"js_await(pm.sendRequest(\"http://fail.test/\"))", "error: Error: connection refused"},
        {"let got = []; let back = pm.sendRequest(0, |e| got.push(e)); [type_of(back), got.len()]",
         "[\"Object\", 0]"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
    // Two of the four cases reach the sender, the a.test and fail.test URLs; the call without
    // arguments and the one with 0 have recorded nothing by now. The assertion also guards the
    // indexing below.
    ASSERT_EQ(rec.sent->size(), 2u);
    EXPECT_EQ((*rec.sent)[0].method, "GET");
    EXPECT_EQ((*rec.sent)[0].url, "http://a.test/x");
    // The callback was queued, not called.
    EXPECT_FALSE(run.loop->timers.empty());

    // A run built without a sender reports an error of its own.
    PmRun unsendable;
    EXPECT_EQ(unsendable.run("js_await(pm.sendRequest(\"http://a.test/\"))"),
              "error: Error: sendrequest: sending is not available here");
}

TEST(PmSendRequest, RequestRecordFromTheObject) {
    auto request = pm::PmRequest::from_value(Value::string("http://a.test/p"));
    // Lower case on purpose: the record is expected to hold "POST".
    request->method = Value::string("post");
    request->headers->append(Value::string("A: 1"));
    platform::rhai::Map off;
    off.set("key", Value::string("B"));
    off.set("value", Value::string("2"));
    off.set("disabled", Value::boolean(true));
    request->headers->append(Value::map(std::move(off)));
    PmRun run;
    // The script gets the same object that C++ holds, so assigning r.body below changes what
    // request_state_of(*request) reads.
    run.scope.push("r", pm::pm_object_value(request));
    EXPECT_EQ(run.run("r.body = #{mode: \"raw\", raw: \"{}\", options: #{raw: #{language: \"json\"}}}; 1"),
              "1");
    auto out = pm::request_state_of(*request);
    EXPECT_EQ(out.method, "POST");
    // Two headers were appended, but the disabled B is left out of the record.
    ASSERT_EQ(out.headers.size(), 1u);
    EXPECT_EQ(out.headers[0].key, "A");
    EXPECT_EQ(out.body, "{}");
    EXPECT_EQ(out.raw_format, domain::request::RawFormat::json);

    EXPECT_EQ(
        run.run("r.body = #{mode: \"formdata\", formdata: [#{key: \"f\", value: \"1\"}, #{key: \"g\", value: "
                "\"2\", disabled: true}]}; 1"),
        "1");
    // The earlier record is a separate value, so it has to be built again after each change of
    // body.
    out = pm::request_state_of(*request);
    EXPECT_EQ(out.body_mode, domain::request::BodyMode::multipart_form);
    ASSERT_EQ(out.multipart_params.size(), 1u);
    EXPECT_EQ(out.multipart_params[0].key, "f");

    EXPECT_EQ(run.run("r.body = #{mode: \"graphql\", graphql: #{query: \"{ q }\", variables: #{a: 1}}}; 1"),
              "1");
    out = pm::request_state_of(*request);
    EXPECT_EQ(out.graphql.query, "{ q }");
    // The variables map arrives as compact JSON text, not as a map.
    EXPECT_EQ(out.graphql.variables, "{\"a\":1}");
}

}  // namespace
