#include "platform/encoding/base32.h"

#include <gtest/gtest.h>

namespace platform::encoding {
namespace {

// RFC 4648 section 10.
TEST(Base32, RfcVectorsBothWaysWithAndWithoutFill) {
    std::pair<char const*, char const*> const vectors[] = {
        {"", ""},
        {"f", "MY======"},
        {"fo", "MZXQ===="},
        {"foo", "MZXW6==="},
        {"foob", "MZXW6YQ="},
        {"fooba", "MZXW6YTB"},
        {"foobar", "MZXW6YTBOI======"},
    };
    for (auto [plain, coded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(base32_encode(plain), coded);
        EXPECT_EQ(*base32_decode(coded), plain);
        std::string bare(coded);
        bare.erase(bare.find_last_not_of('=') + 1);
        EXPECT_EQ(*base32_decode(bare), plain);
    }
}

TEST(Base32, RoundTripsEveryLength) {
    std::string bytes;
    for (int n = 0; n < 42; ++n) {
        EXPECT_EQ(*base32_decode(base32_encode(bytes)), bytes) << n;
        bytes.push_back(static_cast<char>(n * 53 + 7));
    }
}

TEST(Base32, RejectsBadText) {
    struct Case {
        char const* name;
        char const* text;
        std::string_view error;
    } const cases[] = {
        {"partial fill", "MZXW6YQ==", kBase32BadPadding},
        {"fill too short", "MY=", kBase32BadPadding},
        {"only fill", "========", kBase32BadPadding},
        {"fill inside", "MY======MY======", kBase32BadPadding},
        {"three digits", "MZX", kBase32BadLength},
        {"one digit", "M", kBase32BadLength},
        {"six digits", "MZXW6Y", kBase32BadLength},
        {"lower case", "my======", kBase32BadCharacter},
        {"digit outside 2-7", "MZXW1===", kBase32BadCharacter},
        {"white space", "MZXW 6YQ", kBase32BadCharacter},
        {"set bits after the last byte", "MZ======", kBase32StrayBits},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = base32_decode(c.text);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message, c.error);
    }
}

}  // namespace
}  // namespace platform::encoding
