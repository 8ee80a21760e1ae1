// Which header names carry credentials: the rows that the secret overlay keeps
// out of shared files and that profile sync never pushes in the clear.
#pragma once

#include <string_view>

namespace domain::sync {

// Cookie, Set-Cookie, Authorization, Proxy-Authorization, Api-Key, X-Api-Key,
// X-Auth-Token, X-Access-Token and X-Session-Token, after trimming and in any
// ASCII case.
bool is_sensitive_header(std::string_view name);

}  // namespace domain::sync
