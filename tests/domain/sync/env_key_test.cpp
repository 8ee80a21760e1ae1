#include <gtest/gtest.h>

#include "domain/sync/env_key.h"
#include "sealing.h"

namespace domain::sync {
namespace {

using namespace testing;

TEST(EnvKeyOpenSealed, FormatChecksInOrder) {
    auto const key = key_of(1);
    auto const sealed = seal(key, "secret", "ad");
    std::string v2 = sealed;
    v2[7] = 2;
    std::string flipped = sealed;
    flipped.back() ^= 1;
    struct Case {
        char const* name;
        std::string blob;
        std::string ad;
        std::optional<std::string> plain;
        std::string error;
    } const cases[] = {
        {"the plain text back", sealed, "ad", "secret", ""},
        {"empty plain text", seal(key, "", "ad"), "ad", "", ""},
        {"too short for the magic", "vElM", "ad", std::nullopt, "Not a Velmor encrypted file"},
        {"another magic", "xElM0rE\x01" + std::string(40, 'x'), "ad", std::nullopt,
         "Not a Velmor encrypted file"},
        {"only the magic", "vElM0rE", "ad", std::nullopt, "Truncated encrypted file"},
        {"another version", std::string("vElM0rE\x02xx", 10), "ad", std::nullopt,
         "Encrypted with format v2; update Velmor on this machine"},
        {"no whole nonce", std::string("vElM0rE\x01", 8) + std::string(10, 'n'), "ad", std::nullopt,
         "Truncated encrypted file"},
        {"no tag", std::string("vElM0rE\x01", 8) + std::string(24, 'n'), "ad", std::nullopt,
         "Wrong key, or the file was changed"},
        {"another associated text", sealed, "other", std::nullopt, "Wrong key, or the file was changed"},
        {"a changed byte", flipped, "ad", std::nullopt, "Wrong key, or the file was changed"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = open_sealed(key, c.blob, c.ad);
        ASSERT_EQ(got.has_value(), c.plain.has_value()) << (got ? "" : got.error().message);
        if (got)
            EXPECT_EQ(*got, *c.plain);
        else
            EXPECT_EQ(got.error().message, c.error);
    }
    EXPECT_EQ(sealed.size(), std::string("secret").size() + 48);
    EXPECT_FALSE(open_sealed(key_of(2), sealed, "ad"));
}

TEST(EnvKeyRecoveryKey, AcceptedSpellings) {
    auto const key = key_of(7);
    auto const text = recovery_key_text(key);
    ASSERT_EQ(text.size(), 62u);
    std::string lower = text;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string bare = text.substr(2);
    std::erase(bare, '-');
    std::string spaced = text;
    spaced.insert(10, " \n\t\xC2\xA0");
    std::string lookalikes = bare;
    for (auto& c : lookalikes) c = c == '1' ? 'L' : c == '0' ? 'O' : c;
    for (auto const& t : {text, lower, bare, spaced, lookalikes}) {
        auto got = parse_recovery_key(t);
        ASSERT_TRUE(got) << t;
        EXPECT_EQ(*got, key);
    }
    struct Bad {
        char const* name;
        std::string text;
    } const bad[] = {
        {"a U", "U" + bare.substr(1)},
        {"one digit short", bare.substr(1)},
        {"one digit more", bare + "0"},
        {"a non-ASCII letter", bare.substr(1) + "\xC3\xA9"},
        {"empty", ""},
    };
    for (auto const& b : bad) EXPECT_FALSE(parse_recovery_key(b.text)) << b.name;
}

TEST(EnvKeyChallenge, OpensOnlyWithItsKey) {
    auto const file = key_file_for(key_of(3));
    EXPECT_TRUE(file.opens_challenge(key_of(3)));
    EXPECT_FALSE(file.opens_challenge(key_of(4)));
    auto broken = file;
    broken.challenge = "not base64!";
    EXPECT_FALSE(broken.opens_challenge(key_of(3)));
}

}  // namespace
}  // namespace domain::sync
