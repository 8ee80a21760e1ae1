#include "domain/script/js/uri_text.h"

#include "platform/rhai/value.h"
#include "platform/url/percent.h"

namespace domain::script::js {

namespace rhai = platform::rhai;

namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether every '%' has two hexadecimal digits after it.
bool escapes_complete(std::string_view text) {
    for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 3))
        if (at + 2 >= text.size() || !is_hex(text[at + 1]) || !is_hex(text[at + 2])) return false;
    return true;
}

}  // namespace

std::string js_encode_uri_component(std::string_view text) {
    return platform::url::percent_encode_unreserved(text, "!*'()");
}

rhai::NativeResult js_decode_uri_component(std::string_view text) {
    if (escapes_complete(text)) {
        // The text itself is UTF-8, so the decoded bytes are too unless the
        // escapes spell a cut or invalid sequence: an overlong form, a
        // surrogate, or a value past U+10FFFF.
        std::string decoded = platform::url::percent_decode(text);
        if (platform::url::utf8_decode_lossy(decoded) == decoded)
            return rhai::Value::string(std::move(decoded));
    }
    return platform::unexpected(rhai::runtime_error(rhai::Value::string("URIError: URI malformed")));
}

}  // namespace domain::script::js
