// Turns the source text of string, template and number literals into their
// values; the JavaScript parser uses it for the literal nodes it builds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::js {

// Appends to `out` the value of the text between a literal's delimiters, in
// UTF-8. Template rules refuse legacy octal escapes and turn CR and CRLF into
// LF. Returns false on an escape the literal may not hold.
bool cook_text(std::string_view raw, bool template_rules, std::string& out);

// The value of a numeric literal's text: decimal, hex, octal (`0o` and legacy
// `017`), binary, with `_` separators. None when the text is malformed.
std::optional<double> cook_number(std::string_view text);

// Decimal digits of a bigint literal's text (with its `n`); none when
// malformed or longer than `max_bigint_digits`.
inline constexpr std::size_t max_bigint_digits = 10000;
std::optional<std::string> cook_bigint(std::string_view text);

}  // namespace platform::js
