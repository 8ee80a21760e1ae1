/*
 * Implements the word-array operations for sizes that may be fractional. Whole sizes take short
 * paths on the byte string; fractional ones are unpacked into 32-bit words with a floating size,
 * worked on with JavaScript's shift rules, and for concatenation packed back into bytes. Clamping
 * comes before appending or Base64 output, since leftover low bits would otherwise mix into the
 * result.
 */
#include "domain/script/crypto_js/word_ops.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace domain::script::crypto_js {

namespace {

struct Words {
    std::vector<std::uint32_t> words;
    double sig = 0;
};

// Packs the bytes most significant first, zero-filling the last word. Bits past a fractional size
// are kept, so callers that need them gone must clamp.
Words words_of_array(WordArray const& a) {
    Words w;
    w.sig = significant_bytes(a);
    w.words.assign((a.bytes.size() + 3) / 4, 0);
    for (std::size_t i = 0; i < a.bytes.size(); ++i)
        w.words[i / 4] |= static_cast<std::uint32_t>(static_cast<unsigned char>(a.bytes[i]))
                          << (24 - (i % 4) * 8);
    return w;
}

// Rounds the size up to whole bytes and records the difference: a size of 2.5 gives three bytes
// and short_by 0.5. Words missing from the vector read as zero.
WordArray array_of_words(Words const& w) {
    WordArray a;
    auto whole = static_cast<std::size_t>(std::ceil(w.sig));
    a.short_by = static_cast<double>(whole) - w.sig;
    for (std::size_t i = 0; i < whole; ++i) {
        std::uint32_t word = i / 4 < w.words.size() ? w.words[i / 4] : 0;
        a.bytes += static_cast<char>((word >> (24 - (i % 4) * 8)) & 0xff);
    }
    return a;
}

// JavaScript's ToUint32, for the non-negative and the small negative
// values these loops make.
std::uint32_t to_uint32(double x) {
    // Negative shifts wrap: -4 becomes 4294967292, whose low five bits are 28. A direct cast of a
    // negative double to an unsigned type would be undefined in C++.
    double t = std::trunc(x);
    double m = std::fmod(t, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<std::uint32_t>(m);
}

// `x << n` and `x >>> n` count the shift modulo 32.
std::uint32_t shift_left(std::uint32_t x, double n) { return x << (to_uint32(n) & 31); }
std::uint32_t shift_right(std::uint32_t x, double n) { return x >> (to_uint32(n) & 31); }

// Grows the vector with zeros to reach the index, as a JavaScript array write may. The reference
// lasts only until the next growth.
std::uint32_t& word_at(std::vector<std::uint32_t>& words, std::size_t i) {
    if (i >= words.size()) words.resize(i + 1, 0);
    return words[i];
}

std::uint32_t word_or_zero(std::vector<std::uint32_t> const& words, std::size_t i) {
    return i < words.size() ? words[i] : 0;
}

void clamp(Words& w) {
    // Size 2.5 gives a shift of 32 - 20 = 12, keeping two bytes and a nibble. When the size is a
    // multiple of four the shift is 32, which wraps to 0 and masks nothing; word_at may then add a
    // word past the end, which the resize drops again.
    word_at(w.words, to_uint32(w.sig) >> 2) &= shift_left(0xffffffffu, 32 - std::fmod(w.sig, 4) * 8);
    w.words.resize(static_cast<std::size_t>(std::ceil(w.sig / 4)));
}

std::uint32_t byte_at(Words const& w, std::size_t i) {
    return shift_right(word_or_zero(w.words, i >> 2), 24 - static_cast<double>(i % 4) * 8) & 0xff;
}

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kBase64url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Takes its words by value because clamping changes them.
std::string base64(Words w, bool url) {
    clamp(w);
    std::string out;
    std::string_view map = url ? kBase64url : kBase64;
    for (std::size_t i = 0; static_cast<double>(i) < w.sig; i += 3) {
        std::uint32_t triplet = byte_at(w, i) << 16 | byte_at(w, i + 1) << 8 | byte_at(w, i + 2);
        // Each character covers 0.75 byte. Size 2.5 reaches 2.25 and writes four characters; size
        // 1.5 stops after two, and the standard alphabet then pads with "==".
        for (std::size_t j = 0; j < 4 && static_cast<double>(i) + static_cast<double>(j) * 0.75 < w.sig; ++j)
            out += map[(triplet >> (6 * (3 - j))) & 0x3f];
    }
    if (!url)
        while (out.size() % 4) out += '=';
    return out;
}

}  // namespace

double significant_bytes(WordArray const& array) {
    return static_cast<double>(array.bytes.size()) - array.short_by;
}

// A short_by of 0.4 gives 3 bits, so the mask keeps 0xf8. The size itself is left unchanged.
WordArray clamped(WordArray array) {
    // The bits past the size in the last byte; half a byte keeps 0xf0.
    auto low = static_cast<int>(array.short_by * 8);
    if (low > 0 && !array.bytes.empty())
        array.bytes.back() = static_cast<char>(array.bytes.back() & (0xff << low));
    return array;
}

WordArray concatenated(WordArray const& first, WordArray const& second) {
    if (!first.fractional() && !second.fractional()) return WordArray{first.bytes + second.bytes};
    Words a = words_of_array(first);
    Words b = words_of_array(second);
    clamp(a);
    if (std::fmod(a.sig, 4) != 0) {
        for (std::size_t i = 0; static_cast<double>(i) < b.sig; ++i) {
            // With ab c0 at size 1.5, appending de shifts it left by 12 and gives 0xabcde000 at
            // size 2.5. At position 3.5 the shift is -4, which wraps to 28: the byte's low nibble
            // lands on top of the same word and nothing carries into the next, matching crypto-js.
            double at = a.sig + static_cast<double>(i);
            word_at(a.words, to_uint32(at) >> 2) |= shift_left(byte_at(b, i), 24 - std::fmod(at, 4) * 8);
        }
    } else {
        // On a word boundary whole words are copied, so the second array's uncounted low bits come
        // along unclamped.
        for (std::size_t j = 0; static_cast<double>(j) < b.sig; j += 4)
            word_at(a.words, to_uint32(a.sig + static_cast<double>(j)) >> 2) = word_or_zero(b.words, j >> 2);
    }
    a.sig += b.sig;
    return array_of_words(a);
}

std::optional<platform::rhai::Value> concat_into(platform::rhai::Value& receiver,
                                                 std::vector<platform::rhai::Value> const& args) {
    WordArray const* a = word_array_of(receiver);
    WordArray const* b = args.empty() ? nullptr : word_array_of(args[0]);
    // Returns before touching the receiver, so a mismatch leaves it as it was. Both pointers
    // borrow from their values, which is why the joined array is finished before the receiver is
    // overwritten.
    if (!a || !b) return std::nullopt;
    WordArray joined = concatenated(*a, *b);
    receiver = make_word_array(joined);
    return make_word_array(std::move(joined));
}

CryptoResult<std::string> stringify(WordArray const& array, std::string_view encoder) {
    // Only Base64 depends on the fraction; other encoders, hex included, get every stored byte.
    if (array.fractional() && (encoder == "Base64" || encoder == "Base64url"))
        return base64(words_of_array(array), encoder == "Base64url");
    return encode(array.bytes, encoder);
}

}  // namespace domain::script::crypto_js
