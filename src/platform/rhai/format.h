// Display and debug texts of engine values as scripts see them (`print`,
// `debug`, interpolation, containers), plus the UTF-8 helpers the lexer and
// the string operations share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rhai/value.h"

namespace platform::rhai {

// Texts for custom values; the engine supplies one that calls registered
// `to_string` / `to_debug` functions. Returning false falls back to the type name.
using CustomText = std::function<bool(Value const&, bool debug, std::string& out)>;

std::string display_text(Value const& v, CustomText const* custom = nullptr);
std::string debug_text(Value const& v, CustomText const* custom = nullptr);
void append_display(std::string& out, Value const& v, CustomText const* custom = nullptr);
void append_debug(std::string& out, Value const& v, CustomText const* custom = nullptr);

std::string float_display(double d);
std::string float_debug(double d);
// `"..."` with the escapes debug output uses.
std::string quote_text(std::string_view s);

// UTF-8: decodes one scalar at i (advancing it); invalid bytes read as U+FFFD.
char32_t utf8_next(std::string_view s, size_t& i);
void utf8_append(std::string& out, char32_t c);
size_t utf8_count(std::string_view s);
// Bytes read as UTF-8, invalid sequences as U+FFFD.
std::string utf8_lossy(std::vector<uint8_t> const& b);

}  // namespace platform::rhai
