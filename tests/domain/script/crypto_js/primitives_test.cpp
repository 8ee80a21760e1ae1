// The byte-level operations of the crypto-js emulation: encoders, hashes,
// key derivation, block ciphers, modes and paddings, against published
// vectors.
#include <gtest/gtest.h>

#include <optional>

#include "domain/script/crypto_js/ciphers.h"
#include "domain/script/crypto_js/codec.h"
#include "domain/script/crypto_js/keys.h"
#include "domain/script/js/support.h"
#include "platform/encoding/hex.h"

namespace cj = domain::script::crypto_js;
using platform::encoding::hex_encode;

namespace {

// Takes the decoded value without checking it, so it is meant for well-formed hex literals of the
// tests.
std::string unhex(std::string_view hex) { return *platform::encoding::hex_decode(hex); }

// The message of the error of that kind thrown.
std::string thrown(platform::rhai::EvalError const& e, std::string const& kind = "Error") {
    // The error value is shown as "kind: message", the way a script would print it, so an error of
    // the wrong kind fails here even when its message is right.
    std::string text = platform::rhai::display_text(e.value);
    std::string prefix = kind + ": ";
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string. On a mismatch the whole text goes back, so the caller's
    // comparison shows it too.
    EXPECT_TRUE(text.starts_with(prefix)) << text;
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

}  // namespace

TEST(CryptoJsCodec, DecodesLeniently) {
    struct Row {
        char const* text;
        char const* encoder;
        char const* hex;
    };
    // A hex pair is read as JavaScript's parseInt reads it: "zz" is no number and gives 00, "+a"
    // is a signed 10 and gives 0a, and "1z" stops after the 1 and gives 01. Base64 ends at the
    // first "=", whether or not the padding is complete. In "-_8===" the three "=" are digits, so
    // six digits, 36 bits, give four bytes. Latin1 keeps the low byte of a character: U+20AC
    // becomes ac.
    Row const rows[] = {
        {"48656c6c6f", "Hex", "48656c6c6f"},
        {"zz41", "Hex", "0041"},
        {"abc", "Hex", "ab0c"},
        {"+a1z", "Hex", "0a01"},
        {"\xC3\xA9"
         "41",
         "Hex", "0041"},
        {"SGVsbG8=", "Base64", "48656c6c6f"},
        {"SGVsbG8", "Base64", "48656c6c6f"},
        {"SGVsbA=", "Base64", "48656c6c"},
        // Blanks are digits 0, not skipped.
        {" SGVsbG8= \n", "Base64", "012195b1b1bc"},
        {"SGVs\nbG8=", "Base64", "48656c01b1bc"},
        {"-_8", "Base64url", "fbff"},
        // The URL-safe alphabet has no padding: "=", "+" and "/" are digits 0.
        {"-_8===", "Base64url", "fbff0000"},
        {"+/8", "Base64url", "000f"},
        {"\xC3\xA9\xE2\x82\xAC", "Latin1", "e9ac"},
        {"\xC3\xA9", "Utf8", "c3a9"},
    };
    for (auto const& r : rows)
        EXPECT_EQ(hex_encode(*cj::decode(r.text, r.encoder)), r.hex) << r.text << " " << r.encoder;
    // Encoder names are case-sensitive: "Hex" is known, "hex" is not, and the error repeats the
    // name as it was given.
    EXPECT_EQ(thrown(cj::decode("x", "hex").error()), "CryptoJS.enc.hex is not supported");
}

TEST(CryptoJsCodec, Encodes) {
    // The bytes fb ff split into the digits 62, 63 and 60. The two alphabets differ in the first
    // two of them, and the URL-safe one adds no "=".
    EXPECT_EQ(*cj::encode("\xfb\xff", "Base64url"), "-_8");
    EXPECT_EQ(*cj::encode("\xfb\xff", "Base64"), "+/8=");
    // Latin1 makes one character of a byte, and the result is held as UTF-8, so the single byte e9
    // comes out as two.
    EXPECT_EQ(*cj::encode("\xe9", "Latin1"), "\xC3\xA9");
    EXPECT_EQ(*cj::encode("Hi", "Hex"), "4869");
    EXPECT_EQ(*cj::encode("", "Base64"), "");
    EXPECT_EQ(thrown(cj::encode("\xff", "Utf8").error()), "Malformed UTF-8 data");
    // In order: an overlong form of NUL, the surrogate U+D800, a code point above U+10FFFF, and a
    // sequence cut off before its last byte. A decoder that checks just the bit patterns of the
    // bytes would let the first three through.
    for (auto bad : {"\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"})
        EXPECT_FALSE(cj::encode(bad, "Utf8")) << hex_encode(bad);
    // The name is checked even when there are no bytes to encode.
    EXPECT_EQ(thrown(cj::encode("", "Base32").error()), "CryptoJS.enc.Base32 is not supported");
    // Without a salt the text is the bare ciphertext in Base64; the "k" does not show up in it.
    EXPECT_EQ(cj::openssl_text({"\x01\x02", "k", std::nullopt, std::nullopt}), "AQI=");
    std::string salted = cj::openssl_text({"\x01\x02", "k", std::nullopt, std::string("ABCDEFGH")});
    // Ten Base64 digits cover 60 bits, which lie wholly within the 8 bytes of "Salted__". The
    // eleventh digit already mixes in bits of the salt, so the fixed prefix ends here.
    EXPECT_EQ(salted.substr(0, 10), "U2FsdGVkX1");
    EXPECT_EQ(*cj::decode(salted, "Base64"), "Salted__ABCDEFGH\x01\x02");
}

TEST(CryptoJsKeys, HashesAndMacs) {
    struct Row {
        char const* name;
        char const* message;
        char const* hex;
    };
    // The empty message of the SHA256 row checks that padding alone, with no data, still makes a
    // block.
    Row const digests[] = {
        {"MD5", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"SHA1", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"SHA224", "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {"SHA256", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"SHA384", "abc",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
    };
    for (auto const& r : digests) EXPECT_EQ(hex_encode(*cj::hash(r.name, r.message)), r.hex) << r.name;
    EXPECT_EQ(thrown(cj::hash("sha256", "").error()), "CryptoJS.sha256 is not supported");

    // RFC 2202 (MD5, SHA-1) and RFC 4231 (SHA-2) case 2: key "Jefe".
    std::string const want = "what do ya want for nothing?";
    // The message column stays empty here, since the rows share one key and one message.
    Row const macs[] = {
        {"MD5", "", "750c783e6ab0b503eaa86e310a5db738"},
        {"SHA1", "", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {"SHA224", "", "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44"},
        {"SHA256", "", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"SHA384", "",
         "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649"},
        {"SHA512", "",
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fd"
         "caeab1a34d4a6b4b636e070a38bce737"},
    };
    // The key comes before the message here, the reverse of the order in a script's
    // CryptoJS.HmacSHA256(message, key).
    for (auto const& r : macs) EXPECT_EQ(hex_encode(*cj::hmac(r.name, "Jefe", want)), r.hex) << r.name;
    // RFC 4231 case 6: a key longer than the block is hashed first.
    std::string long_key(131, '\xaa');
    EXPECT_EQ(
        hex_encode(*cj::hmac("SHA256", long_key, "Test Using Larger Than Block-Size Key - Hash Key First")),
        "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    std::string hundred(100, 'k');
    // 100 bytes exceed the 64-byte block, so passing the key and passing its digest must give the
    // same HMAC.
    EXPECT_EQ(*cj::hmac("SHA256", hundred, "m"), *cj::hmac("SHA256", *cj::hash("SHA256", hundred), "m"));
    // The message names the function a script would have called: "Hmac" is put before the hash
    // name, in the case it was given.
    EXPECT_EQ(thrown(cj::hmac("SHA3", "", "").error()), "CryptoJS.HmacSHA3 is not supported");
    EXPECT_EQ(thrown(cj::hmac("sha256", "", "").error()), "CryptoJS.Hmacsha256 is not supported");
}

TEST(CryptoJsKeys, DerivesKeys) {
    // RFC 6070.
    EXPECT_EQ(hex_encode(*cj::pbkdf2("SHA1", "password", "salt", 1, 20)),
              "0c60c80f961f0e71f3a9b524af6012062fe037a6");
    // A second iteration already shows whether the rounds are combined by XOR; with one iteration
    // there is nothing to combine.
    EXPECT_EQ(hex_encode(*cj::pbkdf2("SHA1", "password", "salt", 2, 20)),
              "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
    EXPECT_EQ(hex_encode(*cj::pbkdf2("SHA1", "password", "salt", 4096, 20)),
              "4b007901b765489abead49d926f721d065a429c1");
    // The lengths 9 and 5 are passed because a string built from a plain literal would end at the
    // first NUL, and the test would then no longer cover keys and salts with a zero byte inside.
    EXPECT_EQ(
        hex_encode(*cj::pbkdf2("SHA1", std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16)),
        "56fa6aa75548099dcc37d7f03425e0c3");
    // No output bytes means no HMAC is run, so the unknown hash goes unnoticed; asking for four
    // bytes in the next check brings up the error.
    EXPECT_EQ(*cj::pbkdf2("nope", "p", "s", 1, 0), "");
    EXPECT_EQ(thrown(cj::pbkdf2("nope", "p", "s", 1, 4).error()), "CryptoJS.Hmacnope is not supported");

    // EVP_BytesToKey: D1 = MD5(p s), D2 = MD5(D1 p s), ...
    std::string d1 = *cj::hash("MD5", "pwsaltsalt");
    std::string d2 = *cj::hash("MD5", d1 + "pwsaltsalt");
    std::string d3 = *cj::hash("MD5", d2 + "pwsaltsalt");
    // Key and IV come back as one string, key first. 32 + 16 = 48 bytes need three 16-byte MD5
    // digests, and 24 + 8 = 32 need two. 8 + 4 = 12 need one digest, cut to 12 bytes.
    EXPECT_EQ(cj::evp_bytes_to_key("pw", "saltsalt", 32, 16), d1 + d2 + d3);
    EXPECT_EQ(cj::evp_bytes_to_key("pw", "saltsalt", 24, 8), d1 + d2);
    EXPECT_EQ(cj::evp_bytes_to_key("pw", "saltsalt", 8, 8), d1);
    EXPECT_EQ(cj::evp_bytes_to_key("pw", "saltsalt", 8, 4), d1.substr(0, 12));

    using namespace js_test;
    // One entry for each kind of value that a script may pass as a numeric option, including a
    // number wrapped in a cell and an explicit undefined.
    platform::rhai::Map options = js_test::obj({{"a", flt(3.9)},
                                                {"b", flt(-3.9)},
                                                {"c", flt(kNaN)},
                                                {"d", str("5")},
                                                {"e", cell(num(7))},
                                                {"f", flt(1e300)},
                                                {"u", undef()}})
                                      .entries();
    // Fractions are cut toward zero, so -3.9 gives -3 and not -4. NaN becomes 0, and 1e300 is held
    // at the largest 64-bit value, since converting it directly would be undefined behaviour in
    // C++. A text is not parsed: "5" counts as no number, and undefined counts the same as a
    // missing key.
    EXPECT_EQ(cj::option_int(options, "a"), 3);
    EXPECT_EQ(cj::option_int(options, "b"), -3);
    EXPECT_EQ(cj::option_int(options, "c"), 0);
    EXPECT_EQ(cj::option_int(options, "d"), std::nullopt);
    EXPECT_EQ(cj::option_int(options, "e"), 7);
    EXPECT_EQ(cj::option_int(options, "f"), INT64_MAX);
    EXPECT_EQ(cj::option_int(options, "u"), std::nullopt);
    EXPECT_EQ(cj::option_int(options, "missing"), std::nullopt);
    // Something that is no object yields an empty map rather than an error, so options can be
    // looked up without testing the argument first; a cell is opened to reach the object inside.
    EXPECT_TRUE(cj::options_map(str("x")).empty());
    EXPECT_EQ(cj::options_map(cell(obj({{"k", num(1)}}))).size(), 1u);
}

TEST(CryptoJsCiphers, KnownAnswers) {
    struct Row {
        char const* algorithm;
        char const* key;
        char const* plain;
        char const* cipher;
    };
    // The DES key of ten bytes gives the same block as its first eight, so the surplus is ignored.
    // TripleDES with a single 8-byte key equals plain DES, because encrypt-decrypt-encrypt with
    // one key cancels down to one encryption.
    Row const rows[] = {
        // FIPS 197 appendix C.
        {"AES", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"AES", "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"AES", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        // The classic DES example ("Now is t") and one of FIPS 46-3's worked keys.
        {"DES", "0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
        {"DES", "133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        {"DES", "0123456789abcdefffff", "4e6f772069732074", "3fa40e8a984d4815"},
        // SP 800-67 example: three keys, encrypt-decrypt-encrypt.
        {"TripleDES", "0123456789abcdef23456789abcdef01456789abcdef0123", "5468652071756663",
         "a826fd8ce53b855f"},
        {"TripleDES", "0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
    };
    for (auto const& r : rows) {
        // The view points into a temporary string that is gone after this statement, so the cipher
        // must have taken what it needs from the key by the time make_cipher returns.
        auto cipher = cj::make_cipher(r.algorithm, std::string_view(unhex(r.key)));
        ASSERT_TRUE(cipher) << r.key;
        std::string block = unhex(r.plain);
        // The cipher works in place on one block, so the buffer must hold a full block: 16 bytes
        // for AES, 8 for DES and TripleDES. Decrypting the same buffer must then restore the plain
        // text.
        cipher->encrypt_block(reinterpret_cast<unsigned char*>(block.data()));
        EXPECT_EQ(hex_encode(block), r.cipher) << r.algorithm << " " << r.key;
        cipher->decrypt_block(reinterpret_cast<unsigned char*>(block.data()));
        EXPECT_EQ(hex_encode(block), r.plain);
    }
    // Two keys K1 K2 act as K1 K2 K1.
    std::string k1 = unhex("0123456789abcdef"), k2 = unhex("23456789abcdef01");
    // A 16-byte key is padded out by using K1 again as the third key; spelling out the 24 bytes
    // must give the same block.
    auto two = cj::make_cipher("TripleDES", k1 + k2);
    auto three = cj::make_cipher("TripleDES", k1 + k2 + k1);
    std::string a = "12345678", b = a;
    two->encrypt_block(reinterpret_cast<unsigned char*>(a.data()));
    three->encrypt_block(reinterpret_cast<unsigned char*>(b.data()));
    EXPECT_EQ(a, b);
}

// crypto-js schedules an AES key of any size (the round count follows it);
// a key that is no word array has no size and no round keys. Values from
// crypto-js 4.2.
TEST(CryptoJsCiphers, AesKeysOfAnySize) {
    // A missing key and an empty one are separate cases with different ciphertexts, hence the
    // optional. The decrypted text has its own column because it need not equal the plain text.
    struct Row {
        std::optional<std::string> key;
        char const* cipher;
        char const* decrypted;
    };
    std::string const plain = "00112233445566778899aabbccddeeff";
    // crypto-js runs as many rounds as the key has 32-bit words, plus 6. 20 bytes are 5 words and
    // 11 rounds, 36 bytes are 9 words and 15 rounds, and an empty key still has 6. Five bytes give
    // 7.25, which is no whole number, and there the round trip breaks.
    Row const rows[] = {
        {std::string(20, 'k'), "bc89239ccad3c1c1de965424ee199393", "00112233445566778899aabbccddeeff"},
        {std::string(), "fd5a3f25db04f9ea59b6319e7b3c8e54", "00112233445566778899aabbccddeeff"},
        {std::string(36, 'k'), "c4e908ac9399d82415c206b8c9823f94", "00112233445566778899aabbccddeeff"},
        // 1.25 words: the rounds that decryption undoes are not those of encryption.
        {std::string(5, 'k'), "802e287496ea7ae7436fa0f201480b01", "a3904a76cd70ac5ddfc51b30b2d2e86b"},
        {std::nullopt, "63fcac161bee28c3c4c193f54b8233ea", "00112233445566778899aabbccddeeff"},
    };
    for (auto const& r : rows) {
        // Keeps the missing key apart from the empty one; turning nullopt into an empty view would
        // merge two rows that expect different results.
        auto cipher = cj::make_cipher("AES", r.key ? std::optional<std::string_view>(*r.key) : std::nullopt);
        ASSERT_TRUE(cipher);
        std::string block = unhex(plain);
        cipher->encrypt_block(reinterpret_cast<unsigned char*>(block.data()));
        EXPECT_EQ(hex_encode(block), r.cipher) << (r.key ? r.key->size() : 0);
        cipher->decrypt_block(reinterpret_cast<unsigned char*>(block.data()));
        EXPECT_EQ(hex_encode(block), r.decrypted);
    }
}

TEST(CryptoJsCiphers, RefusesKeysAndModes) {
    struct Row {
        char const* algorithm;
        std::size_t key_length;
        char const* message;
    };
    // The refused TripleDES lengths of 12, 20 and 4 bytes are 3, 5 and 1 words. A part of a word
    // counts as a whole one, so in the accepted list 5 bytes are 2 words, 13 are 4 and 23 are 6.
    Row const rows[] = {
        {"aes", 16, "CryptoJS.aes is not supported"},
        {"TripleDES", 12, "Invalid key length - 3DES requires the key length to be 64, 128, 192 or >192."},
        {"TripleDES", 20, "Invalid key length - 3DES requires the key length to be 64, 128, 192 or >192."},
        {"TripleDES", 4, "Invalid key length - 3DES requires the key length to be 64, 128, 192 or >192."},
    };
    for (auto const& r : rows)
        EXPECT_EQ(
            thrown(cj::make_cipher(r.algorithm, std::string_view(std::string(r.key_length, 'k'))).error()),
            r.message);
    // 3DES counts the key in 32-bit words: 2, 4 or 6 and more.
    for (std::size_t n : {5u, 8u, 13u, 16u, 23u, 30u})
        EXPECT_TRUE(cj::make_cipher("TripleDES", std::string_view(std::string(n, 'k')))) << n;
    // A missing DES key is a TypeError and not a plain Error, since it imitates JavaScript reading
    // an index of undefined. AES accepts a missing key instead.
    EXPECT_EQ(thrown(cj::make_cipher("DES", std::nullopt).error(), "TypeError"),
              "Cannot read properties of undefined (reading '1')");
    // A short DES key counts its missing bits as zero.
    std::string a = "12345678", b = a;
    cj::make_cipher("DES", std::string_view("1234567"))
        ->encrypt_block(reinterpret_cast<unsigned char*>(a.data()));
    // The length 8 keeps the final NUL, so this key is the 7-byte one with its missing byte
    // written out as zero.
    cj::make_cipher("DES", std::string_view(std::string("1234567\0", 8)))
        ->encrypt_block(reinterpret_cast<unsigned char*>(b.data()));
    EXPECT_EQ(a, b);
    auto aes = cj::make_cipher("AES", std::string_view(std::string(16, 'k')));
    // The missing IV is noticed when the first block needs it, and the wording differs by mode, as
    // CBC reads an element while CTR copies the whole IV.
    EXPECT_EQ(
        thrown(cj::apply_mode(*aes, "CBC", std::nullopt, "x", cj::Direction::encrypt).error(), "TypeError"),
        "Cannot read properties of undefined (reading '0')");
    EXPECT_EQ(
        thrown(cj::apply_mode(*aes, "CTR", std::nullopt, "x", cj::Direction::decrypt).error(), "TypeError"),
        "Cannot read properties of undefined (reading 'slice')");
    // With no data no block is run, so the absent IV causes no error.
    EXPECT_EQ(*cj::apply_mode(*aes, "CBC", std::nullopt, "", cj::Direction::encrypt), "");
    // The mode, by contrast, is looked up before any data, so an unknown name fails even on empty
    // input. The property named in the message follows the direction.
    EXPECT_EQ(
        thrown(cj::apply_mode(*aes, "xyz", std::nullopt, "", cj::Direction::encrypt).error(), "TypeError"),
        "Cannot read properties of undefined (reading 'createEncryptor')");
    EXPECT_EQ(thrown(cj::apply_mode(*aes, "xyz", std::string_view("iv"), "", cj::Direction::decrypt).error(),
                     "TypeError"),
              "Cannot read properties of undefined (reading 'createDecryptor')");
    EXPECT_EQ(*cj::apply_mode(*aes, "ECB", std::nullopt, "", cj::Direction::encrypt), "");
}

TEST(CryptoJsCiphers, ModesRoundTripAndShape) {
    auto aes = cj::make_cipher("AES", std::string_view(unhex("000102030405060708090a0b0c0d0e0f")));
    std::string iv = unhex("0f0e0d0c0b0a09080706050403020100");
    std::string data = "seventeen bytes!!";
    // One full block and a single byte: the smallest input that has a partial block after a whole
    // one. The checks below rely on this size.
    ASSERT_EQ(data.size(), 17u);
    // The helpers take the IV last, while apply_mode takes it before the data. They also unwrap
    // the result, so they suit just the calls that must succeed.
    auto enc = [&](char const* mode, std::string_view bytes, std::optional<std::string_view> v) {
        return *cj::apply_mode(*aes, mode, v, bytes, cj::Direction::encrypt);
    };
    auto dec = [&](char const* mode, std::string_view bytes, std::optional<std::string_view> v) {
        return *cj::apply_mode(*aes, mode, v, bytes, cj::Direction::decrypt);
    };
    // CBC runs a short last block filled with zeros and keeps as many bytes
    // as came in.
    std::string cbc = enc("CBC", data, iv);
    ASSERT_EQ(cbc.size(), 17u);
    // Rebuilds the second block by hand: the 17th byte and 15 zeros, encrypted with the first
    // ciphertext block as IV, as CBC chaining demands. Its first byte must be the 17th byte of the
    // output.
    std::string second = data.substr(16) + std::string(15, '\0');
    EXPECT_EQ(cbc.substr(16), enc("CBC", second, cbc.substr(0, 16)).substr(0, 1));
    // Just the first block is compared, because 15 of the last block's 16 ciphertext bytes were
    // dropped and its plain text can't be recovered.
    EXPECT_EQ(dec("CBC", cbc, iv).substr(0, 16), data.substr(0, 16));
    EXPECT_EQ(dec("CBC", cbc, iv).size(), 17u);
    for (auto mode : {"CFB", "OFB", "CTR"})
        for (std::size_t n : {0u, 1u, 16u, 17u, 40u}) {
            // Three copies are 51 bytes, enough for the longest length of 40. The lengths cover
            // nothing, a part of a block, exactly one block, and whole blocks with a remainder.
            // These modes XOR a key stream, so the size stays the same and even a partial block
            // round-trips.
            std::string piece = std::string(data + data + data).substr(0, n);
            std::string out = enc(mode, piece, iv);
            EXPECT_EQ(out.size(), n) << mode;
            EXPECT_EQ(dec(mode, out, iv), piece) << mode << " " << n;
        }
    std::string block32 = data.substr(0, 16) + data.substr(0, 16);
    EXPECT_EQ(dec("ECB", enc("ECB", block32, std::nullopt), std::nullopt), block32);
    // An 8-byte IV is filled with zeros; a longer one is cut.
    std::string short_iv = iv.substr(0, 8);
    EXPECT_EQ(enc("CBC", data, short_iv), enc("CBC", data, short_iv + std::string(8, '\0')));
    EXPECT_EQ(enc("CBC", data, iv + "extra"), cbc);
    // The CTR register wraps from all 0xFF to all zeros.
    std::string ones(16, '\xff');
    // Encrypting zeros with CTR exposes the key stream itself, so each of its blocks can be
    // compared with an ECB encryption of the counter value. A register that did not carry through
    // all 16 bytes would fail on the second block.
    std::string stream = enc("CTR", std::string(32, '\0'), ones);
    EXPECT_EQ(stream.substr(0, 16), enc("ECB", ones, std::nullopt));
    EXPECT_EQ(stream.substr(16), enc("ECB", std::string(16, '\0'), std::nullopt));
}

TEST(CryptoJsCiphers, Paddings) {
    struct Row {
        char const* name;
        std::size_t length;
        std::string tail;
    };
    std::string const sixteen(16, 'x');
    // A full block still gets 16 more bytes, since the last byte must be a padding count for unpad
    // to read.
    EXPECT_EQ(*cj::pad(sixteen, "Pkcs7", 16), sixteen + std::string(16, '\x10'));
    EXPECT_EQ(*cj::pad("abc", "Pkcs7", 8), std::string("abc\x05\x05\x05\x05\x05"));
    // The explicit lengths in these rows keep the NUL bytes, which would otherwise end the
    // expected string early. The final 5 is the count of padding bytes, 8 - 3.
    EXPECT_EQ(*cj::pad("abc", "AnsiX923", 8), std::string("abc\0\0\0\0\x05", 8));
    EXPECT_EQ(*cj::pad("abc", "Iso97971", 8), std::string("abc\x80\0\0\0\0", 8));
    EXPECT_EQ(*cj::pad("abc", "ZeroPadding", 8), std::string("abc\0\0\0\0\0", 8));
    // Unlike Pkcs7, ZeroPadding adds nothing to a full block.
    EXPECT_EQ(*cj::pad(sixteen, "ZeroPadding", 16), sixteen);
    EXPECT_EQ(*cj::pad("abc", "NoPadding", 8), "abc");
    EXPECT_EQ(thrown(cj::pad("abc", "pkcs7", 8).error(), "TypeError"),
              "Cannot read properties of undefined (reading 'pad')");

    // The last byte says how many to remove: 5 of 8 leaves "abc".
    EXPECT_EQ(*cj::unpad("abc\x05\x05\x05\x05\x05", "Pkcs7"), "abc");
    // A count of 9 is more than the three bytes there are; the result is then empty rather than an
    // error.
    EXPECT_EQ(*cj::unpad("ab\x09", "Pkcs7"), "");
    EXPECT_EQ(*cj::unpad("", "Pkcs7"), "");
    EXPECT_EQ(*cj::unpad(std::string("abc\0\0\0\0\x05", 8), "AnsiX923"), "abc");
    // The zeros at the end go first and then the 0x80 marker. With zeros alone, as in the next
    // check, nothing remains.
    EXPECT_EQ(*cj::unpad(std::string("abc\x80\0\0", 6), "Iso97971"), "abc");
    EXPECT_EQ(*cj::unpad(std::string("\0\0", 2), "Iso97971"), "");
    EXPECT_EQ(*cj::unpad(std::string("ab\0\0", 4), "ZeroPadding"), "ab");
    // The last byte looks like a Pkcs7 count of 1 but must stay, as NoPadding removes nothing.
    EXPECT_EQ(*cj::unpad("abc\x01", "NoPadding"), "abc\x01");
    EXPECT_EQ(thrown(cj::unpad("abc\x01", "pkcs7").error(), "TypeError"),
              "Cannot read properties of undefined (reading 'unpad')");
}
