// Figures for the response body side: the UI-thread rebuild of a 128 KiB JSON
// body, row indexing of a large body, compacting and restoring a 1 MB body,
// pretty-printing it alone, and preparing the view of a parked 1 MB minified
// JSON body.
#include <chrono>
#include <cstdio>
#include <string>

#include "app/response_parking/response_parking.h"
#include "domain/response/body_view.h"
#include "domain/response/compact_body.h"

namespace resp = domain::response;

namespace {

std::string minified_json(std::size_t bytes) {
    std::string s = "[";
    for (int i = 0; s.size() < bytes; ++i) {
        if (i) s += ',';
        s += "{\"id\":" + std::to_string(i) + ",\"name\":\"item " + std::to_string(i * 31) +
             "\",\"score\":" + std::to_string(i % 97) + ".25,\"tags\":[\"a\",\"b\"],\"ok\":true}";
    }
    return s + "]";
}

template <class F>
double millis_per_run(int runs, F&& f) {
    auto const start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    std::chrono::duration<double, std::milli> const took = std::chrono::steady_clock::now() - start;
    return took.count() / runs;
}

}  // namespace

int main() {
    std::string const small = minified_json(resp::kMaxRebuildPrettyBytes - 200);
    std::string const large = minified_json(1 << 20);
    std::string const pretty_large = *resp::parse_body_json(large);

    std::printf("rebuild of %zu-byte minified JSON: %.3f ms\n", small.size(), millis_per_run(50, [&] {
                    resp::ResponseBodyView view;
                    view.body = small;
                    view.rebuild();
                }));
    std::printf("parse_body_json of %zu-byte minified JSON: %.3f ms\n", large.size(),
                millis_per_run(20, [&] { (void)resp::parse_body_json(large); }));
    std::printf("build_line_index of %zu-byte pretty JSON: %.3f ms\n", pretty_large.size(),
                millis_per_run(20, [&] { (void)resp::build_line_index(pretty_large); }));
    std::printf("compact_body of %zu bytes: %.3f ms\n", large.size(),
                millis_per_run(20, [&] { (void)resp::compact_body(large, std::string_view(large)); }));
    auto const compact = resp::compact_body(large, std::nullopt);
    std::printf("compressed size: %llu bytes\n", static_cast<unsigned long long>(compact.text->byte_count()));
    std::printf("restore_body: %.3f ms\n", millis_per_run(20, [&] { (void)resp::restore_body(compact); }));
    std::printf("prepare_large_body_view (pretty-print and index): %.3f ms\n",
                millis_per_run(10, [&] { (void)app::response_parking::prepare_large_body_view(compact); }));
    return 0;
}
