// Bruno collections imported and run: a file body with its content type,
// tags, bearer auth over an Authorization header, the default headers, and
// UTF-16 and byte-order-marked bodies as scripts read them.
#include <gtest/gtest.h>

#include "bruno_run_support.h"

namespace app::runner::bruno_testing {
namespace {

TEST(BrunoRunImport, FileBodyTagsAndDefaultHeaders) {
    EchoPeer peer;
    // `bru_request` writes `body: none` and no tags, so this request is spelled out in full.
    // `kShow` is spliced inside the tests block, ahead of the calls that need `show`; each call
    // adds a passing test whose name carries the value, and `rows` returns those names.
    BruCollection c(peer, {{"payload.txt", "file-content"}, {"file.bru", std::string(R"(meta {
  name: file
  type: http
  seq: 1
  tags: [
    smoke
    regression
  ]
}

post {
  url: {{host}}/echo
  body: file
  auth: none
}

body:file {
  file: @file(payload.txt) @contentType(text/x-custom)
}

tests {
)") + kShow + R"(
  show("body", res.getBody().body);
  show("type", res.getBody().headers["content-type"]);
  show("agent", res.getBody().headers["user-agent"].startsWith("Velmor/"));
  show("tags", req.getTags());
}
)"}});
    auto run = c.run();
    // Strings keep their JSON quotes; `startsWith` gives a boolean, so the agent row has none.
    EXPECT_EQ(run.rows("file"), (Rows{R"(body="file-content")", R"(type="text/x-custom")", "agent=true",
                                      R"(tags=["smoke","regression"])"}));
}

TEST(BrunoRunImport, BearerAuthReplacesAnAuthorizationHeader) {
    EchoPeer peer;
    // Each request carries the same Basic header, so only the token differs. The peer echoes
    // header names in lower case, hence `headers.authorization`; the script reports "none" when it
    // is absent.
    auto with_token = [](std::string_view name, int seq, std::string_view token) {
        return "meta {\n  name: " + std::string(name) + "\n  type: http\n  seq: " + std::to_string(seq) +
               "\n}\n\nget {\n  url: {{host}}/echo\n  body: none\n  auth: bearer\n}\n\n"
               "headers {\n  Authorization: Basic abc\n}\n\nauth:bearer {\n  token: " +
               std::string(token) + "\n}\n\ntests {\n" + kShow +
               "  show(\"auth\", res.getBody().headers.authorization || \"none\");\n}\n";
    };
    BruCollection c(peer, {{"set.bru", with_token("set", 1, "t0k")},
                           {"unset.bru", with_token("unset", 2, "{{nothingHere}}")},
                           {"empty.bru", with_token("empty", 3, "")}});
    auto run = c.run();
    EXPECT_EQ(run.rows("set"), (Rows{R"(auth="Bearer t0k")"}));
    // An undefined variable is not an empty token: the braces go out as written, after the scheme.
    EXPECT_EQ(run.rows("unset"), (Rows{R"(auth="Bearer {{nothingHere}}")"}));
    // An empty token sends no scheme of its own, and not the header either.
    EXPECT_EQ(run.rows("empty"), (Rows{R"(auth="none")"}));
}

TEST(BrunoRunImport, Utf16AndMarkedBodiesAreDecodedForScripts) {
    EchoPeer peer;
    std::map<std::string, std::string> files;
    int seq = 0;
    // `path + 1` skips the slash: "/bom" gives the file bom.bru and the request name "bom", which
    // `rows` looks up below.
    for (auto path : {"/utf16le", "/utf16be", "/bom", "/bomtext"})
        files.emplace(
            std::string(path + 1) + ".bru",
            bru_request(path + 1, ++seq, "get", std::string("{{host}}") + path,
                        std::string("tests {\n") + kShow + "  show(\"body\", res.getBody());\n}\n"));
    BruCollection c(peer, std::move(files));
    auto run = c.run();
    // The peer sends é as E9 00 here and 00 E9 for utf16be; both must reach the script as the
    // UTF-8 bytes C3 A9.
    EXPECT_EQ(run.rows("utf16le"), (Rows{"body={\"t\":\"h\xC3\xA9\"}"}));
    EXPECT_EQ(run.rows("utf16be"), (Rows{"body={\"t\":\"h\xC3\xA9\"}"}));
    EXPECT_EQ(run.rows("bom"), (Rows{R"(body={"t":"bom"})"}));
    // A text/plain body stays a string, so it is quoted, and a leftover mark would show before
    // "plain".
    EXPECT_EQ(run.rows("bomtext"), (Rows{R"(body="plain")"}));
}

}  // namespace
}  // namespace app::runner::bruno_testing
