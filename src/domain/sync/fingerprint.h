// Fingerprints that recognise one request on two machines without its id:
// the request with its secrets and machine-local values blanked
// (`sanitize_for_fingerprint`), written in the signature form (history) or
// the header form (favourites and collection items). Also the ten auth
// texts that sync treats as secrets.
#pragma once

#include <string>

#include "domain/auth/auth_state.h"
#include "domain/auth/text_access.h"
#include "domain/request/request_state.h"

namespace domain::sync {

// The auth secrets that an incoming request takes from this machine's copy
// when it carries none, and that fingerprints ignore.
using AuthSecretField = auth::AuthText;
extern AuthSecretField const kSyncAuthSecrets[10];

// Blanks sensitive header values, machine-local file paths (binary body,
// multipart files), proxy credentials, the stored OAuth 2.0 token and the
// ten auth secrets.
void sanitize_for_fingerprint(request::RequestState& request);

// Method, URL, headers with all their fields, body and auth.
std::string history_fingerprint(request::RequestState const& request);
// The same with headers reduced to key and value.
std::string item_fingerprint(request::RequestState const& request);

}  // namespace domain::sync
