/*
 * Implements URLSearchParams operations on plain maps and the decoding behind Buffer.from. Names
 * pass through to_plain_string in each lookup and change, so the number 1 and the text "1" reach
 * the same entry. The changing functions take the map by value, alter that copy and return it, so
 * a caller must use the result to see the change.
 */
#include "domain/script/js/params_builtins.h"

#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/buffer_text.h"
#include "platform/encoding/base64.h"
#include "platform/rhai/format.h"
#include "platform/text/white_space.h"

namespace domain::script::js {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads two characters at a time. A last single digit is dropped, and a bad pair is skipped
// without shifting the ones after it: "zz414" gives the one byte 0x41. A "+" may stand for the
// high digit, so "+f" gives 0x0f.
std::string hex_bytes(std::string_view text) {
    std::string bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = hex_digit(text[i]);
        int lo = hex_digit(text[i + 1]);
        if (text[i] == '+' && lo >= 0)
            bytes += static_cast<char>(lo);
        else if (hi >= 0 && lo >= 0)
            bytes += static_cast<char>(hi * 16 + lo);
    }
    return bytes;
}

}  // namespace

rhai::Map url_search_params(std::string_view text) { return helpers::form_text_to_map(text); }

// A repeated name gives its first value, while a missing name or an empty array gives undefined.
rhai::Value url_params_get(rhai::Map const& params, rhai::Value const& name) {
    rhai::Value const* entry = params.find(to_plain_string(name));
    if (!entry) return rhai::Value();
    rhai::Value const* v = read_value(*entry);
    if (v && v->kind() == rhai::Kind::Array) return v->items().empty() ? rhai::Value() : v->items()[0];
    return *entry;
}

// The result is an array in all cases: empty for a missing name, with one item for a single value.
rhai::Value url_params_get_all(rhai::Map const& params, rhai::Value const& name) {
    rhai::Value const* entry = params.find(to_plain_string(name));
    if (!entry) return rhai::Value::array();
    rhai::Value const* v = read_value(*entry);
    if (v && v->kind() == rhai::Kind::Array) return rhai::Value::array(v->items());
    return rhai::Value::array({*entry});
}

bool url_params_has(rhai::Map const& params, rhai::Value const& name) {
    return params.contains(to_plain_string(name));
}

rhai::Map url_params_set(rhai::Map params, rhai::Value const& name, rhai::Value value) {
    params.set(to_plain_string(name), std::move(value));
    return params;
}

rhai::Map url_params_append(rhai::Map params, rhai::Value const& name, rhai::Value value) {
    map_push_value(params, to_plain_string(name), std::move(value));
    return params;
}

rhai::Map url_params_delete(rhai::Map params, rhai::Value const& name) {
    params.remove(to_plain_string(name));
    return params;
}

std::string buffer_from(rhai::Value const& value, std::string_view encoding) {
    rhai::Value const* v = read_value(value);
    if (v && v->kind() == rhai::Kind::Array) {
        std::string text;
        // Each number becomes one character, not one raw byte: 200 is added as U+00C8, which takes
        // two bytes in UTF-8.
        for (auto const& e : v->items())
            rhai::utf8_append(text, postman::clamp_byte(helpers::value_to_number(e)));
        return text;
    }
    std::string text = to_plain_string(value);
    std::string name = postman::buffer_encoding_name(encoding);
    if (name == "hex") return helpers::decode_utf8_lossy(std::string_view(hex_bytes(text)));
    if (name == "base64") {
        auto bytes = platform::encoding::base64_decode(platform::text::trim(text));
        // Text that is not valid base64 gives an empty string instead of an error. Decoded bytes
        // that are not UTF-8 go through the lossy decoding, so the original bytes cannot be
        // recovered from the result.
        return bytes ? helpers::decode_utf8_lossy(std::string_view(*bytes)) : std::string();
    }
    return text;
}

}  // namespace domain::script::js
