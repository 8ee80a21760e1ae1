// encodeURIComponent and decodeURIComponent as JavaScript gives them: the
// form encoding that Rhai's url_encode and url_decode use turns a space into
// "+" and reads "+" back as a space, which breaks paths and signed texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/rhai/engine.h"

namespace domain::script::js {

// Every byte of the UTF-8 text but A-Z a-z 0-9 - _ . ! ~ * ' ( ) as %XX.
std::string js_encode_uri_component(std::string_view text);
// Each %XX read back; a % without two hex digits after it, or escapes that
// are no UTF-8 text, is JavaScript's "URIError: URI malformed".
platform::rhai::NativeResult js_decode_uri_component(std::string_view text);

}  // namespace domain::script::js
