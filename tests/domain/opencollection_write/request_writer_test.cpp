#include "domain/opencollection_write/request_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "domain/opencollection/read_environments.h"
#include "domain/opencollection/to_request.h"
#include "domain/opencollection_write/document.h"
#include "domain/persistence/overlay.h"
#include "support/test_data.h"
#include "support/text_edits.h"

namespace domain::opencollection_write {
namespace {

using request::KeyValue;
using request::RequestState;

struct Saved {
    WriteResult result;
    std::string text;  // the result's text, or the old text when nothing is written
};

Saved save(std::optional<std::string_view> existing, RequestState const& r, std::string_view name = "Users",
           std::optional<std::int64_t> seq = std::nullopt) {
    auth::AuthState inherited;
    RequestWrite in{existing, name, "fallback", &inherited, seq, &r};
    auto result = write_request_file(in);
    std::string text = existing ? std::string(*existing) : std::string();
    if (result && *result) text = **result;
    return {std::move(result), std::move(text)};
}

RequestState read(std::string_view text) {
    auto r = parse_request_text(text, {}, "fallback");
    EXPECT_TRUE(r) << text;
    return r ? r->request : RequestState{};
}

using test_support::crlf;
using test_support::replaced;

constexpr std::string_view kHandWritten =
    "# Users of the admin API\n"
    "info:\n"
    "  name: Users\n"
    "  type: http   # always http\n"
    "  seq: 4\n"
    "\n"
    "http:\n"
    "  method: GET\n"
    "  # production for now\n"
    "  url: https://api.example/users\n"
    "  headers:\n"
    "  - name: Accept\n"
    "    value: application/json\n"
    "  auth:\n"
    "    type: hawk\n"
    "    id: abc\n"
    "    algorithm: sha256\n"
    "\n"
    "x-owner: team-a   # not ours\n";

TEST(RequestWriter, NewRequestGolden) {
    RequestState r;
    r.url = "https://api.example/users";
    auto s = save(std::nullopt, r, "List users", 3);
    ASSERT_TRUE(s.result && *s.result);
    EXPECT_EQ(s.text,
              "info:\n  name: List users\n  type: http\n  seq: 3\n\nhttp:\n  method: GET\n  url: "
              "https://api.example/users\n");

    // Saving what the file already says writes nothing.
    auto again = save(s.text, r, "List users", 3);
    ASSERT_TRUE(again.result);
    EXPECT_FALSE(*again.result);
}

TEST(RequestWriter, TagsGoUnderInfoAndReadBack) {
    RequestState r;
    r.url = "https://api.example/users";
    auth::AuthState inherited;
    std::vector<std::string> const tags{"smoke", "slow"};
    RequestWrite in{std::nullopt, "Users", "fallback", &inherited, std::nullopt, &r, tags};
    auto result = write_request_file(in);
    ASSERT_TRUE(result && *result);
    EXPECT_EQ(
        **result,
        "info:\n  name: Users\n  type: http\n  tags:\n  - smoke\n  - slow\n\nhttp:\n  method: GET\n  url: "
        "https://api.example/users\n");
    auto file = opencollection::read_request_yaml(**result);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->info.tags, tags);
    // No tags write none.
    std::vector<std::string> const none;
    in.tags = none;
    auto plain = write_request_file(in);
    ASSERT_TRUE(plain && *plain);
    EXPECT_EQ((*plain)->find("tags"), std::string::npos);
}

// A file that gives its one tag as a lone text keeps it so while the tags
// stay the same; changed tags are written as a list.
TEST(RequestWriter, TagsWrittenAsALoneTextStayAsWritten) {
    RequestState r;
    r.url = "https://api.example/users";
    auth::AuthState inherited;
    std::string const existing =
        "info:\n  name: Users\n  type: http\n  tags: smoke\nhttp:\n  method: GET\n  url: "
        "https://api.example/users\n";
    std::vector<std::string> tags{"smoke"};
    RequestWrite in{existing, "Users", "fallback", &inherited, std::nullopt, &r, tags};
    auto same = write_request_file(in);
    ASSERT_TRUE(same);
    EXPECT_FALSE(*same);
    r.url = "https://api.example/people";
    auto moved = write_request_file(in);
    ASSERT_TRUE(moved && *moved);
    EXPECT_NE((*moved)->find("  tags: smoke\n"), std::string::npos) << **moved;
    tags.push_back("slow");
    in.tags = tags;
    auto changed = write_request_file(in);
    ASSERT_TRUE(changed && *changed);
    EXPECT_NE((*changed)->find("  tags:\n  - smoke\n  - slow\n"), std::string::npos) << **changed;
}

TEST(RequestWriter, NewRequestWithEverySectionGolden) {
    RequestState r;
    r.method = " post ";
    r.url = "{{base}}/users/:id";
    r.params = {{"page", "2", "", true}};
    r.path_params = {{"id", "7", "", true}};
    r.headers = {{"Content-Type", "application/json", "", true}};
    r.body = "{\"a\": 1}";
    r.raw_format = request::RawFormat::json;
    r.settings.timeout_secs = 30;
    r.runtime.scripts = {
        {opencollection::ScriptKind::before_request, "log(1)", opencollection::ScriptSyntax::rhai}};
    response::ResponseExample e;
    e.name = "Created";
    e.status = 201;
    r.examples = {e};
    auto s = save(std::nullopt, r);
    ASSERT_TRUE(s.result && *s.result);
    EXPECT_EQ(
        s.text,
        "info:\n  name: Users\n  type: http\n\n"
        "http:\n  method: POST\n  url: '{{base}}/users/:id'\n  params:\n  - name: page\n    value: '2'\n"
        "    type: query\n  - name: id\n    value: '7'\n    type: path\n  headers:\n  - name: Content-Type\n"
        "    value: application/json\n  body:\n    type: json\n    data: '{\"a\": 1}'\n\n"
        "settings:\n  followRedirects: true\n  maxRedirects: 10\n  timeout: 30000\n  verifySsl: true\n"
        "  encodeUrl: true\n\n"
        "runtime:\n  scripts:\n  - type: before-request\n    code: log(1)\n\n"
        "examples:\n- name: Created\n  response:\n    status: 201\n");
    auto back = read(s.text);
    r.method = "POST";
    // Read, the url shows the query its rows give.
    r.url += "?page=2";
    EXPECT_EQ(request::request_pretty_json(back), request::request_pretty_json(r));
    EXPECT_FALSE(*save(s.text, r).result);
}

TEST(RequestWriter, ChangingTheUrlSplicesOnlyThatLine) {
    auto old_text = crlf(kHandWritten);
    auto r = read(old_text);
    EXPECT_EQ(r.auth.unsupported_scheme, "hawk");
    r.url = "https://staging.example/users";
    auto s = save(old_text, r);
    ASSERT_TRUE(s.result && *s.result);
    std::string expected(kHandWritten);
    expected.replace(expected.find("https://api.example/users"), 25, "https://staging.example/users");
    EXPECT_EQ(s.text, crlf(expected));  // comments, unknown keys, the foreign auth block and CR LF stay
    EXPECT_FALSE(*save(s.text, r).result);
}

// Keys another tool put beside ours in each value the writer rebuilds whole.
std::string const kRuntime =
    "info:\n  name: Users\nhttp:\n  method: POST\n  url: u\n  body:\n    type: text\n"
    "    data: '{\"a\": 1}'\n    x-b: 1\n  auth:\n    type: basic\n    username: bob # who\n"
    "    password: ''\n    x-a: keep\nruntime:\n  variables:\n  - name: v1\n    value: one\n"
    "    x-v: keep\n  scripts:\n  - type: before-request\n    code: |-\n      let a = 1;\n"
    "    x-s: keep\n  assertions:\n  - expression: res.status\n    operator: eq\n    value: '200'\n"
    "    x-as: keep\n  x-r: keep\ndocs: hi\n";
std::string const kJson =
    "info:\n  name: Users\nhttp:\n  method: POST\n  url: u\n  body:\n    type: json\n    data: '{}'\n"
    "  headers:\n  - name: A\n    value: a\n";
std::string const kForm =
    "info:\n  name: Users\nhttp:\n  method: POST\n  url: u\n  body:\n    type: form-urlencoded\n"
    "    data:\n    - name: a\n      value: '1'\n      x-f: keep\n    - name: b\n      value: two\n";

// Rows with keys another tool put in: `enabled` and `selected` are the
// writer's own names elsewhere, not in a query row.
std::string const kOtherToolsRows =
    "info:\n  name: Users\nhttp:\n  method: GET\n  url: u\n  params:\n  - name: page\n    value: '2'\n"
    "    type: query\n    enabled: true\n    example: '5'\n  - name: sort\n    value: name\n    type: query\n"
    "    selected: true\n";
// A value given once and repeated by its anchor.
std::string const kAnchored =
    "info:\n  name: Users\nhttp:\n  method: GET\n  url: u\n  headers:\n  - name: Accept\n"
    "    value: &json application/json\n  - name: X-Type\n    value: *json\n  auth: &none\n    type: none\n"
    "x-same-auth: *none\n";

TEST(RequestWriter, AnEditChangesItsOwnLinesAlone) {
    struct Case {
        char const* what;
        std::string old_text;
        std::function<void(RequestState&)> edit;
        std::string want;
    };
    std::string const rows =
        "info:\n  name: Users\nhttp:\n  method: GET\n  url: https://a.example/x?q=1\n  params:\n"
        "  - value: '1'\n    name: q\n    x-note: keep\n    type: query\n  headers:\n  - name: A\n"
        "    value: a\n    x-row: keep\n  - name: B\n    value: b\n";
    auto rows_with = [&](std::string_view from, std::string_view to) {
        std::string out = rows;
        out.replace(out.find(from), from.size(), to);
        return out;
    };
    std::vector<Case> const cases = {
        {"CR LF kept through a url edit", crlf("info:\n  name: Users\nhttp:\n  method: GET\n  url: u\n"),
         [](RequestState& r) { r.url = "v"; },
         crlf("info:\n  name: Users\nhttp:\n  method: GET\n  url: v\n")},
        {"CR LF kept for a new header", crlf("info:\n  name: Users\nhttp:\n  url: u\n"),
         [](RequestState& r) {
             r.headers.push_back({"A", "b", "", true});
         },
         crlf("info:\n  name: Users\nhttp:\n  url: u\n  headers:\n  - name: A\n    value: b\n")},
        {"no final line break stays so", "info:\n  name: Users\nhttp:\n  method: GET\n  url: u",
         [](RequestState& r) { r.method = "PUT"; }, "info:\n  name: Users\nhttp:\n  method: PUT\n  url: u"},
        {"CR LF and no final line break after an appended block",
         crlf("info:\n  name: Users\nhttp:\n  url: u"), [](RequestState& r) { r.body = "x"; },
         crlf("info:\n  name: Users\nhttp:\n  url: u\n  body:\n    type: text\n    data: x")},
        {"a header added keeps another row's own key", rows,
         [](RequestState& r) {
             r.headers.push_back({"C", "c", "", true});
         },
         rows + "  - name: C\n    value: c\n"},
        {"a header's value changed keeps its own key", rows,
         [](RequestState& r) { r.headers[0].value = "z"; }, rows_with("value: a\n", "value: z\n")},
        {"a header switched off keeps its own key", rows,
         [](RequestState& r) { r.headers[0].enabled = false; },
         rows_with("x-row: keep\n", "x-row: keep\n    disabled: true\n")},
        {"the header before deleted keeps the next one's",
         rows_with("  - name: B\n    value: b\n", "") + "  - name: B\n    value: b\n    x-b: 1\n",
         [](RequestState& r) { r.headers.erase(r.headers.begin()); },
         rows_with("  - name: A\n    value: a\n    x-row: keep\n  - name: B\n    value: b\n",
                   "  - name: B\n    value: b\n    x-b: 1\n")},
        {"a script line keeps every other runtime entry's own key", kRuntime,
         [](RequestState& r) { r.runtime.scripts[0].code += "\nlet b = 2;"; },
         replaced(kRuntime, "let a = 1;\n", "let a = 1;\n      let b = 2;\n")},
        {"an assertion's value keeps its own key", kRuntime,
         [](RequestState& r) { r.runtime.assertions[0].value = "201"; },
         replaced(kRuntime, "'200'", "'201'")},
        {"a variable's value keeps its own key", kRuntime,
         [](RequestState& r) { r.vars.pre_request[0].value = "two"; }, replaced(kRuntime, "one", "two")},
        {"an auth field keeps the block's own key", kRuntime, [](RequestState& r) { r.auth.username = "al"; },
         replaced(kRuntime, "bob", "al")},
        {"a body edit keeps the body's own key", kRuntime, [](RequestState& r) { r.body = "{}"; },
         replaced(kRuntime, "'{\"a\": 1}'", "'{}'")},
        {"a form row's value keeps another row's own key", kForm,
         [](RequestState& r) { r.form_params[1].value = "three"; }, replaced(kForm, "two", "three")},
        {"a header added after the Content-Type a JSON body gives", kJson,
         [](RequestState& r) {
             ASSERT_EQ(r.headers.back().key, "Content-Type");
             r.headers.push_back({"C", "c", "", true});
         },
         kJson + "  - name: C\n    value: c\n"},
        {"a query row changed keeps its key order and own key", rows,
         [](RequestState& r) {
             r.url = "https://a.example/x?q=2";
             r.params[0].value = "2";
         },
         rows_with("q=1\n  params:\n  - value: '1'", "q=2\n  params:\n  - value: '2'")},
        // Keys of those names the writer writes elsewhere, not in a query row.
        {"a query row's keys the format does not read there stay through its edit", kOtherToolsRows,
         [](RequestState& r) {
             r.url = "u?page=3&sort=name";
             r.params[0].value = "3";
         },
         replaced(kOtherToolsRows, "value: '2'", "value: '3'")},
        {"and through another row's edit", kOtherToolsRows,
         [](RequestState& r) {
             r.url = "u?page=2&sort=size";
             r.params[1].value = "size";
         },
         replaced(kOtherToolsRows, "value: name", "value: size")},
        {"a key the format reads there goes with the edit that takes it out",
         replaced(kOtherToolsRows, "    type: query\n    enabled",
                  "    type: query\n    disabled: true\n    enabled"),
         [](RequestState& r) {
             r.url = "u?page=2&sort=name";
             r.params[0].enabled = true;
         },
         kOtherToolsRows},
        // Another tool's on/off key on a row follows the row's switch, so
        // both tools read the row as it now is.
        {"a query row switched off turns another tool's enabled off too", kOtherToolsRows,
         [](RequestState& r) {
             r.url = "u?sort=name";
             r.params[0].enabled = false;
         },
         replaced(kOtherToolsRows, "enabled: true\n    example: '5'\n",
                  "enabled: false\n    example: '5'\n    disabled: true\n")},
        {"and switched on again turns it on",
         replaced(kOtherToolsRows, "enabled: true\n", "disabled: true\n    enabled: false\n"),
         [](RequestState& r) {
             r.url = "u?page=2&sort=name";
             r.params[0].enabled = true;
         },
         kOtherToolsRows},
        {"another tool's enabled off is left while the row's own switch stays",
         replaced(kOtherToolsRows, "enabled: true", "enabled: false"),
         [](RequestState& r) {
             r.url = "u?page=2&sort=size";
             r.params[1].value = "size";
         },
         replaced(replaced(kOtherToolsRows, "enabled: true", "enabled: false"), "value: name",
                  "value: size")},
        {"a header switched off turns another tool's enabled off",
         rows_with("x-row: keep\n", "x-row: keep\n    enabled: true\n"),
         [](RequestState& r) { r.headers[0].enabled = false; },
         rows_with("x-row: keep\n", "x-row: keep\n    enabled: false\n    disabled: true\n")},
        {"a variable switched off turns another tool's disabled on",
         replaced(kRuntime, "x-v: keep\n", "x-v: keep\n    disabled: false\n"),
         [](RequestState& r) { r.vars.pre_request[0].enabled = false; },
         replaced(kRuntime, "x-v: keep\n", "x-v: keep\n    disabled: true\n    enabled: false\n")},
        {"a header added beside an anchored and an aliased value keeps both", kAnchored,
         [](RequestState& r) {
             r.headers.push_back({"C", "c", "", true});
         },
         replaced(kAnchored, "  auth:", "  - name: C\n    value: c\n  auth:")},
        {"the aliased header's value changed, the anchor stays", kAnchored,
         [](RequestState& r) { r.headers[1].value = "text/plain"; },
         replaced(kAnchored, "*json", "text/plain")},
        {"the url changed beside them", kAnchored, [](RequestState& r) { r.url = "v"; },
         replaced(kAnchored, "url: u", "url: v")},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = read(c.old_text);
        c.edit(r);
        auto s = save(c.old_text, r);
        ASSERT_TRUE(s.result && *s.result);
        EXPECT_EQ(s.text, c.want);
        EXPECT_FALSE(*save(s.text, r).result);
    }
}

// A key the writer does not write but reading understands (another
// spelling) would read over the edit: it goes, and the edit reads back.
TEST(RequestWriter, AKeptKeyNeverReadsOverTheEdit) {
    std::string const old_text =
        "info:\n  name: Users\nhttp:\n  url: u\n  auth:\n    type: oauth2\n    flow: client_credentials\n"
        "    client_id: old\n    x-note: keep\n";
    auto r = read(old_text);
    ASSERT_EQ(r.auth.oauth2->client_id, "old");
    r.auth.oauth2->client_id = "new";
    auto s = save(old_text, r);
    ASSERT_TRUE(s.result && *s.result);
    EXPECT_EQ(read(s.text).auth.oauth2->client_id, "new") << s.text;
    EXPECT_FALSE(*save(s.text, r).result);
}

std::string fixture(char const* name) {
    std::ifstream in(std::string(VELMOR_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

TEST(RequestWriter, HandWrittenFileEditedGolden) {
    auto old_text = fixture("hand_written.yml");
    auto r = read(old_text);
    EXPECT_FALSE(r.settings.follow_redirects);
    r.url = "{{base}}/v2/orders";
    ASSERT_EQ(r.params.size(), 2u);
    r.params[1].enabled = false;
    r.headers.push_back({"X-Tenant", "acme", "", true});
    auto s = save(old_text, r, "List orders");
    ASSERT_TRUE(s.result && *s.result);
    // Only the url, the switched-off row and the new header are spliced: the
    // sequence style, the quoting, the document start line, every comment,
    // the foreign auth block and unknown keys stay.
    EXPECT_EQ(s.text, fixture("hand_written.edited.yml"));
    EXPECT_FALSE(*save(s.text, r, "List orders").result);
}

TEST(RequestWriter, KeptTrailingLineBreaksSurviveASplice) {
    std::string old_text =
        "info:\n  name: Users\nhttp:\n  method: POST\n  url: u\n\n\nsettings:\n  timeout: 0\n";
    for (std::string body : {"line\n\n", "line\n\n\n", "\n\n"}) {
        auto r = read(old_text);
        r.body = body;
        auto s = save(old_text, r);
        ASSERT_TRUE(s.result && *s.result);
        EXPECT_EQ(read(s.text).body, body) << s.text;
        EXPECT_FALSE(*save(s.text, r).result);
    }
}

TEST(RequestWriter, OnlyANewOAuthTokenWritesNothing) {
    RequestState r;
    r.url = "https://x";
    r.auth.kind = auth::AuthKind::oauth2;
    r.auth.oauth2->client_id = "id";
    auto s = save(std::nullopt, r);
    auto reread = read(s.text);
    reread.auth.oauth2->token.access_token = "fresh";
    reread.auth.oauth2->token.expires_at = 1700000000;
    auto again = save(s.text, reread);
    ASSERT_TRUE(again.result);
    EXPECT_FALSE(*again.result);
}

TEST(RequestWriter, AuthToNoneRemovesTheAuthLines) {
    std::string old_text =
        "info:\n  name: Users\nhttp:\n  method: GET\n  url: u\n  auth:\n    type: bearer\n    token: t\n\n"
        "  body:\n    type: json\n    data: '{}'\n";
    auto r = read(old_text);
    ASSERT_EQ(r.auth.kind, auth::AuthKind::bearer);
    r.auth = auth::AuthState{};
    auto s = save(old_text, r);
    ASSERT_TRUE(s.result && *s.result);
    EXPECT_EQ(
        s.text,
        "info:\n  name: Users\nhttp:\n  method: GET\n  url: u\n\n  body:\n    type: json\n    data: '{}'\n");
}

TEST(RequestWriter, NewHeadersGoAfterTheLastLineOfHttp) {
    std::string old_text =
        "info:\n  name: Users\n\nhttp:\n  method: GET\n  url: u\n\n\n# trailing comment\nx: 1\n";
    auto r = read(old_text);
    r.headers = {{"Accept", "*/*", "", true}, {"", "", "", true}};
    auto s = save(old_text, r);
    ASSERT_TRUE(s.result && *s.result);
    // Right after the last key of http, before the blank lines and comments that follow it.
    EXPECT_EQ(s.text,
              "info:\n  name: Users\n\nhttp:\n  method: GET\n  url: u\n  headers:\n  - name: Accept\n"
              "    value: '*/*'\n\n\n# trailing comment\nx: 1\n");
    EXPECT_EQ(read(s.text).headers, (std::vector<KeyValue>{{"Accept", "*/*", "", true}}));
}

TEST(RequestWriter, RemovingTheLastExample) {
    std::string old_text =
        "info:\n  name: Users\nhttp:\n  method: GET\n  url: u\n\n\nexamples:\n- name: A\n  response:\n    "
        "status: 200\n";
    auto r = read(old_text);
    ASSERT_EQ(r.examples.size(), 1u);
    r.examples.clear();
    auto s = save(old_text, r);
    ASSERT_TRUE(s.result && *s.result);
    EXPECT_EQ(s.text, "info:\n  name: Users\nhttp:\n  method: GET\n  url: u\n");
}

TEST(RequestWriter, KeepsTheFilesSequenceStyle) {
    std::string old_text =
        "info:\n  name: Users\nhttp:\n  method: GET\n  url: u\n  params:\n    - name: a\n      value: '1'\n"
        "      type: query\n";
    auto r = read(old_text);
    r.headers = {{"X", "1", "", true}};
    r.params.push_back({"b", "2", "", false});
    auto s = save(old_text, r);
    ASSERT_TRUE(s.result && *s.result);
    EXPECT_EQ(
        s.text,
        "info:\n  name: Users\nhttp:\n  method: GET\n  url: u\n  params:\n    - name: a\n      value: '1'\n"
        "      type: query\n    - name: b\n      value: '2'\n      type: query\n      disabled: true\n"
        "  headers:\n    - name: X\n      value: '1'\n");
}

TEST(RequestWriter, OddExistingFiles) {
    RequestState r;
    r.url = "u";
    auto list = save("- a\n- b\n", r);
    ASSERT_FALSE(list.result);
    EXPECT_EQ(list.result.error().message, "file is not a YAML mapping");
    auto broken = save("http: [\n", r);
    ASSERT_FALSE(broken.result);
    EXPECT_EQ(broken.result.error().message.rfind("invalid YAML: ", 0), 0u);

    // An empty file is written whole, as a new one is.
    for (auto const* blank : {"", "\n  \n"}) {
        auto empty = save(blank, r, "Users", 9);
        ASSERT_TRUE(empty.result && *empty.result);
        EXPECT_EQ(empty.text,
                  "info:\n  name: Users\n  type: http\n  seq: 9\n\nhttp:\n  method: GET\n  url: u\n");
    }

    // A file that is not a request yet (no http) gets one beside its unknown keys.
    auto other = save("info:\n  name: Users\nnotes: keep\n", r);
    ASSERT_TRUE(other.result && *other.result);
    EXPECT_EQ(read(other.text).url, "u");
    EXPECT_NE(other.text.find("notes: keep"), std::string::npos);
}

TEST(RequestWriter, Settings) {
    RequestState r;
    r.url = "u";
    auto plain = save(std::nullopt, r);
    EXPECT_EQ(plain.text.find("settings"), std::string::npos);

    std::string with_settings =
        "info:\n  name: Users\nhttp:\n  method: GET\n  url: u\nsettings:\n  timeout: 5000\n  mine: 1\n";
    auto s = save(with_settings, r);
    ASSERT_TRUE(s.result && *s.result);
    // Only the changed setting: those the file leaves out stay out.
    EXPECT_EQ(s.text,
              "info:\n  name: Users\nhttp:\n  method: GET\n  url: u\nsettings:\n  timeout: 0\n  mine: 1\n");
    EXPECT_FALSE(*save(s.text, r).result);

    // A file without settings gets the one that left its default, a new file all.
    r.settings.verify_ssl = false;
    std::string const bare = "info:\n  name: Users\nhttp:\n  method: GET\n  url: u\n";
    EXPECT_EQ(save(bare, r).text, bare + "\nsettings:\n  verifySsl: false\n");
    EXPECT_NE(save(std::nullopt, r).text.find("  followRedirects: true\n  maxRedirects: 10\n  timeout: 0\n"),
              std::string::npos);
}

TEST(RequestWriter, RenameAndMethod) {
    std::string old_text = "info:\n  name: Users # the list\n  type: http\nhttp:\n  method: get\n  url: u\n";
    auto r = read(old_text);
    auto same = save(old_text, r);
    EXPECT_FALSE(*same.result);  // get reads as GET already
    auto renamed = save(old_text, r, "People");
    ASSERT_TRUE(renamed.result && *renamed.result);
    // The name is rewritten where it stands: the comment after it stays.
    EXPECT_EQ(renamed.text,
              "info:\n  name: People # the list\n  type: http\nhttp:\n  method: get\n  url: u\n");
    auto blank_name = save("info:\n  name: '  '\nhttp:\n  method: GET\n  url: u\n", r, "fallback");
    EXPECT_FALSE(*blank_name.result);
}

TEST(RequestWriter, RoundTripOfAFullRequest) {
    RequestState r;
    r.method = "PUT";
    r.url = "https://x/{{id}}";
    r.headers = {{"Content-Type", "text/plain", "ct", false}, {"X-Trace", "on", "", true}};
    r.body_mode = request::BodyMode::multipart_form;
    r.multipart_params = {
        request::MultipartParam{"f", "a/b.bin", request::MultipartKind::file, "x/y", "d", true},
        request::MultipartParam{"t", "true", request::MultipartKind::text, "", "", false}};
    r.auth.kind = auth::AuthKind::oauth1;
    r.auth.oauth1->consumer_key = "ck";
    r.auth.oauth1->signature_method = auth::OAuth1SignatureMethod::hmac_sha512;
    r.settings.verify_ssl = false;
    r.settings.proxy_url = "http://proxy:3128";
    r.runtime.assertions = {{"res.status", "eq", std::string("200"), "", false}};
    r.runtime.skip_inherited = {"scripts"};
    r.vars.pre_request = {{"v", "1", false, true, false, {}}};
    r.vars.post_response = {{"tok", "res.body.t", request::VarTarget::global, true}};
    response::ResponseExample e;
    e.name = "Made";
    e.description = "first\nsecond";
    e.request_method = "POST";
    e.request_url = "https://x/1";
    e.request_headers = {{"Content-Type", "application/json"}};
    e.request_body = "{\"a\": true}";
    e.status = 201;
    e.status_text = "Created";
    e.headers = {{"Content-Type", "text/html"}, {"X-Id", "7"}};
    e.body = "<p>made</p>\n";
    r.examples = {e};
    auto s = save(std::nullopt, r);
    ASSERT_TRUE(s.result && *s.result);
    EXPECT_EQ(read(s.text), r) << s.text;
    EXPECT_FALSE(*save(s.text, r).result);
}

TEST(RequestWriter, SecretsNeverReachTheFile) {
    RequestState r;
    r.url = "https://x";
    r.headers = {{"Authorization", "Bearer live-token", "", true}, {"Accept", "*/*", "", true}};
    r.auth.kind = auth::AuthKind::basic;
    r.auth.username = "me";
    r.auth.password = "hunter2";
    r.settings.proxy_url = "http://me:proxypass@proxy:3128";
    r.vars.pre_request = {{"apiKey", "var-secret", true, true, false, {}}};
    r.body_mode = request::BodyMode::binary_file;
    r.binary_file = "/home/me/private.bin";
    auto split = persistence::secret_overlay::split_request(r);
    auto s = save(std::nullopt, split.stored);
    ASSERT_TRUE(s.result && *s.result);
    for (auto secret : {"live-token", "hunter2", "proxypass", "var-secret", "/home/me"})
        EXPECT_EQ(s.text.find(secret), std::string::npos) << secret;
    // Reading the file and merging the overlay back gives the request again.
    auto merged = persistence::secret_overlay::merge_request(read(s.text), split.secrets, split.device_paths);
    ASSERT_TRUE(merged);
    EXPECT_EQ(*merged, r);
}

TEST(FolderWriter, UnchangedFolderWritesNothing) {
    std::string old_text =
        "info:\n  name: Admin\n  type: folder\n  seq: 2\nvariables:\n- name: base\n  value: https://x\n"
        "custom:\n  anything: [1, 2]\nrequest:\n  auth: inherit\n";
    std::vector<request::EnvVar> vars = {{"base", "https://x", true, false, false, {}}};
    opencollection::RequestRuntime runtime;
    FolderWrite in{old_text, "Admin", "admin", "folder", 2, vars, &runtime};
    auto r = write_folder_file(in);
    ASSERT_TRUE(r);
    EXPECT_FALSE(*r);
}

TEST(FolderWriter, ChangesSplicedAndNewFiles) {
    std::string old_text =
        "# folder\ninfo:\n  name: Admin\n\nvariables:\n- name: base\n  value: https://x\n\ncustom: 1\n";
    std::vector<request::EnvVar> vars = {{"base", "https://y", true, false, false, {}},
                                         {"key", "s", true, true, false, {}}};
    opencollection::RequestRuntime runtime;
    runtime.scripts = {{opencollection::ScriptKind::tests, "check()", opencollection::ScriptSyntax::bruno}};
    FolderWrite in{old_text, "Admin", "admin", "folder", 2, vars, &runtime};
    auto r = write_folder_file(in);
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(**r,
              "# folder\ninfo:\n  name: Admin\n\nvariables:\n- name: base\n  value: https://y\n- name: key\n"
              "  value: s\n  secret: true\n\ncustom: 1\n\nruntime:\n  scripts:\n  - type: tests\n    code: "
              "check()\n"
              "    syntax: bruno\n");

    FolderWrite fresh{std::nullopt, "Admin", "admin", "folder", 5, {}, nullptr};
    auto created = write_folder_file(fresh);
    ASSERT_TRUE(created && *created);
    EXPECT_EQ(**created, "info:\n  name: Admin\n  type: folder\n  seq: 5\n");

    FolderWrite root{std::nullopt, "My API", "api", std::nullopt, std::nullopt, {}, nullptr};
    EXPECT_EQ(**write_folder_file(root), "info:\n  name: My API\n");

    // Variables removed: the key goes with the blank line above it.
    FolderWrite cleared{old_text, "Admin", "admin", "folder", 2, {}, nullptr};
    EXPECT_EQ(**write_folder_file(cleared), "# folder\ninfo:\n  name: Admin\n\ncustom: 1\n");
}

TEST(FolderWriter, AnEditKeepsTheKeysOfOtherTools) {
    std::string const old_text =
        "info:\n  name: Admin\nvariables:\n- name: base\n  value: https://x\n  x-note: keep\n"
        "- name: n\n  value: '1'\nruntime:\n  scripts:\n  - type: tests\n    code: check()\n"
        "    x-owner: team-a\n";
    struct Case {
        char const* what;
        std::function<void(std::vector<request::EnvVar>&, opencollection::RequestRuntime&)> edit;
        std::string want;
    };
    std::vector<Case> const cases = {
        {"a variable's value", [](auto& vars, auto&) { vars[1].value = "2"; },
         replaced(old_text, "'1'", "'2'")},
        {"the script", [](auto&, auto& runtime) { runtime.scripts[0].code = "done()"; },
         replaced(old_text, "check()", "done()")},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto folder = opencollection::read_folder_yaml(old_text);
        ASSERT_TRUE(folder);
        auto vars = opencollection::variables_from_file(folder->variables);
        auto runtime = opencollection::folder_runtime(*folder);
        ASSERT_EQ(vars.size(), 2u);
        ASSERT_EQ(runtime.scripts.size(), 1u);
        c.edit(vars, runtime);
        FolderWrite in{old_text, "Admin", "admin", "folder", std::nullopt, vars, &runtime};
        auto r = write_folder_file(in);
        ASSERT_TRUE(r && *r);
        EXPECT_EQ(**r, c.want);
    }
}

TEST(FolderWriter, KindOnlyChangeWritesNothing) {
    std::string old_text = "info:\n  name: A\nvariables:\n- name: count\n  value: '5'\n";
    std::vector<request::EnvVar> vars = {{"count", "5", true, false, false, request::EnvVarKind::number}};
    FolderWrite in{old_text, "A", "a", "folder", std::nullopt, vars, nullptr};
    auto r = write_folder_file(in);
    ASSERT_TRUE(r);
    EXPECT_FALSE(*r) << **r;
}

TEST(FolderWriter, SplicingAwayAnAnchorStillGivesAReadableFile) {
    std::string old_text =
        "# shared rows\ninfo:\n  name: A\nvariables: &rows\n- name: x\n  value: '1'\nrequest:\n  variables: "
        "*rows\n";
    std::vector<request::EnvVar> vars = {{"x", "2", true, false, false, {}}};
    FolderWrite in{old_text, "A", "a", "folder", std::nullopt, vars, nullptr};
    auto r = write_folder_file(in);
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(
        **r,
        "info:\n  name: A\n\nvariables:\n- name: x\n  value: '2'\n\nrequest:\n  variables:\n  - name: x\n"
        "    value: '1'\n");
}

// A file that lists its rows under its request defaults alone keeps them
// there: the change is made in place, and an emptied list takes the rows
// away instead of leaving them to be read again.
TEST(FolderWriter, RowsListedUnderTheRequestDefaultsChangeThere) {
    std::string const old_text =
        "info:\n  name: A\n# defaults\nrequest:\n  auth:\n    type: bearer\n    token: t\n"
        "  variables:\n    - name: x\n      value: \"1\"\n";
    std::string const bare = "info:\n  name: A\nrequest:\n  variables:\n    - name: x\n      value: \"1\"\n";
    struct Case {
        char const* name;
        std::string const* old_text;
        std::vector<request::EnvVar> vars;
        std::string written;
    };
    Case const cases[] = {
        {"a value changed",
         &old_text,
         {{"x", "2", true, false, false, {}}},
         "info:\n  name: A\n# defaults\nrequest:\n  auth:\n    type: bearer\n    token: t\n"
         "  variables:\n    - name: x\n      value: \"2\"\n"},
        {"every row removed beside an auth",
         &old_text,
         {},
         "info:\n  name: A\n# defaults\nrequest:\n  auth:\n    type: bearer\n    token: t\n"},
        {"every row removed, nothing else", &bare, {}, "info:\n  name: A\n"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        FolderWrite in{*c.old_text, "A", "a", "folder", std::nullopt, c.vars, nullptr};
        auto r = write_folder_file(in);
        ASSERT_TRUE(r && *r);
        EXPECT_EQ(**r, c.written);
        auto back = opencollection::read_folder_yaml(**r);
        ASSERT_TRUE(back);
        auto const& listed =
            !back->variables.empty() || !back->request ? back->variables : back->request->variables;
        EXPECT_EQ(opencollection::variables_from_file(listed).size(), c.vars.size());
    }
}

TEST(FolderWriter, Errors) {
    FolderWrite in{std::string_view("[1]"), "A", "a", "folder", std::nullopt, {}, nullptr};
    auto r = write_folder_file(in);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "file is not a YAML mapping");
}

}  // namespace
}  // namespace domain::opencollection_write

namespace domain::opencollection_write {
namespace {

// Damaged copies of a hand-written file: every write either fails with a
// message or gives a YAML mapping, which reads as the edited request when
// the damaged text read as a request.
// A few random cuts and insertions of YAML punctuation, the same on every run.
class Damage {
public:
    std::string operator()(std::string text) {
        static constexpr std::string_view kPieces[] = {"\n",   " ",   "  ", ":", "- ", "#",
                                                       "|+\n", "&a ", "*a", "'", "\t", "http:\n"};
        for (auto edits = 1 + next() % 4; edits > 0; --edits) {
            auto at = next() % (text.size() + 1);
            if (next() % 2 && at < text.size())
                text.erase(at, 1 + next() % 8);
            else
                text.insert(at, kPieces[next() % std::size(kPieces)]);
        }
        return text;
    }

private:
    std::uint32_t next() {
        state_ = state_ * 1103515245u + 12345u;
        return state_ >> 8;
    }
    std::uint32_t state_ = 12345;
};

TEST(RequestWriter, DamagedOldTextsNeverGiveABrokenFile) {
    auto const seed = fixture("hand_written.yml");
    Damage damage;
    for (int round = 0; round < 300; ++round) {
        auto text = damage(seed);
        auto old = parse_request_text(text, {}, "fallback");
        auto r = old ? old->request : RequestState{};
        r.url = "https://changed.example";
        r.headers.push_back({"X-Round", std::to_string(round), "", true});
        auto s = save(text, r, "List orders");
        if (!s.result) continue;
        ASSERT_TRUE(*s.result) << text;
        ASSERT_TRUE(read_existing_yaml(s.text)) << text << "\n=>\n" << s.text;
        if (!old) continue;  // e.g. a damaged `type`: the file was no request before either
        auto back = parse_request_text(s.text, {}, "fallback");
        ASSERT_TRUE(back) << text << "\n=>\n" << s.text;
        auto shown = r;
        opencollection::show_query_both_ways(shown);
        EXPECT_EQ(back->request.url, shown.url);
    }
}

}  // namespace
}  // namespace domain::opencollection_write

namespace domain::opencollection_write {
namespace {

TEST(FolderWriter, DamagedOldTextsNeverGiveABrokenFile) {
    std::string const seed =
        "# folder\ninfo:\n  name: Admin\n  type: folder\nvariables:\n  - name: base\n    value: https://x\n"
        "runtime:\n  scripts:\n  - type: tests\n    code: |\n      check()\nrequest:\n  auth: "
        "inherit\nother: 1\n";
    std::vector<request::EnvVar> vars = {{"base", "https://y", true, false, false, {}}};
    opencollection::RequestRuntime runtime;
    runtime.skip_inherited = {"auth"};
    Damage damage;
    for (int round = 0; round < 300; ++round) {
        auto text = damage(seed);
        auto r = write_folder_file(FolderWrite{text, "Admin", "admin", "folder", 1, vars, &runtime});
        if (!r || !*r || !opencollection::read_folder_yaml(text)) continue;
        auto back = opencollection::read_folder_yaml(**r);
        ASSERT_TRUE(back) << text << "\n=>\n" << **r;
        EXPECT_EQ(opencollection::folder_runtime(*back), runtime) << **r;
    }
}

}  // namespace
}  // namespace domain::opencollection_write

namespace domain::opencollection_write {
namespace {

// Removing a key moves the mapping's last key into its place, so the
// document's key order no longer matches the old text's; the splice must
// still be kept, comments and all.
TEST(RequestWriter, RemovingAKeyBeforeOthersKeepsTheSplice) {
    std::string const old_text =
        "# hand kept\n"
        "info:\n  name: Users\n"
        "http:\n  method: POST\n  url: u   # the url\n"
        "  headers:\n  - name: X\n    value: '1'\n"
        "  body:\n    type: json\n    data: '{}'\n"
        "  auth:\n    type: bearer\n    token: t\n"
        "runtime:\n  skipInherited:\n  - auth\n"
        "examples:\n- name: A\n"
        "x-owner: me   # not ours\n";
    auto r = read(old_text);
    r.headers.clear();
    r.runtime.skip_inherited.clear();
    auto s = save(old_text, r);
    ASSERT_TRUE(s.result && *s.result);
    EXPECT_EQ(s.text,
              "# hand kept\n"
              "info:\n  name: Users\n"
              "http:\n  method: POST\n  url: u   # the url\n"
              "  body:\n    type: json\n    data: '{}'\n"
              "  auth:\n    type: bearer\n    token: t\n"
              "examples:\n- name: A\n"
              "x-owner: me   # not ours\n");
    EXPECT_FALSE(*save(s.text, r).result);
}

}  // namespace
}  // namespace domain::opencollection_write

namespace domain::opencollection_write {
namespace {

// Documents the readers cannot take in whole: every key is written each
// time, and a second save of the same values writes nothing.
TEST(RequestWriter, UnreadableRequestSavedTwiceWritesOnce) {
    std::string const old_text = "info:\n  name: Users\nruntime: 5\n";
    ASSERT_FALSE(parse_request_text(old_text, {}, "fallback"));
    RequestState r;
    r.url = "u";
    auto first = save(old_text, r);
    ASSERT_TRUE(first.result && *first.result);
    EXPECT_NE(first.text.find("runtime: 5"), std::string::npos);
    auto second = save(first.text, r);
    ASSERT_TRUE(second.result);
    EXPECT_FALSE(*second.result) << **second.result;
}

TEST(FolderWriter, UnreadableFolderSavedTwiceWritesOnce) {
    std::string const old_text =
        "info:\n- type: folder\nrequest:\n  auth:\n    odd:\n    # note:\n      - 1\n";
    ASSERT_FALSE(opencollection::read_folder_yaml(old_text));
    std::vector<request::EnvVar> vars = {{"a", "1", true, false, false, {}}};
    opencollection::RequestRuntime runtime;
    runtime.skip_inherited = {"auth"};
    auto first = write_folder_file(FolderWrite{old_text, "Folder", "folder", "folder", 2, vars, &runtime});
    ASSERT_TRUE(first && *first);
    auto second = write_folder_file(FolderWrite{**first, "Folder", "folder", "folder", 2, vars, &runtime});
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second) << **second;
}

}  // namespace
}  // namespace domain::opencollection_write
