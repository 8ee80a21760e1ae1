// The `auth` block of request, folder, collection and request defaults
// documents turned into the request's `AuthState`. The keys are gathered into
// one imported auth description, so an auth block and an imported auth with
// the same content give the same result. Used by the folder reader and the
// document conversions.
#pragma once

#include <optional>

#include "domain/auth/auth_state.h"
#include "domain/import/import_auth.h"
#include "domain/opencollection/auth.h"

namespace domain::opencollection {

// No block: the default auth. The text "inherit" (any ASCII case, not
// trimmed): `inherited`. Any other text: the default auth. A mapping: its
// keys mapped by `import::map_auth`. Never fails.
auth::AuthState auth_from_config(std::optional<OcAuth> const& auth, auth::AuthState const& inherited);

// The description that a mapping-form block gives.
domain::import::ImportAuth imported_auth(OcAuthConfig const& config);

}  // namespace domain::opencollection
