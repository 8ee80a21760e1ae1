#include "domain/auth/ntlm/ntlm.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "domain/auth/auth_text.h"
#include "platform/ascii.h"
#include "platform/crypto/hmac.h"
#include "platform/crypto/md4.h"
#include "platform/encoding/base64.h"
#include "platform/text/white_space.h"

namespace domain::auth::ntlm {
namespace {

using platform::text::trim;

constexpr std::string_view kSignature{"NTLMSSP\0", 8};
constexpr std::uint16_t kAvEol = 0;
constexpr std::uint16_t kAvTimestamp = 7;

std::uint16_t read_u16(std::string_view m, std::size_t at) {
    return std::uint16_t(std::uint8_t(m[at]) | std::uint8_t(m[at + 1]) << 8);
}
std::uint32_t read_u32(std::string_view m, std::size_t at) {
    return std::uint32_t(read_u16(m, at)) | std::uint32_t(read_u16(m, at + 2)) << 16;
}
void put_u16(std::string& out, std::uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}
void put_u32(std::string& out, std::uint32_t v) {
    put_u16(out, std::uint16_t(v & 0xFFFF));
    put_u16(out, std::uint16_t(v >> 16));
}
void put_u64(std::string& out, std::uint64_t v) {
    put_u32(out, std::uint32_t(v & 0xFFFFFFFFu));
    put_u32(out, std::uint32_t(v >> 32));
}
// A security buffer: length, maximum length (the same), offset.
void put_buffer(std::string& out, std::size_t length, std::size_t offset) {
    put_u16(out, std::uint16_t(length));
    put_u16(out, std::uint16_t(length));
    put_u32(out, std::uint32_t(offset));
}

template <std::size_t N>
std::string_view as_view(std::array<std::uint8_t, N> const& a) {
    return {reinterpret_cast<char const*>(a.data()), N};
}

std::string utf16le_of(icu::UnicodeString const& s) {
    std::string out;
    out.reserve(std::size_t(s.length()) * 2);
    for (int32_t i = 0; i < s.length(); ++i) put_u16(out, s.charAt(i));
    return out;
}

// The server's timestamp (MsvAvTimestamp), when its target info has one.
std::optional<std::uint64_t> target_timestamp(std::string_view info) {
    std::size_t at = 0;
    while (info.size() - at >= 4) {
        std::uint16_t id = read_u16(info, at);
        std::uint16_t len = read_u16(info, at + 2);
        if (id == kAvEol || info.size() - at - 4 < len) break;
        if (id == kAvTimestamp && len == 8) {
            std::uint64_t t = read_u32(info, at + 4) | std::uint64_t(read_u32(info, at + 8)) << 32;
            return t;
        }
        at += 4 + std::size_t(len);
    }
    return std::nullopt;
}

std::string base64_value(std::string_view message) {
    return "NTLM " + platform::encoding::base64_encode(message);
}

}  // namespace

std::string utf16le(std::string_view text) {
    return utf16le_of(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size()))));
}

std::string negotiate_message() {
    std::string m(kSignature);
    put_u32(m, 1);
    put_u32(m, NEGOTIATE_UNICODE | NEGOTIATE_OEM | REQUEST_TARGET | NEGOTIATE_NTLM | NEGOTIATE_ALWAYS_SIGN |
                   NEGOTIATE_EXTENDED_SESSIONSECURITY | NEGOTIATE_128 | NEGOTIATE_56);
    put_buffer(m, 0, 0);  // domain
    put_buffer(m, 0, 0);  // workstation
    return base64_value(m);
}

std::optional<NtlmChallenge> parse_challenge(std::string_view value) {
    value = trim(value);
    auto ws = find_white_space(value);
    if (!ws || !platform::ascii::equals_ignoring_case(value.substr(0, ws->pos), "ntlm")) return std::nullopt;
    auto decoded = platform::encoding::base64_decode(trim(value.substr(ws->pos + ws->len)));
    if (!decoded) return std::nullopt;
    std::string_view m = *decoded;
    if (m.size() < 32 || m.substr(0, 8) != kSignature || read_u32(m, 8) != 2) return std::nullopt;

    NtlmChallenge c;
    c.flags = read_u32(m, 20);
    for (std::size_t i = 0; i < 8; ++i) c.server_challenge[i] = std::uint8_t(m[24 + i]);
    if (m.size() >= 48 && (c.flags & NEGOTIATE_TARGET_INFO) != 0) {
        std::size_t len = read_u16(m, 40);
        std::size_t offset = read_u32(m, 44);
        if (offset > m.size() || len > m.size() - offset) return std::nullopt;
        c.target_info = std::string(m.substr(offset, len));
    }
    return c;
}

std::optional<NtlmChallenge> pick_challenge(std::span<std::string const> values) {
    for (auto const& value : values) {
        if (auto c = parse_challenge(value)) return c;
    }
    return std::nullopt;
}

Key16 ntlmv2_key(std::string_view user, std::string_view password, std::string_view domain) {
    auto nt_hash = platform::crypto::md4(utf16le(password));
    auto upper = icu::UnicodeString::fromUTF8(icu::StringPiece(user.data(), int32_t(user.size())));
    upper.toUpper(icu::Locale::getRoot());
    return platform::crypto::hmac_md5(as_view(nt_hash), utf16le_of(upper) + utf16le(domain));
}

std::string ntlmv2_response(Key16 const& key, Bytes8 const& server_challenge, Bytes8 const& client_challenge,
                            std::uint64_t timestamp, std::string_view target_info) {
    std::string blob("\x01\x01\0\0\0\0\0\0", 8);
    put_u64(blob, timestamp);
    blob += as_view(client_challenge);
    blob.append(4, '\0');
    blob += target_info;
    blob.append(4, '\0');
    auto proof = platform::crypto::hmac_md5(as_view(key), std::string(as_view(server_challenge)) + blob);
    return std::string(as_view(proof)) + blob;
}

std::string lmv2_response(Key16 const& key, Bytes8 const& server_challenge, Bytes8 const& client_challenge) {
    auto mac = platform::crypto::hmac_md5(
        as_view(key), std::string(as_view(server_challenge)) + std::string(as_view(client_challenge)));
    return std::string(as_view(mac)) + std::string(as_view(client_challenge));
}

std::string authenticate_message(NtlmChallenge const& challenge, NtlmCredentials const& credentials,
                                 Bytes8 const& client_challenge, std::uint64_t timestamp) {
    std::string_view domain = trim(credentials.domain);
    std::string_view user = credentials.user;
    if (domain.empty()) {
        if (std::size_t slash = user.find('\\'); slash != std::string_view::npos) {
            domain = user.substr(0, slash);
            user = user.substr(slash + 1);
        }
    }

    Key16 key = ntlmv2_key(user, credentials.password, domain);
    std::string lm, nt;
    if (auto server_time = target_timestamp(challenge.target_info)) {
        // With a server timestamp the LM response must be zeros (MS-NLMP
        // section 3.1.5.1.2).
        lm.assign(24, '\0');
        nt = ntlmv2_response(key, challenge.server_challenge, client_challenge, *server_time,
                             challenge.target_info);
    } else {
        lm = lmv2_response(key, challenge.server_challenge, client_challenge);
        nt = ntlmv2_response(key, challenge.server_challenge, client_challenge, timestamp,
                             challenge.target_info);
    }

    bool oem = (challenge.flags & NEGOTIATE_OEM) != 0 && (challenge.flags & NEGOTIATE_UNICODE) == 0;
    std::string domain_bytes = oem ? std::string(domain) : utf16le(domain);
    std::string user_bytes = oem ? std::string(user) : utf16le(user);
    std::uint32_t encoding = oem ? NEGOTIATE_OEM : NEGOTIATE_UNICODE;

    constexpr std::size_t kHeader = 64;
    std::size_t domain_at = kHeader;
    std::size_t user_at = domain_at + domain_bytes.size();
    std::size_t workstation_at = user_at + user_bytes.size();
    std::size_t lm_at = workstation_at;
    std::size_t nt_at = lm_at + lm.size();
    std::size_t total = nt_at + nt.size();

    std::string m(kSignature);
    put_u32(m, 3);
    put_buffer(m, lm.size(), lm_at);
    put_buffer(m, nt.size(), nt_at);
    put_buffer(m, domain_bytes.size(), domain_at);
    put_buffer(m, user_bytes.size(), user_at);
    put_buffer(m, 0, workstation_at);
    put_buffer(m, 0, total);  // no session key
    put_u32(m, (challenge.flags & 0xA0088007u) | encoding | NEGOTIATE_NTLM);
    m += domain_bytes;
    m += user_bytes;
    m += lm;
    m += nt;
    return base64_value(m);
}

}  // namespace domain::auth::ntlm
