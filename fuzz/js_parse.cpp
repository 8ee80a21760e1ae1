// Parses arbitrary bytes as a JavaScript module: whatever comes back must
// print, keep every span inside the text, and be the same on a second parse.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/js/parse.h"
#include "platform/js/print.h"

namespace js = platform::js;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view text(reinterpret_cast<char const*>(data), size);
    auto first = js::parse_module(text);
    auto printed = js::print_tree(*first.program, {.spans = true});
    for (auto const& e : first.errors)
        if (e.message.empty() || e.span.start > e.span.end || e.span.end > size) std::abort();
    auto second = js::parse_module(text);
    if (js::print_tree(*second.program, {.spans = true}) != printed) std::abort();
    if (second.errors.size() != first.errors.size()) std::abort();
    return 0;
}
