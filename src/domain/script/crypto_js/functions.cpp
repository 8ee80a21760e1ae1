/*
 * Gives scripts the crypto-js functions: script values become bytes, a hash, cipher or encoder
 * runs on them, and the result is wrapped as a word array, cipher parameters or text. Encryption
 * and decryption share one path: read the options, settle key, IV and salt in a Keying, make the
 * cipher, then apply the mode, with padding added before it or taken off after it. A text key is a
 * passphrase, from which key and IV are derived with a salt; another key is used directly.
 * Failures come back as error values, so the order of the checks decides which error a script
 * sees.
 */
#include "domain/script/crypto_js/functions.h"
#include "domain/script/crypto_js/codec.h"

#include <cmath>

#include "domain/script/crypto_js/ciphers.h"
#include "domain/script/crypto_js/inputs.h"
#include "domain/script/crypto_js/keys.h"
#include "domain/script/crypto_js/word_ops.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/js/null.h"
#include "domain/script/js/number_format.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/js_extras/sources.h"
#include "platform/rhai/typed.h"

namespace domain::script::crypto_js {

namespace {

namespace rhai = platform::rhai;
using rhai::Kind;
using rhai::Value;

// 1 MiB: crypto_random cuts a larger request to this size instead of failing.
constexpr std::int64_t kMaxRandomBytes = 1048576;
// Applies when a script gives no iterations. The count is part of what PBKDF2 computes, so another
// default would change the keys of scripts that rely on it.
constexpr std::int64_t kDefaultIterations = 250000;

// Suits results that are whole bytes only; those that may end in part of a byte build their
// WordArray themselves.
rhai::NativeResult word_result(CryptoResult<std::string> r) {
    if (!r) return platform::unexpected(r.error());
    return make_word_array(std::move(*r));
}

// Only a missing or undefined entry takes the fallback. A null is a value here and is turned into
// text like the rest.
std::string option_text(rhai::Map const& options, std::string_view key, std::string_view fallback) {
    Value const* v = option_value(options, key);
    return v ? js::to_plain_string(*v) : std::string(fallback);
}

// Tells a passphrase from a key. Kind::Char does not count, so a single Char is handled as a key
// that is no word array.
bool is_text(Value const& v) { return js::read_kind(v) == Kind::String; }

// Both sizes are in bytes, not in crypto-js's 32-bit words.
struct KeySizes {
    std::size_t key, iv;
};
// The last line serves every other name, with a 32-byte key and a 16-byte IV as for AES-256. The
// name is not checked here; it goes on to make_cipher.
KeySizes passphrase_sizes(std::string_view algorithm) {
    if (algorithm == "DES") return {8, 8};
    if (algorithm == "TripleDES") return {24, 8};
    return {32, 16};
}

// The string gets its full size first because fill_random writes into it in place. A failure of
// the random source is passed on, so no zero-filled bytes are returned as random ones.
CryptoResult<std::string> random_bytes(std::size_t n) {
    std::string out(n, '\0');
    auto ok = js_extras::fill_random({reinterpret_cast<std::uint8_t*>(out.data()), out.size()});
    if (!ok) return platform::unexpected(ok.error());
    return out;
}

// Used directly for a word array that is too large, and handed to register_guarded with each
// function registered below.
rhai::EvalError out_of_memory() {
    return crypto_error("CryptoJS: the data is larger than the memory the script may use");
}

// Key and IV as raw bytes, either derived from a passphrase or taken from the caller's word
// arrays.
struct Keying {
    // None for a key that is no word array: it has no size.
    std::optional<std::string> key;
    // None when the caller gave no IV or one that is no word array; derived always sets it.
    std::optional<std::string> iv;
};

// The material is exactly key size plus IV size long, so the two substr calls split it with
// nothing left over. For TripleDES, 32 bytes are derived: the first 24 are the key and the last 8
// the IV.
Keying derived(std::string_view algorithm, Value const& passphrase, std::string_view salt) {
    KeySizes sizes = passphrase_sizes(algorithm);
    std::string material = evp_bytes_to_key(js::to_plain_string(passphrase), salt, sizes.key, sizes.iv);
    return {material.substr(0, sizes.key), material.substr(sizes.key)};
}

// Mimics the TypeError a JavaScript engine raises, so that scripts see the familiar name and
// wording.
rhai::EvalError js_type_error(std::string_view text) { return helpers::script_error("TypeError", text); }

// crypto-js reads a key's words, and a mode reads the words of the IV: an
// IV that is no word array is none.
CryptoResult<Keying> given(Value const& key, rhai::Map const& options) {
    Value const* k = js::read_value(key);
    // Undefined and null are told apart only because JavaScript words the two errors differently.
    if (!k || k->is_unit())
        return platform::unexpected(js_type_error("Cannot read properties of undefined (reading 'words')"));
    if (js::is_js_null(*k))
        return platform::unexpected(js_type_error("Cannot read properties of null (reading 'words')"));
    // A key such as a number leaves keying.key unset and is no error yet; make_cipher receives the
    // missing key and decides.
    Keying keying;
    if (auto const* w = word_array_of(key)) keying.key = w->bytes;
    if (Value const* iv = option_value(options, "iv"))
        if (auto const* w = word_array_of(*iv)) keying.iv = w->bytes;
    return keying;
}

// This view and the one from key_view point into the Keying, which must stay alive and unmoved
// while they are in use.
std::optional<std::string_view> iv_view(Keying const& k) {
    return k.iv ? std::optional<std::string_view>(*k.iv) : std::nullopt;
}

std::optional<std::string_view> key_view(Keying const& k) {
    return k.key ? std::optional<std::string_view>(*k.key) : std::nullopt;
}

// A falsy message is none; a value that is neither a text nor a word array
// gives crypto-js a size of NaN.
CryptoResult<std::string> message_bytes(Value const& message) {
    // The truthiness test has to come first: 0 and false are encrypted as an empty message, while
    // 5 reaches the RangeError below.
    if (!js::is_js_truthy(message)) return std::string();
    auto kind = js::read_kind(message);
    if (kind == Kind::String || kind == Kind::Char || word_array_of(message)) return byte_form(message);
    return platform::unexpected(helpers::script_error("RangeError", "Invalid array length"));
}

// WordArray.create(words, sigBytes): the words' bytes, first byte most
// significant, cut or zero-filled to sigBytes (all the words' bytes when
// it is undefined).
rhai::NativeResult word_array_create(rhai::CallContext& ctx, Value const& words, Value const& sig_bytes) {
    // Stays empty when words is not an array, so the result is then zero bytes up to sigBytes, or
    // nothing at all.
    std::vector<std::uint32_t> list;
    if (Value const* w = js::read_value(words); w && w->kind() == Kind::Array)
        for (auto const& item : w->items()) {
            // Follows JavaScript's ToUint32: drop the fraction, then wrap modulo 2^32. So -1
            // becomes 4294967295 (ff ff ff ff) and 4294967297 becomes 1, while NaN and the
            // infinities give 0. The wrap is done on the double because casting a negative or too
            // large double to uint32_t is undefined.
            double d = js::to_js_number(item);
            double m = std::isfinite(d) ? std::fmod(std::trunc(d), 4294967296.0) : 0;
            list.push_back(static_cast<std::uint32_t>(m < 0 ? m + 4294967296.0 : m));
        }
    // The size stays a double up to the end so that a fraction, NaN or infinity in sigBytes can be
    // handled.
    double n = static_cast<double>(list.size()) * 4;
    if (Value const* s = js::read_value(sig_bytes); s && !s->is_unit()) n = js::to_js_number(*s);
    // Written as a negated comparison so that NaN is caught together with zero and negative sizes.
    if (!(n > 0)) n = 0;
    // Must precede the cast and the allocation: an infinite sigBytes gets this far, and casting it
    // to size_t would be undefined.
    if (n > static_cast<double>(js_extras::max_text_bytes(ctx.engine())))
        return platform::unexpected(out_of_memory());
    std::string bytes(static_cast<std::size_t>(std::ceil(n)), '\0');
    // Stops at whichever ends first, the size or the words; bytes past the last word keep their
    // zero. With the single word 0x01020304, a size of 2 gives 01 02 and a size of 6 gives 01 02
    // 03 04 00 00.
    for (std::size_t i = 0; i < bytes.size() && i / 4 < list.size(); ++i)
        bytes[i] = static_cast<char>((list[i / 4] >> (24 - (i % 4) * 8)) & 0xff);
    // The second member is how far the true size falls short of the stored bytes: a sigBytes of
    // 4.5 stores 5 bytes and records 0.5.
    return make_word_array(WordArray{std::move(bytes), std::ceil(n) - n});
}

}  // namespace

// Errors surface in a fixed order: salt or key, cipher, mode, message, padding, and last the
// mode's own run.
CryptoResult<Value> encrypt(std::string_view algorithm, Value const& message, Value const& key,
                            Value const& opts) {
    rhai::Map options = options_map(opts);
    std::string mode = option_text(options, "mode", "CBC");
    std::string padding = option_text(options, "padding", "Pkcs7");
    Keying keying;
    // Stays unset for a key that is no passphrase, and the resulting parameters then carry no
    // salt.
    std::optional<std::string> salt;
    if (is_text(key)) {
        Value const* given_salt = option_value(options, "salt");
        // A falsy salt, such as an empty text, counts as not given and is replaced by 8 random
        // bytes.
        if (given_salt && js::is_js_truthy(*given_salt)) {
            auto kind = js::read_kind(*given_salt);
            if (!(kind == Kind::String || word_array_of(*given_salt)))
                return platform::unexpected(helpers::script_error("RangeError", "Invalid array length"));
            salt = byte_form(*given_salt);
        } else {
            auto s = random_bytes(8);
            if (!s) return platform::unexpected(s.error());
            salt = std::move(*s);
        }
        // The derived IV takes the place of any "iv" option, which is read only for keys that are
        // no passphrase.
        keying = derived(algorithm, key, *salt);
    } else {
        auto k = given(key, options);
        if (!k) return platform::unexpected(k.error());
        keying = std::move(*k);
    }
    auto cipher = make_cipher(algorithm, key_view(keying));
    if (!cipher) return platform::unexpected(cipher.error());
    if (auto known = check_mode(mode, Direction::encrypt); !known) return platform::unexpected(known.error());
    auto bytes = message_bytes(message);
    if (!bytes) return platform::unexpected(bytes.error());
    // Padding needs the cipher's block size, so the cipher has to exist first. With Pkcs7 and
    // 8-byte blocks, a 5-byte message gains three bytes of 03.
    auto padded = pad(std::move(*bytes), padding, cipher->block_size());
    if (!padded) return platform::unexpected(padded.error());
    auto out = apply_mode(*cipher, mode, iv_view(keying), *padded, Direction::encrypt);
    if (!out) return platform::unexpected(out.error());
    // Keying may be moved from only now, since the cipher and mode calls above took views into it.
    // The parameters keep the key, IV and salt used, so a derived IV or random salt can be read
    // back from them.
    return make_cipher_params({std::move(*out), keying.key.value_or(std::string()), std::move(keying.iv),
                               std::move(salt), option_text(options, "format", "OpenSSL")});
}

// Takes the ciphertext as cipher parameters, a map with "ciphertext" and "salt", or a text. Other
// values leave the data empty and the salt unset.
CryptoResult<Value> decrypt(std::string_view algorithm, Value const& ciphertext, Value const& key,
                            Value const& opts) {
    rhai::Map options = options_map(opts);
    std::string mode = option_text(options, "mode", "CBC");
    std::string padding = option_text(options, "padding", "Pkcs7");
    std::string data;
    std::optional<std::string> salt;
    Value const* c = js::read_value(ciphertext);
    // crypto-js reads the salt (passphrase) or sets up the key first.
    auto missing = [&](std::string_view property) -> std::optional<rhai::EvalError> {
        // Builds the error for reading a property of an undefined or null ciphertext, and none
        // otherwise. It is called at two points below because the property named, and whether a
        // key error comes first, depend on the kind of key.
        if (!c || c->is_unit())
            return js_type_error("Cannot read properties of undefined (reading '" + std::string(property) +
                                 "')");
        if (js::is_js_null(*c))
            return js_type_error("Cannot read properties of null (reading '" + std::string(property) + "')");
        return std::nullopt;
    };
    if (!c) {
    } else if (auto const* params = cipher_params_of(ciphertext)) {
        data = params->ciphertext;
        salt = params->salt;
    } else if (c->kind() == Kind::Map) {
        if (Value const* t = option_value(c->entries(), "ciphertext")) data = byte_form(*t);
        if (Value const* s = option_value(c->entries(), "salt")) salt = byte_form(*s);
    } else if (c->kind() == Kind::String) {
        // The format option matters only for a text; cipher parameters and maps already hold their
        // parts apart.
        bool hex = option_text(options, "format", "OpenSSL") == "Hex";
        auto bytes = decode(c->text(), hex ? "Hex" : "Base64");
        data = bytes ? std::move(*bytes) : std::string();
        // The OpenSSL layout is the 8-byte marker, 8 bytes of salt, then the ciphertext, hence the
        // minimum of 16. The salt has to be copied out before data is cut. Hex text is never
        // searched for a salt.
        if (!hex && data.size() >= 16 && data.starts_with("Salted__")) {
            salt = data.substr(8, 8);
            data = data.substr(16);
        }
    }
    // Any other value (a word array, a number) holds no ciphertext for crypto-js.
    Keying keying;
    if (is_text(key)) {
        if (auto e = missing("salt")) return platform::unexpected(std::move(*e));
        // Without a salt no key can be derived, so the result is an empty word array and not an
        // error. This is what a passphrase with Hex text gives, and it returns before the cipher
        // or mode is looked at.
        if (!salt) return make_word_array(std::string());
        keying = derived(algorithm, key, *salt);
    } else {
        auto k = given(key, options);
        if (!k) return platform::unexpected(k.error());
        keying = std::move(*k);
    }
    auto cipher = make_cipher(algorithm, key_view(keying));
    if (!cipher) return platform::unexpected(cipher.error());
    // Checked after the key and cipher, so with an undefined key and an undefined ciphertext the
    // script sees the error about the key's 'words'.
    if (auto e = missing("ciphertext")) return platform::unexpected(std::move(*e));
    auto out = apply_mode(*cipher, mode, iv_view(keying), data, Direction::decrypt);
    if (!out) return platform::unexpected(out.error());
    // The reverse of encrypt's order: padding can be removed only once the mode has restored the
    // padded text.
    auto plain = unpad(std::move(*out), padding);
    if (!plain) return platform::unexpected(plain.error());
    return make_word_array(std::move(*plain));
}

// Two names, crypto_parse and crypto_stringify, are registered twice, without and with a trailing
// flag argument. The lambdas copy parse, stringify_value and url_safe, since those locals end with
// this call.
void register_functions(rhai::Engine& engine) {
    auto register_typed = [&engine](rhai::Engine&, std::string name, auto f) {
        js_extras::register_guarded(engine, std::move(name), std::move(f), out_of_memory);
    };
    register_typed(engine, "crypto_hash", [](std::string const& name, Value const& message) {
        return word_result(digest_of(name, message));
    });
    register_typed(engine, "crypto_hmac",
                   [](std::string const& name, Value const& message, Value const& key) {
                       return word_result(hmac_of(name, message, key));
                   });
    register_typed(engine, "crypto_pbkdf2",
                   [](rhai::CallContext& ctx, Value const& password, Value const& salt,
                      Value const& opts) -> rhai::NativeResult {
                       rhai::Map options = options_map(opts);
                       // keySize counts words and may be fractional (0.5 gives 2 bytes);
                       // an undefined one is the default of 4.
                       double size = 16;
                       // Turns words into bytes. A keySize of 0.3 makes 1.2 bytes: 2 are computed,
                       // and the word array records the excess of 0.8.
                       if (Value const* k = option_value(options, "keySize")) size = js::to_js_number(*k) * 4;
                       if (!(size > 0)) size = 0;
                       double cap = static_cast<double>(js_extras::max_text_bytes(ctx.engine()));
                       // Refuses a huge or infinite keySize before any work is done or size cast
                       // to an integer.
                       if (size > cap)
                           return platform::unexpected(
                               crypto_error("PBKDF2 keySize " + js::js_number_to_string(size / 4) +
                                            " is above the limit of " +
                                            std::to_string(static_cast<std::uint64_t>(cap) / 4) + " words"));
                       // The count is rounded up: 2.5 runs 3 iterations. Zero, negative numbers
                       // and NaN fail the comparison below and run 1.
                       double iterations = static_cast<double>(kDefaultIterations);
                       if (Value const* i = option_value(options, "iterations"))
                           iterations = js::to_js_number(*i);
                       // crypto-js runs rounds while the round number is below the count.
                       std::int64_t count = iterations > 1 ? js_extras::saturating_int(std::ceil(iterations))
                                                           : std::int64_t{1};
                       std::string hasher = option_text(options, "hasher", "SHA256");
                       auto bytes = pbkdf2(hasher, byte_form(password), byte_form(salt), count,
                                           static_cast<std::size_t>(std::ceil(size)));
                       if (!bytes) return platform::unexpected(bytes.error());
                       return make_word_array(WordArray{std::move(*bytes), std::ceil(size) - size});
                   });
    // Only Hex can give half a byte: three digits have a size of 1.5, stored as 2 bytes with 0.5
    // recorded.
    auto parse = [](std::string const& encoder, Value const& text) -> rhai::NativeResult {
        std::string t = js::to_plain_string(text);
        auto bytes = decode(t, encoder);
        if (!bytes) return platform::unexpected(bytes.error());
        // crypto-js counts an odd hex digit as half a byte.
        return make_word_array(
            WordArray{std::move(*bytes), encoder == "Hex" && t.size() % 2 == 1 ? 0.5 : 0.0});
    };
    // A word array goes to stringify whole, so that a fractional size is not lost; other values
    // are encoded from their bytes.
    auto stringify_value = [](std::string const& encoder, Value const& value) -> rhai::NativeResult {
        WordArray const* w = word_array_of(value);
        auto r = w ? stringify(*w, encoder) : encode(byte_form(value), encoder);
        if (!r) return platform::unexpected(r.error());
        return Value::string(std::move(*r));
    };
    // Base64url's URL-safe flag: undefined means yes, another falsy value no.
    auto url_safe = [](std::string const& encoder, Value const& flag) {
        // Only Base64url is ever changed: with the flag false it becomes Base64, with the flag
        // undefined it stays, and Hex ignores the flag.
        bool standard = encoder == "Base64url" && !js::read_value(flag)->is_unit() && !js::is_js_truthy(flag);
        return standard ? std::string("Base64") : encoder;
    };
    register_typed(engine, "crypto_parse", parse);
    register_typed(engine, "crypto_parse",
                   [parse, url_safe](std::string const& encoder, Value const& text, Value const& flag) {
                       return parse(url_safe(encoder, flag), text);
                   });
    register_typed(engine, "crypto_stringify", stringify_value);
    register_typed(
        engine, "crypto_stringify",
        [stringify_value, url_safe](std::string const& encoder, Value const& value, Value const& flag) {
            return stringify_value(url_safe(encoder, flag), value);
        });
    register_typed(
        engine, "crypto_word_array_create",
        [](rhai::CallContext& ctx, Value const& words, Value const& sig_bytes) -> rhai::NativeResult {
            return word_array_create(ctx, words, sig_bytes);
        });
    // A negative count gives an empty word array. The clamp also keeps the cast to size_t from
    // turning it into a huge size.
    register_typed(engine, "crypto_random", [](std::int64_t count) {
        return word_result(
            random_bytes(static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kMaxRandomBytes))));
    });
    register_typed(engine, "crypto_word_array",
                   [](Value const& value) { return make_word_array(byte_form(value)); });
    register_typed(
        engine, "crypto_encrypt",
        [](std::string const& algorithm, Value const& message, Value const& key,
           Value const& options) -> rhai::NativeResult { return encrypt(algorithm, message, key, options); });
    register_typed(engine, "crypto_decrypt",
                   [](std::string const& algorithm, Value const& ciphertext, Value const& key,
                      Value const& options) -> rhai::NativeResult {
                       return decrypt(algorithm, ciphertext, key, options);
                   });
}

}  // namespace domain::script::crypto_js
