// URL and form texts for scripts: form encoding and decoding, URLs taken
// apart (also against a base), one parameter of a URL's query or fragment,
// and the PKCE S256 code challenge.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/script/js/registration.h"

namespace domain::script::js_ops {

namespace rhai = platform::rhai;

std::string form_encode(rhai::Map const& map);
rhai::Map url_parts_with_base(std::string_view url, std::string_view base);
// The decoded value of the first pair named exactly so in the URL's query,
// then its fragment; empty when there is none.
std::string url_param(std::string_view url, std::string_view name);
std::string pkce_challenge(std::string_view verifier);

std::vector<js::Registration> url_registrations();

}  // namespace domain::script::js_ops
