// Figures for the response body side: the UI-thread rebuild of a 128 KiB JSON
// body, row indexing of a large body, compacting and restoring a 1 MB body,
// pretty-printing it alone, and preparing the view of a parked 1 MB minified
// JSON body; and for a 50 MB one-line body, its pretty form printed whole
// against indexed for printing on demand, a screenful of rows and a fold
// looked up from the index, and a search over the printed text.
#include <chrono>
#include <cstdio>
#include <string>

#include "app/response_parking/response_parking.h"
#include "domain/response/body_view.h"
#include "domain/response/compact_body.h"
#include "domain/response/formatted_body.h"
#include "domain/response/pretty_index.h"
#include "domain/response/text_search.h"

namespace resp = domain::response;

namespace {

// Builds synthetic JSON arrays of three sizes, runs the body functions over them and prints the
// mean time of each step. Each timing is an argument of its printf, so the work is done before its
// line appears. Later steps use what earlier ones made: the compacted 1 MB body feeds restoring
// and view preparation, and the index of the 50 MB body feeds the row, fold, search and range
// steps. The printing calls take the minified text together with the index built from it, and the
// two must match.
std::string minified_json(std::size_t bytes) {
    std::string s = "[";
    // The size is tested before a record is added, so the result passes the asked size by at most
    // one record and the closing bracket. A size of 0 or 1 gives an empty array.
    for (int i = 0; s.size() < bytes; ++i) {
        if (i) s += ',';
        s += "{\"id\":" + std::to_string(i) + ",\"name\":\"item " + std::to_string(i * 31) +
             "\",\"score\":" + std::to_string(i % 97) + ".25,\"tags\":[\"a\",\"b\"],\"ok\":true}";
    }
    return s + "]";
}

// The clock is read once around the whole loop, so even calls too short to time singly average
// out. The run count must be above zero.
template <class F>
double millis_per_run(int runs, F&& f) {
    auto const start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    std::chrono::duration<double, std::milli> const took = std::chrono::steady_clock::now() - start;
    return took.count() / runs;
}

}  // namespace

int main() {
    // The 200 bytes taken off absorb the overshoot: a record is some 70 bytes at this size, so the
    // body stays under the limit.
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

    std::string const huge = minified_json(50'000'000);
    std::printf("%zu-byte minified JSON:\n", huge.size());
    std::printf("  format_body_json (whole text and row index): %.1f ms\n",
                millis_per_run(3, [&] { (void)resp::format_body_json(huge); }));
    std::printf("  index_pretty_json (rows printed on demand): %.1f ms\n",
                millis_per_run(3, [&] { (void)resp::index_pretty_json(huge); }));
    auto const index = *resp::index_pretty_json(huge);
    std::string const printed = resp::print_pretty_range(huge, index, 0, index.size);
    std::printf("  %zu bytes, %u rows, %zu checkpoints, %zu folds\n", printed.size(), index.rows,
                index.checkpoints.size(), index.folds.size());
    // Shared by the next two timings. The long stride makes successive lookups land far apart, and
    // the modulo keeps them in range: with 6,000,000 rows it visits 1,654,321, then 3,308,642.
    std::size_t row = 0;
    std::printf("  160 rows printed from the index: %.3f ms\n", millis_per_run(200, [&] {
                    row = (row + 7'654'321) % index.rows;
                    (void)resp::print_pretty_rows(huge, index, row, 160);
                }));
    std::printf("  fold looked up: %.4f ms\n", millis_per_run(20000, [&] {
                    row = (row + 7'654'321) % index.rows;
                    (void)index.folds.starting_at(row);
                }));
    // The needle matches the names of records 1, 10 and 100 (item 31, 310, 3100) among others. The
    // next step repeats it with the same flags, so the two times compare.
    std::printf("  search \"item 31\" over the whole text: %.1f ms\n",
                millis_per_run(3, [&] { (void)resp::find_text_matches(printed, "item 31", false, false); }));
    std::printf("  the same printed from the index: %.1f ms\n", millis_per_run(3, [&] {
                    (void)resp::find_pretty_matches(huge, index, "item 31", false, false);
                }));
    // A plain copy is the yardstick for printing the same bytes from the index below.
    std::printf("  the whole text copied: %.1f ms\n", millis_per_run(3, [&] { (void)std::string(printed); }));
    std::printf("  the whole text printed from the index: %.1f ms\n",
                millis_per_run(3, [&] { (void)resp::print_pretty_range(huge, index, 0, index.size); }));
    return 0;
}
