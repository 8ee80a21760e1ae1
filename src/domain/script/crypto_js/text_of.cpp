#include "domain/script/crypto_js/text_of.h"

#include "domain/script/crypto_js/codec.h"
#include "platform/encoding/hex.h"

namespace domain::script::crypto_js {

std::optional<std::string> text_of(platform::rhai::Value const& value) {
    if (auto const* w = word_array_of(value)) return platform::encoding::hex_encode(w->bytes);
    if (auto const* p = cipher_params_of(value)) return openssl_text(*p);
    return std::nullopt;
}

}  // namespace domain::script::crypto_js
