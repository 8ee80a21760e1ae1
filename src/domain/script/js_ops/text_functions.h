// Patterns, digests and encodings over plain texts for scripts: regular
// expression tests, finds and replacements in the program's regex dialect,
// MD5 and SHA digests, HMACs, strict base64 and lenient hexadecimal.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/js/registration.h"

namespace domain::script::js_ops {

namespace rhai = platform::rhai;

// False, unit or the text unchanged when the pattern does not compile.
bool regex_matches(std::string_view text, std::string_view pattern);
std::optional<std::string> regex_find(std::string_view text, std::string_view pattern);
std::string regex_replace(std::string_view text, std::string_view pattern, std::string_view replacement);

// Empty for anything but the exact standard encoding (white space around it
// allowed).
std::string base64_decode_text(std::string_view text);
// Pairs of hex digits, and "+" with one digit, read by position; other pairs
// skipped.
std::string hex_decode_text(std::string_view text);

// Regular expression tests, finds and replacements.
std::vector<js::Registration> regex_registrations();
// Digests, HMACs and the base64 and hexadecimal codecs.
std::vector<js::Registration> hash_registrations();

}  // namespace domain::script::js_ops
