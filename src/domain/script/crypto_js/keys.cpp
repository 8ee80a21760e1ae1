/*
 * Provides the hashing and key derivation behind the crypto-js functions and reads their option
 * maps. hash_named is the one table of accepted hash names, which hash, hmac and pbkdf2 all go
 * through, so an unknown name becomes an error before anything is computed with it. The option
 * readers look through js::read_value and treat an undefined entry like a missing one.
 */
#include "domain/script/crypto_js/keys.h"
#include "domain/script/crypto_js/codec.h"

#include <openssl/evp.h>

#include <climits>

#include "domain/script/helpers/error_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/evp_md.h"
#include "platform/result.h"

namespace domain::script::crypto_js {

namespace {

namespace crypto = platform::crypto;
namespace rhai = platform::rhai;

// Maps onto the separate enum that crypto::hmac takes. A hash added to hash_named also needs a
// case here, or its HMAC is reported as not supported.
std::optional<crypto::HmacHash> hmac_named(std::string_view name) {
    auto h = hash_named(name);
    if (!h) return std::nullopt;
    switch (*h) {
        case crypto::Hash::md5: return crypto::HmacHash::md5;
        case crypto::Hash::sha1: return crypto::HmacHash::sha1;
        case crypto::Hash::sha224: return crypto::HmacHash::sha224;
        case crypto::Hash::sha256: return crypto::HmacHash::sha256;
        case crypto::Hash::sha384: return crypto::HmacHash::sha384;
        case crypto::Hash::sha512: return crypto::HmacHash::sha512;
    }
    return std::nullopt;
}

rhai::EvalError unknown_hmac(std::string_view name) {
    return crypto_error("CryptoJS.Hmac" + std::string(name) + " is not supported");
}

}  // namespace

// Names match exactly, case included: "sha256" is unknown.
std::optional<crypto::Hash> hash_named(std::string_view name) {
    if (name == "MD5") return crypto::Hash::md5;
    if (name == "SHA1") return crypto::Hash::sha1;
    if (name == "SHA224") return crypto::Hash::sha224;
    if (name == "SHA256") return crypto::Hash::sha256;
    if (name == "SHA384") return crypto::Hash::sha384;
    if (name == "SHA512") return crypto::Hash::sha512;
    return std::nullopt;
}

// Takes finished bytes, with none of digest_of's readings of falsy values or half bytes.
CryptoResult<std::string> hash(std::string_view name, std::string_view message) {
    auto h = hash_named(name);
    if (!h) return platform::unexpected(crypto_error("CryptoJS." + std::string(name) + " is not supported"));
    return crypto::digest(*h, message);
}

CryptoResult<std::string> hmac(std::string_view name, std::string_view key, std::string_view message) {
    auto h = hmac_named(name);
    if (!h) return platform::unexpected(unknown_hmac(name));
    return crypto::hmac(*h, key, message);
}

CryptoResult<std::string> pbkdf2(std::string_view hasher, std::string_view password, std::string_view salt,
                                 std::int64_t iterations, std::size_t length) {
    // Comes before the name lookup, so a length of 0 succeeds even with an unknown hasher.
    if (length == 0) return std::string();
    auto h = hash_named(hasher);
    if (!h) return platform::unexpected(unknown_hmac(hasher));
    // OpenSSL counts iterations in an int; a count past it would run for days.
    int count = static_cast<int>(std::clamp<std::int64_t>(iterations, 1, INT_MAX));
    std::string out(length, '\0');
    // An empty view may have a null data pointer. This byte gives OpenSSL a valid address, while
    // the length passed stays 0.
    static unsigned char const kEmpty = 0;
    auto const* pass = password.empty() ? reinterpret_cast<char const*>(&kEmpty) : password.data();
    auto const* salt_bytes = salt.empty() ? &kEmpty : reinterpret_cast<unsigned char const*>(salt.data());
    // The name has been checked and the count clamped by now, so a failure is treated as fatal and
    // not returned to the script.
    if (PKCS5_PBKDF2_HMAC(pass, static_cast<int>(password.size()), salt_bytes, static_cast<int>(salt.size()),
                          count, crypto::detail::evp_md(*h), static_cast<int>(length),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        platform::fatal("OpenSSL PBKDF2 failed");
    return out;
}

std::string evp_bytes_to_key(std::string_view password, std::string_view salt, std::size_t key_length,
                             std::size_t iv_length) {
    // block starts empty, so the first round hashes password and salt alone; each later one puts
    // the previous digest in front. AES's 32 + 16 = 48 bytes take three rounds of 16.
    std::string out, block;
    std::string tail = std::string(password) + std::string(salt);
    while (out.size() < key_length + iv_length) {
        block = crypto::digest(crypto::Hash::md5, block + tail);
        out += block;
    }
    // Cuts the surplus of the last digest: 24 bytes asked for would take two rounds and drop 8.
    out.resize(key_length + iv_length);
    return out;
}

// Numbers in text form are not converted, so "5" gives none.
std::optional<std::int64_t> option_int(rhai::Map const& options, std::string_view key) {
    rhai::Value const* entry = options.find(key);
    rhai::Value const* v = entry ? js::read_value(*entry) : nullptr;
    if (!v) return std::nullopt;
    if (v->kind() == rhai::Kind::Int) return v->as_int();
    if (v->kind() == rhai::Kind::Float) return js_extras::saturating_int(v->as_float());
    return std::nullopt;
}

// Undefined or non-map options act as an empty map, so callers fall back to their defaults.
rhai::Map options_map(rhai::Value const& value) {
    rhai::Value const* v = js::read_value(value);
    return v && v->kind() == rhai::Kind::Map ? v->entries() : rhai::Map();
}

// Returns the entry itself, not the value read through it, so callers must still use the js
// readers on it. The pointer is into options and must not outlive that map.
rhai::Value const* option_value(rhai::Map const& options, std::string_view key) {
    rhai::Value const* entry = options.find(key);
    rhai::Value const* v = entry ? js::read_value(*entry) : nullptr;
    return v && !v->is_unit() ? entry : nullptr;
}

}  // namespace domain::script::crypto_js
