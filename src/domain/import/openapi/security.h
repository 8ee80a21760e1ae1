// OpenAPI security requirements to a request's authentication: the first
// scheme of the first requirement, described with variable placeholders for
// its credentials and mapped like every other import; what is left out is
// reported as notes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/auth/auth_state.h"
#include "domain/import/fields.h"
#include "domain/import/result.h"

namespace domain::import::openapi {

inline constexpr std::string_view kAlternativesPrefix = "Multiple security requirements listed (OR)";
inline constexpr std::string_view kAlternativesNote =
    "Multiple security requirements listed (OR) — only \"{}\" was applied; also documented: {}";
inline constexpr std::string_view kUndefinedSchemeNote = "Security requirement names undefined scheme \"{}\"";
inline constexpr std::string_view kUnsupportedSchemeNote =
    "Security scheme \"{}\" ({}) recorded, but Velmor has no fields for it";

// `requirements` is not empty; `schemes` is the document's securitySchemes
// object, or an empty object.
auth::AuthState security_auth(JsonElements requirements, JsonValue const& schemes, JsonValue const& document,
                              std::string const& location, std::vector<ImportNote>& notes);

struct OAuth2Flow {
    JsonValue const* flow = nullptr;
    std::string_view grant;
};

// authorizationCode, clientCredentials, password, implicit: the first present.
std::optional<OAuth2Flow> pick_oauth2_flow(JsonValue const& flows);

}  // namespace domain::import::openapi
