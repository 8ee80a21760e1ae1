// The three NTLM handshake messages (negotiate, challenge, authenticate) with
// NTLMv2 responses, as header values "NTLM <base64>", and the pick of the
// first usable challenge among a 401 answer's WWW-Authenticate values. No
// state, no I/O; used by the NTLM handshake when sending.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace domain::auth::ntlm {

inline constexpr std::uint32_t NEGOTIATE_UNICODE = 0x00000001;
inline constexpr std::uint32_t NEGOTIATE_OEM = 0x00000002;
inline constexpr std::uint32_t REQUEST_TARGET = 0x00000004;
inline constexpr std::uint32_t NEGOTIATE_NTLM = 0x00000200;
inline constexpr std::uint32_t NEGOTIATE_ALWAYS_SIGN = 0x00008000;
inline constexpr std::uint32_t NEGOTIATE_EXTENDED_SESSIONSECURITY = 0x00080000;
inline constexpr std::uint32_t NEGOTIATE_TARGET_INFO = 0x00800000;
inline constexpr std::uint32_t NEGOTIATE_128 = 0x20000000;
inline constexpr std::uint32_t NEGOTIATE_56 = 0x80000000;

using Bytes8 = std::array<std::uint8_t, 8>;
using Key16 = std::array<std::uint8_t, 16>;

struct NtlmChallenge {
    std::string target_info;  // raw bytes; empty when the message has none
    Bytes8 server_challenge{};
    std::uint32_t flags = 0;

    bool operator==(NtlmChallenge const&) const = default;
};

struct NtlmCredentials {
    std::string user;
    std::string password;
    std::string domain;
};

// Always the same 44 Base64 characters after "NTLM ".
std::string negotiate_message();

// A "NTLM <base64>" value (scheme word in any case) holding a type 2 message;
// none for anything else, with nothing reported.
std::optional<NtlmChallenge> parse_challenge(std::string_view value);

// The first value that parses as a challenge, in order.
std::optional<NtlmChallenge> pick_challenge(std::span<std::string const> values);

// `timestamp` is a Windows file time (100 ns since 1601-01-01 UTC); the
// server's own timestamp in the target info wins over it.
std::string authenticate_message(NtlmChallenge const& challenge, NtlmCredentials const& credentials,
                                 Bytes8 const& client_challenge, std::uint64_t timestamp);

// The NTOWFv2 key: HMAC-MD5 keyed with the NT hash over the upper-cased user
// followed by the domain, both in UTF-16LE.
Key16 ntlmv2_key(std::string_view user, std::string_view password, std::string_view domain);

std::string ntlmv2_response(Key16 const& key, Bytes8 const& server_challenge, Bytes8 const& client_challenge,
                            std::uint64_t timestamp, std::string_view target_info);
std::string lmv2_response(Key16 const& key, Bytes8 const& server_challenge, Bytes8 const& client_challenge);

// UTF-16 code units, low byte first; invalid UTF-8 becomes U+FFFD.
std::string utf16le(std::string_view text);

}  // namespace domain::auth::ntlm
