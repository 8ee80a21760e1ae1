/*
 * Encodes three bytes at a time into four digits, and decodes by looking each character up in a
 * 256-entry table built at compile time. Both decoders first deal with "=" in their own way and
 * then share one digit loop, which fails on bad characters and lengths but only reports stray
 * bits. That lets the strict decoder refuse them and the lenient one ignore them.
 */
#include "platform/encoding/base64.h"

#include <array>
#include <cstdint>

namespace platform::encoding {
namespace {

constexpr std::string_view kStandardDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlSafeDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr std::int8_t kNotADigit = -1;
using DecodeTable = std::array<std::int8_t, 256>;

// Maps each character of either alphabet to its value and the rest to kNotADigit. Passing one
// alphabet twice gives a strict table; passing both makes "+" and "-" read as 62, "/" and "_" as
// 63.
constexpr DecodeTable make_table(std::string_view a, std::string_view b) {
    DecodeTable t{};
    t.fill(kNotADigit);
    for (std::size_t i = 0; i < a.size(); ++i)
        t[static_cast<unsigned char>(a[i])] = static_cast<std::int8_t>(i);
    for (std::size_t i = 0; i < b.size(); ++i)
        t[static_cast<unsigned char>(b[i])] = static_cast<std::int8_t>(i);
    return t;
}

constexpr DecodeTable kStandardTable = make_table(kStandardDigits, kStandardDigits);
constexpr DecodeTable kUrlSafeTable = make_table(kUrlSafeDigits, kUrlSafeDigits);
constexpr DecodeTable kEitherTable = make_table(kStandardDigits, kUrlSafeDigits);

// The set does not depend on the locale, and a negative char may be passed, which std::isspace
// does not allow.
bool is_ascii_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

struct Decoded {
    std::string bytes;
    bool stray_bits = false;  // the last digit carried set bits beyond the last byte
};

// `digits` holds only alphabet characters, no fill.
Result<Decoded> decode_digits(std::string_view digits, DecodeTable const& table) {
    Decoded out;
    out.bytes.reserve(digits.size() / 4 * 3 + 2);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : digits) {
        std::int8_t v = table[static_cast<unsigned char>(c)];
        if (v == kNotADigit) return fail(std::string(kBase64BadCharacter));
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.bytes.push_back(static_cast<char>((acc >> bits) & 0xff));
        }
    }
    // A single digit left over has 6 bits, too few for a byte. The test follows the loop, so a bad
    // character is reported ahead of a bad length.
    if (digits.size() % 4 == 1) return fail(std::string(kBase64BadLength));
    // After 2 digits 4 bits remain, after 3 digits 2. "Zg" leaves 0000; "Zh" leaves 0001 and sets
    // the flag, with the same byte "f" decoded.
    out.stray_bits = (acc & ((1u << bits) - 1)) != 0;
    return out;
}

}  // namespace

std::string base64_encode(std::string_view bytes, Base64Alphabet alphabet, Base64Padding padding) {
    std::string_view digits = alphabet == Base64Alphabet::standard ? kStandardDigits : kUrlSafeDigits;
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts keep bytes from 0x80 up from being sign-extended over their neighbours' bits.
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16 |
                          static_cast<unsigned char>(bytes[i + 1]) << 8 |
                          static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(digits[(n >> 18) & 63]);
        out.push_back(digits[(n >> 12) & 63]);
        out.push_back(digits[(n >> 6) & 63]);
        out.push_back(digits[n & 63]);
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 0) return out;
    // The missing bytes count as zero, so the unused low bits of the last digit are zero, as
    // base64_decode demands.
    std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out.push_back(digits[(n >> 18) & 63]);
    out.push_back(digits[(n >> 12) & 63]);
    if (rest == 2) out.push_back(digits[(n >> 6) & 63]);
    // One byte left gives two digits and "=="; two bytes give three digits and "=".
    if (padding == Base64Padding::padded) out.append(3 - rest, '=');
    return out;
}

Result<std::string> base64_decode(std::string_view text, Base64Alphabet alphabet, Base64Padding padding) {
    std::string_view digits = text;
    if (padding == Base64Padding::padded) {
        if (text.size() % 4 != 0) return fail(std::string(kBase64BadPadding));
        std::size_t fill = 0;
        // Takes off two at most, the longest fill a group can have. A third "=" stays in `digits`
        // and fails the search below, which also refuses any "=" in unpadded text.
        while (fill < 2 && !digits.empty() && digits.back() == '=') {
            digits.remove_suffix(1);
            ++fill;
        }
    }
    if (digits.find('=') != std::string_view::npos) return fail(std::string(kBase64BadPadding));
    DecodeTable const& table = alphabet == Base64Alphabet::standard ? kStandardTable : kUrlSafeTable;
    Decoded d = TRY(decode_digits(digits, table));
    if (d.stray_bits) return fail(std::string(kBase64StrayBits));
    // A member of a local is not moved implicitly on return; without the move the bytes would be
    // copied.
    return std::move(d.bytes);
}

Result<std::string> base64_decode_lenient(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    bool in_fill = false;
    for (char c : text) {
        if (is_ascii_space(c)) continue;
        if (c == '=') {
            in_fill = true;
            continue;
        }
        // After the first "=" only white space and more "=" may come, so two padded texts joined
        // together, such as "Zg==Zg==", are refused.
        if (in_fill) return fail(std::string(kBase64BadPadding));
        digits.push_back(c);
    }
    Decoded d = TRY(decode_digits(digits, kEitherTable));
    return std::move(d.bytes);
}

}  // namespace platform::encoding
