// Rhai tokenizer: turns script text into tokens with positions, including
// back-tick strings split around their `${ }` blocks. Used by the parser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rhai/error.h"

namespace platform::rhai {

enum class Tok : uint8_t {
    End,
    Error,  // text holds the message
    Int,
    Float,
    Char,
    String,
    Ident,
    Symbol,
    Underscore,
    // Back-tick string: InterpBegin, then parts (String) and blocks
    // (InterpOpen ... InterpClose), then InterpEnd.
    InterpBegin,
    InterpOpen,
    InterpClose,
    InterpEnd,
};

struct Token {
    Tok kind = Tok::End;
    Position pos;
    std::string text;  // identifier, symbol, string contents, number source
    int64_t i = 0;
    double f = 0;
    char32_t c = 0;
};

// Tokens of the whole text, ending with End. A lexing failure becomes an
// Error token at its place, after which tokenizing stops.
std::vector<Token> tokenize(std::string_view text, size_t max_string_size = 0);

}  // namespace platform::rhai
