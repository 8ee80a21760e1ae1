// Printing a JSON text again with a two-space indent in one pass over the
// text, without building its value tree: large response bodies are shown
// pretty-printed, and the tree of one takes many times the text's memory and
// most of the time. The result is exactly what write_pretty gives for the
// parsed value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::json {

// write_pretty(parse(text)) for well-formed strict text; none when the text
// is not that, or when it needs the tree to print (a repeated member name,
// nesting deeper than the parser reads). Callers then take the tree path,
// which also tells the two apart.
// Numbers are written as the value's canonical form, or copied as the text
// has them, so that only white space changes.
enum class Numbers { Canonical, AsWritten };
std::optional<std::string> reformat_pretty(std::string_view text, Numbers numbers = Numbers::Canonical);

// The lines of the printed text, noted as they are written so that a view
// need not search the text for them: where each starts and its depth (the
// indent in levels of two spaces).
struct PrettyLines {
    std::vector<std::uint32_t> starts;
    std::vector<std::uint8_t> depths;
};
// The same, also filling `lines` (left empty when the text is too large for
// 32-bit offsets).
std::optional<std::string> reformat_pretty(std::string_view text, Numbers numbers, PrettyLines& lines);

// Takes the printed text a line at a time, each as it is finished, for a
// caller that indexes the text rather than keeping it: the line's bytes (its
// indent first, no line feed), its depth, and where in the text read the
// line's first token is. `bytes` holds only until the call returns.
class PrettyLineSink {
public:
    virtual void line(std::string_view bytes, int depth, std::size_t token) = 0;

protected:
    ~PrettyLineSink() = default;
};
// reformat_pretty's lines without keeping its text; false where it gives none.
bool reformat_pretty_lines(std::string_view text, Numbers numbers, PrettyLineSink& sink);

}  // namespace platform::json
