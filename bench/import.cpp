// Time to convert a generated Postman collection of 10,000 requests (folders
// of 100, each request with headers, a query, a JSON body, auth and a test
// script), after parsing; the target is under one second. Then the time to
// bring its scripts to the default Rhai syntax, as the import merge does.
#include <chrono>
#include <cstdio>
#include <string>

#include "domain/import/postman/collection.h"
#include "domain/script/translate/convert_scripts.h"
#include "platform/json/parse.h"

namespace {

// Joins raw literals and decimal numbers into JSON text with no escaping step, so whatever is
// spliced in must already be valid inside a JSON string. A count of zero leaves an empty item
// array, which is still well formed.
std::string build_collection(int folders, int per_folder) {
    std::string out =
        R"({"info": {"name": "Bench", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
  "auth": {"type": "bearer", "bearer": [{"key": "token", "value": "{{token}}"}]},
  "variable": [{"key": "base", "value": "https://api.example.com"}], "item": [)";
    for (int f = 0; f < folders; ++f) {
        // The comma goes before each folder but the first, since JSON allows none after the last
        // element.
        if (f) out += ",";
        out += R"({"name": "Folder )" + std::to_string(f) + R"(", "item": [)";
        for (int r = 0; r < per_folder; ++r) {
            if (r) out += ",";
            // Numbers run on across folders, so no two requests share one: with 100 per folder,
            // request 7 of folder 3 gets 307.
            auto n = std::to_string(f * per_folder + r);
            // A closing parenthesis directly followed by a double quote ends a raw literal; the
            // script's last line stays inside only because a semicolon stands between them. The
            // body is JSON within a JSON string, so its backslashes must reach the text for its
            // quotes to survive parsing.
            out +=
                R"({"name": "Request )" + n +
                R"(", "event": [{"listen": "test", "script": {"exec": ["pm.test('ok', function () {", "  pm.response.to.have.status(200);", "});"]}}],
  "request": {"method": "POST", "header": [{"key": "Accept", "value": "application/json"}, {"key": "X-Id", "value": ")" +
                n + R"("}],
    "url": {"raw": "{{base}}/items/:id?page=1&size=20", "host": ["{{base}}"], "path": ["items", ":id"],
            "query": [{"key": "page", "value": "1"}, {"key": "size", "value": "20"}], "variable": [{"key": "id", "value": ")" +
                n + R"("}]},
    "body": {"mode": "raw", "raw": "{\"name\": \"item )" +
                n + R"(\", \"tags\": [\"a\", \"b\"]}", "options": {"raw": {"language": "json"}}}},
  "response": [{"name": "ok", "code": 200, "status": "OK", "header": [{"key": "Content-Type", "value": "application/json"}], "body": "{}"}]})";
        }
        out += "]}";
    }
    out += "]}";
    return out;
}

}  // namespace

int main() {
    auto text = build_collection(100, 100);
    auto parsed = platform::json::parse(text);
    if (!parsed) {
        std::fprintf(stderr, "generated document does not parse: %s\n", parsed.error().message.c_str());
        return 1;
    }
    // Each run imports the same parsed document again, so the conversion below starts from a newly
    // imported result.
    for (int run = 0; run < 3; ++run) {
        auto start = std::chrono::steady_clock::now();
        auto result = domain::import::postman::import_collection(*parsed);
        // The clock is read before the check and the printing, which keeps both out of the figure.
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!result) {
            std::fprintf(stderr, "import failed: %s\n", result.error().message.c_str());
            return 1;
        }
        std::printf("postman import: %llu requests in %.1f ms (document %.1f MB)\n",
                    static_cast<unsigned long long>(result->request_count), ms, text.size() / 1e6);

        start = std::chrono::steady_clock::now();
        // A new converter each run keeps its counts to that run; building it is part of the
        // measured time.
        domain::script::translate::ScriptConverter converter(domain::opencollection::ScriptSyntax::rhai);
        for (auto& c : result->collections) {
            converter.convert_all(c.runtime.scripts, c.name);
            converter.convert_items(c.items, c.name);
        }
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("script conversion to rhai: %zu converted, %zu kept in %.1f ms\n",
                    converter.counts().converted, converter.counts().kept, ms);
    }
    return 0;
}
