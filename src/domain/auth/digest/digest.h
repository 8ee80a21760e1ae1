// HTTP Digest access authentication (RFC 2617, MD5 with qop "auth" or none):
// reading one WWW-Authenticate challenge, picking the first usable one of a
// 401 answer, and the Authorization value of the answer. Used by the Digest
// handshake when sending.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace domain::auth::digest {

struct DigestChallenge {
    std::string realm;
    std::string nonce;
    std::optional<std::string> qop;  // "auth" when offered
    std::optional<std::string> opaque;

    bool operator==(DigestChallenge const&) const = default;
};

std::optional<DigestChallenge> parse_challenge(std::string_view value);

// The first value that parses as a challenge, in order.
std::optional<DigestChallenge> pick_challenge(std::span<std::string const> values);

std::string authorization_header(DigestChallenge const& challenge, std::string_view user,
                                 std::string_view password, std::string_view method,
                                 std::string_view digest_uri, std::string_view cnonce,
                                 std::uint32_t nonce_count);

// 32 lower-case hex digits of the MD5 of the text's bytes.
std::string md5_hex(std::string_view text);

}  // namespace domain::auth::digest
