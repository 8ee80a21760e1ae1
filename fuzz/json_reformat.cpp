// The one-pass pretty printer against the value tree: whenever it gives a
// text, the tree (fast and reader-driven builders alike) must read the same
// bytes and print exactly that text. Keeping numbers as written, it may take
// only what the tree takes, and the lines it reports must index its text as a
// search of that text does.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "domain/response/formatted_body.h"
#include "domain/response/line_index.h"
#include "platform/json/parse.h"
#include "platform/json/reformat.h"
#include "platform/json/writer.h"

namespace json = platform::json;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view text(reinterpret_cast<char const*>(data), size);
    if (json::reformat_pretty(text, json::Numbers::AsWritten) && !json::parse(text)) std::abort();
    if (auto formatted = domain::response::format_body_json(text))
        if (formatted->index != domain::response::build_line_index(formatted->text)) std::abort();
    auto pretty = json::reformat_pretty(text);
    if (!pretty) return 0;
    auto tree = json::parse(text);
    if (!tree || json::write_pretty(*tree) != *pretty) std::abort();
    auto slow = json::detail::parse_without_fast_path(text);
    if (!slow || json::write_pretty(*slow) != *pretty) std::abort();
    return 0;
}
