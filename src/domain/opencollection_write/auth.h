// A request's auth configuration as the `auth` block of a collection file, and
// the copy of it that write comparisons use (the obtained OAuth 2.0 token
// left out, since it never goes into a file).
#pragma once

#include <optional>

#include "domain/auth/auth_state.h"
#include "platform/yaml/value.h"

namespace domain::opencollection_write {

// None for auth kind none; otherwise `type` first, then the scheme's keys.
std::optional<platform::yaml::Value> write_auth(auth::AuthState const& auth);

// Whether it is kind none and not a scheme the application cannot use.
bool gives_no_auth(auth::AuthState const& auth);

// A copy with the obtained OAuth 2.0 token cleared.
auth::AuthState auth_for_comparison(auth::AuthState const& auth);

}  // namespace domain::opencollection_write
