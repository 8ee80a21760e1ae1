#include "domain/templates/dynamic/dynamic.h"

#include <fmt/format.h>

#include <array>

#include "domain/templates/dynamic/word_lists.h"
#include "platform/random/random.h"

namespace domain::templates::dynamic {

namespace {

// A public placeholder-image service that serves a picture for any seed under
// /seed/<seed>/640/480, and an avatar service that serves one per numeric id.
constexpr std::string_view kImageBase = "https://picsum.photos";
constexpr std::string_view kAvatarImageBase = "https://avatars.githubusercontent.com";

// Draws from the random source; after the first failure every draw gives 0
// and the value is thrown away.
struct Gen {
    DateTime const& now;
    RandomSource const& random;
    bool ok = true;

    std::uint64_t bytes(std::size_t n) {
        std::array<std::uint8_t, 8> b{};
        if (!ok || !random(std::span(b.data(), n))) {
            ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v = (v << 8) | b[i];
        return v;
    }
    std::uint32_t draw() { return static_cast<std::uint32_t>(bytes(4)); }
    std::uint64_t draw64() { return bytes(8); }
    std::uint32_t mod(std::uint32_t n) { return draw() % n; }

    template <std::size_t N>
    std::string pick(Word const (&list)[N]) {
        return std::string(list[mod(N)]);
    }
    template <class T, std::size_t N>
    T const& pick_row(T const (&rows)[N]) {
        return rows[mod(N)];
    }
    std::string random_string(std::string_view alphabet, std::size_t length) {
        std::string out;
        for (std::size_t i = 0; i < length; ++i)
            out += alphabet[mod(static_cast<std::uint32_t>(alphabet.size()))];
        return out;
    }
};

std::int64_t now_millis(Gen const& g) { return g.now.unix_seconds * 1000 + g.now.nanos / 1'000'000; }

std::string random_date(Gen& g, int direction, std::uint64_t span_ms) {
    auto const span = static_cast<std::int64_t>(g.draw64() % span_ms + 1);
    return iso_millis_utc(now_millis(g) + direction * span);
}

std::string uuid(Gen& g) {
    std::array<std::uint8_t, 16> b{};
    if (!g.ok || !g.random(b)) {
        g.ok = false;
        return {};
    }
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    std::string out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += fmt::format("{:02x}", b[i]);
    }
    return out;
}

std::string full_name(Gen& g) {
    std::string first = g.pick(kFirstNames);
    return first + " " + g.pick(kLastNames);
}

std::string job_title(Gen& g) {
    std::string out = g.pick(kJobDescriptors);
    out += " " + g.pick(kJobAreas);
    return out + " " + g.pick(kJobTypes);
}

std::string phone_number(Gen& g) {
    std::string a = g.random_string(kDigits, 3);
    std::string b = g.random_string(kDigits, 3);
    return a + "-" + b + "-" + g.random_string(kDigits, 4);
}

std::string phone_number_ext(Gen& g) {
    std::string ext = std::to_string(g.mod(99) + 1);
    return ext + "-" + phone_number(g);
}

std::string street_name(Gen& g) {
    std::string word = g.pick(kStreetWords);
    return word + " " + g.pick(kStreetSuffixes);
}

std::string street_address(Gen& g) {
    std::string number = std::to_string(g.mod(9999) + 1);
    return number + " " + street_name(g);
}

// An integer in [-limit, limit] shown with four fraction digits.
std::string coordinate(Gen& g, std::int64_t limit) {
    std::int64_t const v =
        static_cast<std::int64_t>(g.mod(static_cast<std::uint32_t>(2 * limit + 1))) - limit;
    std::int64_t const mag = v < 0 ? -v : v;
    return fmt::format("{}{}.{:04}", v < 0 ? "-" : "", mag / 10000, mag % 10000);
}

std::string category_image_url(Gen& g, std::string_view word) {
    return fmt::format("{}/seed/{}-{}/640/480", kImageBase, word, g.mod(1000000));
}

std::string percent_encode(std::string_view text) {
    std::string out;
    for (char c : text) {
        bool const keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.';
        if (keep)
            out += c;
        else
            out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
    return out;
}

std::string image_data_uri(Gen& g) {
    std::string const svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" baseProfile=\"full\" width=\"640\" "
        "height=\"480\"><rect width=\"100%\" height=\"100%\" fill=\"#{}\"/><text x=\"320\" y=\"240\" "
        "font-size=\"20\" alignment-baseline=\"middle\" text-anchor=\"middle\" "
        "fill=\"white\">640x480</text></svg>",
        g.random_string(kLowerHex, 6));
    return "data:image/svg+xml;charset=UTF-8," + percent_encode(svg);
}

std::string bic(Gen& g) {
    std::string out = g.random_string(kUpperLetters, 4);
    out += g.pick_row(kCountries).code;
    return out + g.random_string(kBicTail, 2);
}

// ISO 7064 MOD 97-10 over account, country code and "00".
std::string iban_check_digits(std::string_view country, std::string_view account) {
    std::string const text = std::string(account) + std::string(country) + "00";
    unsigned r = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            r = (r * 10 + static_cast<unsigned>(c - '0')) % 97;
        else
            r = (r * 100 + static_cast<unsigned>(c - 'A' + 10)) % 97;
    }
    return fmt::format("{:02}", 98 - r);
}

std::string iban(Gen& g) {
    IbanFormat const& f = g.pick_row(kIbanFormats);
    std::string account = g.random_string(kUpperLetters, static_cast<std::size_t>(f.letters));
    account += g.random_string(kDigits, static_cast<std::size_t>(f.digits));
    return std::string(f.country) + iban_check_digits(f.country, account) + account;
}

std::string bitcoin(Gen& g) {
    std::string out = g.mod(2) ? "3" : "1";
    std::size_t const length = g.mod(8) + 25;
    return out + g.random_string(kBase58, length);
}

std::string product_name(Gen& g) {
    std::string out = g.pick(kProductAdjectives);
    out += " " + g.pick(kProductMaterials);
    return out + " " + g.pick(kProducts);
}

std::string price(Gen& g) {
    std::uint32_t const n = g.mod(100001);
    return fmt::format("{}.{:02}", n / 100, n % 100);
}

std::string company_name(Gen& g) {
    switch (g.mod(3)) {
        case 0: {
            std::string last = g.pick(kLastNames);
            return last + " " + g.pick(kCompanySuffixes);
        }
        case 1: {
            std::string a = g.pick(kLastNames);
            return a + "-" + g.pick(kLastNames);
        }
        default: {
            std::string a = g.pick(kLastNames);
            std::string b = g.pick(kLastNames);
            return a + ", " + b + " and " + g.pick(kLastNames);
        }
    }
}

std::string catch_phrase(Gen& g) {
    std::string out = g.pick(kCatchPhraseAdjectives);
    out += " " + g.pick(kCatchPhraseDescriptors);
    return out + " " + g.pick(kCatchPhraseNouns);
}

std::string bs(Gen& g) {
    std::string out = g.pick(kBsBuzzwords);
    out += " " + g.pick(kBsAdjectives);
    return out + " " + g.pick(kBsNouns);
}

std::string phrase(Gen& g) {
    std::string out = "We need to " + g.pick(kTechVerbs);
    out += " the " + g.pick(kTechAdjectives);
    out += " " + g.pick(kTechAbbreviations);
    return out + " " + g.pick(kTechNouns) + "!";
}

std::string email(Gen& g) {
    std::string out = g.pick(kUserNames);
    out += "@" + g.pick(kEmailDomainWords);
    return out + "." + g.pick(kEmailTopLabels);
}

std::string example_email(Gen& g) {
    std::string user = g.pick(kUserNames);
    return user + "@example." + g.pick(kExampleTopLabels);
}

std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string user_name(Gen& g) {
    std::string const first = lower_ascii(g.pick(kFirstNames));
    std::string const last = lower_ascii(g.pick(kLastNames));
    switch (g.mod(3)) {
        case 0: return first + "." + last;
        case 1: return first + "_" + last + std::to_string(g.mod(100));
        default: return first + std::to_string(g.mod(1000));
    }
}

std::string domain_name(Gen& g) {
    std::string word = g.pick(kDomainWords);
    return word + "." + g.pick(kDomainSuffixes);
}

std::string ipv4(Gen& g) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += (i ? "." : "") + std::to_string(g.mod(256));
    return out;
}

std::string ipv6(Gen& g) {
    std::string out;
    for (int i = 0; i < 8; ++i) out += fmt::format("{}{:04x}", i ? ":" : "", g.mod(65536));
    return out;
}

std::string mac_address(Gen& g) {
    std::string out;
    for (int i = 0; i < 6; ++i) out += fmt::format("{}{:02x}", i ? ":" : "", g.mod(256));
    return out;
}

std::string user_agent(Gen& g) {
    std::string const platform = g.pick(kUserAgentPlatforms);
    std::uint32_t const major = g.mod(31) + 100;
    switch (g.mod(3)) {
        case 0: {
            std::uint32_t const build = g.mod(6000) + 1000;
            std::uint32_t const patch = g.mod(200);
            return fmt::format(
                "Mozilla/5.0 ({}) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/{}.0.{}.{} Safari/537.36",
                platform, major, build, patch);
        }
        case 1:
            return fmt::format("Mozilla/5.0 ({}; rv:{}.0) Gecko/20100101 Firefox/{}.0", platform, major,
                               major);
        default: {
            std::uint32_t const version = g.mod(5) + 14;
            std::uint32_t const minor = g.mod(7);
            return fmt::format(
                "Mozilla/5.0 ({}) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/{}.{} Safari/605.1.15",
                platform, version, minor);
        }
    }
}

std::string file_name(Gen& g, std::span<Word const> extensions) {
    std::string a = g.pick(kFileWords);
    std::string b = g.pick(kFileWords);
    return a + "_" + b + "." + std::string(extensions[g.mod(static_cast<std::uint32_t>(extensions.size()))]);
}

std::string file_path(Gen& g) {
    std::string dir = g.pick(kDirectories);
    return dir + "/" + file_name(g, kFileExtensions);
}

std::string semver(Gen& g) {
    std::uint32_t const a = g.mod(10), b = g.mod(10), c = g.mod(10);
    return fmt::format("{}.{}.{}", a, b, c);
}

std::string random_words(Gen& g) {
    std::uint32_t const count = (g.draw() & 3) + 2;
    std::string out;
    for (std::uint32_t i = 0; i < count; ++i) out += (i ? " " : "") + g.pick(kWords);
    return out;
}

std::string lorem_words(Gen& g, std::uint32_t count, std::string_view separator) {
    std::string out;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i) out += separator;
        out += g.pick(kLoremWords);
    }
    return out;
}

std::string lorem_sentence(Gen& g) {
    std::string s = lorem_words(g, g.mod(7) + 4, " ");
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s + ".";
}

std::string lorem_sentences(Gen& g, std::uint32_t count, std::string_view separator) {
    std::string out;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i) out += separator;
        out += lorem_sentence(g);
    }
    return out;
}

std::string lorem_paragraph(Gen& g) { return lorem_sentences(g, (g.draw() & 3) + 3, " "); }

std::string lorem_paragraphs(Gen& g) {
    std::string a = lorem_paragraph(g);
    std::string b = lorem_paragraph(g);
    return a + "\n" + b + "\n" + lorem_paragraph(g);
}

struct Row {
    std::string_view name;
    std::string_view description;
    std::string (*make)(Gen&);
};

Row const kRows[] = {
    {"$timestamp", "Unix epoch seconds",
     [](Gen& g) -> std::string { return std::to_string(g.now.unix_seconds); }},
    {"$isoTimestamp", "UTC ISO 8601 timestamp with milliseconds",
     [](Gen& g) -> std::string { return iso_millis_utc(now_millis(g)); }},
    {"$randomDatePast", "Random past date (UTC ISO 8601)",
     [](Gen& g) -> std::string { return random_date(g, -1, 31536000000ULL); }},
    {"$randomDateFuture", "Random future date (UTC ISO 8601)",
     [](Gen& g) -> std::string { return random_date(g, 1, 31536000000ULL); }},
    {"$randomDateRecent", "Random date in the last day (UTC ISO 8601)",
     [](Gen& g) -> std::string { return random_date(g, -1, 86400000ULL); }},
    {"$randomWeekday", "Random weekday name", [](Gen& g) -> std::string { return g.pick(kWeekdays); }},
    {"$randomMonth", "Random month name", [](Gen& g) -> std::string { return g.pick(kMonths); }},
    {"$guid", "Random UUID v4", [](Gen& g) -> std::string { return uuid(g); }},
    {"$randomUUID", "Random UUID v4", [](Gen& g) -> std::string { return uuid(g); }},
    {"$randomNanoId", "Random 21-character Nano ID",
     [](Gen& g) -> std::string { return g.random_string(kNanoIdAlphabet, 21); }},
    {"$randomInt", "Random integer from 0 to 1000",
     [](Gen& g) -> std::string { return std::to_string(g.mod(1001)); }},
    {"$randomBoolean", "Random true or false",
     [](Gen& g) -> std::string { return std::string(g.mod(2) ? "true" : "false"); }},
    {"$randomAlphaNumeric", "One random letter or digit",
     [](Gen& g) -> std::string { return g.random_string(kLowerAlphaNumeric, 1); }},
    {"$randomFirstName", "Random first name", [](Gen& g) -> std::string { return g.pick(kFirstNames); }},
    {"$randomLastName", "Random last name", [](Gen& g) -> std::string { return g.pick(kLastNames); }},
    {"$randomFullName", "Random full name", [](Gen& g) -> std::string { return full_name(g); }},
    {"$randomNamePrefix", "Random name prefix (Mr., Dr.)",
     [](Gen& g) -> std::string { return g.pick(kNamePrefixes); }},
    {"$randomNameSuffix", "Random name suffix (Jr., PhD)",
     [](Gen& g) -> std::string { return g.pick(kNameSuffixes); }},
    {"$randomJobArea", "Random job area", [](Gen& g) -> std::string { return g.pick(kJobAreas); }},
    {"$randomJobDescriptor", "Random job descriptor",
     [](Gen& g) -> std::string { return g.pick(kJobDescriptors); }},
    {"$randomJobTitle", "Random job title", [](Gen& g) -> std::string { return job_title(g); }},
    {"$randomJobType", "Random job type", [](Gen& g) -> std::string { return g.pick(kJobTypes); }},
    {"$randomPhoneNumber", "Random phone number (###-###-####)",
     [](Gen& g) -> std::string { return phone_number(g); }},
    {"$randomPhoneNumberExt", "Random phone number with extension",
     [](Gen& g) -> std::string { return phone_number_ext(g); }},
    {"$randomLocale", "Random language code (en, fr)",
     [](Gen& g) -> std::string { return g.pick(kLocales); }},
    {"$randomCity", "Random city", [](Gen& g) -> std::string { return g.pick(kCities); }},
    {"$randomStreetName", "Random street name", [](Gen& g) -> std::string { return street_name(g); }},
    {"$randomStreetAddress", "Random street address",
     [](Gen& g) -> std::string { return street_address(g); }},
    {"$randomCountry", "Random country",
     [](Gen& g) -> std::string { return std::string(g.pick_row(kCountries).name); }},
    {"$randomCountryCode", "Random ISO 3166 country code",
     [](Gen& g) -> std::string { return std::string(g.pick_row(kCountries).code); }},
    {"$randomLatitude", "Random latitude", [](Gen& g) -> std::string { return coordinate(g, 900000); }},
    {"$randomLongitude", "Random longitude", [](Gen& g) -> std::string { return coordinate(g, 1800000); }},
    {"$randomAvatarImage", "Random avatar image URL",
     [](Gen& g) -> std::string { return fmt::format("{}/u/{}", kAvatarImageBase, g.mod(100000000)); }},
    {"$randomImageUrl", "Random image URL",
     [](Gen& g) -> std::string {
         return fmt::format("{}/seed/{}/640/480", kImageBase, g.random_string(kLowerAlphaNumeric, 8));
     }},
    {"$randomAbstractImage", "Random abstract image URL",
     [](Gen& g) -> std::string { return category_image_url(g, "abstract"); }},
    {"$randomAnimalsImage", "Random animals image URL",
     [](Gen& g) -> std::string { return category_image_url(g, "animals"); }},
    {"$randomBusinessImage", "Random business image URL",
     [](Gen& g) -> std::string { return category_image_url(g, "business"); }},
    {"$randomCatsImage", "Random cats image URL",
     [](Gen& g) -> std::string { return category_image_url(g, "cats"); }},
    {"$randomCityImage", "Random city image URL",
     [](Gen& g) -> std::string { return category_image_url(g, "city"); }},
    {"$randomFoodImage", "Random food image URL",
     [](Gen& g) -> std::string { return category_image_url(g, "food"); }},
    {"$randomNightlifeImage", "Random nightlife image URL",
     [](Gen& g) -> std::string { return category_image_url(g, "nightlife"); }},
    {"$randomFashionImage", "Random fashion image URL",
     [](Gen& g) -> std::string { return category_image_url(g, "fashion"); }},
    {"$randomPeopleImage", "Random people image URL",
     [](Gen& g) -> std::string { return category_image_url(g, "people"); }},
    {"$randomNatureImage", "Random nature image URL",
     [](Gen& g) -> std::string { return category_image_url(g, "nature"); }},
    {"$randomSportsImage", "Random sports image URL",
     [](Gen& g) -> std::string { return category_image_url(g, "sports"); }},
    {"$randomTransportImage", "Random transport image URL",
     [](Gen& g) -> std::string { return category_image_url(g, "transport"); }},
    {"$randomImageDataUri", "Random SVG image data URI",
     [](Gen& g) -> std::string { return image_data_uri(g); }},
    {"$randomBankAccount", "Random 8-digit bank account number",
     [](Gen& g) -> std::string { return g.random_string(kDigits, 8); }},
    {"$randomBankAccountName", "Random bank account name",
     [](Gen& g) -> std::string { return g.pick(kBankAccountNames); }},
    {"$randomCreditCardMask", "Random masked card number (4 digits)",
     [](Gen& g) -> std::string { return g.random_string(kDigits, 4); }},
    {"$randomBankAccountBic", "Random BIC", [](Gen& g) -> std::string { return bic(g); }},
    {"$randomBankAccountIban", "Random IBAN", [](Gen& g) -> std::string { return iban(g); }},
    {"$randomTransactionType", "Random transaction type",
     [](Gen& g) -> std::string { return g.pick(kTransactionTypes); }},
    {"$randomCurrencyCode", "Random ISO 4217 currency code",
     [](Gen& g) -> std::string { return std::string(g.pick_row(kCurrencies).code); }},
    {"$randomCurrencyName", "Random currency name",
     [](Gen& g) -> std::string { return std::string(g.pick_row(kCurrencies).name); }},
    {"$randomCurrencySymbol", "Random currency symbol",
     [](Gen& g) -> std::string { return std::string(g.pick_row(kCurrencies).symbol); }},
    {"$randomBitcoin", "Random Bitcoin address", [](Gen& g) -> std::string { return bitcoin(g); }},
    {"$randomColor", "Random color name", [](Gen& g) -> std::string { return g.pick(kColors); }},
    {"$randomDepartment", "Random commerce department",
     [](Gen& g) -> std::string { return g.pick(kDepartments); }},
    {"$randomProductName", "Random product name", [](Gen& g) -> std::string { return product_name(g); }},
    {"$randomProductAdjective", "Random product adjective",
     [](Gen& g) -> std::string { return g.pick(kProductAdjectives); }},
    {"$randomProductMaterial", "Random product material",
     [](Gen& g) -> std::string { return g.pick(kProductMaterials); }},
    {"$randomProduct", "Random product", [](Gen& g) -> std::string { return g.pick(kProducts); }},
    {"$randomPrice", "Random price from 0.00 to 1000.00", [](Gen& g) -> std::string { return price(g); }},
    {"$randomCompanyName", "Random company name", [](Gen& g) -> std::string { return company_name(g); }},
    {"$randomCompanySuffix", "Random company suffix (Inc, LLC)",
     [](Gen& g) -> std::string { return g.pick(kCompanySuffixes); }},
    {"$randomCatchPhrase", "Random company catch phrase",
     [](Gen& g) -> std::string { return catch_phrase(g); }},
    {"$randomCatchPhraseAdjective", "Random catch phrase adjective",
     [](Gen& g) -> std::string { return g.pick(kCatchPhraseAdjectives); }},
    {"$randomCatchPhraseDescriptor", "Random catch phrase descriptor",
     [](Gen& g) -> std::string { return g.pick(kCatchPhraseDescriptors); }},
    {"$randomCatchPhraseNoun", "Random catch phrase noun",
     [](Gen& g) -> std::string { return g.pick(kCatchPhraseNouns); }},
    {"$randomBs", "Random business-speak phrase", [](Gen& g) -> std::string { return bs(g); }},
    {"$randomBsAdjective", "Random business-speak adjective",
     [](Gen& g) -> std::string { return g.pick(kBsAdjectives); }},
    {"$randomBsBuzz", "Random business-speak buzzword",
     [](Gen& g) -> std::string { return g.pick(kBsBuzzwords); }},
    {"$randomBsNoun", "Random business-speak noun", [](Gen& g) -> std::string { return g.pick(kBsNouns); }},
    {"$randomDatabaseColumn", "Random database column name",
     [](Gen& g) -> std::string { return g.pick(kDatabaseColumns); }},
    {"$randomDatabaseType", "Random database column type",
     [](Gen& g) -> std::string { return g.pick(kDatabaseTypes); }},
    {"$randomDatabaseCollation", "Random database collation",
     [](Gen& g) -> std::string { return g.pick(kDatabaseCollations); }},
    {"$randomDatabaseEngine", "Random database engine",
     [](Gen& g) -> std::string { return g.pick(kDatabaseEngines); }},
    {"$randomAbbreviation", "Random tech abbreviation",
     [](Gen& g) -> std::string { return g.pick(kTechAbbreviations); }},
    {"$randomAdjective", "Random adjective", [](Gen& g) -> std::string { return g.pick(kTechAdjectives); }},
    {"$randomNoun", "Random noun", [](Gen& g) -> std::string { return g.pick(kTechNouns); }},
    {"$randomVerb", "Random verb", [](Gen& g) -> std::string { return g.pick(kTechVerbs); }},
    {"$randomIngverb", "Random verb ending in -ing", [](Gen& g) -> std::string { return g.pick(kIngVerbs); }},
    {"$randomPhrase", "Random phrase", [](Gen& g) -> std::string { return phrase(g); }},
    {"$randomEmail", "Random email address", [](Gen& g) -> std::string { return email(g); }},
    {"$randomExampleEmail", "Random email at an example domain",
     [](Gen& g) -> std::string { return example_email(g); }},
    {"$randomUserName", "Random username", [](Gen& g) -> std::string { return user_name(g); }},
    {"$randomProtocol", "Random protocol (http, https)",
     [](Gen& g) -> std::string { return std::string(g.mod(2) ? "https" : "http"); }},
    {"$randomUrl", "Random URL", [](Gen& g) -> std::string { return "https://" + domain_name(g); }},
    {"$randomDomainName", "Random domain name", [](Gen& g) -> std::string { return domain_name(g); }},
    {"$randomDomainSuffix", "Random domain suffix",
     [](Gen& g) -> std::string { return g.pick(kDomainSuffixes); }},
    {"$randomDomainWord", "Random domain label", [](Gen& g) -> std::string { return g.pick(kDomainWords); }},
    {"$randomIP", "Random IPv4 address", [](Gen& g) -> std::string { return ipv4(g); }},
    {"$randomIPV4", "Random IPv4 address", [](Gen& g) -> std::string { return ipv4(g); }},
    {"$randomIPV6", "Random IPv6 address", [](Gen& g) -> std::string { return ipv6(g); }},
    {"$randomUserAgent", "Random user agent", [](Gen& g) -> std::string { return user_agent(g); }},
    {"$randomHexColor", "Random hex color (#rrggbb)",
     [](Gen& g) -> std::string { return "#" + g.random_string(kLowerHex, 6); }},
    {"$randomMACAddress", "Random MAC address", [](Gen& g) -> std::string { return mac_address(g); }},
    {"$randomPassword", "Random 15-character password",
     [](Gen& g) -> std::string { return g.random_string(kAlphaNumeric, 15); }},
    {"$randomFilePath", "Random file path", [](Gen& g) -> std::string { return file_path(g); }},
    {"$randomDirectoryPath", "Random directory path",
     [](Gen& g) -> std::string { return g.pick(kDirectories); }},
    {"$randomFileName", "Random file name",
     [](Gen& g) -> std::string { return file_name(g, kFileExtensions); }},
    {"$randomCommonFileName", "Random common file name",
     [](Gen& g) -> std::string { return file_name(g, kCommonFileExtensions); }},
    {"$randomMimeType", "Random MIME type", [](Gen& g) -> std::string { return g.pick(kMimeTypes); }},
    {"$randomCommonFileType", "Random common file type",
     [](Gen& g) -> std::string { return g.pick(kCommonFileTypes); }},
    {"$randomCommonFileExt", "Random common file extension",
     [](Gen& g) -> std::string { return g.pick(kCommonFileExtensions); }},
    {"$randomFileType", "Random file type", [](Gen& g) -> std::string { return g.pick(kFileTypes); }},
    {"$randomFileExt", "Random file extension",
     [](Gen& g) -> std::string { return g.pick(kFileExtensions); }},
    {"$randomSemver", "Random semantic version", [](Gen& g) -> std::string { return semver(g); }},
    {"$randomWords", "Two to five random words", [](Gen& g) -> std::string { return random_words(g); }},
    {"$randomWord", "One random word", [](Gen& g) -> std::string { return g.pick(kWords); }},
    {"$randomLoremWord", "One lorem word", [](Gen& g) -> std::string { return g.pick(kLoremWords); }},
    {"$randomLoremWords", "Three lorem words", [](Gen& g) -> std::string { return lorem_words(g, 3, " "); }},
    {"$randomLoremSentence", "One lorem sentence", [](Gen& g) -> std::string { return lorem_sentence(g); }},
    {"$randomLoremSentences", "Two to six lorem sentences",
     [](Gen& g) -> std::string { return lorem_sentences(g, g.mod(5) + 2, " "); }},
    {"$randomLoremParagraph", "One lorem paragraph",
     [](Gen& g) -> std::string { return lorem_paragraph(g); }},
    {"$randomLoremParagraphs", "Three lorem paragraphs",
     [](Gen& g) -> std::string { return lorem_paragraphs(g); }},
    {"$randomLoremText", "Random lorem text",
     [](Gen& g) -> std::string { return lorem_sentences(g, (g.draw() & 3) + 2, " "); }},
    {"$randomLoremSlug", "Lorem URL slug",
     [](Gen& g) -> std::string { return lorem_words(g, g.mod(3) + 3, "-"); }},
    {"$randomLoremLines", "One to five lorem lines",
     [](Gen& g) -> std::string { return lorem_sentences(g, g.mod(5) + 1, "\n"); }},
};
static_assert(std::size(kRows) == 120);

std::array<DynamicVariable, std::size(kRows)> const kVariables = [] {
    std::array<DynamicVariable, std::size(kRows)> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = {kRows[i].name, kRows[i].description};
    return out;
}();

}  // namespace

std::span<DynamicVariable const> const DYNAMIC_VARIABLES(kVariables);

RandomSource system_random() {
    return [](std::span<std::uint8_t> out) { return platform::random::fill_random(out).has_value(); };
}

bool is_dynamic_name(std::string_view name) {
    for (Row const& r : kRows)
        if (r.name == name) return true;
    return false;
}

std::optional<std::string> resolve(std::string_view name, DateTime const& now, RandomSource const& random) {
    for (Row const& r : kRows) {
        if (r.name != name) continue;
        Gen g{now, random};
        std::string value = r.make(g);
        if (!g.ok) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace domain::templates::dynamic
