#include "domain/script/crypto_js/codec.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "domain/script/js/error.h"
#include "domain/script/js/plain_text.h"
#include "platform/encoding/base64.h"
#include "platform/encoding/hex.h"
#include "platform/rhai/format.h"

namespace domain::script::crypto_js {

namespace {

namespace enc = platform::encoding;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// parseInt(pair, 16): leading blanks, a sign and a "0x" are skipped and
// the hex digits after them read; none is NaN (here nothing).
std::optional<int> pair_value(std::string_view pair) {
    std::size_t i = 0;
    while (i < pair.size() && (pair[i] == ' ' || (pair[i] >= '\t' && pair[i] <= '\r'))) ++i;
    int sign = 1;
    if (i < pair.size() && (pair[i] == '+' || pair[i] == '-')) sign = pair[i++] == '-' ? -1 : 1;
    if (i + 1 < pair.size() && pair[i] == '0' && (pair[i + 1] == 'x' || pair[i + 1] == 'X')) i += 2;
    int value = 0;
    bool any = false;
    for (; i < pair.size() && hex_digit(pair[i]) >= 0; ++i, any = true)
        value = value * 16 + hex_digit(pair[i]);
    if (!any) return std::nullopt;
    return sign * value;
}

// crypto-js ORs each pair's value into its 32-bit word, so a negative one
// ("-1") sets the bits above it too; an odd last digit is a byte of its
// own, as crypto-js reads "abc" as ab 0c.
std::string lax_hex(std::string_view text) {
    std::vector<std::uint32_t> words((text.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        auto v = pair_value(text.substr(i, 2));
        if (!v) continue;
        auto shift = static_cast<unsigned>(24 - (i % 8) * 4);
        words[i / 8] |= static_cast<std::uint32_t>(*v) << shift;
    }
    std::string out((text.size() + 1) / 2, '\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>((words[i / 4] >> (24 - (i % 4) * 8)) & 0xFF);
    return out;
}

std::string latin1_bytes(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();)
        out += static_cast<char>(platform::rhai::utf8_next(text, i) & 0xFF);
    return out;
}

std::string latin1_text(std::string_view bytes) {
    std::string out;
    for (unsigned char b : bytes) platform::rhai::utf8_append(out, b);
    return out;
}

// crypto-js's own reading: the text ends at the first "=", a character
// outside the alphabet (a blank, a line break) counts as the digit 0, and
// the bits are ORed into 32-bit words, so what spills over a byte lands in
// the one before it.
// The URL-safe alphabet has no padding character: there "=" is a 0 digit
// like any other stranger.
std::string base64_lax(std::string_view text, bool url) {
    auto digit = [url](char c) -> std::uint32_t {
        if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
        if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a' + 26);
        if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 52);
        if (c == (url ? '-' : '+')) return 62;
        if (c == (url ? '_' : '/')) return 63;
        return 0;
    };
    std::size_t length = url ? text.size() : std::min(text.find('='), text.size());
    std::vector<std::uint32_t> words;
    std::size_t n = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (i % 4 == 0) continue;
        auto shift = static_cast<unsigned>((i % 4) * 2);
        std::uint32_t bits = (digit(text[i - 1]) << shift) | (digit(text[i]) >> (6 - shift));
        if (words.size() <= n / 4) words.resize(n / 4 + 1, 0);
        words[n / 4] |= bits << (24 - (n % 4) * 8);
        ++n;
    }
    std::string out(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>((words[i / 4] >> (24 - (i % 4) * 8)) & 0xFF);
    return out;
}

platform::rhai::EvalError unknown_encoder(std::string_view name) {
    return crypto_error("CryptoJS.enc." + std::string(name) + " is not supported");
}

}  // namespace

platform::rhai::EvalError crypto_error(std::string_view message) {
    return js::make_js_error("Error", message);
}

std::string byte_form(platform::rhai::Value const& value) {
    if (auto const* w = word_array_of(value)) return w->bytes;
    return js::to_plain_string(value);
}

std::string openssl_text(CipherParams const& params) {
    if (!params.salt) return enc::base64_encode(params.ciphertext);
    return enc::base64_encode("Salted__" + *params.salt + params.ciphertext);
}

bool is_valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        char32_t c = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < len; ++k) {
            auto n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) return false;
            c = c << 6 | (n & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

std::string params_text(CipherParams const& params) {
    return params.format == "Hex" ? enc::hex_encode(params.ciphertext) : openssl_text(params);
}

CryptoResult<std::string> decode(std::string_view text, std::string_view encoder) {
    if (encoder == "Hex") return lax_hex(text);
    if (encoder == "Utf8") return std::string(text);
    if (encoder == "Latin1") return latin1_bytes(text);
    if (encoder == "Base64") return base64_lax(text, false);
    if (encoder == "Base64url") return base64_lax(text, true);
    return platform::unexpected(unknown_encoder(encoder));
}

CryptoResult<std::string> encode(std::string_view bytes, std::string_view encoder) {
    if (encoder == "Hex") return enc::hex_encode(bytes);
    if (encoder == "Utf8") {
        if (!is_valid_utf8(bytes)) return platform::unexpected(crypto_error("Malformed UTF-8 data"));
        return std::string(bytes);
    }
    if (encoder == "Latin1") return latin1_text(bytes);
    if (encoder == "Base64") return enc::base64_encode(bytes);
    if (encoder == "Base64url")
        return enc::base64_encode(bytes, enc::Base64Alphabet::url_safe, enc::Base64Padding::unpadded);
    return platform::unexpected(unknown_encoder(encoder));
}

}  // namespace domain::script::crypto_js
