/*
 * Checks how typed key text, encrypted blocks and prefixed secure values are decoded, and which
 * message each fault gives. The tests build on each other: text becomes a key, the key opens a
 * block, a secure value is such a block in base64 behind a prefix, and a challenge tells whether a
 * key fits. Blocks are sealed on the spot with a key from the test helper. Most messages are
 * compared whole, so a change of wording fails here.
 */
#include "domain/import/yaak/workspace_key.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>

#include "domain/import/yaak/seal.h"
#include "platform/encoding/base64.h"

namespace {

using namespace domain::import::yaak;

using yaak_test::kKeyText;
using yaak_test::seal;
using yaak_test::test_key;

TEST(YaakWorkspaceKey, DecodesTheForms) {
    auto expected = test_key();
    // Blanks at both ends, a dash and a line break inside must all drop out, leaving the key
    // characters in their order.
    std::string with_breaks = "  YK" + std::string(kKeyText.substr(0, 13)) + "-" +
                              std::string(kKeyText.substr(13, 13)) + "\n" + std::string(kKeyText.substr(26)) +
                              " ";
    std::string lower;
    for (char c : kKeyText) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    std::string with_letters(kKeyText);
    // 0 and 1 may be typed as O, I or L.
    for (auto& c : with_letters) {
        if (c == '0')
            c = 'O';
        else if (c == '1')
            c = 'l';
    }
    // The last form ends in U+2003, an em space, so trimming has to cover more than ASCII blanks.
    for (auto const& text : {std::string(kKeyText), "yk" + std::string(kKeyText), with_breaks, lower,
                             with_letters, "YK" + std::string(kKeyText) + "\u2003"}) {
        auto key = decode_workspace_key(text);
        ASSERT_TRUE(key) << text << ": " << key.error().message;
        EXPECT_TRUE(key->same_as(expected)) << text;
    }
}

TEST(YaakWorkspaceKey, RefusesWithTheTwoMessages) {
    std::string not_a_key(kNotAWorkspaceKey);
    struct Case {
        std::string text;
        std::string message;
    };
    // Each character carries five bits and leftover bits are dropped: 51 characters hold 255 bits,
    // so 31 whole bytes; 54 hold 270, so 33; three keys in a row are 156 characters or 780 bits,
    // so 97. A character outside the alphabet gives the other message, whatever the length.
    Case const cases[] = {
        {std::string(kKeyText.substr(0, 51)), "Not a Yaak workspace key: decodes to 31 bytes, expected 32"},
        {"", "Not a Yaak workspace key: decodes to 0 bytes, expected 32"},
        {"YK", "Not a Yaak workspace key: decodes to 0 bytes, expected 32"},
        {std::string(kKeyText) + "00", "Not a Yaak workspace key: decodes to 33 bytes, expected 32"},
        // Far past the key size the bytes are still counted, not kept.
        {std::string(kKeyText) + "-" + std::string(kKeyText) + std::string(kKeyText),
         "Not a Yaak workspace key: decodes to 97 bytes, expected 32"},
        // Only "YK" and "yk" are a prefix; "Yk" is read as two key characters.
        {"Yk" + std::string(kKeyText), "Not a Yaak workspace key: decodes to 33 bytes, expected 32"},
        {std::string(kKeyText.substr(0, 51)) + "U", not_a_key},
        {std::string(kKeyText) + "=", not_a_key},
        {std::string(kKeyText.substr(0, 51)) + "\xc3\xa9", not_a_key},
    };
    for (auto const& c : cases) {
        auto key = decode_workspace_key(c.text);
        ASSERT_FALSE(key) << c.text;
        EXPECT_EQ(key.error().message, c.message) << c.text;
    }
    // The cases above compare with the constant itself, so its wording is pinned here; the three
    // escaped bytes are an ellipsis in UTF-8.
    EXPECT_EQ(not_a_key, "Not a Yaak workspace key: expected YK\xe2\x80\xa6 as shown by Reveal Key");
}

TEST(YaakWorkspaceKey, OpensBlocks) {
    auto key = test_key();
    auto block = seal(key, "hello");
    auto plain = decrypt_bytes(key, block);
    ASSERT_TRUE(plain) << plain.error().message;
    EXPECT_EQ(*plain, "hello");
    // An empty plaintext is a result, not a failure: the value is set and holds an empty string.
    auto empty = decrypt_bytes(key, seal(key, ""));
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, "");
}

TEST(YaakWorkspaceKey, BlockFaults) {
    auto key = test_key();
    std::string magic = "yA4k3nC";
    auto good = seal(key, "hello");
    auto tampered = good;
    // Flips one bit of the last byte, so length, magic and version stay right and only
    // authentication can notice.
    tampered.back() = static_cast<char>(tampered.back() ^ 1);
    struct Case {
        char const* name;
        std::string block;
        std::string message;
    };
    // The order of the checks shows in the messages: magic, version, length, then decryption.
    // Version 2 with a short body reports the version, 12 bytes after version 1 are truncated, and
    // 24 get as far as decryption, which fails for want of a tag. 24 + 16 = 40 bytes have room for
    // both, yet the tag does not match.
    Case const cases[] = {
        {"empty", "", "not Yaak-encrypted data"},
        {"no magic", "xA4k3nC\x01" + std::string(40, 'a'), "not Yaak-encrypted data"},
        {"magic alone", magic, "truncated"},
        {"version 2", magic + std::string(1, '\x02') + std::string(12, 'a'),
         "unsupported encryption version 2"},
        {"version 1 short", magic + std::string(1, '\x01') + std::string(12, 'a'), "truncated"},
        {"no room for the tag", magic + std::string(1, '\x01') + std::string(24, 'a'), "wrong key"},
        {"tag only, forged", magic + std::string(1, '\x01') + std::string(40, 'a'), "wrong key"},
        {"tampered", tampered, "wrong key"},
    };
    for (auto const& c : cases) {
        auto plain = decrypt_bytes(key, c.block);
        ASSERT_FALSE(plain) << c.name;
        EXPECT_EQ(plain.error().message, c.message) << c.name;
    }
    // Another key and a tampered block share one message, as authentication cannot tell them
    // apart.
    auto other = decrypt_bytes(test_key(50), good);
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error().message, "wrong key");
}

TEST(YaakWorkspaceKey, SecureValues) {
    auto key = test_key();
    auto encoded = platform::encoding::base64_encode(seal(key, "p\xc3\xa4ss"));
    auto ok = decrypt_secure_value(key, "  YENC_" + encoded + "\n");
    ASSERT_TRUE(ok) << ok.error().message;
    EXPECT_EQ(*ok, "p\xc3\xa4ss");

    // Decryption succeeds here; the refusal comes from the check of the plaintext, since 0xff and
    // 0xfe never occur in UTF-8.
    auto not_utf8 =
        decrypt_secure_value(key, "YENC_" + platform::encoding::base64_encode(seal(key, "\xff\xfe")));
    ASSERT_FALSE(not_utf8);
    EXPECT_EQ(not_utf8.error().message, "decrypted bytes are not UTF-8");

    // The prefix counts only in upper case and with its underscore.
    for (auto text : {"", "YENC", "yenc_abc", "plain"}) {
        auto r = decrypt_secure_value(key, text);
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error().message, "not an encrypted value") << text;
    }
    // A blank inside the base64 is an error, unlike the blanks around the value above.
    for (auto text : {std::string("YENC_abc"), "YENC_" + encoded.substr(0, 8) + " " + encoded.substr(8)}) {
        auto r = decrypt_secure_value(key, text);
        ASSERT_FALSE(r) << text;
        EXPECT_TRUE(r.error().message.starts_with("bad base64: ")) << r.error().message;
    }
    auto garbage = decrypt_secure_value(key, "YENC_" + platform::encoding::base64_encode("garbage!"));
    ASSERT_FALSE(garbage);
    EXPECT_EQ(garbage.error().message, "not Yaak-encrypted data");
}

TEST(YaakWorkspaceKey, Challenge) {
    auto key = test_key();
    auto challenge = platform::encoding::base64_encode(seal(key, "challenge"));
    EXPECT_TRUE(check_workspace_key(key, challenge));
    EXPECT_TRUE(check_workspace_key(key, " " + challenge + " "));
    EXPECT_FALSE(check_workspace_key(test_key(9), challenge));
    // Nothing to test against, or nothing readable: the key is taken.
    EXPECT_TRUE(check_workspace_key(test_key(9), std::nullopt));
    EXPECT_TRUE(check_workspace_key(test_key(9), "  "));
    EXPECT_TRUE(check_workspace_key(test_key(9), "not base64!"));
    // With the secure value prefix the text is no readable challenge, so even a key that does not
    // fit is taken.
    EXPECT_TRUE(check_workspace_key(test_key(9), "YENC_" + challenge));
    // Readable but not Yaak's: the check fails.
    EXPECT_FALSE(check_workspace_key(key, platform::encoding::base64_encode("plain")));
}

TEST(YaakWorkspaceKey, CopiesAreIndependent) {
    auto key = test_key();
    std::optional<WorkspaceKey> copy = key;
    EXPECT_TRUE(copy->same_as(key));
    // Destroying the copy must leave the source's bytes alone, which the comparison with a newly
    // made key shows.
    copy.reset();
    EXPECT_TRUE(key.same_as(test_key()));
    EXPECT_FALSE(key.same_as(test_key(2)));
}

}  // namespace
