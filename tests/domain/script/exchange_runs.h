// One script run on a recorded exchange through the real phases, written out
// as one text of everything a run hands back (rows, variables, console
// lines, runner choices, the request as the pre-request script left it), so
// two forms of a script can be compared on the same request and response.
#pragma once

#include <string>
#include <vector>

#include "domain/script/after_response.h"
#include "domain/script/engine_groups.h"
#include "domain/script/phases.h"
#include "domain/script/pre_request.h"
#include "platform/thread/stack_thread.h"

namespace domain::script::testing {

// `request` goes into the phase under test, and `response` is both the recorded answer and what
// the sender returns for requests made by the script.
struct Exchange {
    std::string name;
    request::RequestState request;
    response::ResponseRecord response;
};

inline response::ResponseRecord recorded(std::uint16_t status, std::string status_text, std::string type,
                                         std::string body) {
    response::ResponseRecord record;
    record.status = status;
    record.status_text = std::move(status_text);
    // 201 counts as ok here, 404 and 500 do not.
    record.ok = status < 400;
    // An empty type leaves the record with no headers at all, X-Trace included.
    if (!type.empty()) record.headers = {{"Content-Type", std::move(type)}, {"X-Trace", "t-1"}};
    // The size and the raw bytes are taken before the body is moved into the view below; after the
    // move its content can no longer be relied on.
    record.size = body.size();
    record.duration_ms = 12;
    record.view.raw = response::RawBytes(body);
    record.view.body = std::move(body);
    return record;
}

inline request::RequestState sent(std::string method, std::string url, std::string body = "") {
    request::RequestState r;
    r.method = std::move(method);
    r.url = std::move(url);
    r.headers = {{"Accept", "application/json"}};
    r.body = std::move(body);
    return r;
}

// JSON objects, arrays, text, an empty error, missing fields and odd numbers.
inline std::vector<Exchange> recorded_exchanges() {
    // The fields are chosen to pull the dialects apart. `id` is an integer, the text "7" or the
    // float 7.0 depending on the exchange, `token` is once a number too large for a signed 64-bit
    // integer, and `name` is once 0, which is falsy. The text and empty bodies are not JSON.
    return {
        {"object", sent("GET", "http://api.test:8080/items/7?q=1"),
         recorded(200, "OK", "application/json",
                  R"({"id": 7, "name": "Ada", "token": "abc", "tags": ["a", "b"], "n": null, "f": 1.5,)"
                  R"( "ok": true, "nested": {"deep": {"x": 1}}})")},
        {"not found", sent("POST", "http://api.test/items", R"({"a":1})"),
         recorded(404, "Not Found", "application/json", R"({"error": "nope", "id": "7"})")},
        {"text", sent("GET", "http://api.test/text"), recorded(200, "OK", "text/plain", "hello")},
        {"empty error", sent("DELETE", "http://api.test/x"), recorded(500, "Internal Server Error", "", "")},
        {"array", sent("GET", "http://api.test/list"),
         recorded(201, "Created", "application/json", "[1, 2.0]")},
        {"numbers", sent("GET", "http://api.test/n"),
         recorded(200, "OK", "application/json", R"({"id": 7.0, "token": 90071992547409920000, "name": 0})")},
    };
}

// Everything the run hands back, one item a line.
inline std::string observe(opencollection::RuntimeScript const& script, Exchange const& exchange) {
    std::vector<std::string> lines;
    auto note_changes = [&](RuntimeValues const& runtime,
                            std::vector<variables::VariableChange> const& changes,
                            std::vector<std::string> const& console) {
        for (auto const& [k, v] : runtime.values) {
            // A value with no recorded kind is written as kind 3 instead of being dropped, so its
            // line still takes part in the comparison.
            auto kind = runtime.kinds.find(k);
            lines.push_back("runtime " + k + "=" + v + " kind " +
                            std::to_string(kind == runtime.kinds.end() ? 3 : static_cast<int>(kind->second)));
        }
        // An unset variable is written as "unset" with no value, which keeps it distinct from one
        // set to empty text, written as "=" with nothing after it.
        for (auto const& c : changes)
            lines.push_back("change " + std::string(variables::scope_name(c.scope)) + " " + c.name +
                            (c.unset ? " unset" : "=" + c.value) + " kind " +
                            std::to_string(static_cast<int>(c.kind)));
        for (auto const& c : console) lines.push_back("console " + c);
    };
    auto note_rows = [&](std::vector<TestResult> const& rows) {
        // An error that is present but empty still adds " error ", so it does not compare equal to
        // a row without one.
        for (auto const& r : rows)
            lines.push_back("row " + r.name + (r.passed ? " passed" : " failed") +
                            (r.error ? " error " + *r.error : "") + (r.skipped ? " skipped" : ""));
    };
    // Holds its own copy of the exchange and gives the same response whatever is sent, so no run
    // touches the network.
    auto const sender =
        std::make_shared<SendCallback const>([exchange](request::RequestState) { return exchange.response; });
    // The body fills `lines` by reference and the text is put together after this call, which
    // relies on the call returning only when the body has finished.
    platform::thread::run_with_stack(kScriptThreadName, kScriptStackBytes, [&] {
        // New for each run, so that the two forms of a script cannot see each other's variables.
        auto state = new_script_run_state();
        state.label = "Item";
        state.url = exchange.request.url;
        opencollection::RequestRuntime own;
        own.scripts = {script};
        if (script.kind == opencollection::ScriptKind::before_request) {
            // A copy, because the chain changes the request in place. What it left there is
            // written out below, and the exchange stays fit for the next run.
            auto request = exchange.request;
            auto outcome = run_pre_request_chain({}, own, request, sender, state);
            // A failure gives one line with its message and ends the run, so two forms that both
            // fail match only if the messages are the same.
            if (!outcome) {
                lines.push_back("failure " + outcome.error().message);
                return;
            }
            note_rows(outcome->nested_results);
            note_rows(outcome->test_results);
            note_changes(outcome->runtime_values, outcome->variable_changes, outcome->console_lines);
            lines.push_back("request " + request.method + " " + request.url + " body " + request.body);
            for (auto const& h : request.headers)
                lines.push_back("header " + h.key + ": " + h.value + (h.enabled ? "" : " (off)"));
            lines.push_back("skip " + std::to_string(outcome->skip) + " stop " +
                            std::to_string(outcome->stop));
            return;
        }
        // The after-response and test kinds look back at a request already sent, so the recorded
        // one is put into the state before the chain runs.
        state.sent_request = std::make_shared<request::RequestState const>(exchange.request);
        // Also a copy: the chain adds its rows to the record, which is why they are read from here
        // and the variables and console lines from the outcome.
        auto record = exchange.response;
        auto outcome = run_after_response_chain({}, own, record, state, sender);
        note_rows(record.test_results);
        note_changes(outcome.runtime_values, outcome.variable_changes, outcome.console_lines);
        // Written after the chain has run, so a change that the script made to the body shows up
        // too.
        lines.push_back("body " + record.view.body.str());
        lines.push_back("skip " + std::to_string(outcome.skip) + " stop " + std::to_string(outcome.stop));
    });
    std::string out;
    for (auto const& l : lines) out += l + "\n";
    return out;
}

}  // namespace domain::script::testing
