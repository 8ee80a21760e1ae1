// From an imported auth description (`ImportAuth`) to the request's
// `AuthState`: mode, grant, signature method and placement names read in one
// place, unknown ones kept by name as unsupported. Shared by every importer
// and the collection-file reader.
#pragma once

#include "domain/auth/auth_state.h"
#include "domain/import/import_auth.h"

namespace domain::import {

// `inherited` answers the mode "inherit". `client_auth_basic_default` is
// where OAuth 2.0 client credentials go when the description names no
// placement the mapping knows: the Basic header when true, the body when
// false. Never fails: what cannot be used becomes kind none with
// `unsupported_scheme` naming it.
auth::AuthState map_auth(ImportAuth const& imported, auth::AuthState const& inherited,
                         bool client_auth_basic_default);

}  // namespace domain::import
