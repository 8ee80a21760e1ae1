// String literals of generated code: shell single quotes for curl and the
// backslash-escaped literals of JavaScript, Go and Java. Used by the code
// snippet generators.
#pragma once

#include <string>
#include <string_view>

namespace domain::snippets {

// Quote, text with \r \n \t \\ and the quote escaped, every other control
// character below U+0020 and U+007F as `escape_prefix` and two lower-case hex
// digits, U+0080..U+009F the same with `c1_prefix`, quote.
std::string escape_string_literal(std::string_view text, char quote, std::string_view escape_prefix,
                                  std::string_view c1_prefix);
inline std::string escape_string_literal(std::string_view text, char quote, std::string_view escape_prefix) {
    return escape_string_literal(text, quote, escape_prefix, escape_prefix);
}

inline std::string js_literal(std::string_view text) { return escape_string_literal(text, '\'', "\\x"); }
// Go's \x is a raw byte, so the C1 controls take \u00xx to stay characters.
inline std::string go_literal(std::string_view text) {
    return escape_string_literal(text, '"', "\\x", "\\u00");
}
inline std::string java_literal(std::string_view text) { return escape_string_literal(text, '"', "\\u00"); }
// A JSON string, as Python reads it.
std::string python_literal(std::string_view text);

// POSIX single quotes, a quote inside written as \' between them: every
// character stays literal in sh, bash and zsh alike, interactive or not (no
// $, `, \ or history "!" is read). Control characters other than LF and TAB
// go as $'\xHH', which bash and zsh read and a terminal paste keeps.
std::string shell_quote(std::string_view text);

}  // namespace domain::snippets
