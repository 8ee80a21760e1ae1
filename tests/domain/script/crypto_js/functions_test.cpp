// The crypto-js script types and functions, called from Rhai the way the
// translation rewrites CryptoJS calls.
#include <gtest/gtest.h>

#include "domain/script/js/plain_text.h"
#include "domain/script/js_extras/sources.h"
#include "domain/script/library_engine.h"

using library_test::Case;
using library_test::run;

namespace {

// One engine serves the whole list, so what a case leaves in the engine is there for the next one.
// The script text doubles as the label of a failure.
void check(std::vector<Case> const& cases) {
    auto engine = library_test::library_engine();
    for (auto const& c : cases) library_test::expect_result(run(engine, c.script), c.expected, c.script);
}

// A generator that gives 0x01, 0x02, ... so salts are known.
domain::script::js_extras::LibrarySources counting_generator() {
    // The count lives in the closure and goes on from one draw to the next: an 8-byte salt takes
    // 0x01 to 0x08, the following one starts at 0x09. After 0xff it wraps to 0x00.
    return {{}, [n = std::uint8_t{0}](std::span<std::uint8_t> out) mutable {
                for (auto& b : out) b = ++n;
                return true;
            }};
}

}  // namespace

// Word arrays behave as values. In the concat case a grows from 1 to 3 bytes and the result c
// equals it at that moment, but a second concat on c brings only c to 5. The array read from words
// is likewise a copy, so writing to it leaves the word array as it was, and sigBytes cannot be
// assigned.
TEST(CryptoJsTypes, WordArraysAndCipherParams) {
    // Words are signed 32-bit and big-endian, with a short last word filled by zeros on the right:
    // 01020304 is 16909060 and the lone 05 becomes 0x05000000, 83886080. With its top bit set,
    // 80000001 reads as -2147483647.
    check({
        {R"(let w = crypto_parse("Hex", ""); [w.sigBytes, w.words, w.to_string(), crypto_stringify("Base64", w)])",
         R"([0, [], "", ""])"},
        {R"(let w = crypto_parse("Hex", "0102030405"); [w.sigBytes, w.words])", "[5, [16909060, 83886080]]"},
        {R"(crypto_parse("Hex", "80000001").words)", "[-2147483647]"},
        {R"(crypto_parse("Hex", "4869").to_string("Utf8"))", R"("Hi")"},
        {R"(let w = crypto_parse("Hex", "4869"); w.to_string("Hex") == w.to_string())", "true"},
        {R"(crypto_parse("Hex", "4869").to_string("hex"))",
         "error: Error: CryptoJS.enc.hex is not supported"},
        {R"(crypto_parse("Hex", "ff").to_string("Utf8"))", "error: Error: Malformed UTF-8 data"},
        {R"(let r = ""; try { crypto_parse("Hex", "ff").to_string("Utf8") } catch (e) { r = e } r)",
         R"("Error: Malformed UTF-8 data")"},
        {R"(let a = crypto_parse("Hex", "01"); let b = crypto_parse("Hex", "0203"); let c = a.concat(b);
            let same = a == c; c.concat(b); [same, a.sigBytes, c.sigBytes, b.sigBytes, a != c])",
         "[true, 3, 5, 2, true]"},
        {R"(let a = crypto_parse("Hex", "01"); let b = a; b.concat(a); [a.sigBytes, b.sigBytes])", "[1, 2]"},
        {R"(let a = crypto_parse("Hex", "0a0b"); let c = a.clone(); [c == a, c.to_string()])",
         R"([true, "0a0b"])"},
        {R"(let w = crypto_parse("Hex", "01"); let x = w.words; x[0] = 5; w.words)", "[16777216]"},
        {R"(let w = crypto_parse("Hex", "ab"); ["x" + w, w + "y", `${w}`])", R"(["xab", "aby", "ab"])"},
        {R"(let w = crypto_parse("Hex", "ab"); w.sigBytes = 3)", "error"},
        {R"(crypto_parse("Hex", "ab") + crypto_parse("Hex", "cd"))", "error"},
        {R"(let p = crypto_encrypt("AES", "m", crypto_parse("Hex", "000102030405060708090a0b0c0d0e0f"), #{mode: "ECB"});
            [p.salt, p.iv, p.key.sigBytes, p.ciphertext.sigBytes, p.to_string() == crypto_stringify("Base64", p.ciphertext),
             p.to_string("OpenSSL") == p.to_string(), "<" + p == "<" + p.to_string(), type_of(p)])",
         R"([(), (), 16, 16, true, true, true, "CipherParams"])"},
    });
}

// Algorithm and encoder names are matched by exact case, so "sha256" is refused where "SHA256"
// works, and the error names the CryptoJS member the script asked for. A name that is no text at
// all, such as 5, is an error of its own.
TEST(CryptoJsFunctions, HashesEncodersAndRandom) {
    // Where bytes are expected, text and word arrays are both accepted: SHA1 of the word array
    // 616263 is the SHA1 of "abc". crypto_random clamps its size instead of failing, so -5 gives 0
    // bytes and 5000000 gives 1048576, but a fraction such as 1.5 is an error.
    check({
        {R"(crypto_hash("SHA256", "").to_string())",
         R"("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855")"},
        // crypto-js hashes a number as a word array without bytes of its own.
        {R"(crypto_hash("MD5", 123) == crypto_hash("MD5", "123"))", "false"},
        {R"(crypto_hash("MD5", 123).to_string() == crypto_hash("MD5", true).to_string())", "true"},
        {R"(crypto_hash("MD5", ()) == crypto_hash("MD5", ""))", "true"},
        // crypto-js takes a falsy message for none.
        {R"(crypto_hash("MD5", js_null()) == crypto_hash("MD5", ""))", "true"},
        {R"(crypto_hash("MD5", 0) == crypto_hash("MD5", "") && crypto_hash("MD5", false) == crypto_hash("MD5", ""))",
         "true"},
        {R"(crypto_hash("SHA512", "abc").sigBytes)", "64"},
        {R"(crypto_hash("sha256", "x"))", "error: Error: CryptoJS.sha256 is not supported"},
        {R"(crypto_hash(5, "x"))", "error"},
        {R"(crypto_hash("SHA1", crypto_parse("Hex", "616263")).to_string())",
         R"("a9993e364706816aba3e25717850c26c9cd0d89d")"},
        {R"(crypto_hmac("SHA256", "", "").to_string())",
         R"("b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad")"},
        {R"(crypto_hmac("SHA256", "what do ya want for nothing?", "Jefe").to_string())",
         R"("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843")"},
        {R"(crypto_hmac("SHA3", "m", "k"))", "error: Error: CryptoJS.HmacSHA3 is not supported"},
        {R"(crypto_stringify("Base64", "Hello"))", R"("SGVsbG8=")"},
        {R"(crypto_stringify("Hex", crypto_parse("Base64url", "-_8")))", R"("fbff")"},
        {R"(crypto_parse("Latin1", "\u00e9").to_string())", R"("e9")"},
        {R"(crypto_parse("Hex", crypto_parse("Hex", "abcd")).to_string())", R"("abcd")"},
        {R"(crypto_parse("Base85", "x"))", "error: Error: CryptoJS.enc.Base85 is not supported"},
        {R"(crypto_word_array("abc").to_string())", R"("616263")"},
        {R"(let w = crypto_parse("Hex", "01"); crypto_word_array(w) == w)", "true"},
        {R"([crypto_random(-5).sigBytes, crypto_random(16).sigBytes, crypto_random(5000000).sigBytes])",
         "[0, 16, 1048576]"},
        {R"(crypto_random(1.5))", "error"},
    });
}

// A key size is a number of 4-byte words: 5 gives 20 bytes, or 40 hex digits, and 0.5 gives 2
// bytes. An iteration count of 0 yields the same key as a count of 1.
TEST(CryptoJsFunctions, Pbkdf2Options) {
    // A keySize of 0 returns an empty key before the hasher name is looked up, so "nope" passes
    // there while "MD4" fails with a keySize of 1. The equality case fills in one default on each
    // side: SHA256 on the right, keySize 4 on the left.
    check({
        {R"(crypto_pbkdf2("password", "salt", #{keySize: 5, iterations: 4096, hasher: "SHA1"}).to_string())",
         R"("4b007901b765489abead49d926f721d065a429c1")"},
        {R"(crypto_pbkdf2("password", "salt", #{keySize: 5, iterations: 0, hasher: "SHA1"}).to_string())",
         R"("0c60c80f961f0e71f3a9b524af6012062fe037a6")"},
        {R"(crypto_pbkdf2("p", "s", #{keySize: 8, iterations: 1}).sigBytes)", "32"},
        {R"(crypto_pbkdf2("p", "s", #{keySize: 0, hasher: "nope"}).sigBytes)", "0"},
        // keySize counts words as a number: 2.9 words are 11.6 bytes, the text "8" 32.
        {R"(crypto_pbkdf2("p", "s", #{keySize: 2.9, iterations: 1}).sigBytes)", "11.6"},
        {R"(crypto_pbkdf2("p", "s", #{keySize: 0.5, iterations: 1}).to_string())", R"("372c")"},
        {R"(crypto_pbkdf2("p", "s", #{keySize: "8", iterations: 1}).sigBytes)", "32"},
        {R"(crypto_pbkdf2("p", "s", #{keySize: 1, iterations: 1, hasher: "MD4"}))",
         "error: Error: CryptoJS.HmacMD4 is not supported"},
        {R"(crypto_pbkdf2("p", "s", #{iterations: 1, hasher: "SHA256"}) == crypto_pbkdf2("p", "s", #{keySize: 4, iterations: 1}))",
         "true"},
        {R"(crypto_pbkdf2("p", "s", #{keySize: 1e300, iterations: 1}))",
         "error: Error: PBKDF2 keySize 1e+300 is above the limit of 268435456 words"},
    });
    // These cases use their own engine because a limit is changed between them; the comparison of
    // defaults runs first, under the limits the engine came with.
    auto engine = library_test::library_engine();
    // The default: 250000 iterations of HMAC-SHA256, 16 bytes.
    EXPECT_EQ(
        run(engine,
            R"(crypto_pbkdf2("p", "s", ()) == crypto_pbkdf2("p", "s", #{keySize: 4, iterations: 250000, hasher: "SHA256"}))"),
        "true");
    // The keySize limit follows the engine's string limit: 64 bytes are 16 words, so 17 words, 68
    // bytes, are refused before any key is derived.
    engine.limits.max_string_size = 64;
    EXPECT_EQ(run(engine, R"(crypto_pbkdf2("p", "s", #{keySize: 17, iterations: 1}))"),
              "error: Error: PBKDF2 keySize 17 is above the limit of 16 words");
}

// The type of the key decides the path. Text is a passphrase, from which key and IV are derived
// with a random 8-byte salt, so the options may be (). A word array is the raw key: no salt is
// drawn, and a chaining mode needs an iv in the options, itself a word array; given as text it
// fails just like a missing one. Decryption takes the printed text, the CipherParams or a plain
// map with the same fields.
TEST(CryptoJsFunctions, EncryptsAndDecrypts) {
    // Stays installed until the test ends. Because the count runs on between draws, two
    // encryptions with the same passphrase get different salts, which the case comparing their
    // texts relies on.
    domain::script::js_extras::ScopedLibrarySources sources(counting_generator());
    // This is script source, not a value: it is spliced between raw strings, and each case parses
    // it into a new 16-byte word array.
    std::string const key16 = R"(crypto_parse("Hex", "000102030405060708090a0b0c0d0e0f"))";
    // The order of checks shows in the errors: an unsupported cipher is reported before bad
    // options, and a bad mode before a bad padding. The default padding adds a full block to text
    // that already fills one, so 16 bytes become 32, while ZeroPadding leaves them at 16 and
    // NoPadding keeps 17 bytes at 17. Decryption is more lenient than encryption: an unknown
    // cipher with a passphrase, a map without ciphertext or text that is not Base64 gives 0 bytes
    // instead of an error.
    check({
        // A fixture written by `openssl enc -aes-256-cbc -md md5 -S 0102030405060708 -pass pass:s3cret`.
        {R"(crypto_decrypt("AES", "U2FsdGVkX18BAgMEBQYHCBuRxrJ7chNA1BmgAX8NkfRtVB52MF50fbzyFOu/s3cA", "s3cret", ()).to_string("Utf8"))",
         R"("Hello, Velmor scripts!")"},
        // The same with `-des-ede3-cbc -S a1b2c3d4e5f60718`.
        {R"(crypto_decrypt("TripleDES", "U2FsdGVkX1+hssPU5fYHGOkuM7KB+s6T3CscG7/L5HhAj/Ag/nTPRA==", "s3cret", ()).to_string("Utf8"))",
         R"("Hello, Velmor scripts!")"},
        {R"(let p = crypto_encrypt("AES", "secret message", "pass", ()); [p.salt.sigBytes, p.iv.sigBytes, p.key.sigBytes,
            crypto_decrypt("AES", p.to_string(), "pass", ()).to_string("Utf8"), crypto_decrypt("AES", p, "pass", ()).to_string("Utf8")])",
         R"([8, 16, 32, "secret message", "secret message"])"},
        {R"(let p = crypto_encrypt("DES", "m", "pass", ()); [p.salt.sigBytes, p.iv.sigBytes, p.key.sigBytes, crypto_decrypt("DES", p, "pass", ()).to_string("Utf8")])",
         R"([8, 8, 8, "m"])"},
        {R"(let p = crypto_encrypt("TripleDES", "m", "pass", ()); [p.iv.sigBytes, p.key.sigBytes])",
         "[8, 24]"},
        {R"(crypto_encrypt("AES", "m", "pass", ()).to_string() != crypto_encrypt("AES", "m", "pass", ()).to_string())",
         "true"},
        // crypto-js's own failures when a mode reads the words of a missing IV.
        {R"(crypto_encrypt("AES", "m", )" + key16 + R"(, ()))",
         "error: TypeError: Cannot read properties of undefined (reading '0')"},
        {R"(crypto_encrypt("AES", "m", )" + key16 + R"(, #{mode: "CTR"}))",
         "error: TypeError: Cannot read properties of undefined (reading 'slice')"},
        {R"(crypto_encrypt("AES", "m", )" + key16 + R"(, #{iv: "12345678"}))",
         "error: TypeError: Cannot read properties of undefined (reading '0')"},
        {R"(crypto_encrypt("AES", "", )" + key16 + R"(, #{padding: "NoPadding"}).to_string())", R"("")"},
        {R"(let p = crypto_encrypt("AES", "m", )" + key16 +
             R"(, #{mode: "ECB"}); [p.iv, p.salt, crypto_decrypt("AES", p, )" + key16 +
             R"(, #{mode: "ECB"}).to_string("Utf8")])",
         R"([(), (), "m"])"},
        {R"(let p = crypto_encrypt("AES", "m", )" + key16 +
             R"(, #{iv: crypto_parse("Utf8", "12345678")}); [p.iv.to_string("Utf8"), crypto_decrypt("AES", p, )" +
             key16 + R"(, #{iv: crypto_parse("Utf8", "12345678")}).to_string("Utf8")])",
         R"(["12345678", "m"])"},
        // Keys of any size: AES as crypto-js schedules them, DES zero-filled.
        {R"(crypto_encrypt("AES", "m", crypto_parse("Hex", "00112233445566778899"), #{mode: "ECB"}).to_string())",
         R"("2zFJYMHGWJPYOz5hvXOurA==")"},
        {R"(crypto_encrypt("AES", "m", crypto_parse("Hex", "00"), #{mode: "ECB"}).to_string())",
         R"("zKJ0IlHM/+eblpsXyETAdQ==")"},
        {R"(crypto_encrypt("DES", "m", crypto_parse("Hex", "00112233445566"), #{mode: "ECB"}).to_string())",
         R"("hITfZLFoGPE=")"},
        {R"(crypto_encrypt("RC4", "m", crypto_parse("Hex", "00"), #{padding: "bad", mode: "bad"}))",
         "error: Error: CryptoJS.RC4 is not supported"},
        // An unknown mode or padding is undefined to crypto-js; the mode is read first.
        {R"(crypto_encrypt("AES", "m", )" + key16 + R"(, #{padding: "pkcs7", mode: "bad"}))",
         "error: TypeError: Cannot read properties of undefined (reading 'createEncryptor')"},
        {R"(crypto_encrypt("AES", "m", )" + key16 + R"(, #{padding: "pkcs7", mode: "ECB"}))",
         "error: TypeError: Cannot read properties of undefined (reading 'pad')"},
        {R"(crypto_encrypt("AES", "m", )" + key16 + R"(, #{mode: "GCM", iv: "x"}))",
         "error: TypeError: Cannot read properties of undefined (reading 'createEncryptor')"},
        {R"(let p = crypto_encrypt("AES", "m", )" + key16 + R"(, #{mode: "ECB", padding: "NoPadding"});
            crypto_decrypt("AES", p, )" +
             key16 + R"(, #{mode: "ECB", padding: "pkcs7"}).sigBytes)",
         "error: TypeError: Cannot read properties of undefined (reading 'unpad')"},
        {R"(crypto_encrypt("AES", "0123456789abcdef", )" + key16 + R"(, #{mode: "ECB"}).ciphertext.sigBytes)",
         "32"},
        {R"(crypto_encrypt("AES", "0123456789abcdef", )" + key16 +
             R"(, #{mode: "ECB", padding: "ZeroPadding"}).ciphertext.sigBytes)",
         "16"},
        {R"(crypto_encrypt("AES", "0123456789abcdefg", )" + key16 +
             R"(, #{iv: crypto_parse("Utf8", "x"), padding: "NoPadding"}).ciphertext.sigBytes)",
         "17"},
        {R"(crypto_encrypt("AES", "0123456789abcdefg", )" + key16 +
             R"(, #{iv: crypto_parse("Utf8", "x"), mode: "CTR", padding: "NoPadding"}).ciphertext.sigBytes)",
         "17"},
        {R"(crypto_decrypt("Nope", "bm8gc2FsdA==", "pass", ()).sigBytes)", "0"},
        {R"(crypto_decrypt("AES", #{salt: ()}, )" + key16 + R"(, #{mode: "ECB"}).sigBytes)", "0"},
        {R"(let p = crypto_encrypt("AES", "m", "pw", ()); crypto_decrypt("AES", #{ciphertext: p.ciphertext, salt: p.salt}, "pw", ()).to_string("Utf8"))",
         R"("m")"},
        {R"(crypto_decrypt("AES", "not base64 at all!", )" + key16 + R"(, #{mode: "ECB"}).sigBytes)", "0"},
        {R"(crypto_decrypt("AES", "x", )" + key16 + R"(, #{mode: "nope", iv: "1"}))",
         "error: TypeError: Cannot read properties of undefined (reading 'createDecryptor')"},
        {R"(let r = ""; try { crypto_encrypt("AES", "m", )" + key16 + R"(, ()) } catch (e) { r = e } r)",
         R"x("TypeError: Cannot read properties of undefined (reading '0')")x"},
    });
    // The salt of a passphrase encryption is drawn from the generator.
    domain::script::js_extras::ScopedLibrarySources fresh(counting_generator());
    // The cases above have already advanced the first generator, so a second one starts again at
    // 0x01 to make this salt predictable.
    auto engine = library_test::library_engine();
    EXPECT_EQ(run(engine, R"(crypto_encrypt("AES", "m", "pw", ()).salt.to_string())"),
              R"("0102030405060708")");
}

// Compares what C++ code gets when it turns these script types into text with what a script gets
// from to_string().
TEST(CryptoJsFunctions, TextAndJsonForms) {
    auto engine = library_test::library_engine();
    auto w = engine.eval(R"(crypto_parse("Hex", "c0ffee"))");
    ASSERT_TRUE(w);
    EXPECT_EQ(domain::script::js::to_plain_string(*w), "c0ffee");
    // A value wrapped as shared, as Rhai does for variables captured by a closure, has to give the
    // same text as the bare one.
    EXPECT_EQ(domain::script::js::to_plain_string(platform::rhai::Value::shared(*w)), "c0ffee");
    // ECB with a raw key uses neither salt nor IV, so encrypting the same message twice gives the
    // same text. That is what lets this object be compared with the text from a separate run
    // below.
    auto p = engine.eval(
        R"(crypto_encrypt("AES", "m", crypto_parse("Hex", "000102030405060708090a0b0c0d0e0f"), #{mode: "ECB"}))");
    ASSERT_TRUE(p);
    auto text = engine.eval(
        R"(crypto_encrypt("AES", "m", crypto_parse("Hex", "000102030405060708090a0b0c0d0e0f"), #{mode: "ECB"}).to_string())");
    EXPECT_EQ(domain::script::js::to_plain_string(*p), text->text());
    // The engine's own display has to agree with the plain text form: hex digits, not a type name
    // or a list of fields.
    EXPECT_EQ(engine.display(*w), "c0ffee");
}
