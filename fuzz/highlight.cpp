// The syntax highlighter over arbitrary bytes in every mode: no crash, and
// the spans of each line ordered, disjoint, non-empty and inside the line.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "components/syntax/highlight.h"

using components::syntax::SyntaxMode;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view const bytes(reinterpret_cast<char const*>(data), size);
    for (int m = 0; m <= static_cast<int>(SyntaxMode::Plain); ++m) {
        // Callers hand over one line at a time; the line feed never reaches it.
        std::size_t start = 0;
        while (start <= bytes.size()) {
            std::size_t lf = bytes.find('\n', start);
            std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
            std::string_view const line = bytes.substr(start, end - start);
            std::uint64_t last = 0;
            for (auto const& s : components::syntax::highlight_syntax(static_cast<SyntaxMode>(m), line)) {
                if (s.start >= s.end || s.end > line.size() || s.start < last) std::abort();
                last = s.end;
            }
            if (lf == std::string_view::npos) break;
            start = lf + 1;
        }
    }
    return 0;
}
