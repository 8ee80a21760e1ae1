#include "domain/script/crypto_js/codec.h"

#include <algorithm>
#include <vector>

#include "domain/script/js/error.h"
#include "domain/script/js/plain_text.h"
#include "platform/encoding/base64.h"
#include "platform/encoding/hex.h"
#include "platform/rhai/format.h"
#include "platform/text/white_space.h"

namespace domain::script::crypto_js {

namespace {

namespace enc = platform::encoding;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Each pair read as JavaScript's parseInt(pair, 16) reads it (a leading
// digit alone counts, a bad start is 0); an odd last digit is a byte of its
// own, as crypto-js reads "abc" as ab 0c.
std::string lax_hex(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
        if (hi >= 0 && lo >= 0)
            out += static_cast<char>(hi * 16 + lo);
        else if (text[i] == '+' && lo >= 0)
            out += static_cast<char>(lo);
        else if (hi >= 0)
            out += static_cast<char>(hi);
        else
            out += '\0';
    }
    if (text.size() % 2 == 1) out += static_cast<char>(std::max(0, hex_digit(text.back())));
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
std::string base64_lax(std::string_view text) {
    auto digit = [](char c) -> std::uint32_t {
        if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
        if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a' + 26);
        if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 52);
        if (c == '+') return 62;
        if (c == '/') return 63;
        return 0;
    };
    std::size_t length = std::min(text.find('='), text.size());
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

std::string base64url_lax(std::string_view text) {
    std::string_view t = platform::text::trim(text);
    while (t.ends_with('=')) t.remove_suffix(1);
    auto bytes = enc::base64_decode(t, enc::Base64Alphabet::url_safe, enc::Base64Padding::unpadded);
    return bytes ? *bytes : std::string();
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

CryptoResult<std::string> decode(std::string_view text, std::string_view encoder) {
    if (encoder == "Hex") return lax_hex(text);
    if (encoder == "Utf8") return std::string(text);
    if (encoder == "Latin1") return latin1_bytes(text);
    if (encoder == "Base64") return base64_lax(text);
    if (encoder == "Base64url") return base64url_lax(text);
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
