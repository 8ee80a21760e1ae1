/*
 * Checks the values that resolve gives for the $ names, with time and randomness passed in so that
 * results can be compared with fixed text. The scripted source replays chosen bytes and then
 * fails, which pins exact values and the failure path. The seeded source gives a long, repeatable
 * stream for checking patterns over many values, and system_random is used only to see that values
 * differ. A source reports failure by returning false, and resolve then gives no value. The
 * scripted cases also fix the number and order of draws, so reordering draws in a generator
 * changes what they expect.
 */
#include "domain/templates/dynamic/dynamic.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <vector>

namespace domain::templates::dynamic {
namespace {

// 2024-05-01T12:34:56.789Z, shown at +02:00.
DateTime const kNow{1714566896, 789'000'000, 7200};

// Hands out the given bytes in order, then fails.
RandomSource scripted(std::vector<std::uint8_t> bytes) {
    // The bytes and the read position sit behind a shared pointer, so copies of the returned
    // source continue from one common position instead of each starting over.
    auto state = std::make_shared<std::pair<std::vector<std::uint8_t>, std::size_t>>(std::move(bytes), 0);
    return [state](std::span<std::uint8_t> out) {
        auto& [data, pos] = *state;
        // A request that cannot be met in full takes nothing and leaves the output untouched. The
        // position never passes the end, so the subtraction cannot wrap.
        if (data.size() - pos < out.size()) return false;
        for (auto& b : out) b = data[pos++];
        return true;
    };
}

// Spells each number as four bytes, highest first, the order in which the generators read a draw:
// 507 becomes 00 00 01 FB.
std::vector<std::uint8_t> draw32(std::initializer_list<std::uint32_t> values) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t v : values)
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
    return out;
}

RandomSource seeded(std::uint64_t seed) {
    auto state = std::make_shared<std::uint64_t>(seed);
    return [state](std::span<std::uint8_t> out) {
        // Each output byte advances the 64-bit state by a fixed step, mixes the result and keeps
        // its low 8 bits. Overflow wraps, as unsigned arithmetic does, so a seed repeats its
        // stream exactly. Unlike the scripted source, this one never runs out.
        for (auto& b : out) {
            std::uint64_t z = (*state += 0x9E3779B97F4A7C15ULL);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            b = static_cast<std::uint8_t>(z ^ (z >> 31));
        }
        return true;
    };
}

std::string value(std::string_view name, RandomSource const& random) {
    auto v = resolve(name, kNow, random);
    // A fatal ASSERT cannot be used in a function that returns a value, so a missing value is
    // recorded here and the caller goes on with an empty string.
    EXPECT_TRUE(v) << name;
    return v.value_or("");
}

TEST(DynamicVariables, TableHoldsOneHundredTwentyDistinctNames) {
    ASSERT_EQ(DYNAMIC_VARIABLES.size(), 120u);
    // A repeated name would be stored once and leave the set smaller than 120.
    std::set<std::string_view> names;
    for (auto const& v : DYNAMIC_VARIABLES) {
        EXPECT_TRUE(v.name.starts_with("$")) << v.name;
        EXPECT_FALSE(v.description.empty()) << v.name;
        EXPECT_TRUE(is_dynamic_name(v.name));
        names.insert(v.name);
    }
    EXPECT_EQ(names.size(), 120u);
    EXPECT_EQ(DYNAMIC_VARIABLES.front().name, "$timestamp");
    EXPECT_EQ(DYNAMIC_VARIABLES.back().name, "$randomLoremLines");
    EXPECT_FALSE(is_dynamic_name("$today"));
    EXPECT_FALSE(is_dynamic_name("timestamp"));
}

// The shape of every value, over many random sources.
TEST(DynamicVariables, EveryValueHasItsShape) {
    std::string const iso = "\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}Z";
    std::string const image = "https://[a-z.]+/seed/";
    std::string const lorem_sentence = "[A-Z][a-z]*( [a-z]+){3,9}\\.";
    // regex_match has to cover the whole value, so the patterns need no anchors, and an
    // alternative separated by | has to match from end to end as well. In the Firefox form \1
    // refers back to the rv number, so both version numbers must agree. The two timestamp names
    // use no randomness and are compared with the exact time in kNow.
    std::vector<std::pair<std::string_view, std::string>> const shapes = {
        {"$timestamp", "1714566896"},
        {"$isoTimestamp", "2024-05-01T12:34:56\\.789Z"},
        {"$randomDatePast", iso},
        {"$randomDateFuture", iso},
        {"$randomDateRecent", iso},
        {"$guid", "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"},
        {"$randomUUID", "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"},
        {"$randomNanoId", "[A-Za-z0-9_-]{21}"},
        {"$randomInt", "0|[1-9]\\d{0,2}|1000"},
        {"$randomBoolean", "true|false"},
        {"$randomAlphaNumeric", "[a-z0-9]"},
        {"$randomFullName", "[A-Z][a-z]+ [A-Z][a-z]+"},
        {"$randomJobTitle", "[A-Za-z]+ [A-Za-z]+ [A-Za-z]+"},
        {"$randomPhoneNumber", "\\d{3}-\\d{3}-\\d{4}"},
        {"$randomPhoneNumberExt", "([1-9]|[1-9]\\d)-\\d{3}-\\d{3}-\\d{4}"},
        {"$randomStreetAddress", "[1-9]\\d{0,3} [A-Z][a-z]+ [A-Z][a-z]+"},
        {"$randomCountryCode", "[A-Z]{2}"},
        {"$randomLatitude", "-?\\d{1,2}\\.\\d{4}"},
        {"$randomLongitude", "-?\\d{1,3}\\.\\d{4}"},
        {"$randomAvatarImage", "https://[a-z.]+/u/\\d{1,8}"},
        {"$randomImageUrl", image + "[a-z0-9]{8}/640/480"},
        {"$randomCatsImage", image + "cats-\\d{1,6}/640/480"},
        {"$randomTransportImage", image + "transport-\\d{1,6}/640/480"},
        {"$randomImageDataUri",
         "data:image/svg\\+xml;charset=UTF-8,%3Csvg%20xmlns%3D%22http%3A%2F%2Fwww.w3.org%2F2000%2Fsvg%22.*"
         "fill%3D%22%23[0-9a-f]{6}%22.*640x480%3C%2Ftext%3E%3C%2Fsvg%3E"},
        {"$randomBankAccount", "\\d{8}"},
        {"$randomCreditCardMask", "\\d{4}"},
        {"$randomBankAccountBic", "[A-Z]{4}[A-Z]{2}[A-Z2-9]{2}"},
        {"$randomBankAccountIban",
         "(GB\\d{2}[A-Z]{4}\\d{14}|DE\\d{20}|FR\\d{25}|ES\\d{22}|NL\\d{2}[A-Z]{4}\\d{10}|"
         "IT\\d{25})"},
        {"$randomCurrencyCode", "[A-Z]{3}"},
        {"$randomBitcoin", "[13][1-9A-HJ-NP-Za-km-z]{25,32}"},
        {"$randomProductName", "[A-Za-z]+ [A-Za-z]+ [A-Za-z]+"},
        {"$randomPrice", "(\\d|[1-9]\\d{1,2})\\.\\d{2}|1000\\.00"},
        {"$randomCompanyName",
         "[A-Z][a-z]+ (Inc|LLC|Group|Ltd|and Sons|PLC)|[A-Z][a-z]+-[A-Z][a-z]+|"
         "[A-Z][a-z]+, [A-Z][a-z]+ and [A-Z][a-z]+"},
        {"$randomPhrase", "We need to [a-z ]+ the [a-z0-9 -]+ [A-Z]+ [a-z ]+!"},
        {"$randomEmail", "[a-z.]+@[a-z]+\\.(com|net|org|io|test)"},
        {"$randomExampleEmail", "[a-z.]+@example\\.(com|net|org)"},
        {"$randomUserName", "[a-z]+\\.[a-z]+|[a-z]+_[a-z]+\\d{1,2}|[a-z]+\\d{1,3}"},
        {"$randomProtocol", "https?"},
        {"$randomUrl", "https://[a-z]+\\.[a-z]+"},
        {"$randomDomainName", "[a-z]+\\.(com|net|org|io|biz|info|name)"},
        {"$randomIP", "(\\d{1,3}\\.){3}\\d{1,3}"},
        {"$randomIPV4", "(\\d{1,3}\\.){3}\\d{1,3}"},
        {"$randomIPV6", "([0-9a-f]{4}:){7}[0-9a-f]{4}"},
        {"$randomUserAgent",
         "Mozilla/5\\.0 \\([^)]+\\) AppleWebKit/537\\.36 \\(KHTML, like Gecko\\) "
         "Chrome/1[0-3]\\d\\.0\\.\\d{4}\\.\\d{1,3} "
         "Safari/537\\.36|Mozilla/5\\.0 \\([^)]+; rv:(1[0-3]\\d)\\.0\\) Gecko/20100101 Firefox/\\1\\.0|"
         "Mozilla/5\\.0 \\([^)]+\\) AppleWebKit/605\\.1\\.15 \\(KHTML, like Gecko\\) Version/1[4-8]\\.[0-6] "
         "Safari/605\\.1\\.15"},
        {"$randomHexColor", "#[0-9a-f]{6}"},
        {"$randomMACAddress", "([0-9a-f]{2}:){5}[0-9a-f]{2}"},
        {"$randomPassword", "[A-Za-z0-9]{15}"},
        {"$randomFilePath", "(/[A-Za-z]+)+/[a-z]+_[a-z]+\\.[a-z0-9]+"},
        {"$randomFileName", "[a-z]+_[a-z]+\\.[a-z0-9]+"},
        {"$randomCommonFileName", "[a-z]+_[a-z]+\\.(mp4|mp3|gif|jpeg|png|pdf|html|json|txt|csv|xml|m2v)"},
        {"$randomSemver", "\\d\\.\\d\\.\\d"},
        {"$randomWords", "[a-z]+( [a-z]+){1,4}"},
        {"$randomLoremWords", "[a-z]+ [a-z]+ [a-z]+"},
        {"$randomLoremSentence", lorem_sentence},
        {"$randomLoremSentences", lorem_sentence + "( " + lorem_sentence + "){1,5}"},
        {"$randomLoremParagraph", lorem_sentence + "( " + lorem_sentence + "){2,5}"},
        {"$randomLoremParagraphs", "[^\\n]+\\n[^\\n]+\\n[^\\n]+"},
        {"$randomLoremText", lorem_sentence + "( " + lorem_sentence + "){1,4}"},
        {"$randomLoremSlug", "[a-z]+(-[a-z]+){2,4}"},
        {"$randomLoremLines", lorem_sentence + "(\\n" + lorem_sentence + "){0,4}"},
    };
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        // One source serves all names of a round, so each name meets a different stretch of the
        // stream, and a failure can be repeated from its seed.
        auto random = seeded(seed);
        for (auto const& [name, shape] : shapes) {
            std::string v = value(name, random);
            EXPECT_TRUE(std::regex_match(v, std::regex(shape))) << name << " gave " << v;
        }
        // Every other name gives a non-empty single-line word or phrase.
        for (auto const& d : DYNAMIC_VARIABLES) {
            // This loop runs over the whole table, so a newly added name gets at least this check
            // without an entry in the shapes.
            std::string v = value(d.name, random);
            EXPECT_FALSE(v.empty()) << d.name;
            // These two join their parts with line breaks, so only the check for an empty value
            // applies to them.
            if (d.name == "$randomLoremParagraphs" || d.name == "$randomLoremLines") continue;
            EXPECT_EQ(v.find('\n'), std::string::npos) << d.name;
        }
    }
}

// Values at the ends of their ranges, from draws chosen to land there.
TEST(DynamicVariables, RangeEnds) {
    // Draws are reduced modulo the size of the range: $randomInt has 1001 possible values, so 1000
    // stays and 1001 wraps to 0. Prices count hundredths. Coordinates count ten-thousandths of a
    // degree from the low end: for latitude, 899950 - 900000 = -50, or -0.0050, which keeps its
    // minus sign although the whole part is 0. The date cases use one eight-byte draw plus a
    // millisecond, so 0 lands 1 ms before now and 86399999 exactly one day after it.
    struct Case {
        char const* name;
        std::vector<std::uint8_t> bytes;
        // Null means that no value may come out, as for $randomGuid, which is not a known name.
        char const* expected;
    } const cases[] = {
        {"$randomInt", draw32({1001}), "0"},
        {"$randomInt", draw32({1000}), "1000"},
        {"$randomPrice", draw32({0}), "0.00"},
        {"$randomPrice", draw32({100000}), "1000.00"},
        {"$randomPrice", draw32({507}), "5.07"},
        {"$randomLatitude", draw32({899950}), "-0.0050"},
        {"$randomLatitude", draw32({0}), "-90.0000"},
        {"$randomLatitude", draw32({1800000}), "90.0000"},
        {"$randomLongitude", draw32({1800000 + 12345}), "1.2345"},
        {"$randomBoolean", draw32({7}), "true"},
        {"$randomLocale", draw32({4}), "ast"},
        {"$randomLocale", draw32({6}), "be"},
        {"$randomLocale", draw32({127}), "zu"},
        {"$randomSemver", draw32({3, 10, 17}), "3.0.7"},
        {"$randomIPV6", draw32({0, 1, 0xABC, 0, 0, 0, 0, 0xFFFF}), "0000:0001:0abc:0000:0000:0000:0000:ffff"},
        {"$randomGuid", {}, nullptr},
        {"$guid", std::vector<std::uint8_t>(16, 0), "00000000-0000-4000-8000-000000000000"},
        {"$randomUUID", std::vector<std::uint8_t>(16, 0xFF), "ffffffff-ffff-4fff-bfff-ffffffffffff"},
        {"$randomDateRecent", std::vector<std::uint8_t>(8, 0), "2024-05-01T12:34:56.788Z"},
        {"$randomDateFuture", draw32({0, 86400000u - 1}), "2024-05-02T12:34:56.789Z"},
        {"$randomFullName", draw32({0, 31}), "Aaliyah Young"},
        {"$randomCompanyName", draw32({2, 0, 1, 2}), "Adams, Ahmed and Bennett"},
        {"$randomUserName", draw32({0, 5, 1, 99}), "aaliyah_chen99"},
        {"$randomPhoneNumberExt", draw32({98, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}), "99-123-456-7890"},
        {"$randomUserAgent", draw32({0, 30, 1}),
         "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:130.0) "
         "Gecko/20100101 Firefox/130.0"},
        {"$randomLoremSlug", draw32({0, 0, 1, 2}), "lorem-ipsum-dolor"},
        {"$randomLoremSentence", draw32({0, 4, 3, 2, 1}), "Amet sit dolor ipsum."},
        {"$randomBitcoin", draw32({1,  0,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                   12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 57}),
         "3123456789ABCDEFGHJKLMNPQz"},
    };
    // Composite values take one draw per choice, in the order the choices are made. For
    // $randomLoremSentence, 0 picks the shortest length, four words, and 4, 3, 2, 1 pick amet,
    // sit, dolor and ipsum. For $randomBitcoin, 1 picks the leading 3, 0 the shortest length, 25
    // more characters, and each later draw one character, up to 57 for z.
    for (Case const& k : cases) {
        // Each row gets its own source, so bytes left over from one row cannot shift the next.
        auto v = resolve(k.name, kNow, scripted(k.bytes));
        if (!k.expected) {
            EXPECT_FALSE(v) << k.name;
            continue;
        }
        ASSERT_TRUE(v) << k.name;
        EXPECT_EQ(*v, k.expected) << k.name;
    }
}

// Applies the ISO 13616 check: the first four characters go to the end, letters become numbers
// from A = 10 to Z = 35, and the whole number must leave 1 when divided by 97. The input needs at
// least four characters, since substr throws past the end, and anything but a digit is taken for a
// capital letter.
bool iban_valid(std::string const& iban) {
    std::string const moved = iban.substr(4) + iban.substr(0, 4);
    // The full number has far more digits than an integer type holds, so only the running
    // remainder is kept. A letter adds two decimal digits, hence the factor 100: W counts as 32.
    unsigned r = 0;
    for (char c : moved) {
        if (c >= '0' && c <= '9')
            r = (r * 10 + static_cast<unsigned>(c - '0')) % 97;
        else
            r = (r * 100 + static_cast<unsigned>(c - 'A' + 10)) % 97;
    }
    return r == 1;
}

TEST(DynamicVariables, IbanAlwaysPassesTheCheck) {
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        std::string iban = value("$randomBankAccountIban", seeded(seed));
        EXPECT_TRUE(iban_valid(iban)) << iban;
        // Two letters, two check digits, a four-letter bank code and 14 digits make 22.
        if (iban.starts_with("GB")) {
            EXPECT_EQ(iban.size(), 22u);
        }
    }
    // A known-good account number from the ISO 13616 examples.
    EXPECT_TRUE(iban_valid("GB82WEST12345698765432"));
}

TEST(DynamicVariables, FailingRandomSourceGivesNoValue) {
    // With no bytes to hand out, the first draw already fails.
    auto const broken = scripted({});
    EXPECT_FALSE(resolve("$randomWord", kNow, broken));
    EXPECT_FALSE(resolve("$guid", kNow, broken));
    // Part-way through a composite value.
    EXPECT_FALSE(resolve("$randomFullName", kNow, scripted(draw32({1}))));
    // Values without draws need no randomness.
    EXPECT_EQ(resolve("$timestamp", kNow, broken), "1714566896");
    // The value is given in UTC; the two-hour offset in kNow does not shift it.
    EXPECT_EQ(resolve("$isoTimestamp", kNow, broken), "2024-05-01T12:34:56.789Z");
    // A working source is used here, so the missing value can only come from the unknown name.
    EXPECT_FALSE(resolve("$nosuchname", kNow, seeded(1)));
}

TEST(DynamicVariables, SystemRandomGivesFreshValues) {
    auto random = system_random();
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) seen.insert(value("$guid", random));
    EXPECT_EQ(seen.size(), 20u);
}

}  // namespace
}  // namespace domain::templates::dynamic
