// The script memory limit over what scripts hand to the program: test names
// and errors, console lines, variables, request headers and the pieces of a
// split count with the script's own values, and a send whose script keeps
// more than the limit ends with the limit's message.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>
#include <string_view>

#include "app/transport/execute.h"
#include "execute_fixture.h"

namespace app::transport {
namespace {

using domain::opencollection::ScriptKind;
using domain::opencollection::ScriptSyntax;
using domain::response::ResponseRecord;
using platform::http::testing::LoopbackServer;
using platform::http::testing::response;
using platform::http::testing::WireRequest;

constexpr std::size_t kLimitMb = 16;
constexpr char const* kLimitText = "Script used more than 16 MB of memory";

struct Way {
    char const* name;
    ScriptKind kind;
    ScriptSyntax syntax;
    // Run with the number of texts to keep in place of COUNT.
    char const* code;
};

// Each keeps COUNT texts of 256 KiB (the split: pieces of one character of
// a text of COUNT times 4 KiB): 12 stay well within 16 MB, 400 do not.
Way const kWays[] = {
    {"pm.test names", ScriptKind::tests, ScriptSyntax::postman,
     "let s = 'x'; for (let k = 0; k < 18; k++) s += s; for (let i = 0; i < COUNT; i++) pm.test(s + i, "
     "function () {});"},
    {"errors thrown in pm.test", ScriptKind::tests, ScriptSyntax::postman,
     "let s = 'x'; for (let k = 0; k < 18; k++) s += s;"
     " for (let i = 0; i < COUNT; i++) pm.test('t' + i, function () { throw new Error(s + i); });"},
    {"Bruno test names", ScriptKind::tests, ScriptSyntax::bruno,
     "let s = 'x'; for (let k = 0; k < 18; k++) s += s; for (let i = 0; i < COUNT; i++) test(s + i, function "
     "() {});"},
    {"Rhai test names", ScriptKind::tests, ScriptSyntax::rhai,
     "let s = \"x\"; for i in 0..18 { s += s; } for i in 0..COUNT { test(s + i, true); }"},
    {"Rhai test messages", ScriptKind::tests, ScriptSyntax::rhai,
     "let s = \"x\"; for i in 0..18 { s += s; } for i in 0..COUNT { test(`t${i}`, s + i, false); }"},
    {"console.log", ScriptKind::before_request, ScriptSyntax::postman,
     "let s = 'x'; for (let k = 0; k < 18; k++) s += s; for (let i = 0; i < COUNT; i++) console.log(s + i);"},
    {"pm.environment.set", ScriptKind::before_request, ScriptSyntax::postman,
     "let s = 'x'; for (let k = 0; k < 18; k++) s += s; for (let i = 0; i < COUNT; i++) "
     "pm.environment.set('v' + i, s + i);"},
    {"bru.setVar", ScriptKind::before_request, ScriptSyntax::bruno,
     "let s = 'x'; for (let k = 0; k < 18; k++) s += s; for (let i = 0; i < COUNT; i++) bru.setVar('v' + i, "
     "s + i);"},
    {"req.setHeader", ScriptKind::before_request, ScriptSyntax::bruno,
     "let s = 'x'; for (let k = 0; k < 18; k++) s += s; for (let i = 0; i < COUNT; i++) req.setHeader('h' + "
     "i, s + i);"},
    {"req.setHeader names", ScriptKind::before_request, ScriptSyntax::bruno,
     "let s = 'x'; for (let k = 0; k < 18; k++) s += s; for (let i = 0; i < COUNT; i++) req.setHeader(s + i, "
     "'v');"},
    {"pm.request.headers.add", ScriptKind::before_request, ScriptSyntax::postman,
     "let s = 'x'; for (let k = 0; k < 18; k++) s += s;"
     " for (let i = 0; i < COUNT; i++) pm.request.headers.add({ key: 'h' + i, value: s + i });"},
    {"Rhai set_header", ScriptKind::before_request, ScriptSyntax::rhai,
     "let s = \"x\"; for i in 0..18 { s += s; } for i in 0..COUNT { set_header(`h${i}`, s + i); }"},
    {"pm.environment.set after the response", ScriptKind::tests, ScriptSyntax::postman,
     "let s = 'x'; for (let k = 0; k < 18; k++) s += s; for (let i = 0; i < COUNT; i++) "
     "pm.environment.set('v' + i, s + i);"},
    {"Rhai split", ScriptKind::tests, ScriptSyntax::rhai,
     "let s = \"x\"; for i in 0..12 { s += s; } let t = \"\"; for i in 0..COUNT { t += s; }"
     " let a = t.split(\"\"); test(\"pieces\", a.len() > 0);"},
};

std::string with_count(std::string code, int n) {
    return code.replace(code.find("COUNT"), 5, std::to_string(n));
}

ResponseRecord send(LoopbackServer const& server, Way const& way, int n) {
    auto request = testing::get(server.url("/"));
    request.runtime.scripts.push_back({way.kind, with_count(way.code, n), way.syntax});
    auto state = domain::script::new_script_run_state();
    state.script_memory_bytes = kLimitMb << 20;
    return execute_request(request, std::nullopt, state);
}

// The send's error, else the errors of its failing rows.
std::string failures(ResponseRecord const& record) {
    if (record.error) return *record.error;
    std::string out;
    for (auto const& row : record.test_results)
        if (!row.passed) out += row.error.value_or("") + "\n";
    return out;
}

LoopbackServer ok_server() {
    return LoopbackServer([](WireRequest const&) { return response(200, "{}"); });
}

TEST(ScriptMemoryLimit, EveryWayOfHandingOverPastTheLimitEndsTheRun) {
    auto server = ok_server();
    for (auto const& way : kWays) {
        auto record = send(server, way, 400);
        EXPECT_NE(failures(record).find(kLimitText), std::string::npos)
            << way.name << ": " << failures(record).substr(0, 300);
    }
}

// A fifth of the limit is no reason to stop: the counting is what is kept,
// not many times it.
TEST(ScriptMemoryLimit, WhatStaysWithinTheLimitRuns) {
    auto server = ok_server();
    for (auto const& way : kWays) {
        auto record = send(server, way, 12);
        EXPECT_EQ(failures(record).find("Script used more than"), std::string::npos)
            << way.name << ": " << failures(record).substr(0, 300);
    }
}

// The scripts of one level run on one engine: what the first keeps still
// counts while the next runs.
TEST(ScriptMemoryLimit, TheScriptsOfALevelShareTheLimit) {
    auto server = ok_server();
    auto request = testing::get(server.url("/"));
    std::string const keeps_ten_mb =
        "let s = \"x\"; for i in 0..18 { s += s; } for i in 0..40 { log(s + i); }";
    for (int i = 0; i < 2; ++i)
        request.runtime.scripts.push_back({ScriptKind::before_request, keeps_ten_mb, ScriptSyntax::rhai});
    auto state = domain::script::new_script_run_state();
    state.script_memory_bytes = kLimitMb << 20;
    auto record = execute_request(request, std::nullopt, state);
    EXPECT_NE(failures(record).find(kLimitText), std::string::npos) << failures(record).substr(0, 300);
}

// What a run stopped by the limit made of the request or the variables is
// unfinished and is left out: the variables stay as they were, and the
// request goes as it was (Postman, whose script errors never stop a send)
// or not at all.
TEST(ScriptMemoryLimit, ARunStoppedByTheLimitChangesNothing) {
    std::atomic<std::size_t> sent = 0;
    LoopbackServer server([&](WireRequest const& r) {
        EXPECT_LT(r.wire.size(), 4096u) << r.wire.substr(0, 200);
        ++sent;
        return response(200, "{}");
    });
    std::size_t postman = 0;
    for (auto const& way : kWays) {
        auto record = send(server, way, 400);
        EXPECT_TRUE(record.variable_changes.empty()) << way.name;
        if (way.kind != ScriptKind::before_request) continue;
        if (way.syntax == ScriptSyntax::postman) {
            ++postman;
            EXPECT_FALSE(record.error) << way.name << ": " << record.error.value_or("");
        } else {
            EXPECT_TRUE(record.error) << way.name;
        }
    }
    auto const after_response = std::count_if(std::begin(kWays), std::end(kWays), [](Way const& w) {
        return w.kind != ScriptKind::before_request;
    });
    EXPECT_EQ(sent.load(), postman + static_cast<std::size_t>(after_response));
}

}  // namespace
}  // namespace app::transport
