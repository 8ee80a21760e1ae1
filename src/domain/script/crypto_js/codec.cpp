#include "domain/script/crypto_js/codec.h"

#include "domain/script/helpers/error_text.h"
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

std::string lax_hex(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
        if (hi >= 0 && lo >= 0)
            out += static_cast<char>(hi * 16 + lo);
        else if (text[i] == '+' && lo >= 0)
            out += static_cast<char>(lo);
        else
            out += '\0';
    }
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

std::string base64_lax(std::string_view text) {
    std::string_view t = platform::text::trim(text);
    if (auto padded = enc::base64_decode(t, enc::Base64Alphabet::standard, enc::Base64Padding::padded))
        return *padded;
    if (auto bare = enc::base64_decode(t, enc::Base64Alphabet::standard, enc::Base64Padding::unpadded))
        return *bare;
    return {};
}

std::string base64url_lax(std::string_view text) {
    std::string_view t = platform::text::trim(text);
    while (t.ends_with('=')) t.remove_suffix(1);
    auto bytes = enc::base64_decode(t, enc::Base64Alphabet::url_safe, enc::Base64Padding::unpadded);
    return bytes ? *bytes : std::string();
}

platform::rhai::EvalError unknown_encoder(std::string_view name) {
    return helpers::runtime_error_from_text("CryptoJS.enc." + std::string(name) + " is not supported");
}

}  // namespace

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
        if (!is_valid_utf8(bytes))
            return platform::unexpected(helpers::runtime_error_from_text("Malformed UTF-8 data"));
        return std::string(bytes);
    }
    if (encoder == "Latin1") return latin1_text(bytes);
    if (encoder == "Base64") return enc::base64_encode(bytes);
    if (encoder == "Base64url")
        return enc::base64_encode(bytes, enc::Base64Alphabet::url_safe, enc::Base64Padding::unpadded);
    return platform::unexpected(unknown_encoder(encoder));
}

}  // namespace domain::script::crypto_js
