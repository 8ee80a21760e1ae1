/*
 * Checks the encryption of environment text from the inside out: the binary blob, the text file
 * that carries it as base64, the recovery key that spells out a data key, and the key file that
 * tells whether a key belongs to it. Keys, and blobs made independently of the code under test,
 * come from the helpers in sealing.h. Opening needs the same key and the same associated data as
 * sealing; for a text file that data is bound to the file name, so text sealed under one name does
 * not open under another.
 */
#include <gtest/gtest.h>

#include "domain/sync/env_key.h"
#include "platform/encoding/base32.h"
#include "platform/encoding/base64.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "sealing.h"

namespace domain::sync {
namespace {

using namespace testing;

// Gives a predictable nonce of consecutive bytes, so that the test can look for it in the blob;
// nonce_of(9) runs from 9 to 32.
SealNonce nonce_of(std::uint8_t seed) {
    SealNonce n{};
    for (std::size_t i = 0; i < n.size(); ++i) n[i] = static_cast<std::uint8_t>(seed + i);
    return n;
}

TEST(SyncSealBlob, LayoutAndRoundTrip) {
    auto const key = key_of(1);
    for (std::string plain : {std::string(), std::string("x"), std::string(1000, 'q')}) {
        auto blob = seal_env_value(key, nonce_of(9), plain, "ad");
        // The fixed overhead is 7 bytes of magic, 1 of version, 24 of nonce and 16 of
        // authentication tag, 48 in all. An empty plain text still gives a 48-byte blob.
        ASSERT_EQ(blob.size(), plain.size() + 48);
        EXPECT_EQ(blob.substr(0, 7), "vElM0rE");
        EXPECT_EQ(blob[7], '\x01');
        EXPECT_EQ(blob.substr(8, 24), std::string(reinterpret_cast<char const*>(nonce_of(9).data()), 24));
        EXPECT_EQ(open_sealed(key, blob, "ad").value(), plain);
        // Every byte after the header is covered: nonce, ciphertext and tag.
        for (std::size_t at : {std::size_t{8}, std::size_t{31}, blob.size() - 1}) {
            auto changed = blob;
            changed[at] ^= 0x40;
            EXPECT_EQ(open_sealed(key, changed, "ad").error().message, "Wrong key, or the file was changed")
                << at;
        }
    }
    // The test helper seals the same way, so the format is not only ours.
    EXPECT_EQ(open_sealed(key, seal(key, "other side", "n"), "n").value(), "other side");
}

TEST(SyncSealText, DeterministicBoundToItsNameAndReadable) {
    auto const key = key_of(2);
    auto const text = seal_secrets_text(key, "environments/dev.yml", "a: 1\n");
    // Sealing again with the same key, name and content gives identical text, so an unchanged file
    // does not show up as changed. Altering the name or the key alters the text.
    EXPECT_EQ(text, seal_secrets_text(key, "environments/dev.yml", "a: 1\n"));
    EXPECT_NE(text, seal_secrets_text(key, "environments/prod.yml", "a: 1\n"));
    EXPECT_NE(text, seal_secrets_text(key_of(3), "environments/dev.yml", "a: 1\n"));
    EXPECT_TRUE(
        text.starts_with("# Encrypted by Velmor Git Sync. Unlock it in Velmor with the sync password\n"
                         "# or the recovery key.\nvelmor_encrypted: 1\ndata: "));
    EXPECT_TRUE(text.ends_with("\n"));
    // Two comment lines, the marker and the data line: the base64 stays on one line, however long
    // it is.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_EQ(open_sealed_secrets(key, "environments/dev.yml", text).value(), "a: 1\n");
    EXPECT_EQ(open_sealed_secrets(key, "environments/prod.yml", text).error().message,
              "environments/prod.yml: Wrong key, or the file was changed");

    // Cuts out the base64: 6 skips "data: ", and 7 also leaves off the final newline.
    auto const data = text.substr(text.find("data: ") + 6, text.size() - text.find("data: ") - 7);
    struct Case {
        char const* name;
        std::string text;
        // No error means that the text must open and give "v". The messages tell three stages
        // apart: no usable marker or data line, data that is not base64, and decoded bytes that do
        // not begin like a sealed blob.
        std::optional<std::string> error;
    } const cases[] = {
        {"indented with Windows line ends and blank lines",
         "\r\n  \r\n   velmor_encrypted :x\r\n\tvelmor_encrypted:  1 \r\n\r\n   data:   " + data + "  \r\n",
         std::nullopt},
        {"a later marker wins", "velmor_encrypted: 1\nvelmor_encrypted: 2\ndata: " + data,
         "g.yml is not encrypted"},
        {"marker 2", "velmor_encrypted: 2\ndata: " + data, "g.yml is not encrypted"},
        {"no data line", "velmor_encrypted: 1\n", "g.yml is not encrypted"},
        {"plain YAML", "a: 1\nb: 2\n", "g.yml is not encrypted"},
        {"data that is not base64", "velmor_encrypted: 1\ndata: ***", "g.yml is not valid encrypted data"},
        {"base64 of something else",
         "velmor_encrypted: 1\ndata: " + platform::encoding::base64_encode("hello"),
         "g.yml: Not a Velmor encrypted file"},
    };
    auto const sealed = seal_secrets_text(key, "g.yml", "v");
    auto const g_data = sealed.substr(sealed.find("data: ") + 6, sealed.size() - sealed.find("data: ") - 7);
    for (auto const& c : cases) {
        std::string t = c.text;
        // The rows were built with data sealed for environments/dev.yml, which would not open as
        // g.yml. It is swapped here for data sealed under g.yml; rows without it stay as they are.
        if (auto at = t.find(data); at != std::string::npos) t.replace(at, data.size(), g_data);
        auto got = open_sealed_secrets(key, "g.yml", t);
        if (c.error)
            EXPECT_EQ(got.error().message, *c.error) << c.name;
        else
            EXPECT_EQ(got.value(), "v") << c.name;
    }
}

TEST(SyncSealRecoveryKey, NineGroupsThatReadBack) {
    for (std::uint8_t seed : {0, 1, 77, 255}) {
        auto const key = key_of(seed);
        auto const text = format_recovery_key(key);
        // A 32-byte key has 256 bits and needs 52 digits of 5 bits. With the VR prefix that makes
        // 54 characters, or nine groups of six joined by eight hyphens: 54 + 8 = 62.
        ASSERT_EQ(text.size(), 62u);
        EXPECT_TRUE(text.starts_with("VR"));
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Each group and its hyphen span 7 characters, so hyphens stand at indexes 6, 13, 20
            // and so on.
            bool const hyphen = (i + 1) % 7 == 0;
            EXPECT_EQ(text[i] == '-', hyphen) << text << " at " << i + 1;
        }
        EXPECT_EQ(text, recovery_key_text(key));
        EXPECT_EQ(parse_recovery_key(text), key);
        // The prefix may be typed with separators in it.
        EXPECT_EQ(parse_recovery_key(" v-r " + text.substr(2)), key);
    }
    EXPECT_FALSE(parse_recovery_key("VR"));
    // A doubled prefix is refused. V and R are also digits of the alphabet, so the second pair
    // could otherwise be taken for key data.
    EXPECT_FALSE(parse_recovery_key("VR-VR" + format_recovery_key(key_of(5)).substr(2)));
}

TEST(SyncSealCrockford, EncodesAndDecodesLikeTypedKeys) {
    // The length is given because the first byte is zero, which would end an ordinary C string at
    // once.
    std::string const bytes("\x00\xff\x10 key material", 16);
    auto const text = platform::encoding::crockford_encode(
        std::span(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size()));
    std::array<unsigned char, 64> out{};
    EXPECT_EQ(platform::encoding::crockford_decode(text, out), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), bytes.size()), bytes);
    std::array<unsigned char, 4> small{};
    // Counted in full, stored only as far as the buffer goes.
    EXPECT_EQ(platform::encoding::crockford_decode(text, small), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(small.data()), 4), bytes.substr(0, 4));
    // The letters i and l read as 1 and o as 0, in either case, while hyphens and spaces,
    // including the wide U+3000, are skipped. The seven digits left hold 35 bits, which make 4
    // whole bytes. U is not in the alphabet, and other non-ASCII letters are refused rather than
    // skipped.
    EXPECT_EQ(platform::encoding::crockford_decode("ilo-O 1 LL\u3000", out), std::optional<std::size_t>(4));
    EXPECT_FALSE(platform::encoding::crockford_decode("ABU", out));
    EXPECT_FALSE(platform::encoding::crockford_decode("AB\xC3\xA9", out));
}

TEST(SyncSealKeyFile, MemberOrderOmissionsAndRequiredMembers) {
    auto file = key_file_for(key_of(4));
    // Zero counts as not set, so the member is left out of the text and reads back as 0.
    file.updated_at = 0;
    auto const text = file.serialize();
    auto const at = [&](std::string_view member) { return text.find("\"" + std::string(member) + "\""); };
    EXPECT_LT(at("version"), at("cipher"));
    EXPECT_LT(at("cipher"), at("challenge"));
    EXPECT_LT(at("challenge"), at("password"));
    EXPECT_LT(at("kdf"), at("m_cost"));
    EXPECT_LT(at("salt"), at("wrapped_key"));
    EXPECT_EQ(at("updated_at"), std::string::npos);
    EXPECT_EQ(at("replaces"), std::string::npos);
    EXPECT_TRUE(text.starts_with("{\n  \"version\": 1,\n"));
    EXPECT_EQ(KeyFile::deserialize(text).value(), file);

    file.updated_at = 1700000000;
    file.replaces = "old-challenge";
    auto const full = file.serialize();
    EXPECT_LT(full.find("\"updated_at\""), full.find("\"replaces\""));
    EXPECT_EQ(KeyFile::deserialize(full).value(), file);

    for (std::string_view member : {"version", "cipher", "challenge", "password"}) {
        auto doc = platform::json::parse(full).value();
        auto& members = doc.as_object();
        // Copies all members but one, so that the missing member is the only reason left for the
        // read to fail.
        platform::json::Object kept;
        for (auto const& m : members.members())
            if (m.key != member) kept.set(m.key, m.value);
        EXPECT_FALSE(KeyFile::deserialize(platform::json::write_compact(platform::json::Value(kept))))
            << member;
    }
}

TEST(SyncSealKeyFile, AcceptsABranchKeyFileOfTheSameKeyOrTheOneItReplaces) {
    EnvKey mine{key_file_for(key_of(1)), key_of(1)};
    // Sealing draws a new random nonce, so this challenge differs from the one in mine although
    // the key is the same. Acceptance therefore has to come from opening the challenge, not from
    // comparing its text.
    auto same_key_other_password = key_file_for(key_of(1));
    same_key_other_password.password.salt = "b3RoZXI=";
    auto foreign = key_file_for(key_of(2));
    EXPECT_TRUE(mine.accepts_key_file(same_key_other_password));
    EXPECT_FALSE(mine.accepts_key_file(foreign));
    // Naming the foreign challenge as the replaced one admits that file even though this key
    // cannot open it. It admits no other, as the third file shows.
    mine.keyfile.replaces = foreign.challenge;
    EXPECT_TRUE(mine.accepts_key_file(foreign));
    auto third = key_file_for(key_of(3));
    EXPECT_FALSE(mine.accepts_key_file(third));
}

}  // namespace
}  // namespace domain::sync
