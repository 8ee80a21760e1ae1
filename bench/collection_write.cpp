// Cost of the merging collection file writer on 10,000 request files: saving
// requests whose files already say the same (the common case at every
// autosave), and saving requests with one changed URL spliced into the text.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "domain/opencollection_write/request_writer.h"

namespace ocw = domain::opencollection_write;

namespace {

// Measures the request writer purely in memory. Each of 10,000 made-up requests is first written
// with no earlier text, and the texts are kept. The writer then gets each text back twice, once
// with the same request and once after its URL has changed. A result that holds a text counts as
// written, and that count is printed beside each time.
domain::request::RequestState sample(int i) {
    domain::request::RequestState r;
    r.method = i % 3 ? "GET" : "POST";
    r.url = "{{base}}/items/" + std::to_string(i);
    r.params = {{"page", std::to_string(i % 7), "", true}, {"limit", "50", "paging", i % 2 == 0}};
    r.headers = {{"Accept", "application/json", "", true}, {"X-Trace", "on", "", true}};
    // The same test as for the method, so the POST requests, 3,334 of the 10,000, are the ones
    // with a body and a third header.
    if (i % 3 == 0) {
        r.body = "{\"name\": \"item " + std::to_string(i) + "\"}";
        r.raw_format = domain::request::RawFormat::json;
        r.headers.push_back({"Content-Type", "application/json", "", true});
    }
    r.auth.kind = domain::auth::AuthKind::bearer;
    r.auth.token = "{{token}}";
    r.runtime.scripts = {{domain::opencollection::ScriptKind::tests, "expect(res.status).to_be(200)",
                          domain::opencollection::ScriptSyntax::rhai}};
    return r;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    constexpr int kFiles = 10000;
    domain::auth::AuthState inherited;
    std::vector<domain::request::RequestState> requests;
    std::vector<std::string> files;
    for (int i = 0; i < kFiles; ++i) {
        requests.push_back(sample(i));
        // The pointer to the newest request serves this call only; a later push_back may move the
        // elements.
        auto text =
            ocw::write_request_file({std::nullopt, "Item", "item", &inherited, i + 1, &requests.back()});
        // With no earlier text there must be a new one, so an empty result ends the run just as an
        // error does.
        if (!text || !*text) return 1;
        files.push_back(std::move(**text));
    }

    auto start = std::chrono::steady_clock::now();
    int written = 0;
    for (int i = 0; i < kFiles; ++i) {
        // Name and number repeat those of the first writing; any difference would make this more
        // than the unchanged case.
        auto r = ocw::write_request_file({files[i], "Item", "item", &inherited, i + 1, &requests[i]});
        if (r && *r) ++written;
    }
    std::printf("unchanged: %d files in %.1f ms (%d written)\n", kFiles, ms_since(start), written);

    // Done outside the timing. The kept texts still hold the old URL, so /items/7 in the file
    // meets /items/7/v2 in the request.
    for (auto& r : requests) r.url += "/v2";
    start = std::chrono::steady_clock::now();
    written = 0;
    for (int i = 0; i < kFiles; ++i) {
        auto r = ocw::write_request_file({files[i], "Item", "item", &inherited, i + 1, &requests[i]});
        if (r && *r) ++written;
    }
    std::printf("one URL changed: %d files in %.1f ms (%d written)\n", kFiles, ms_since(start), written);
    return 0;
}
