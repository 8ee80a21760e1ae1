// Compiles arbitrary patterns in the script dialect with options from the
// first byte, then searches, iterates, expands and replaces over a text taken
// from the rest of the input: compiling either fails with a message or gives
// a program whose every operation keeps inside the text.
#include <cstdint>
#include <string_view>

#include "platform/regex/regex.h"

namespace re = platform::regex;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<char const*>(data) + 1, size - 1);
    re::Options options{.case_insensitive = (data[0] & 1) != 0,
                        .multi_line = (data[0] & 2) != 0,
                        .dot_matches_new_line = (data[0] & 4) != 0};
    // The pattern ends at the first NUL; what follows is the text.
    auto cut = input.find('\0');
    std::string_view pattern = input.substr(0, cut);
    std::string_view text =
        cut == std::string_view::npos ? std::string_view("a1 b_2\n\u00e9") : input.substr(cut + 1);
    auto compiled = re::Regex::compile(pattern, options);
    if (!compiled) {
        if (compiled.error().message.empty()) __builtin_trap();
        return 0;
    }
    auto const& r = *compiled;
    (void)r.is_match(text);
    (void)r.full_match(text);
    for (auto span : r.find_all(text))
        if (span.start > span.end || span.end > text.size()) __builtin_trap();
    for (auto const& c : r.captures_all(text))
        for (std::size_t g = 0; g < c.size(); ++g)
            if (auto s = c.span(g); s && s->end > text.size()) __builtin_trap();
    for (std::size_t from = 0; from <= text.size() && from < 8; ++from) (void)r.captures(text, from);
    (void)r.replace_all(text, pattern);
    (void)r.replace_first(text, "$1${name}$$x$");
    return 0;
}
