// Body view rebuilds and row indexes over arbitrary bytes: no crash, rows
// increasing and on character boundaries, rows of at most 512 bytes within a
// line, folds sorted and within the rows, and streamed extension agreeing
// with a fresh index.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "domain/response/body_view.h"
#include "domain/response/line_index.h"
#include "platform/url/percent.h"

namespace resp = domain::response;

namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void check_index(std::string_view text, resp::LineIndex const& index) {
    auto const& rows = index.rows;
    if (rows.empty() || rows[0] != 0) std::abort();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] > text.size()) std::abort();
        if (rows[i] < text.size() && is_continuation(text[rows[i]])) std::abort();
        if (i == 0) continue;
        if (rows[i] <= rows[i - 1]) std::abort();
        std::string_view const row = text.substr(rows[i - 1], rows[i] - rows[i - 1]);
        std::size_t const lf = row.find('\n');
        // A row ends at its line feed or is a cut piece of a long line.
        if (lf != std::string_view::npos && lf + 1 != row.size()) std::abort();
        if (lf == std::string_view::npos && row.size() > resp::kMaxRowBytes) std::abort();
    }
    for (std::size_t i = 0; i < index.folds.size(); ++i) {
        auto const& f = index.folds[i];
        if (f.start_row >= f.end_row || f.end_row >= rows.size()) std::abort();
        if (f.bracket != '{' && f.bracket != '[') std::abort();
        if (i > 0 && index.folds[i - 1].start_row >= f.start_row) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view const bytes(reinterpret_cast<char const*>(data), size);
    // Bodies reach the view decoded, with invalid sequences replaced.
    std::string const text = platform::url::utf8_decode_lossy(bytes);

    resp::ResponseBodyView view;
    view.body = text;
    view.rebuild();
    check_index(view.shown_text(), view.line_index);
    if (view.line_index != resp::build_line_index(view.shown_text())) std::abort();

    // The same text streamed in two pieces, split on a character boundary.
    std::size_t cut = size ? data[0] % (text.size() + 1) : 0;
    while (cut > 0 && cut < text.size() && is_continuation(text[cut])) --cut;
    std::vector<std::uint32_t> rows;
    resp::extend_row_starts(rows, std::string_view(text).substr(0, cut));
    resp::extend_row_starts(rows, text);
    if (rows != resp::build_line_index(text).rows) std::abort();

    // Raw bytes go through the index as well, without a crash.
    (void)resp::build_line_index(bytes);
    (void)resp::parse_body_json(bytes);
    return 0;
}
