// Rewrites of the Bruno dialect that map straight onto native script
// functions, run before a Bruno script is lowered: cookie and cookie-jar
// objects held in variables, `bru.runRequest`, and the libraries a Bruno
// script may use without requiring them. Pattern passes over the text that
// mostly leave strings, templates, comments and regex literals alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace domain::script::translate {

std::string rewrite_native_declarations(std::string_view text);

// The text with every byte of a string literal, template text, comment or
// regular-expression literal turned into a space (line feeds stay).
std::string mask_non_code(std::string_view text);

// Every match of the pattern in the masked text replaced, in the unmasked
// text, by the replacement taken literally.
std::string rewrite_code_only(std::string_view text, std::string_view pattern, std::string_view replacement);

// Group 1 of every match in the unmasked text.
std::vector<std::string> capture_names(std::string_view text, std::string_view pattern);

bool mentions_identifier(std::string_view text, std::string_view name);
bool declares_identifier(std::string_view text, std::string_view name);
bool mentions_require(std::string_view text, std::string_view module);

std::string rewrite_cookie_alias(std::string_view text, std::string_view alias, bool is_jar);

}  // namespace domain::script::translate
