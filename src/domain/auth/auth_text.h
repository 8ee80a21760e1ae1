// Text helpers shared by the auth schemes: the header pairs the signers sign,
// RFC 3986 unreserved-only percent-encoding, white-space finding and
// collapsing, and the UTC date-time fields timestamps are written from.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace domain::auth {

// (name, value) in sending order; a name may occur more than once.
using HeaderPairs = std::vector<std::pair<std::string, std::string>>;

// Every byte of the UTF-8 text that is an ASCII letter, digit, '-', '.', '_'
// or '~' stays; every other byte becomes '%' and two upper-case hex digits.
std::string uri_encode(std::string_view text);

// Where the first white-space character (Unicode White_Space) sits: its byte
// offset and byte length.
struct WhiteSpaceAt {
    std::size_t pos;
    std::size_t len;
};
std::optional<WhiteSpaceAt> find_white_space(std::string_view text);

// The characters before the first white-space character; none when the text
// has no white space.
std::optional<std::string_view> first_word(std::string_view text);

// Runs of white space (Unicode White_Space) become one space; leading and
// trailing white space goes.
std::string collapse_white_space(std::string_view text);

// A copy with a-z turned into A-Z and nothing else changed.
std::string ascii_upper(std::string_view text);

// An owned copy of the text trimmed of Unicode white space.
std::string trimmed(std::string_view text);

struct UtcFields {
    int year;
    unsigned month, day, hour, minute, second;
};

// The calendar fields of the whole second a time falls in.
UtcFields utc_fields(std::chrono::system_clock::time_point time);

}  // namespace domain::auth
