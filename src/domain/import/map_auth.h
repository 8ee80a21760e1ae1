// From an imported auth description to the request's `AuthState`: scheme,
// grant, signature method and placement names normalised, unknown schemes
// kept by name as unsupported. Shared by the collection file reader and the
// importers.
#pragma once

#include "domain/auth/auth_state.h"
#include "domain/import/imported_auth.h"

namespace domain::import {

// `inherited` answers the kind "inherit"; `default_client_auth` is where the
// OAuth 2.0 client credentials go when the description names no placement
// the mapper knows. Never fails: what cannot be used becomes kind none with
// `unsupported_scheme` naming it.
auth::AuthState map_auth(ImportedAuth const& imported, auth::AuthState const& inherited,
                         auth::OAuth2ClientAuth default_client_auth);

}  // namespace domain::import
