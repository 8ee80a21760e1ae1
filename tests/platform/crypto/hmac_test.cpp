#include "platform/crypto/hmac.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::crypto {
namespace {

struct HmacCase {
    char const* name;
    HmacHash hash;
    std::string key;
    std::string data;
    char const* hex;
};

// RFC 2202 (SHA-1) and RFC 4231 (SHA-256, SHA-512) test cases 1, 2 and 6, and RFC 4231
// case 2 for SHA-224 and SHA-384; case 6 has a key longer than the block, which must be hashed first.
TEST(Hmac, KnownAnswers) {
    std::string const k20(20, '\x0b');
    std::string const jefe = "Jefe";
    std::string const want = "what do ya want for nothing?";
    std::string const large = "Test Using Larger Than Block-Size Key - Hash Key First";
    HmacCase const cases[] = {
        {"sha1 case 1", HmacHash::sha1, k20, "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"sha1 case 2", HmacHash::sha1, jefe, want, "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {"sha1 case 6", HmacHash::sha1, std::string(80, '\xaa'), large,
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {"sha256 case 1", HmacHash::sha256, k20, "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"sha256 case 2", HmacHash::sha256, jefe, want,
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"sha256 case 6", HmacHash::sha256, std::string(131, '\xaa'), large,
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"sha512 case 1", HmacHash::sha512, k20, "Hi There",
         "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4"
         "be9d914eeb61f1702e696c203a126854"},
        {"sha512 case 2", HmacHash::sha512, jefe, want,
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fd"
         "caeab1a34d4a6b4b636e070a38bce737"},
        {"sha512 case 6", HmacHash::sha512, std::string(131, '\xaa'), large,
         "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e52"
         "95e64f73f63f0aec8b915a985d786598"},
        {"sha224 case 2", HmacHash::sha224, jefe, want,
         "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44"},
        {"sha384 case 2", HmacHash::sha384, jefe, want,
         "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649"},
        // An empty key is valid HMAC and must not be refused.
        {"sha256 empty key and data", HmacHash::sha256, "", "",
         "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(to_hex(hmac(c.hash, c.key, c.data)), c.hex);
    }
    EXPECT_EQ(to_hex(hmac_sha256(jefe, want)),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

// RFC 2202 section 2 (HMAC-MD5) cases 1, 2 and 6.
TEST(Hmac, Md5KnownAnswers) {
    EXPECT_EQ(to_hex(hmac_md5(std::string(16, '\x0b'), "Hi There")), "9294727a3638bb1c13f48ef8158bfc9d");
    EXPECT_EQ(to_hex(hmac_md5("Jefe", "what do ya want for nothing?")), "750c783e6ab0b503eaa86e310a5db738");
    EXPECT_EQ(to_hex(hmac(HmacHash::md5, std::string(80, '\xaa'),
                          "Test Using Larger Than Block-Size Key - Hash Key First")),
              "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd");
}

TEST(Hmac, Sha256Base64) {
    // RFC 4231 case 2 in Base64.
    EXPECT_EQ(hmac_sha256_base64("Jefe", "what do ya want for nothing?"),
              "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
    EXPECT_EQ(hmac_sha256_base64("", "").size(), 44u);
}

}  // namespace
}  // namespace platform::crypto
