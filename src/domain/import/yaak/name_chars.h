// Unicode letter and digit tests over UTF-8 text, for the names in Yaak
// template expressions and in path-parameter rows.
#pragma once

#include <cstddef>
#include <string_view>

namespace domain::import::yaak {

// Alphabetic property, or a number category (Nd, Nl, No).
bool is_alphanumeric(char32_t c);
bool is_alphabetic(char32_t c);

// The code point starting at `pos` and its byte length; a byte that does not
// start valid UTF-8 reads as U+FFFD of length 1, which is neither.
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;
};
CodePoint code_point_at(std::string_view text, std::size_t pos);

}  // namespace domain::import::yaak
