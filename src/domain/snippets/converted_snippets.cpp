/*
 * Turns a curl command line into a small program in JavaScript, Go or Java. code_snippet parses
 * the command once and hands the result to the generator for the language, which collects the
 * program line by line and joins the lines at the end. Text taken from the command passes through
 * the literal function of the target language, so quotes in a URL or body cannot break the
 * generated source. Parts of the command that a generator does not translate are answered with a
 * closing comment for the user.
 */
#include "domain/snippets/literals.h"
#include "domain/snippets/snippets.h"
#include "domain/snippets/text_lines.h"

namespace domain::snippets {

namespace {

constexpr char const* manual_note_all =
    "// Params, multipart form data, and auth may need manual adjustment.";
constexpr char const* manual_note_go = "// Params and multipart form data may need manual adjustment.";

// True when the command has form fields, a query or credentials, none of which the JavaScript and
// Java generators write into the program.
bool needs_manual_note(curl::ParsedCurlCommand const& parsed) {
    return !parsed.form_fields.empty() || parsed.query || parsed.credentials;
}

// The line added before this one must assign err, since the generated check reads it. The
// indentation fits the body of main.
void add_panic_check(std::vector<std::string>& lines) {
    lines.emplace_back("    if err != nil {");
    lines.emplace_back("        panic(err)");
    lines.emplace_back("    }");
}

}  // namespace

// Yields an expression, not a statement, to be placed as the last argument of http.NewRequest. A
// program using it must import "strings".
std::string go_body_reader(std::string_view body) { return "strings.NewReader(" + go_literal(body) + ")"; }

std::string java_body_publisher(std::string_view body) {
    return "HttpRequest.BodyPublishers.ofString(" + java_literal(body) + ")";
}

// A body that curl reads from a file is read from that file here too, not
// sent as the "@path" text.
std::string snippet_js_fetch(curl::ParsedCurlCommand const& parsed) {
    std::vector<std::string> lines;
    // The import is written only when the program will call readFile, and must come before the
    // other statements are added.
    if (parsed.body_file) {
        lines.emplace_back("import { readFile } from 'node:fs/promises';");
        lines.emplace_back("");
    }
    lines.push_back("const url = " + js_literal(parsed.url) + ";");
    lines.emplace_back("");
    lines.emplace_back("const options = {");
    lines.push_back("  method: " + js_literal(parsed.method) + ",");
    // Without headers the whole property is left out rather than written as an empty object.
    if (!parsed.headers.empty()) {
        lines.emplace_back("  headers: {");
        for (auto const& [name, value] : parsed.headers)
            lines.push_back("    " + js_literal(name) + ": " + js_literal(value) + ",");
        lines.emplace_back("  },");
    }
    // A body file takes precedence over body text, and with neither the options have no body
    // property. The Go and Java generators choose in the same order.
    if (parsed.body_file)
        lines.push_back("  body: await readFile(" + js_literal(*parsed.body_file) + "),");
    else if (parsed.body)
        lines.push_back("  body: " + js_literal(*parsed.body) + ",");
    lines.emplace_back("};");
    lines.emplace_back("");
    lines.emplace_back("const response = await fetch(url, options);");
    lines.emplace_back("const text = await response.text();");
    lines.emplace_back("console.log(response.status);");
    lines.emplace_back("console.log(text);");
    if (needs_manual_note(parsed)) {
        lines.emplace_back("");
        lines.emplace_back(manual_note_all);
    }
    return join_lines(lines);
}

std::string snippet_go_net_http(curl::ParsedCurlCommand const& parsed) {
    std::vector<std::string> lines = {"package main", "", "import ("};
    lines.emplace_back("    \"fmt\"");
    lines.emplace_back("    \"io\"");
    lines.emplace_back("    \"net/http\"");
    // Go refuses to compile an unused import, so "os" and "strings" are added only in the case
    // that uses them. These conditions must stay in step with the choice of reader below.
    if (parsed.body_file)
        lines.emplace_back("    \"os\"");
    else if (parsed.body)
        lines.emplace_back("    \"strings\"");
    lines.emplace_back(")");
    lines.emplace_back("");
    lines.emplace_back("func main() {");
    // With no body the request is created with a nil reader. Otherwise this becomes the opened
    // file's variable or a reader over the literal text.
    std::string reader = "nil";
    if (parsed.body_file) {
        // The error check precedes the deferred Close, so Close is not deferred on a file that
        // failed to open. The later "req, err :=" still compiles because req is new there.
        lines.push_back("    file, err := os.Open(" + go_literal(*parsed.body_file) + ")");
        add_panic_check(lines);
        lines.emplace_back("    defer file.Close()");
        lines.emplace_back("");
        reader = "file";
    } else if (parsed.body) {
        reader = go_body_reader(*parsed.body);
    }
    lines.push_back("    req, err := http.NewRequest(" + go_literal(parsed.method) + ", " +
                    go_literal(parsed.url) + ", " + reader + ")");
    add_panic_check(lines);
    for (auto const& [name, value] : parsed.headers)
        lines.push_back("    req.Header.Set(" + go_literal(name) + ", " + go_literal(value) + ")");
    // Credentials are written as code here, which is why the note at the end of this generator
    // does not depend on them.
    if (parsed.credentials) {
        lines.push_back("    req.SetBasicAuth(" + go_literal(parsed.credentials->user) + ", " +
                        go_literal(parsed.credentials->password) + ")");
    }
    lines.emplace_back("");
    lines.emplace_back("    res, err := http.DefaultClient.Do(req)");
    add_panic_check(lines);
    lines.emplace_back("    defer res.Body.Close()");
    lines.emplace_back("");
    lines.emplace_back("    body, err := io.ReadAll(res.Body)");
    add_panic_check(lines);
    lines.emplace_back("    fmt.Println(res.StatusCode)");
    lines.emplace_back("    fmt.Println(string(body))");
    lines.emplace_back("}");
    // The note follows the closing brace of main as a line comment, so the program still compiles
    // with it.
    if (!parsed.form_fields.empty() || parsed.query) {
        lines.emplace_back("");
        lines.emplace_back(manual_note_go);
    }
    return join_lines(lines);
}

std::string snippet_java_httpclient(curl::ParsedCurlCommand const& parsed) {
    std::vector<std::string> lines = {
        "import java.net.URI;",
        "import java.net.http.HttpClient;",
        "import java.net.http.HttpRequest;",
        "import java.net.http.HttpResponse;",
    };
    if (parsed.body_file) lines.emplace_back("import java.nio.file.Path;");
    lines.emplace_back("");
    lines.emplace_back("public class Main {");
    lines.emplace_back("    public static void main(String[] args) throws Exception {");
    lines.emplace_back("        HttpClient client = HttpClient.newHttpClient();");
    // Opens a call chain without a semicolon: the URI and header lines continue it, and the method
    // line, which ends in ");", has to come last.
    lines.emplace_back("        HttpRequest.Builder builder = HttpRequest.newBuilder()");
    lines.push_back("            .uri(URI.create(" + java_literal(parsed.url) + "))");
    for (auto const& [name, value] : parsed.headers)
        lines.push_back("            .header(" + java_literal(name) + ", " + java_literal(value) + ")");
    // The builder's method call always needs a publisher, so a request without a body passes
    // noBody().
    std::string publisher = "HttpRequest.BodyPublishers.noBody()";
    if (parsed.body_file)
        publisher = "HttpRequest.BodyPublishers.ofFile(Path.of(" + java_literal(*parsed.body_file) + "))";
    else if (parsed.body)
        publisher = java_body_publisher(*parsed.body);
    lines.push_back("            .method(" + java_literal(parsed.method) + ", " + publisher + ");");
    lines.emplace_back("        HttpRequest request = builder.build();");
    lines.emplace_back(
        "        HttpResponse<String> response = client.send(request, "
        "HttpResponse.BodyHandlers.ofString());");
    lines.emplace_back("        System.out.println(response.statusCode());");
    lines.emplace_back("        System.out.println(response.body());");
    lines.emplace_back("    }");
    lines.emplace_back("}");
    if (needs_manual_note(parsed)) {
        lines.emplace_back("");
        lines.emplace_back(manual_note_all);
    }
    return join_lines(lines);
}

// A command that does not parse returns the parser's error before the language is looked at. The
// language must match exactly, in lower case; "Go" is refused as unsupported.
platform::Result<std::string> code_snippet(std::string_view curl_text, std::string_view language) {
    auto parsed = TRY(curl::parse_curl_command(curl_text));
    if (language == "go") return snippet_go_net_http(parsed);
    if (language == "java") return snippet_java_httpclient(parsed);
    if (language == "javascript") return snippet_js_fetch(parsed);
    return platform::fail("Unsupported target language: " + std::string(language));
}

}  // namespace domain::snippets
