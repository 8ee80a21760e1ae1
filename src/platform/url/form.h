// The application/x-www-form-urlencoded parser and serialiser of the URL
// Standard. Used for query rows, form bodies and token requests.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::url {

using FormPair = std::pair<std::string, std::string>;

// Splits at '&' (empty pieces skipped) and each piece at its first '='; '+'
// is a space, percent escapes are bytes, and invalid UTF-8 becomes U+FFFD.
std::vector<FormPair> form_urlencoded_parse(std::string_view input);

// Decodes one name or value as the parser does.
std::string form_urlencoded_decode(std::string_view text);

// Encodes one name or value: ASCII letters, digits and "*-._" stay, a space
// is '+', every other byte is '%' and two upper-case hexadecimal digits.
std::string form_urlencoded_encode(std::string_view text);

// name=value pairs joined with '&'.
std::string form_urlencoded_serialize(std::vector<FormPair> const& pairs);

}  // namespace platform::url
