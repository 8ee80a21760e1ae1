// A server's side of the NTLM handshake for the outgoing-request tests: the
// challenge (type 2) message a client answers.
#pragma once

#include <cstdint>
#include <string>

#include "domain/auth/ntlm/ntlm.h"
#include "platform/encoding/base64.h"

namespace app::transport::testing {

inline std::string put_u16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string put_u32(std::uint32_t v) {
    return put_u16(v & 0xFFFF) + put_u16(static_cast<std::uint16_t>(v >> 16));
}

// A type 2 message with the given target info, as a WWW-Authenticate value.
inline std::string ntlm_challenge_header(std::string const& target_info) {
    std::uint32_t flags = domain::auth::ntlm::NEGOTIATE_UNICODE | domain::auth::ntlm::NEGOTIATE_NTLM |
                          domain::auth::ntlm::NEGOTIATE_TARGET_INFO;
    std::string m("NTLMSSP\0", 8);
    m += put_u32(2);
    m += put_u16(0) + put_u16(0) + put_u32(48);  // no target name
    m += put_u32(flags);
    m += "\x01\x02\x03\x04\x05\x06\x07\x08";
    m += std::string(8, '\0');
    auto len = static_cast<std::uint16_t>(target_info.size());
    m += put_u16(len) + put_u16(len) + put_u32(48);
    m += target_info;
    return "NTLM " + platform::encoding::base64_encode(m);
}

}  // namespace app::transport::testing
