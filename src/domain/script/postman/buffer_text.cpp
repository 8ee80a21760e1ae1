/*
 * Collects a script value into one byte string, element by element for an array and through its
 * plain text otherwise, then writes that string out in the encoding asked for. The encoding name
 * is normalised before it is compared, so a quoted "HEX" still selects hex.
 */
#include "domain/script/postman/buffer_text.h"

#include <cmath>

#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "platform/encoding/base64.h"
#include "platform/encoding/hex.h"

namespace domain::script::postman {

namespace rhai = platform::rhai;

std::string buffer_encoding_name(std::string_view encoding) {
    while (!encoding.empty() && encoding.front() == '"') encoding.remove_prefix(1);
    while (!encoding.empty() && encoding.back() == '"') encoding.remove_suffix(1);
    std::string name(encoding);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// NaN and out-of-range numbers are settled before the cast, since converting a double that does
// not fit the target type is undefined. The cast then drops the fraction: 99.9 gives 99, -3 gives
// 0, 300 gives 255.
unsigned char clamp_byte(double number) {
    if (std::isnan(number) || number <= 0) return 0;
    if (number >= 255) return 255;
    return static_cast<unsigned char>(number);
}

std::string buffer_bytes_to_string(rhai::Value const& value, std::string_view encoding) {
    std::string bytes;
    rhai::Value const* v = js::read_value(value);
    if (v && v->kind() == rhai::Kind::Array) {
        for (rhai::Value const& e : v->items())
            bytes += static_cast<char>(clamp_byte(helpers::value_to_number(e)));
    } else {
        bytes = js::to_plain_string(value);
    }
    std::string name = buffer_encoding_name(encoding);
    if (name == "base64") return platform::encoding::base64_encode(bytes);
    if (name == "hex") return platform::encoding::hex_encode(bytes);
    return helpers::decode_utf8_lossy(std::string_view(bytes));
}

}  // namespace domain::script::postman
