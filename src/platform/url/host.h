// Host parsing and serialisation of the URL Standard: domains through IDNA,
// IPv4 in all its number forms, IPv6 with compression, and opaque hosts. Used
// by the URL parser and by callers that check a host on its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/url/url.h"

namespace platform::url {

struct ParsedHost {
    HostKind kind = HostKind::domain;
    std::string text;  // serialised
};

// The host parser; `opaque` for hosts of non-special schemes.
Result<ParsedHost> parse_host(std::string_view input, bool opaque);

// Domain to ASCII with UTS #46 as the URL Standard sets it up; failure texts
// are the parser's.
Result<std::string> domain_to_ascii(std::string_view domain);

// Whether the last label of a domain makes it an IPv4 address to be.
bool ends_in_number(std::string_view domain);

Result<std::uint32_t> parse_ipv4(std::string_view input);
Result<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view input);
std::string serialize_ipv4(std::uint32_t address);
std::string serialize_ipv6(std::array<std::uint16_t, 8> const& address);  // without brackets

}  // namespace platform::url
