#include "platform/crypto/rsa.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/encoding/base64.h"
#include "support/test_data.h"

namespace platform::crypto {
namespace {

std::string read_data(char const* name) {
    std::ifstream in(std::string(VELMOR_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

// Expected signatures of "hello" made with `openssl dgst -sign` and the same
// key; PKCS #1 v1.5 signatures are deterministic.
constexpr char kSha1[] =
    "ejrPTVynxqHp/kZeB2Z2UGiRiMi3IajbUZU3eQbLi+Z3fXM/"
    "IWhYxCPQPpX1jXKjN7t1khB7sKn1zNANH2ezWdb6FmfzMznuHkVvhWrUMqlNlZp"
    "+/pitds8iFMbo1kjsMLq4wvPqPB5GHM/uz/NlEVD7XmsjlYLJHYE+veM3ZqQ=";
constexpr char kSha256[] =
    "Jj5N/8ycb7/ZaXkrQl+Pvm/zuL0lvl3LkjN7AGGHInd7pf7J+hoJRdwc73FUBo51RZVzt4miW9bXJ0OErz0CoDBBIHH0vB4Qw2tpnG/"
    "WxdwGDh/"
    "nPE3NU+BmEgSBjSc27EXA3I3GBJRsInyREKGXo1r61IgS+3mzimlLOUAb6tk=";
constexpr char kSha512[] =
    "R43AQsS4NYaMpC4Sht5F8rY2ft/"
    "LduLbHcTxl+t2YLaZWnzr+wNaVjbRfXMSHPfdeNvWPXKaLFqxl9iRMwzfICuSFOYKGvi96Jd3CZCRlYamyGf"
    "C+4FvsUV2wwkOwZ85HP90gMeHznJySqZ7DVSzwlMkXsDqSXh5P4CNtTb3PYA=";

TEST(Rsa, SignsWithBothKeyForms) {
    auto pkcs8 = read_pkcs8_private_key(read_data("rsa1024_pkcs8.pem"));
    ASSERT_TRUE(pkcs8) << pkcs8.error().message;
    auto pkcs1 = read_pkcs1_private_key(read_data("rsa1024_pkcs1.pem"));
    ASSERT_TRUE(pkcs1) << pkcs1.error().message;
    struct {
        Hash hash;
        char const* expected;
    } const cases[] = {{Hash::sha1, kSha1}, {Hash::sha256, kSha256}, {Hash::sha512, kSha512}};
    for (auto const& c : cases) {
        for (auto const* key : {&*pkcs8, &*pkcs1}) {
            auto sig = rsa_pkcs1v15_sign(*key, c.hash, "hello");
            ASSERT_TRUE(sig) << sig.error().message;
            EXPECT_EQ(encoding::base64_encode(*sig), c.expected);
        }
    }
}

TEST(Rsa, EachReaderTakesOnlyItsForm) {
    EXPECT_FALSE(read_pkcs8_private_key(read_data("rsa1024_pkcs1.pem")));
    EXPECT_FALSE(read_pkcs1_private_key(read_data("rsa1024_pkcs8.pem")));
}

// Encrypted keys must fail at once: a passphrase prompt would hang a send.
TEST(Rsa, RefusesEncryptedKeysWithoutAsking) {
    EXPECT_FALSE(read_pkcs8_private_key(read_data("rsa1024_encrypted.pem")));
    EXPECT_FALSE(read_pkcs1_private_key(read_data("rsa1024_encrypted.pem")));
    EXPECT_FALSE(read_pkcs8_private_key(read_data("rsa1024_pkcs1_encrypted.pem")));
    EXPECT_FALSE(read_pkcs1_private_key(read_data("rsa1024_pkcs1_encrypted.pem")));
}

TEST(Rsa, RefusesOtherInput) {
    for (std::string text : {std::string(), std::string("not a key"), read_data("ec_pkcs8.pem"),
                             std::string("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n")}) {
        auto key = read_pkcs8_private_key(text);
        EXPECT_FALSE(key);
        if (!key) {
            EXPECT_NE(key.error().message.find("PKCS #8 RSA private key"), std::string::npos);
        }
        EXPECT_FALSE(read_pkcs1_private_key(text));
    }
}

// A 512-bit modulus cannot hold the SHA-512 digest information.
TEST(Rsa, KeyTooShortForTheHashFails) {
    auto key = read_pkcs8_private_key(read_data("rsa512_pkcs8.pem"));
    ASSERT_TRUE(key) << key.error().message;
    EXPECT_TRUE(rsa_pkcs1v15_sign(*key, Hash::sha256, "hello"));
    auto sig = rsa_pkcs1v15_sign(*key, Hash::sha512, "hello");
    ASSERT_FALSE(sig);
    EXPECT_EQ(sig.error().message.rfind("RSA signing failed", 0), 0u);
}

}  // namespace
}  // namespace platform::crypto
