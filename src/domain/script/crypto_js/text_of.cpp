/*
 * Turns the two crypto-js value types into plain text or a JSON shape, trying the word array first
 * and then the cipher parameters. Any other value gives nullopt, so a caller can go on to its own
 * conversion.
 */
#include "domain/script/crypto_js/text_of.h"

#include "domain/script/crypto_js/codec.h"
#include "domain/script/crypto_js/word_ops.h"
#include "platform/encoding/hex.h"

namespace domain::script::crypto_js {

std::optional<std::string> text_of(platform::rhai::Value const& value) {
    if (auto const* w = word_array_of(value)) return platform::encoding::hex_encode(w->bytes);
    if (auto const* p = cipher_params_of(value)) return params_text(*p);
    return std::nullopt;
}

std::optional<platform::rhai::Value> json_form_of(platform::rhai::Value const& value) {
    namespace rhai = platform::rhai;
    if (auto const* w = word_array_of(value)) {
        rhai::Map m;
        m.set("words", rhai::Value::array(words_of(w->bytes)));
        // A whole size stays an integer; three bytes with short_by 0.5 give the floating 2.5
        // instead.
        m.set("sigBytes", w->fractional() ? rhai::Value::floating(significant_bytes(*w))
                                          : rhai::Value::integer(static_cast<std::int64_t>(w->bytes.size())));
        return rhai::Value::map(std::move(m));
    }
    if (auto const* p = cipher_params_of(value)) return rhai::Value::string(params_text(*p));
    return std::nullopt;
}

}  // namespace domain::script::crypto_js
