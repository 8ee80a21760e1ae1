// Figures for the syntax highlighter: MB/s per mode over 10 MB of lines of
// that mode, and the time to colour 80 visible rows of 200 bytes (target:
// under 0.5 ms in every mode).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "components/syntax/highlight.h"
#include "timing.h"

using components::syntax::highlight_syntax;
using components::syntax::SyntaxMode;

namespace {

struct Sample {
    char const* name;
    SyntaxMode mode;
    std::string_view line;
};

// The raw string literals keep quotes and backslashes as they stand, so each line reaches the
// highlighter exactly as written here.
constexpr Sample kSamples[] = {
    {"json", SyntaxMode::Json,
     R"(  {"id": 1234, "name": "item \"quoted\"", "ok": true, "tags": ["a", null]},)"},
    {"html", SyntaxMode::Html, R"(<div class="card" id='main'><a href="/x?y=1">link</a><!-- note --></div>)"},
    {"xml", SyntaxMode::Xml, R"(<item key="a" value='1'/><name>text</name><?pi data?>)"},
    {"css", SyntaxMode::Css, R"(.card #main { color: #fff; margin: -10px 2em; /* c */ font: "Inter"; })"},
    {"script", SyntaxMode::Script,
     R"(const total = items.filter(x => x.ok).length + 42; if (total > 3) return "many"; // why)"},
    {"markdown", SyntaxMode::Markdown,
     R"(- a **bold** word, a [link](http://x.y/z) and `code` with _em_ text)"},
    {"yaml", SyntaxMode::Yaml,
     R"(  - name: "web server" # the front end, port: 8080, on: yes, tags: [a, b])"},
    {"csv", SyntaxMode::Csv, R"(12,"a ""quoted"" cell",true,-3.5e2,plain words,null,2024-01-01,x)"},
};

// Lines of about `width` bytes made by repeating the sample.
std::string line_of(std::string_view sample, std::size_t width) {
    // The sample must not be empty, or the loop below would never reach the width.
    std::string s;
    while (s.size() < width) s += sample;
    // Cuts the last repeat to the exact width, so a line may end in the middle of a string or tag.
    // The samples are plain ASCII, so no character is split.
    s.resize(width);
    return s;
}

}  // namespace

int main() {
    std::size_t const total = 10u << 20;
    for (auto const& s : kSamples) {
        std::string const line = line_of(s.line, 200);
        // 10,485,760 bytes over lines of 200 give 52,428 lines. The speed is worked out from lines
        // * line.size(), so the remainder left out by the division does not skew it.
        std::size_t const lines = total / line.size();
        // Adding up the span counts keeps the calls' results in use, and a total of zero marks a
        // mode that coloured nothing.
        std::size_t spans = 0;
        double secs = best_seconds(3, [&] {
            for (std::size_t i = 0; i < lines; ++i) spans += highlight_syntax(s.mode, line).size();
        });
        // One pass is 80 x 200 = 16,000 bytes, too short to time well once, hence 20 tries against
        // 3 for the long run.
        double visible = best_seconds(20, [&] {
            for (int i = 0; i < 80; ++i) spans += highlight_syntax(s.mode, line).size();
        });
        // Speed is in millions of bytes, not in units of 2^20: 10,485,600 bytes in 0.05 s print as
        // 209.7 MB/s.
        std::printf("%-8s %8.1f MB/s   80 rows of 200 bytes: %.4f ms (target < 0.5 ms)%s\n", s.name,
                    static_cast<double>(lines * line.size()) / secs / 1e6, visible * 1e3,
                    spans == 0 ? " (no spans?)" : "");
    }
    return 0;
}
