#include "platform/crypto/md4.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/digest.h"

namespace platform::crypto {
namespace {

struct Md4Case {
    std::string input;
    char const* hex;
};

// The test suite of RFC 1320 appendix A.5.
TEST(Md4, Rfc1320Suite) {
    Md4Case const cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "043f8582f241db351ce627e153e7f0e4"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (auto const& c : cases) EXPECT_EQ(to_hex(md4(c.input)), c.hex) << '"' << c.input << '"';
}

// Lengths around the padding boundary (56 bytes needs a second block) and
// several whole blocks; values from OpenSSL's legacy MD4.
TEST(Md4, PaddingBoundaries) {
    struct {
        std::size_t length;
        char const* hex;
    } const cases[] = {
        {55, "92f32bb82c95ad10e8f87ae58ab06807"},  {56, "374d5f08103b7092c83b4626ebceffab"},
        {63, "2870452596e98fffd48332289b3472b9"},  {64, "b1abf956a5ae6f3221e5fe85e300fbb0"},
        {65, "afc1a3308fc176a53238a09aeddec2e6"},  {119, "b55ae15e41e55643b0c3daad5e05c905"},
        {120, "d8f9adfc41ec43552619606c70cfd287"}, {1000, "4b4cacfefc79bf951c60620df38532dc"},
    };
    for (auto const& c : cases) EXPECT_EQ(to_hex(md4(std::string(c.length, 'x'))), c.hex) << c.length;
}

}  // namespace
}  // namespace platform::crypto
