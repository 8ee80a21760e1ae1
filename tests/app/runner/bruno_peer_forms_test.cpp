// Bruno collection folders (fixtures under data/bruno) imported through the
// Import command and run in the runner against the loopback peer, under the
// default script setting and with scripts kept as Bruno: both give what the
// Bruno CLI gives for the same folders, and the default keeps the scripts in
// their dialect.
#include <gtest/gtest.h>

#include "app/import/report.h"
#include "bruno_run_support.h"
#include "support/test_data.h"

namespace app::runner::bruno_testing {
namespace {

using domain::opencollection::ScriptSyntax;

// The fixture copied into a temporary folder, its "local" environment
// pointing at the peer.
struct Fixture {
    TempDir dir;
    Fixture(std::string_view name, EchoPeer const& peer) {
        fs::copy(fs::path(VELMOR_TEST_DATA) / "bruno" / name, dir.path(), fs::copy_options::recursive);
        auto const env = dir.path() / "environments" / "local.bru";
        std::string text = "vars {\n  host: http://peer.invalid\n}\n";
        if (fs::exists(env)) {
            std::ifstream in(env);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        text.replace(text.find("http://peer.invalid"), 19, peer.origin());
        write_files(dir.path(), {{"environments/local.bru", text}});
    }
};

// "name ok" or "name FAIL" per row of each request, in run order.
std::vector<std::string> outcomes(BruRun const& run) {
    std::vector<std::string> out;
    for (auto const& r : run.results)
        for (auto const& t : r.outcome ? r.outcome->test_results : r.tests)
            out.push_back(r.request_name + ": " + t.name + (t.passed ? " ok" : " FAIL"));
    return out;
}

// Runs the fixture both ways and checks they agree; returns the default run.
BruRun run_both(std::string_view name) {
    EchoPeer peer;
    Fixture f(name, peer);
    auto by_default = run_bru_import(f.dir.path(), ScriptSyntax::rhai, "local");
    auto kept = run_bru_import(f.dir.path(), ScriptSyntax::bruno, "local");
    EXPECT_FALSE(by_default.results.empty()) << name;
    EXPECT_EQ(outcomes(by_default), outcomes(kept)) << name;
    // Under the default setting the scripts stay Bruno: none of them is made
    // only of calls known to behave the same in Rhai.
    if (by_default.report) {
        auto const totals = app::import::script_totals(*by_default.report);
        EXPECT_EQ(totals.converted, 0u) << app::import::report_text(*by_default.report);
        EXPECT_EQ(totals.kept, totals.total);
    }
    return by_default;
}

std::vector<std::string> with(std::string_view request, std::vector<std::string> rows) {
    for (auto& r : rows) r = std::string(request) + ": " + r;
    return rows;
}

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(BrunoPeerForms, AssertionOperandsUndefinedEscapesAndMethodCalls) {
    auto run = run_both("assertions");
    EXPECT_EQ(
        outcomes(run),
        joined({with("quoted",
                     {"res.body.string eq 'foo' ok", "res.body.string eq '\"foo\"' FAIL",
                      "res.body.num eq '42' FAIL", "res.body.num eq '\"42\"' FAIL",
                      "res.body.nil eq '\"null\"' FAIL", "res.body.bool eq '\"true\"' FAIL",
                      "res.body.nonexistent eq undefined ok", "res.body.string neq undefined ok",
                      "req.body.undefined eq undefined ok", "res.body.text eq 'hello\\n\\tworld' ok",
                      "res.body.text eq hello\\n\\tworld ok", "res.body.num.toString() eq '42' ok",
                      "res.body.string.toUpperCase() eq FOO ok", "res.body.nested.a.join(\".\") eq 1.2.3 ok",
                      "res.status.toString() eq \"200\" ok"}),
                with("replaced",
                     {"after-response script ok",
                      "res.body.numberBig.toString() eq '90071992547409920000' ok", "res.body.s eq '123' ok",
                      "res.body.s eq '\"123\"' FAIL", "res.body.q eq '\"123\"' ok"})}));
}

TEST(BrunoPeerForms, MarkedAndUtf16BodiesReadAsText) {
    auto run = run_both("bodies");
    auto const json = [](std::string_view name, std::string_view body) {
        return with(
            name, {"res.body.t isString ok", "res.body eq plain FAIL", "body " + std::string(body) + " ok"});
    };
    EXPECT_EQ(
        outcomes(run),
        joined({json("bom", R"({"t":"bom"})"),
                with("bomtext", {"res.body.t isString FAIL", "res.body eq plain ok", "body \"plain\" ok"}),
                json("utf16be", "{\"t\":\"h\xC3\xA9\"}"), json("utf16le", "{\"t\":\"h\xC3\xA9\"}")}));
}

TEST(BrunoPeerForms, TypedVariablesOfEveryScopeKeepTheirTypes) {
    auto run = run_both("typed_vars");
    EXPECT_EQ(
        outcomes(run),
        with("types", {"envNum=number:5 ok", "envBool=boolean:true ok", R"(envObj=object:{"a":1} ok)",
                       R"(envBad=string:"abc" ok)", "colNum=number:7 ok", "colBool=boolean:false ok",
                       R"(colObj=object:{"b":2} ok)", R"(colStr=string:"hello" ok)", "folNum=number:3.5 ok",
                       "folList=object:[1,2] ok", "reqNum=number:11 ok", "reqBool=boolean:true ok",
                       R"(query=object:{"n":"5","o":"{\"b\":2}"} ok)", "integer ok"}));
}

TEST(BrunoPeerForms, RunRequestGivesTheResponseAndItsVariables) {
    auto run = run_both("run_request");
    auto rows = outcomes(run);
    // The nested run's own rows come with the caller's; the scripts' rows
    // are what the CLI lists.
    std::erase_if(rows, [](std::string const& r) { return r.ends_with("after-response script ok"); });
    // What the nested run set is the caller's at once, and the run's after.
    EXPECT_EQ(rows, joined({with("caller", {R"(got [200,"OK","foo",null,"object"] ok)", "seen 2 number ok"}),
                            with("after", {"later 2 ok"})}));
}

TEST(BrunoPeerForms, FormMultipartAndInterpolatedBodiesGoOutAsTheCliSendsThem) {
    auto run = run_both("forms");
    EXPECT_EQ(
        outcomes(run),
        joined(
            {with("object", {"sent name=a%20b&n=&list=1&list=2&o%5Bp%5D=q%20r&s=x%2By%26z ok",
                             "type application/x-www-form-urlencoded ok",
                             R"(read "name=a%20b&n=&list=1&list=2&o%5Bp%5D=q%20r&s=x%2By%26z" ok)"}),
             with("rows", {R"(before [{"name":"a","value":"1 2","enabled":true},)"
                           R"({"name":"b","value":"x&y","enabled":true}] ok)",
                           "sent a=1+2&b=x%26y ok", R"(read "a=1+2&b=x%26y" ok)"}),
             with("multipart",
                  {"type multipart/form-data; boundary=B ok",
                   R"(body "--B\r\nContent-Disposition: form-data; name=\"field1\"\r\n\r\nvalue1\r\n)"
                   R"(--B\r\nContent-Disposition: form-data; name=\"field2\"\r\n\r\nhi there\r\n)"
                   R"(--B\r\nContent-Disposition: form-data; name=\"file1\"; filename=\"payload.txt\"\r\n)"
                   R"(Content-Type: text/plain\r\n\r\nfile-content\n\r\n)"
                   R"(--B\r\nContent-Disposition: form-data; name=\"typed\"\r\n)"
                   R"(Content-Type: application/json\r\n\r\n{\"a\":1}\r\n--B--\r\n" ok)"}),
             // An object in a JSON string leaves no JSON: the CLI sends
             // the text as a JSON string of itself.
             with(
                 "interpolated",
                 {R"(sent "{\"obj\": {\"a\":1,\"b\":[1,2],\"c\":\"x\"}, \"arr\": [1,\"two\",{\"three\":3}], )"
                  R"(\"text\": \"{\"a\":1,\"b\":[1,2],\"c\":\"x\"}\", \"n\": 1.5, \"b\": false, \"none\": null}" ok)"})}));
}

TEST(BrunoPeerForms, RedirectedUrlKeepsItsPortAndAnUndefinedBearerTokenGoesAsWritten) {
    auto run = run_both("redirect_auth");
    // The CLI drops the port from the URL; the URL the response came from
    // keeps it.
    EXPECT_EQ(outcomes(run),
              joined({with("redirect", {"url HOST/json ok", "res.url HOST/json ok", "status 200 ok"}),
                      with("bearer", {"auth Bearer {{undefinedToken}} ok"})}));
}

TEST(BrunoPeerForms, CryptoGivesRandomValuesAndBytes) {
    auto run = run_both("crypto");
    EXPECT_EQ(outcomes(run),
              with("random", {"type object function function ok", "bytes 8 true true ok", "wide 4 true ok",
                              "buffer 16 32 24 ok", "differ true ok",
                              "big getRandomValues: ArrayBufferView byte length exceeds 65536 ok"}));
}

}  // namespace
}  // namespace app::runner::bruno_testing
