/*
 * Compares the Base64 encoder and its two decoders with literal text and bytes; the tests share no
 * state. Calls that name no alphabet or padding use the defaults, which the expected strings show
 * to be standard and padded. The strict decoder must refuse text that is not canonical for the
 * chosen form, while the lenient one takes either alphabet, white space and loose fill but still
 * reports bad characters, impossible lengths and data after fill.
 */
#include "platform/encoding/base64.h"

#include <gtest/gtest.h>

namespace platform::encoding {
namespace {

using enum Base64Alphabet;
using enum Base64Padding;

// RFC 4648 section 10.
TEST(Base64, RfcVectorsBothWays) {
    std::pair<char const*, char const*> const vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, coded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(base64_encode(plain), coded);
        EXPECT_EQ(*base64_decode(coded), plain);
        EXPECT_EQ(*base64_decode_lenient(coded), plain);
        std::string bare(coded);
        // For the empty vector find_last_not_of returns npos, and npos + 1 wraps to 0, so nothing
        // is erased. For "Zg==" it returns 1 and the erase starts at 2.
        bare.erase(bare.find_last_not_of('=') + 1);
        EXPECT_EQ(base64_encode(plain, standard, unpadded), bare);
        EXPECT_EQ(*base64_decode(bare, standard, unpadded), plain);
    }
}

TEST(Base64, AlphabetsDifferInTheLastTwoDigits) {
    // In six-bit groups the first three bytes are 62, 63, 62, 63, the digits on which the
    // alphabets differ. The last byte, 0xfe, gives 63 and then 32, the shared digit g.
    std::string const bytes = "\xfb\xff\xbf\xfe";
    EXPECT_EQ(base64_encode(bytes), "+/+//g==");
    EXPECT_EQ(base64_encode(bytes, url_safe), "-_-__g==");
    EXPECT_EQ(base64_encode(bytes, url_safe, unpadded), "-_-__g");
    EXPECT_EQ(*base64_decode("-_-__g", url_safe, unpadded), bytes);
    EXPECT_FALSE(base64_decode("-_-__g==").has_value());
    EXPECT_FALSE(base64_decode("+/+//g==", url_safe).has_value());
}

// Every length and every byte value survives each of the four forms.
TEST(Base64, RoundTripsEveryForm) {
    std::string bytes;
    for (int n = 0; n < 70; ++n) {
        for (auto a : {standard, url_safe}) {
            for (auto p : {padded, unpadded}) {
                auto back = base64_decode(base64_encode(bytes, a, p), a, p);
                ASSERT_TRUE(back.has_value()) << n;
                EXPECT_EQ(*back, bytes);
            }
        }
        // Appended after the checks, so n is also the length under test, 0 to 69. The step is odd,
        // so no value repeats: 200, 237, then 274 wrapping to 18.
        bytes.push_back(static_cast<char>(n * 37 + 200));
    }
}

// In "Zh==" the h is 33, binary 100001: two bits finish the byte and the low four, 0001, are left
// over, where the canonical g leaves 0000. The line-break text has nine characters, a bad length
// too, so the character error must win.
TEST(Base64, StrictDecoderAcceptsOnlyCanonicalText) {
    struct Case {
        char const* name;
        char const* text;
        Base64Padding padding;
        std::string_view error;
    } const cases[] = {
        {"missing fill", "Zg", padded, kBase64BadPadding},
        {"short fill", "Zg=", padded, kBase64BadPadding},
        {"extra fill", "Zg===", padded, kBase64BadPadding},
        {"fill of a whole group", "Zm9v====", padded, kBase64BadPadding},
        {"three fill characters", "Z===", padded, kBase64BadPadding},
        {"fill inside", "Zg==Zg==", padded, kBase64BadPadding},
        {"fill where none is allowed", "Zg==", unpadded, kBase64BadPadding},
        {"one digit left over", "Zm9vY", unpadded, kBase64BadLength},
        {"set bits after one byte", "Zh==", padded, kBase64StrayBits},
        {"set bits after two bytes", "Zm9=", padded, kBase64StrayBits},
        {"set bits unpadded", "Zh", unpadded, kBase64StrayBits},
        {"white space", "Zm9 ", padded, kBase64BadCharacter},
        {"line break", "Zm9v\nYmFy", unpadded, kBase64BadCharacter},
        {"punctuation", "Zm9v!A==", padded, kBase64BadCharacter},
        {"high byte", "Zm9\xc3", padded, kBase64BadCharacter},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = base64_decode(c.text, standard, c.padding);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message, c.error);
    }
}

TEST(Base64, LenientDecoderTakesWhatPeoplePaste) {
    std::pair<char const*, char const*> const accepted[] = {
        {"Zm9v\r\nYmFy\n", "foobar"},
        {" Zg ", "f"},
        {"Zg", "f"},
        {"Zg=", "f"},
        {"Zg===", "f"},
        {"Zh==", "f"},
        {"-_-__g", "\xfb\xff\xbf\xfe"},
        {"+_-/", "\xfb\xff\xbf"},
        {"Zm9v Yg = =", "foob"},
        {"", ""},
    };
    for (auto [text, bytes] : accepted) {
        SCOPED_TRACE(text);
        auto r = base64_decode_lenient(text);
        ASSERT_TRUE(r.has_value()) << r.error().message;
        EXPECT_EQ(*r, bytes);
    }
    // "Zm9vY===" is a length error although fill completes its group: five digits leave six bits
    // over, too few for a byte.
    struct Case {
        char const* text;
        std::string_view error;
    } const refused[] = {
        {"Zg==Zg==", kBase64BadPadding}, {"Zm9vY", kBase64BadLength},     {"Zm9vY===", kBase64BadLength},
        {"Zm9v*", kBase64BadCharacter},  {"Zm9v.A", kBase64BadCharacter},
    };
    for (auto const& c : refused) {
        SCOPED_TRACE(c.text);
        auto r = base64_decode_lenient(c.text);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message, c.error);
    }
}

}  // namespace
}  // namespace platform::encoding
