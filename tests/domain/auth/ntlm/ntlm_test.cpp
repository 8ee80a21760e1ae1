/*
 * Checks the NTLM handshake at the level of message bytes. Helpers build a type 2 challenge and
 * take apart the type 3 reply, so the tests can follow a challenge through parse_challenge or
 * pick_challenge into authenticate_message and then read each part of the result. Keys and
 * responses are compared with published values first; later tests use those same functions to work
 * out what a reply should contain. Client challenge and time are passed in, which makes replies
 * repeatable.
 */
#include "domain/auth/ntlm/ntlm.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/encoding/base64.h"
#include "platform/encoding/hex.h"

namespace domain::auth::ntlm {
namespace {

using platform::encoding::base64_decode;
using platform::encoding::base64_encode;

std::string hex(std::string_view bytes) { return platform::encoding::hex_encode(bytes); }
template <std::size_t N>
std::string hex(std::array<std::uint8_t, N> const& a) {
    return hex(std::string_view(reinterpret_cast<char const*>(a.data()), N));
}
// The result is dereferenced without a check, so the argument must be well-formed hex.
std::string unhex(std::string_view h) { return *platform::encoding::hex_decode(h); }

// Writes the low byte first, as NTLM messages do: 0x1234 is stored as 34 12. It overwrites in
// place, so the message must already reach at + 2 bytes.
void put16(std::string& m, std::size_t at, std::uint16_t v) {
    m[at] = char(v & 0xFF);
    m[at + 1] = char(v >> 8);
}
void put32(std::string& m, std::size_t at, std::uint32_t v) {
    put16(m, at, std::uint16_t(v & 0xFFFF));
    put16(m, at + 2, std::uint16_t(v >> 16));
}
std::uint16_t get16(std::string_view m, std::size_t at) {
    // The bytes pass through uint8_t because char may be signed; a byte of 0x80 or more would
    // otherwise spread its sign bit over the high half.
    return std::uint16_t(std::uint8_t(m[at]) | std::uint8_t(m[at + 1]) << 8);
}
std::uint32_t get32(std::string_view m, std::size_t at) {
    // The upper half is widened before the shift, since as a promoted int it could move a bit into
    // the sign.
    return get16(m, at) | std::uint32_t(get16(m, at + 2)) << 16;
}

// A type 2 message with the target info placed after the 48-byte header.
std::string challenge_message(std::uint32_t flags, std::string_view target_info, std::uint32_t type = 2) {
    std::string m(48, '\0');
    // The explicit length 8 keeps the closing zero byte, which is part of the signature and would
    // be lost from a plain C string.
    m.replace(0, 8, std::string("NTLMSSP\0", 8));
    put32(m, 8, type);
    put32(m, 20, flags);
    // These must be the same eight bytes as kServerChallenge, which the parse test compares with
    // them.
    m.replace(24, 8, unhex("0123456789abcdef"));
    // The target info is described by its length, the length again as allocated space, and its
    // offset from the start of the message. Tests that damage a challenge rewrite these fields at
    // 40 and 44.
    put16(m, 40, std::uint16_t(target_info.size()));
    put16(m, 42, std::uint16_t(target_info.size()));
    put32(m, 44, 48);
    m += target_info;
    return m;
}
std::string value_of(std::string_view message) { return "NTLM " + base64_encode(message); }

// MsvAvNbDomainName "Domain", MsvAvNbComputerName "Server", MsvAvEOL: the
// target info of MS-NLMP section 4.2.4.
std::string const kSampleTargetInfo = unhex(
    "02000c0044006f006d00610069006e00"
    "01000c00530065007200760065007200"
    "00000000");

Bytes8 const kServerChallenge = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
Bytes8 const kClientChallenge = {0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa};

TEST(Ntlm, NegotiateMessageIsFixed) {
    EXPECT_EQ(negotiate_message(), "NTLM TlRMTVNTUAABAAAAB4IIoAAAAAAAAAAAAAAAAAAAAAA=");
}

TEST(Ntlm, Utf16le) {
    EXPECT_EQ(hex(utf16le("Ab")), "41006200");
    EXPECT_EQ(hex(utf16le("\xC3\xA9")), "e900");
    EXPECT_EQ(hex(utf16le("\xF0\x9F\x98\x80")), "3dd800de");  // a surrogate pair
    // A stray byte becomes the replacement character U+FFFD, written low byte first.
    EXPECT_EQ(hex(utf16le("\xFF")), "fdff");
}

// MS-NLMP section 4.2.4 (NTLMv2 authentication): user "User", domain
// "Domain", password "Password", time zero.
TEST(Ntlm, PublishedNtlmv2Values) {
    Key16 key = ntlmv2_key("User", "Password", "Domain");
    EXPECT_EQ(hex(key), "0c868a403bfd7a93a3001ef22ef02e3f");
    EXPECT_EQ(hex(lmv2_response(key, kServerChallenge, kClientChallenge)),
              "86c35097ac9cec102554764a57cccc19aaaaaaaaaaaaaaaa");
    std::string nt = ntlmv2_response(key, kServerChallenge, kClientChallenge, 0, kSampleTargetInfo);
    EXPECT_EQ(hex(nt.substr(0, 16)), "68cd0ab851e51c96aabc927bebef6a1c");
    // The layout is a 16-byte proof, 8 fixed bytes, the time at 24, the client challenge at 32, 4
    // more bytes, the target info at 44, and 4 bytes at the end. With 36 bytes of target info that
    // makes 84.
    EXPECT_EQ(nt.size(), 48 + kSampleTargetInfo.size());
    EXPECT_EQ(hex(nt.substr(16, 8)), "0101000000000000");
    EXPECT_EQ(hex(nt.substr(32, 8)), "aaaaaaaaaaaaaaaa");
    EXPECT_EQ(nt.substr(44, kSampleTargetInfo.size()), kSampleTargetInfo);
    // The user is upper-cased for the key; the domain is not.
    EXPECT_EQ(ntlmv2_key("user", "Password", "Domain"), key);
    EXPECT_NE(ntlmv2_key("User", "Password", "DOMAIN"), key);
}

TEST(Ntlm, ParseChallenge) {
    std::uint32_t flags = NEGOTIATE_UNICODE | NEGOTIATE_TARGET_INFO;
    // The scheme is matched without regard to case, and blanks around it and after the message are
    // allowed.
    auto c = parse_challenge("  ntlm   " + base64_encode(challenge_message(flags, kSampleTargetInfo)) + " ");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->flags, flags);
    EXPECT_EQ(c->server_challenge, kServerChallenge);
    EXPECT_EQ(c->target_info, kSampleTargetInfo);

    // The 31-byte entry is one byte short of the smallest message accepted, as the 32-byte one
    // below shows. The 48-byte message encodes to 64 characters without padding, so cutting it to
    // 63 leaves an incomplete last group.
    struct {
        char const* name;
        std::string value;
    } const refused[] = {
        {"scheme alone", "NTLM"},
        {"other scheme", "Negotiate " + base64_encode(challenge_message(flags, ""))},
        {"type 1", negotiate_message()},
        {"type 3", value_of(challenge_message(flags, "", 3))},
        {"31 bytes", value_of(challenge_message(0, "").substr(0, 31))},
        {"not base64", "NTLM !!!"},
        {"bad signature", value_of("NTLMSSX" + challenge_message(0, "").substr(7))},
        {"unpadded base64", "NTLM " + base64_encode(challenge_message(0, "")).substr(0, 63)},
    };
    for (auto const& r : refused) EXPECT_FALSE(parse_challenge(r.value)) << r.name;

    // A short but valid type 2 message has no target info to read.
    auto short_one = parse_challenge(value_of(challenge_message(flags, "").substr(0, 32)));
    ASSERT_TRUE(short_one);
    EXPECT_EQ(short_one->target_info, "");
}

TEST(Ntlm, TargetInfoNeedsTheFlagAndMustFit) {
    auto without_flag = parse_challenge(value_of(challenge_message(NEGOTIATE_UNICODE, kSampleTargetInfo)));
    ASSERT_TRUE(without_flag);
    EXPECT_EQ(without_flag->target_info, "");

    std::string m = challenge_message(NEGOTIATE_TARGET_INFO, kSampleTargetInfo);
    // The message has 84 bytes, and 37 bytes from offset 48 would end at 85. Only the length at 40
    // is changed, so the parser has to go by that one and not by the copy at 42.
    put16(m, 40, std::uint16_t(kSampleTargetInfo.size() + 1));
    EXPECT_FALSE(parse_challenge(value_of(m)));
    put16(m, 40, 4);
    // Here the length is small and the offset alone lies far beyond the message.
    put32(m, 44, 0xFFFFFFF0u);
    EXPECT_FALSE(parse_challenge(value_of(m)));
}

TEST(Ntlm, PickChallengeTakesTheFirstThatParses) {
    std::string good = value_of(challenge_message(NEGOTIATE_UNICODE, ""));
    // Two of the values parse; their different flags show which one was taken.
    std::vector<std::string> values = {"Negotiate", "Basic realm=\"x\"", good,
                                       value_of(challenge_message(NEGOTIATE_OEM, ""))};
    auto c = pick_challenge(values);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->flags, NEGOTIATE_UNICODE);
    EXPECT_FALSE(pick_challenge(std::vector<std::string>{"Negotiate", "NTLM"}));
    EXPECT_FALSE(pick_challenge({}));
}

// Damaged challenges from the network must never read outside the message;
// the sanitizer build checks that the reads stay inside.
TEST(Ntlm, DamagedChallengesAreSafe) {
    // The fixed seed makes a failing round come up again on the next run.
    std::mt19937 rng(1320);
    std::string base = challenge_message(NEGOTIATE_UNICODE | NEGOTIATE_TARGET_INFO, kSampleTargetInfo);
    for (int round = 0; round < 3000; ++round) {
        std::string m = base;
        // The size falls between 32, the smallest that can parse, and the full 84.
        m.resize(32 + rng() % (base.size() - 31));
        // Changes one to six bytes, from offset 20 on. The signature and type before it stay
        // whole, since damage there would be refused before the later fields were looked at.
        for (int k = rng() % 6; k >= 0; --k) m[20 + rng() % (m.size() - 20)] = char(rng());
        auto c = parse_challenge(value_of(m));
        if (!c) continue;
        EXPECT_LE(c->target_info.size(), m.size());
        NtlmChallenge copy = *c;
        // Whatever the parser accepts, authenticate_message must also be able to answer.
        EXPECT_EQ(authenticate_message(copy, {"u", "p", "d"}, kClientChallenge, 1).rfind("NTLM ", 0), 0u);
    }
}

// Locates one part of a type 3 message, with the offset counted from the start of the message.
struct Buffer {
    std::uint16_t length;
    std::uint32_t offset;
};
Buffer buffer_at(std::string_view m, std::size_t at) {
    // Each descriptor takes 8 bytes: the length, the allocated length, which must be equal, and
    // the offset at + 4.
    EXPECT_EQ(get16(m, at), get16(m, at + 2));
    return {get16(m, at), get32(m, at + 4)};
}
// The result is a view into m, so it may not be used once m is gone or assigned anew.
std::string_view payload(std::string_view m, Buffer b) { return m.substr(b.offset, b.length); }

std::string decode_value(std::string const& value) {
    EXPECT_EQ(value.rfind("NTLM ", 0), 0u);
    return *base64_decode(std::string_view(value).substr(5));
}

TEST(Ntlm, AuthenticateMessageLayout) {
    NtlmChallenge c;
    // Two of these flags, target info and the bare 0x00010000, must be gone from the reply's flags
    // at offset 60.
    c.flags = NEGOTIATE_UNICODE | NEGOTIATE_TARGET_INFO | NEGOTIATE_128 | 0x00010000u;
    c.server_challenge = kServerChallenge;
    c.target_info = kSampleTargetInfo;
    // The domain field is empty, so the user is split at the backslash into CORP and alice.
    std::string m = decode_value(authenticate_message(c, {"CORP\\alice", "pw", ""}, kClientChallenge, 42));

    EXPECT_EQ(m.substr(0, 8), std::string("NTLMSSP\0", 8));
    EXPECT_EQ(get32(m, 8), 3u);
    // The six descriptors and the flags fill the header up to byte 64. The payloads follow in
    // another order: domain 64 to 72, user 72 to 82, an empty workstation, the LM response 82 to
    // 106, the NT response 106 to 190, and an empty session key at the end.
    Buffer lm = buffer_at(m, 12), nt = buffer_at(m, 20), domain = buffer_at(m, 28), user = buffer_at(m, 36),
           workstation = buffer_at(m, 44), session = buffer_at(m, 52);
    EXPECT_EQ(domain.offset, 64u);
    EXPECT_EQ(payload(m, domain), utf16le("CORP"));
    EXPECT_EQ(user.offset, domain.offset + domain.length);
    EXPECT_EQ(payload(m, user), utf16le("alice"));
    EXPECT_EQ(workstation.length, 0u);
    EXPECT_EQ(workstation.offset, user.offset + user.length);
    EXPECT_EQ(lm.offset, workstation.offset);
    EXPECT_EQ(lm.length, 24u);
    EXPECT_EQ(nt.offset, lm.offset + 24);
    EXPECT_EQ(session.length, 0u);
    EXPECT_EQ(session.offset, m.size());
    EXPECT_EQ(nt.offset + nt.length, m.size());
    // Only the flags of the negotiate message are kept; NTLM is always added.
    EXPECT_EQ(get32(m, 60), NEGOTIATE_UNICODE | NEGOTIATE_128 | NEGOTIATE_NTLM);

    // The key is made from the split names, so the hash and the written fields must agree on them.
    Key16 key = ntlmv2_key("alice", "pw", "CORP");
    EXPECT_EQ(payload(m, lm), lmv2_response(key, kServerChallenge, kClientChallenge));
    EXPECT_EQ(payload(m, nt),
              ntlmv2_response(key, kServerChallenge, kClientChallenge, 42, kSampleTargetInfo));
}

TEST(Ntlm, DomainFieldWinsOverABackslashUser) {
    NtlmChallenge c;
    c.flags = NEGOTIATE_UNICODE;
    std::string m =
        decode_value(authenticate_message(c, {"CORP\\alice", "pw", " LAB "}, kClientChallenge, 1));
    // A domain given on its own is trimmed and used; the user then stays whole, backslash
    // included.
    EXPECT_EQ(payload(m, buffer_at(m, 28)), utf16le("LAB"));
    EXPECT_EQ(payload(m, buffer_at(m, 36)), utf16le("CORP\\alice"));

    m = decode_value(authenticate_message(c, {"alice", "pw", ""}, kClientChallenge, 1));
    Buffer domain = buffer_at(m, 28);
    // An empty domain takes no room but still points at the start of the payload, so the user
    // begins at the same offset.
    EXPECT_EQ(domain.length, 0u);
    EXPECT_EQ(domain.offset, 64u);
    EXPECT_EQ(buffer_at(m, 36).offset, 64u);
    // Hashed as "ALICE", written as given.
    EXPECT_EQ(payload(m, buffer_at(m, 36)), utf16le("alice"));
    EXPECT_EQ(payload(m, buffer_at(m, 12)),
              lmv2_response(ntlmv2_key("ALICE", "pw", ""), c.server_challenge, kClientChallenge));
}

TEST(Ntlm, ServerTimestampIsUsed) {
    // One pair, with id 7, length 8 and the value, then the end marker.
    std::string info = unhex("07000800") + unhex("1122334455667788") + unhex("00000000");
    NtlmChallenge c;
    c.flags = NEGOTIATE_UNICODE | NEGOTIATE_TARGET_INFO;
    c.server_challenge = kServerChallenge;
    c.target_info = info;
    std::string m = decode_value(authenticate_message(c, {"u", "p", "d"}, kClientChallenge, 5));
    // When the server sends a timestamp, the LM response is 24 zero bytes instead of a computed
    // one.
    EXPECT_EQ(payload(m, buffer_at(m, 12)), std::string(24, '\0'));
    std::string_view nt = payload(m, buffer_at(m, 20));
    // The server's eight bytes go into the time field unchanged. Read low byte first they are the
    // number passed below, and they replace the caller's time of 5.
    EXPECT_EQ(hex(nt.substr(24, 8)), "1122334455667788");
    EXPECT_EQ(nt, ntlmv2_response(ntlmv2_key("u", "p", "d"), kServerChallenge, kClientChallenge,
                                  0x8877665544332211ull, info));

    // A pair of another length, or one after the end marker, is no timestamp.
    for (std::string other : {unhex("0700040011223344") + unhex("00000000"),
                              unhex("00000000") + unhex("07000800") + unhex("1122334455667788")}) {
        c.target_info = other;
        m = decode_value(authenticate_message(c, {"u", "p", "d"}, kClientChallenge, 5));
        // A computed LM response, not zeros, shows that no timestamp was found.
        EXPECT_EQ(payload(m, buffer_at(m, 12)),
                  lmv2_response(ntlmv2_key("u", "p", "d"), kServerChallenge, kClientChallenge));
    }
}

TEST(Ntlm, NameEncodingFollowsTheFlags) {
    NtlmChallenge c;
    c.flags = NEGOTIATE_OEM;
    std::string m = decode_value(authenticate_message(c, {"alice", "pw", "LAB"}, kClientChallenge, 1));
    // With only the OEM flag the names are written as plain bytes, not as UTF-16.
    EXPECT_EQ(payload(m, buffer_at(m, 28)), "LAB");
    EXPECT_EQ(payload(m, buffer_at(m, 36)), "alice");
    EXPECT_EQ(get32(m, 60), NEGOTIATE_OEM | NEGOTIATE_NTLM);

    // With both flags offered, UTF-16 is used for the names, though the reply still repeats both
    // flags.
    c.flags = NEGOTIATE_OEM | NEGOTIATE_UNICODE;
    m = decode_value(authenticate_message(c, {"alice", "pw", "LAB"}, kClientChallenge, 1));
    EXPECT_EQ(payload(m, buffer_at(m, 36)), utf16le("alice"));
    EXPECT_EQ(get32(m, 60), NEGOTIATE_OEM | NEGOTIATE_UNICODE | NEGOTIATE_NTLM);
}

}  // namespace
}  // namespace domain::auth::ntlm
