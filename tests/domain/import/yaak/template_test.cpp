/*
 * Checks how convert_template rewrites ${[ ... ]} expressions and what it leaves behind in the
 * YaakTemplateContext. Names become {{name}}, secure() literals become their plain text, and what
 * can't be converted stays unchanged while its name is recorded. The context carries the optional
 * workspace key in and the unresolved names and the decrypted and failed counts out, and it
 * accumulates over calls. The encrypted cases seal their own blocks with libsodium, so the right
 * key, a wrong key and no key can be compared on the same text.
 */
#include "domain/import/yaak/template.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>

#include "platform/encoding/base64.h"

namespace {

using namespace domain::import::yaak;

// Consecutive bytes from first: 1 gives 1 to 32 and 7 gives 7 to 38, two keys that differ in every
// byte.
WorkspaceKey template_key(unsigned char first) {
    std::array<unsigned char, 32> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(first + i);
    return WorkspaceKey(bytes);
}

// Builds the text form of an encrypted value: "YENC_" and the base64 of a 7-letter tag, a version
// byte, a 24-byte nonce and the sealed text. For the 6 letters of "s3cret" the sealed part is 22
// bytes, as the authentication tag adds 16, and the block is 54.
std::string encrypted(WorkspaceKey const& key, std::string_view plain) {
    EXPECT_GE(sodium_init(), 0);
    std::string block = "yA4k3nC\x01" + std::string(24, 'n');
    std::string sealed(plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long n = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char*>(sealed.data()), &n,
        reinterpret_cast<unsigned char const*>(plain.data()), plain.size(), nullptr, 0, nullptr,
        reinterpret_cast<unsigned char const*>(block.data() + 8), key.data());
    return "YENC_" + platform::encoding::base64_encode(block + sealed);
}

// One conversion without a key: the input, the expected output, and the names expected in
// unresolved_functions in the order first met. The name only labels failures.
struct Case {
    char const* name;
    std::string text;
    std::string converted;
    std::vector<std::string> unresolved;
};

TEST(YaakTemplate, Conversions) {
    // Literal words, numbers and calls keep their text exactly, blanks included, and a call is
    // recorded by the name before its parenthesis or blank. The b64 form takes the URL alphabet
    // without padding and must decode to UTF-8: YT8- gives "a?>", while _w decodes to the byte
    // 0xFF and is refused. No case sets a key, so the YENC_ literal stays as it is instead of
    // passing for plain text.
    Case const cases[] = {
        {"no opener", "a ]} {{b}} c", "a ]} {{b}} c", {}},
        {"variable", "${[my.var-name_2]}", "{{my.var-name_2}}", {}},
        {"dollar name", "${[ $timestamp ]}", "{{$timestamp}}", {}},
        {"unicode name", "${[ größe2 ]}", "{{größe2}}", {}},
        {"blanks around", "x${[\t host \n]}y", "x{{host}}y", {}},
        {"literal words",
         "${[true]}${[ false ]}${[null]}",
         "${[true]}${[ false ]}${[null]}",
         {"true", "false", "null"}},
        {"number", "${[ 42 ]}", "${[ 42 ]}", {"42"}},
        {"call", "${[ prompt.text() ]}", "${[ prompt.text() ]}", {"prompt.text"}},
        {"call with blank", "${[ timestamp format='x' ]}", "${[ timestamp format='x' ]}", {"timestamp"}},
        {"only blanks", "${[   ]}", "${[   ]}", {""}},
        {"opening paren", "${[ (x) ]}", "${[ (x) ]}", {"(x)"}},
        {"secure literal", "${[ secure('abc') ]}", "abc", {}},
        {"secure value=", "${[ secure( value = 'abc' ) ]}", "abc", {}},
        {"secure blank before paren", "${[ secure ('abc') ]}", "abc", {}},
        {"secure empty literal", "a${[ secure('') ]}b", "ab", {}},
        {"secure b64", "${[ secure(b64'YWJj') ]}", "abc", {}},
        {"secure b64 url alphabet", "${[ secure(b64'YT8-') ]}", "a?>", {}},
        {"secure b64 standard alphabet", "${[ secure(b64'YT8+') ]}", "${[ secure(b64'YT8+') ]}", {"secure"}},
        {"secure b64 padded", "${[ secure(b64'YWI=') ]}", "${[ secure(b64'YWI=') ]}", {"secure"}},
        {"secure b64 not utf8", "${[ secure(b64'_w') ]}", "${[ secure(b64'_w') ]}", {"secure"}},
        {"secure b64 empty", "${[ secure(b64'') ]}", "", {}},
        {"secure unquoted", "${[ secure(abc) ]}", "${[ secure(abc) ]}", {"secure"}},
        {"secure empty", "${[ secure() ]}", "${[ secure() ]}", {"secure"}},
        {"secure lone quote", "${[ secure(') ]}", "${[ secure(') ]}", {"secure"}},
        {"secure name alone", "${[ secure ]}", "{{secure}}", {}},
        {"secureish call", "${[ secureX('a') ]}", "${[ secureX('a') ]}", {"secureX"}},
        {"encrypted without key", "${[ secure('YENC_abc') ]}", "${[ secure('YENC_abc') ]}", {"secure"}},
        {"no closer", "a ${[ host b", "a ${[ host b", {}},
        {"closer before opener", "]} ${[ a ]}", "]} {{a}}", {}},
        {"two expressions", "${[a]}-mid-${[ b ]}", "{{a}}-mid-{{b}}", {}},
        {"first closer closes", "${[ a ]} ]}", "{{a}} ]}", {}},
        {"once each", "${[ f() ]} ${[ g() ]} ${[ f(1) ]}", "${[ f() ]} ${[ g() ]} ${[ f(1) ]}", {"f", "g"}},
    };
    for (auto const& c : cases) {
        // Names and counts add up in a context, so sharing one would carry results from case to
        // case.
        YaakTemplateContext context;
        EXPECT_EQ(convert_template(c.text, context), c.converted) << c.name;
        EXPECT_EQ(context.unresolved_functions, c.unresolved) << c.name;
        EXPECT_EQ(context.decrypted_count, 0u) << c.name;
        EXPECT_EQ(context.failed_count, 0u) << c.name;
    }
}

TEST(YaakTemplate, EncryptedValues) {
    auto key = template_key(1);
    auto value = encrypted(key, "s3cret");
    auto expression = "${[ secure(value='" + value + "') ]}";

    // With no key nothing is tried: the expression counts as unresolved but not as failed, and the
    // sum is zero only if both counts are.
    YaakTemplateContext none;
    EXPECT_EQ(convert_template(expression, none), expression);
    EXPECT_EQ(none.unresolved_functions, std::vector<std::string>{"secure"});
    EXPECT_EQ(none.decrypted_count + none.failed_count, 0u);

    YaakTemplateContext right;
    right.workspace_key = key;
    // Each occurrence is counted, even when the same block appears twice in one text.
    EXPECT_EQ(convert_template("pw=" + expression + ";" + expression, right), "pw=s3cret;s3cret");
    EXPECT_EQ(right.decrypted_count, 2u);
    EXPECT_EQ(right.failed_count, 0u);
    EXPECT_TRUE(right.unresolved_functions.empty());

    // A wrong key fails the authentication check, so the original expression is kept rather than
    // garbage, and the name is recorded besides the failure count.
    YaakTemplateContext wrong;
    wrong.workspace_key = template_key(7);
    EXPECT_EQ(convert_template(expression, wrong), expression);
    EXPECT_EQ(wrong.failed_count, 1u);
    EXPECT_EQ(wrong.decrypted_count, 0u);
    EXPECT_EQ(wrong.unresolved_functions, std::vector<std::string>{"secure"});

    YaakTemplateContext broken;
    broken.workspace_key = key;
    // Exclamation marks are not base64, so this fails before any decryption, yet it counts as a
    // failure like a wrong key.
    EXPECT_EQ(convert_template("${[ secure('YENC_!!') ]}", broken), "${[ secure('YENC_!!') ]}");
    EXPECT_EQ(broken.failed_count, 1u);
}

// Both calls share one context. The second b adds nothing, and a follows b, so the list is neither
// sorted nor restarted per call.
TEST(YaakTemplate, UnresolvedKeepsFirstMetOrder) {
    YaakTemplateContext context;
    convert_template("${[ b() ]}", context);
    convert_template("${[ a() ]} ${[ b() ]}", context);
    EXPECT_EQ(context.unresolved_functions, (std::vector<std::string>{"b", "a"}));
}

}  // namespace

namespace {

TEST(YaakTemplate, ManyDistinctFunctionsAreRecordedOnce) {
    // Each name is looked up before it is recorded: with a list alone, a text
    // of many distinct calls would take the square of their count.
    constexpr int kNames = 100'000;
    std::string text;
    for (int i = 0; i < kNames; ++i) text += "${[ f" + std::to_string(i) + "() ]}";
    // Repeats the first and the last name: 100,002 calls must still leave 100,000 entries.
    text += "${[ f0() ]}${[ f99999() ]}";
    domain::import::yaak::YaakTemplateContext context;
    EXPECT_EQ(domain::import::yaak::convert_template(text, context), text);
    ASSERT_EQ(context.unresolved_functions.size(), static_cast<std::size_t>(kNames));
    EXPECT_EQ(context.unresolved_functions.front(), "f0");
    EXPECT_EQ(context.unresolved_functions.back(), "f99999");
}

}  // namespace
