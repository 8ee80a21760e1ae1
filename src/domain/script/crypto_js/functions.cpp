#include "domain/script/crypto_js/functions.h"
#include "domain/script/crypto_js/codec.h"

#include "domain/script/crypto_js/ciphers.h"
#include "domain/script/crypto_js/inputs.h"
#include "domain/script/crypto_js/keys.h"
#include "domain/script/crypto_js/word_ops.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/js/null.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/js_extras/sources.h"
#include "platform/rhai/typed.h"

namespace domain::script::crypto_js {

namespace {

namespace rhai = platform::rhai;
using rhai::Kind;
using rhai::Value;

constexpr std::int64_t kMaxRandomBytes = 1048576;
constexpr std::int64_t kDefaultIterations = 250000;

rhai::NativeResult word_result(CryptoResult<std::string> r) {
    if (!r) return platform::unexpected(r.error());
    return make_word_array(std::move(*r));
}

std::string option_text(rhai::Map const& options, std::string_view key, std::string_view fallback) {
    Value const* v = option_value(options, key);
    return v ? js::to_plain_string(*v) : std::string(fallback);
}

bool is_text(Value const& v) { return js::read_kind(v) == Kind::String; }

struct KeySizes {
    std::size_t key, iv;
};
KeySizes passphrase_sizes(std::string_view algorithm) {
    if (algorithm == "DES") return {8, 8};
    if (algorithm == "TripleDES") return {24, 8};
    return {32, 16};
}

CryptoResult<std::string> random_bytes(std::size_t n) {
    std::string out(n, '\0');
    auto ok = js_extras::fill_random({reinterpret_cast<std::uint8_t*>(out.data()), out.size()});
    if (!ok) return platform::unexpected(ok.error());
    return out;
}

rhai::EvalError out_of_memory() {
    return crypto_error("CryptoJS: the data is larger than the memory the script may use");
}

struct Keying {
    std::string key;
    std::optional<std::string> iv;
};

Keying derived(std::string_view algorithm, Value const& passphrase, std::string_view salt) {
    KeySizes sizes = passphrase_sizes(algorithm);
    std::string material = evp_bytes_to_key(js::to_plain_string(passphrase), salt, sizes.key, sizes.iv);
    return {material.substr(0, sizes.key), material.substr(sizes.key)};
}

Keying given(Value const& key, rhai::Map const& options) {
    Keying k{byte_form(key), std::nullopt};
    if (Value const* iv = option_value(options, "iv")) k.iv = byte_form(*iv);
    return k;
}

std::optional<std::string_view> iv_view(Keying const& k) {
    return k.iv ? std::optional<std::string_view>(*k.iv) : std::nullopt;
}

}  // namespace

CryptoResult<Value> encrypt(std::string_view algorithm, Value const& message, Value const& key,
                            Value const& opts) {
    rhai::Map options = options_map(opts);
    std::string mode = option_text(options, "mode", "CBC");
    std::string padding = option_text(options, "padding", "Pkcs7");
    Keying keying;
    std::optional<std::string> salt;
    if (is_text(key)) {
        auto s = random_bytes(8);
        if (!s) return platform::unexpected(s.error());
        salt = std::move(*s);
        keying = derived(algorithm, key, *salt);
    } else {
        keying = given(key, options);
    }
    auto cipher = make_cipher(algorithm, keying.key);
    if (!cipher) return platform::unexpected(cipher.error());
    auto padded = pad(byte_form(message), padding, cipher->block_size());
    if (!padded) return platform::unexpected(padded.error());
    auto out = apply_mode(*cipher, mode, iv_view(keying), *padded, Direction::encrypt);
    if (!out) return platform::unexpected(out.error());
    return make_cipher_params(
        {std::move(*out), std::move(keying.key), std::move(keying.iv), std::move(salt)});
}

CryptoResult<Value> decrypt(std::string_view algorithm, Value const& ciphertext, Value const& key,
                            Value const& opts) {
    rhai::Map options = options_map(opts);
    std::string mode = option_text(options, "mode", "CBC");
    std::string padding = option_text(options, "padding", "Pkcs7");
    std::string data;
    std::optional<std::string> salt;
    if (auto const* params = cipher_params_of(ciphertext)) {
        data = params->ciphertext;
        salt = params->salt;
    } else if (Value const* m = js::read_value(ciphertext); m && m->kind() == Kind::Map) {
        if (Value const* c = option_value(m->entries(), "ciphertext")) data = byte_form(*c);
        if (Value const* s = option_value(m->entries(), "salt")) salt = byte_form(*s);
    } else {
        auto bytes = decode(js::to_plain_string(ciphertext), "Base64");
        data = bytes ? std::move(*bytes) : std::string();
        if (data.size() >= 16 && data.starts_with("Salted__")) {
            salt = data.substr(8, 8);
            data = data.substr(16);
        }
    }
    Keying keying;
    if (is_text(key)) {
        if (!salt) return make_word_array(std::string());
        keying = derived(algorithm, key, *salt);
    } else {
        keying = given(key, options);
    }
    auto cipher = make_cipher(algorithm, keying.key);
    if (!cipher) return platform::unexpected(cipher.error());
    auto out = apply_mode(*cipher, mode, iv_view(keying), data, Direction::decrypt);
    if (!out) return platform::unexpected(out.error());
    return make_word_array(unpad(std::move(*out), padding));
}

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
    register_typed(
        engine, "crypto_pbkdf2",
        [](rhai::CallContext& ctx, Value const& password, Value const& salt,
           Value const& opts) -> rhai::NativeResult {
            rhai::Map options = options_map(opts);
            std::size_t length = 16;
            if (auto words = option_int(options, "keySize")) {
                std::size_t cap = js_extras::max_text_bytes(ctx.engine());
                if (*words < 1)
                    length = 0;
                else if (static_cast<std::uint64_t>(*words) > cap / 4)
                    return platform::unexpected(crypto_error("PBKDF2 keySize " + std::to_string(*words) +
                                                             " is above the limit of " +
                                                             std::to_string(cap / 4) + " words"));
                else
                    length = static_cast<std::size_t>(*words) * 4;
            }
            std::int64_t iterations = option_int(options, "iterations").value_or(kDefaultIterations);
            if (iterations < 2) iterations = 1;
            std::string hasher = option_text(options, "hasher", "SHA256");
            return word_result(pbkdf2(hasher, byte_form(password), byte_form(salt), iterations, length));
        });
    register_typed(
        engine, "crypto_parse", [](std::string const& encoder, Value const& text) -> rhai::NativeResult {
            std::string t = js::to_plain_string(text);
            auto bytes = decode(t, encoder);
            if (!bytes) return platform::unexpected(bytes.error());
            // crypto-js counts an odd hex digit as half a byte.
            return make_word_array(WordArray{std::move(*bytes), encoder == "Hex" && t.size() % 2 == 1});
        });
    register_typed(engine, "crypto_stringify",
                   [](std::string const& encoder, Value const& value) -> rhai::NativeResult {
                       WordArray const* w = word_array_of(value);
                       auto r = w ? stringify(*w, encoder) : encode(byte_form(value), encoder);
                       if (!r) return platform::unexpected(r.error());
                       return Value::string(std::move(*r));
                   });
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
