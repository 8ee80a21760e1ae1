/*
 * Pins the text of the generated snippets, so a change in layout, escaping or header order shows
 * up as a failed comparison. There are two roads: curl_command and python_requests_snippet work
 * from a request and its outgoing parts, while JavaScript, Go and Java go through code_snippet,
 * which reads a curl command. Many tests therefore feed the output of curl_command into converted,
 * and a change in the curl text can alter those results as well. The first tests compare whole
 * snippets; the later ones mostly search for the pieces that depend on the body kind.
 */
#include <gtest/gtest.h>

#include "domain/snippets/outgoing_fixture.h"
#include "domain/snippets/snippets.h"

namespace domain::snippets {
namespace {

using request::BodyMode;
using request::KeyValue;
using request::MultipartKind;
using request::RawFormat;
using request::RequestState;
using testing::plain_outgoing;

// A failed conversion is recorded as a non-fatal failure and gives an empty string, so the
// caller's own checks still run without dereferencing an error. The error is read only when there
// is no text.
std::string converted(std::string_view curl, std::string_view language) {
    auto text = code_snippet(curl, language);
    EXPECT_TRUE(text) << (text ? "" : text.error().message);
    return text ? *text : "";
}

// The X-Trace value combines a double quote, a dollar sign, a backtick and an ESC byte, so each
// target has something to escape. X-Off is disabled and must not appear anywhere. No Content-Type
// is listed: the one in the expected texts comes from the JSON format and follows the typed
// headers.
RequestState json_post() {
    RequestState r;
    r.method = "POST";
    r.url = "https://api.test/items";
    r.headers = {{"X-Trace", "a\"b$c`d\x1b", "", true}, {"X-Off", "1", "", false}};
    r.body = "{\"a\": 1}";
    r.raw_format = RawFormat::json;
    return r;
}

TEST(SnippetGolden, CurlJsonPost) {
    auto r = json_post();
    // The ESC byte cannot stand inside the single quotes, so they close after d and $'\x1b'
    // follows directly. Nothing comes after it, so no new quoted run is opened.
    EXPECT_EQ(curl_command(r, plain_outgoing(r)),
              "curl -X POST 'https://api.test/items' -H 'X-Trace: a\"b$c`d'$'\\x1b' -H 'Content-Type: "
              "application/json' -d '{\"a\": 1}'");
}

TEST(SnippetGolden, JavaScript) {
    auto r = json_post();
    // The literal is in single quotes, so the double quotes in the header and the body stay
    // unescaped; only ESC changes, to \x1b.
    EXPECT_EQ(converted(curl_command(r, plain_outgoing(r)), "javascript"),
              "const url = 'https://api.test/items';\n"
              "\n"
              "const options = {\n"
              "  method: 'POST',\n"
              "  headers: {\n"
              "    'X-Trace': 'a\"b$c`d\\x1b',\n"
              "    'Content-Type': 'application/json',\n"
              "  },\n"
              "  body: '{\"a\": 1}',\n"
              "};\n"
              "\n"
              "const response = await fetch(url, options);\n"
              "const text = await response.text();\n"
              "console.log(response.status);\n"
              "console.log(text);");
}

TEST(SnippetGolden, Go) {
    auto r = json_post();
    // The text body is wrapped in strings.NewReader, which is what brings in the "strings" import.
    // Go literals use double quotes, so the quotes inside the JSON are escaped.
    EXPECT_EQ(converted(curl_command(r, plain_outgoing(r)), "go"),
              "package main\n"
              "\n"
              "import (\n"
              "    \"fmt\"\n"
              "    \"io\"\n"
              "    \"net/http\"\n"
              "    \"strings\"\n"
              ")\n"
              "\n"
              "func main() {\n"
              "    req, err := http.NewRequest(\"POST\", \"https://api.test/items\", "
              "strings.NewReader(\"{\\\"a\\\": 1}\"))\n"
              "    if err != nil {\n"
              "        panic(err)\n"
              "    }\n"
              "    req.Header.Set(\"X-Trace\", \"a\\\"b$c`d\\x1b\")\n"
              "    req.Header.Set(\"Content-Type\", \"application/json\")\n"
              "\n"
              "    res, err := http.DefaultClient.Do(req)\n"
              "    if err != nil {\n"
              "        panic(err)\n"
              "    }\n"
              "    defer res.Body.Close()\n"
              "\n"
              "    body, err := io.ReadAll(res.Body)\n"
              "    if err != nil {\n"
              "        panic(err)\n"
              "    }\n"
              "    fmt.Println(res.StatusCode)\n"
              "    fmt.Println(string(body))\n"
              "}");
}

TEST(SnippetGolden, Java) {
    // The credentials given with -u do not appear in the Java code; the closing note points the
    // user to them instead. The builder's method call needs a publisher even without a body, hence
    // noBody().
    EXPECT_EQ(converted("curl http://h.test/x -u me:pw", "java"),
              "import java.net.URI;\n"
              "import java.net.http.HttpClient;\n"
              "import java.net.http.HttpRequest;\n"
              "import java.net.http.HttpResponse;\n"
              "\n"
              "public class Main {\n"
              "    public static void main(String[] args) throws Exception {\n"
              "        HttpClient client = HttpClient.newHttpClient();\n"
              "        HttpRequest.Builder builder = HttpRequest.newBuilder()\n"
              "            .uri(URI.create(\"http://h.test/x\"))\n"
              "            .method(\"GET\", HttpRequest.BodyPublishers.noBody());\n"
              "        HttpRequest request = builder.build();\n"
              "        HttpResponse<String> response = client.send(request, "
              "HttpResponse.BodyHandlers.ofString());\n"
              "        System.out.println(response.statusCode());\n"
              "        System.out.println(response.body());\n"
              "    }\n"
              "}\n"
              "\n"
              "// Params, multipart form data, and auth may need manual adjustment.");
}

TEST(SnippetGolden, Python) {
    RequestState r;
    r.method = "PUT";
    // The URL is trimmed, :id becomes 42 from path_params, and the query typed in the URL is
    // absent from the result. The query goes into the params dictionary instead, built from the
    // enabled rows.
    r.url = " https://api.test/users/:id?ignored=1 ";
    r.path_params = {{"id", "42", "", true}};
    r.params = {{"q", "a b", "", true}, {"off", "x", "", false}};
    r.headers = {{"Accept", "text/plain", "", true}};
    r.body_mode = BodyMode::form_url_encoded;
    // The field name is trimmed to "name". The form mode adds its Content-Type after the typed
    // Accept header, and the fields are passed as a dictionary, which requests encodes itself.
    r.form_params = {{" name ", "Zoë", "", true}};
    auto out = plain_outgoing(r);
    out.auth_query = KeyValue{"api_key", "k\x1b", "", true};
    EXPECT_EQ(python_requests_snippet(r, out),
              "import requests\n"
              "\n"
              "url = \"https://api.test/users/42\"\n"
              "params = {\n"
              "    \"q\": \"a b\",\n"
              "    \"api_key\": \"k\\u001b\",\n"
              "}\n"
              "headers = {\n"
              "    \"Accept\": \"text/plain\",\n"
              "    \"Content-Type\": \"application/x-www-form-urlencoded\",\n"
              "}\n"
              "payload = {\n"
              "    \"name\": \"Zoë\",\n"
              "}\n"
              "\n"
              "response = requests.request(\"PUT\", url, params=params, headers=headers, data=payload)\n"
              "print(response.status_code)\n"
              "print(response.text)");
}

TEST(SnippetGolden, PythonMinimal) {
    RequestState r;
    r.url = "http://h.test";
    // A body on a GET must leave no payload line and no data argument; empty params and headers
    // are likewise omitted and not written as empty dictionaries.
    r.body = "ignored for GET";
    EXPECT_EQ(python_requests_snippet(r, plain_outgoing(r)),
              "import requests\n"
              "\n"
              "url = \"http://h.test/\"\n"
              "\n"
              "response = requests.request(\"GET\", url)\n"
              "print(response.status_code)\n"
              "print(response.text)");
}

TEST(SnippetGolden, Multipart) {
    RequestState r;
    r.method = "POST";
    r.url = "http://h.test/up";
    r.body_mode = BodyMode::multipart_form;
    // The rows cover the forms a part can take. Names, file paths and content types are trimmed,
    // and the disabled row is dropped. The text "@not-a-file" needs --form-string, because -F
    // would read a file of that name. The path with backslashes is put in inner double quotes with
    // each backslash doubled.
    r.multipart_params = {{" note ", "hi there", MultipartKind::text, "", "", true},
                          {"lit", "@not-a-file", MultipartKind::text, "", "", true},
                          {"doc", " /tmp/report.pdf ", MultipartKind::file, " application/x-pdf ", "", true},
                          {"raw", "C:\\data\\blob", MultipartKind::file, "", "", true},
                          {"off", "x", MultipartKind::text, "", "", false}};
    auto curl = curl_command(r, plain_outgoing(r));
    EXPECT_EQ(curl,
              "curl -X POST 'http://h.test/up' -F 'note=hi there' --form-string 'lit=@not-a-file' -F "
              "'doc=@/tmp/report.pdf;type=application/x-pdf' -F 'raw=@\"C:\\\\data\\\\blob\"'");
    // Python names each file by the last piece of its path, splitting at backslashes too, so
    // C:\data\blob gives "blob". A part without a content type gets application/octet-stream here,
    // while the curl text above leaves the type out.
    EXPECT_EQ(python_requests_snippet(r, plain_outgoing(r)),
              "import requests\n"
              "\n"
              "url = \"http://h.test/up\"\n"
              "payload = {\n"
              "    \"note\": \"hi there\",\n"
              "    \"lit\": \"@not-a-file\",\n"
              "}\n"
              "files = {\n"
              "    \"doc\": (\"report.pdf\", open(\"/tmp/report.pdf\", \"rb\"), \"application/x-pdf\"),\n"
              "    \"raw\": (\"blob\", open(\"C:\\\\data\\\\blob\", \"rb\"), \"application/octet-stream\"),\n"
              "}\n"
              "\n"
              "response = requests.request(\"POST\", url, data=payload, files=files)\n"
              "print(response.status_code)\n"
              "print(response.text)");
    // No body for the converted languages, and the closing note.
    auto js = converted(curl, "javascript");
    EXPECT_EQ(js.find("body:"), std::string::npos);
    EXPECT_TRUE(js.ends_with("\n\n// Params, multipart form data, and auth may need manual adjustment."));
    auto go = converted(curl, "go");
    EXPECT_NE(go.find("http.NewRequest(\"POST\", \"http://h.test/up\", nil)"), std::string::npos);
    // Go refuses to compile an unused import, so with a nil body "strings" must be gone.
    EXPECT_EQ(go.find("\"strings\""), std::string::npos);
    EXPECT_TRUE(go.ends_with("}\n\n// Params and multipart form data may need manual adjustment."));
    EXPECT_NE(converted(curl, "java").find("HttpRequest.BodyPublishers.noBody()"), std::string::npos);
}

// curl reads "@path" from the file; the other languages read that file too
// instead of sending the text "@path".
TEST(SnippetGolden, BinaryFileBody) {
    RequestState r;
    r.method = "POST";
    r.url = "http://h.test/upload";
    r.body_mode = BodyMode::binary_file;
    r.binary_file = " /data/photo.png ";
    auto curl = curl_command(r, plain_outgoing(r));
    // The content type comes from the .png ending, as nothing else in the request names one. The
    // file goes with --data-binary because curl's -d would strip line breaks from it.
    EXPECT_EQ(
        curl,
        "curl -X POST 'http://h.test/upload' -H 'Content-Type: image/png' --data-binary '@/data/photo.png'");
    EXPECT_NE(python_requests_snippet(r, plain_outgoing(r))
                  .find("payload = open(\"/data/photo.png\", \"rb\").read()"),
              std::string::npos);

    auto js = converted(curl, "javascript");
    EXPECT_TRUE(js.starts_with("import { readFile } from 'node:fs/promises';\n\nconst url = "));
    EXPECT_NE(js.find("\n  body: await readFile('/data/photo.png'),\n"), std::string::npos);
    // Finding readFile is not enough: this makes sure the path is not also left in the code as
    // plain text with its "@".
    EXPECT_EQ(js.find("'@/data/photo.png'"), std::string::npos);

    auto go = converted(curl, "go");
    // The match runs from "net/http" to the closing parenthesis without a gap, so it also shows
    // that "strings" is not imported when the body is a file.
    EXPECT_NE(go.find("    \"net/http\"\n    \"os\"\n)"), std::string::npos);
    // The file is opened, and its error checked, before the request is built, since it is passed
    // as the body reader. The second := with err still compiles because req is new.
    EXPECT_NE(
        go.find("    file, err := os.Open(\"/data/photo.png\")\n    if err != nil {\n        panic(err)\n"
                "    }\n    defer file.Close()\n\n    req, err := http.NewRequest(\"POST\", "
                "\"http://h.test/upload\", file)\n"),
        std::string::npos);
    EXPECT_EQ(go.find("@/data"), std::string::npos);

    auto java = converted(curl, "java");
    EXPECT_NE(java.find("import java.net.http.HttpResponse;\nimport java.nio.file.Path;\n"),
              std::string::npos);
    EXPECT_NE(
        java.find(".method(\"POST\", HttpRequest.BodyPublishers.ofFile(Path.of(\"/data/photo.png\")));"),
        std::string::npos);

    // A raw body that starts with '@' is text, and stays text everywhere.
    RequestState text = r;
    // The copy still has binary_file set, so this also shows that body_mode alone decides which
    // body is sent.
    text.body_mode = BodyMode::raw;
    text.body = "@mention";
    auto text_curl = curl_command(text, plain_outgoing(text));
    // With -d, curl would try to read a file called mention; --data-raw takes the "@" literally,
    // and the converter has to keep that difference.
    EXPECT_TRUE(text_curl.ends_with("--data-raw '@mention'")) << text_curl;
    EXPECT_NE(converted(text_curl, "javascript").find("  body: '@mention',"), std::string::npos);
}

// Go's "\x85" would be the lone byte 0x85, not the character U+0085.
TEST(SnippetGolden, GoWritesC1ControlsAsCharacters) {
    // The C++ literal is split after \x85 because b is a hex digit: written together, \x85b would
    // be read as a single escape too large for a char.
    auto go = converted(
        "curl http://h.test -H 'X-Next: a\xc2\x85"
        "b\x1b'",
        "go");
    EXPECT_NE(go.find("    req.Header.Set(\"X-Next\", \"a\\u0085b\\x1b\")\n"), std::string::npos) << go;
    auto js = converted(
        "curl http://h.test -H 'X-Next: a\xc2\x85"
        "b'",
        "javascript");
    // In JavaScript \x85 does name the character U+0085, and the escape takes exactly two digits,
    // so the b after it stays a separate letter.
    EXPECT_NE(js.find("'X-Next': 'a\\x85b',"), std::string::npos) << js;
}

TEST(SnippetGolden, Errors) {
    // The command is valid here, so the language is the only cause of the error. The next two
    // cases tell a curl command without a URL apart from no command at all.
    EXPECT_EQ(code_snippet("curl http://h", "rust").error().message, "Unsupported target language: rust");
    EXPECT_EQ(code_snippet("curl", "go").error().message, "No URL found in curl command");
    EXPECT_EQ(code_snippet("", "go").error().message, "Empty command");
}

}  // namespace
}  // namespace domain::snippets
