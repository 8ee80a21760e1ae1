/*
 * Wraps word arrays and cipher parameters as custom script values and reads them back. The make
 * functions move their argument into a new shared object; the readers look through js::read_value
 * first and return a pointer into the object the value holds. That pointer is borrowed, so use it
 * only while the value keeps that object.
 */
#include "domain/script/crypto_js/types.h"

#include <memory>

#include "domain/script/js/value_access.h"

namespace domain::script::crypto_js {

namespace rhai = platform::rhai;

rhai::Value make_word_array(std::string bytes) { return make_word_array(WordArray{std::move(bytes)}); }

rhai::Value make_word_array(WordArray array) {
    return rhai::Value::custom(kWordArrayType, std::make_shared<WordArray>(std::move(array)));
}

rhai::Value make_cipher_params(CipherParams params) {
    return rhai::Value::custom(kCipherParamsType, std::make_shared<CipherParams>(std::move(params)));
}

WordArray const* word_array_of(rhai::Value const& value) {
    rhai::Value const* v = js::read_value(value);
    return v ? v->custom_as<WordArray>() : nullptr;
}

CipherParams const* cipher_params_of(rhai::Value const& value) {
    rhai::Value const* v = js::read_value(value);
    return v ? v->custom_as<CipherParams>() : nullptr;
}

std::vector<rhai::Value> words_of(std::string_view bytes) {
    std::vector<rhai::Value> out;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        // The bytes 61 62 make 0x61620000, or 1633812480; a lone ff makes 0xff000000, which the
        // signed cast turns into -16777216. Empty input gives no words.
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        out.push_back(rhai::Value::integer(static_cast<std::int32_t>(word)));
    }
    return out;
}

}  // namespace domain::script::crypto_js
