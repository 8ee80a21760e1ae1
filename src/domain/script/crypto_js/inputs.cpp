/*
 * Computes digests and HMACs of script values the way crypto-js does, including inputs for which
 * its result differs from the standard one. Each message is first sorted by input_kind; ordinary
 * bytes go to the standard digest or HMAC. For a NaN size or a trailing half byte, the final
 * blocks are laid out by hand and passed to unpadded_digest, which must get whole blocks. hmac_of
 * builds the HMAC from the same pieces when the standard one cannot give crypto-js's result.
 */
#include "domain/script/crypto_js/inputs.h"

#include <algorithm>
#include <cstdint>

#include "domain/script/crypto_js/keys.h"
#include "domain/script/crypto_js/word_ops.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/js/null.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/unpadded_digest.h"

namespace domain::script::crypto_js {

namespace {

namespace crypto = platform::crypto;
namespace rhai = platform::rhai;

// How a message counts: real bytes, nothing, or a value whose size crypto-js would take as NaN.
enum class Input { bytes, none, nan };

Input input_kind(rhai::Value const& v) {
    // Falsy values are sorted out first, so 0 is no input while 5 is nan. An empty text also ends
    // here, with the same digest as empty bytes.
    if (!js::is_js_truthy(v)) return Input::none;
    auto kind = js::read_kind(v);
    if (kind == rhai::Kind::String || kind == rhai::Kind::Char || word_array_of(v)) return Input::bytes;
    return Input::nan;
}

// Fills exactly one block, so it can be hashed alone or after an HMAC's inner key block without
// further padding.
std::string nan_block(crypto::Hash h) {
    std::string block(crypto::block_size(h), '\0');
    block[3] = static_cast<char>(0x80);
    return block;
}

// crypto-js's padding of a message whose size ends in half a byte, after
// `prefix` (whole blocks): its marker bit lands on the low nibble of that
// byte (nowhere when the byte ends a 32-bit word) and the length counts the
// half byte as four bits.
std::string half_byte_digest(crypto::Hash h, std::string const& prefix, std::string const& data) {
    // Needs non-empty data, because its last byte is the half one and size() - 1 is taken below.
    std::size_t block = crypto::block_size(h);
    // Counts the full blocks before the half byte, leaving that byte in the tail even at a block
    // boundary: 65 bytes with 64-byte blocks give whole 64 and m 0.
    std::size_t whole = (data.size() - 1) / block * block;
    std::size_t m = data.size() - 1 - whole;
    std::size_t length_bytes = block == 128 ? 16 : 8;
    // The data bits, a half byte and the length field must fit, else a second block is added. With
    // 64-byte blocks, m = 55 gives 440 + 4 + 64 = 508 and one block; m = 56 gives 516 and two.
    std::size_t blocks = (m * 8 + 4 + length_bytes * 8) < block * 8 ? 1 : 2;
    std::string last(blocks * block, '\0');
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(whole), data.end(), last.begin());
    // A last byte of a0 becomes a8. For m = 3, 7 and so on the marker is left out.
    if (m % 4 != 3) last[m] = static_cast<char>(last[m] | 0x08);
    // The prefix counts too, as it is hashed in front. Three bytes without a prefix make 24 - 4 =
    // 20 bits.
    std::uint64_t bits = (prefix.size() + data.size()) * 8 - 4;
    for (std::size_t i = 0; i < 8; ++i) {
        auto byte = static_cast<char>((bits >> (8 * i)) & 0xff);
        // MD5 stores the length low byte first, the SHA hashes high byte first at the very end. A
        // length field of 16 bytes keeps its upper 8 at zero.
        if (h == crypto::Hash::md5)
            last[last.size() - 8 + i] = byte;
        else
            last[last.size() - 1 - i] = byte;
    }
    return crypto::unpadded_digest(h, prefix + data.substr(0, whole) + last);
}

rhai::EvalError unknown(std::string_view prefix, std::string_view name) {
    return crypto_error(std::string(prefix) + std::string(name) + " is not supported");
}

// crypto-js reads the key's size, then clamps it.
std::optional<rhai::EvalError> key_problem(rhai::Value const& key) {
    rhai::Value const* k = js::read_value(key);
    if (!k || k->is_unit())
        return helpers::script_error("TypeError", "Cannot read properties of undefined (reading 'sigBytes')");
    if (js::is_js_null(*k))
        return helpers::script_error("TypeError", "Cannot read properties of null (reading 'sigBytes')");
    auto kind = k->kind();
    // An empty text is a valid key, although an empty message counts as no input.
    if (kind == rhai::Kind::String || kind == rhai::Kind::Char || word_array_of(key)) return std::nullopt;
    return helpers::script_error("TypeError", "key.clamp is not a function");
}

}  // namespace

CryptoResult<std::string> digest_of(std::string_view name, rhai::Value const& message) {
    auto h = hash_named(name);
    if (!h) return platform::unexpected(unknown("CryptoJS.", name));
    switch (input_kind(message)) {
        case Input::none: return crypto::digest(*h, "");
        case Input::nan: return crypto::unpadded_digest(*h, nan_block(*h));
        case Input::bytes: break;
    }
    // Only word arrays can carry a fraction, so texts go straight to the standard digest.
    if (auto const* w = word_array_of(message); w && w->fractional())
        return half_byte_digest(*h, "", w->bytes);
    return crypto::digest(*h, byte_form(message));
}

CryptoResult<std::string> hmac_of(std::string_view name, rhai::Value const& message, rhai::Value const& key) {
    auto h = hash_named(name);
    if (!h) return platform::unexpected(unknown("CryptoJS.Hmac", name));
    if (auto problem = key_problem(key)) return platform::unexpected(std::move(*problem));
    WordArray const* key_array = word_array_of(key);
    WordArray const* message_array = word_array_of(message);
    bool half_key = key_array && key_array->fractional();
    bool half_message = message_array && message_array->fractional();
    // A key ending in half a byte is clamped before use as key material; its unclamped bytes are
    // needed again below if it must be hashed.
    std::string k = half_key ? clamped(*key_array).bytes : byte_form(key);
    Input input = input_kind(message);
    std::size_t block = crypto::block_size(*h);
    // The standard HMAC serves unless the message is nan or ends in half a byte, or a half-byte
    // key is longer than a block and so must itself be hashed in crypto-js's way.
    if (input != Input::nan && !half_message && !(half_key && k.size() > block))
        return hmac(name, k, input == Input::none ? std::string() : byte_form(message));
    // RFC 2104 by hand, where crypto-js's inner digest is not the standard one.
    if (k.size() > block) k = half_key ? half_byte_digest(*h, "", key_array->bytes) : crypto::digest(*h, k);
    // Only ever lengthens k, since a longer key was replaced by its shorter digest. Each padded
    // key is then one whole block, as half_byte_digest requires of its prefix.
    k.resize(block, '\0');
    std::string inner_key = k, outer_key = k;
    for (auto& c : inner_key) c = static_cast<char>(c ^ 0x36);
    for (auto& c : outer_key) c = static_cast<char>(c ^ 0x5c);
    // half_message is tested first because such a word array also counts as Input::bytes.
    std::string inner = half_message            ? half_byte_digest(*h, inner_key, message_array->bytes)
                        : input == Input::none  ? crypto::digest(*h, inner_key)
                        : input == Input::bytes ? crypto::digest(*h, inner_key + byte_form(message))
                                                : crypto::unpadded_digest(*h, inner_key + nan_block(*h));
    return crypto::digest(*h, outer_key + inner);
}

}  // namespace domain::script::crypto_js
