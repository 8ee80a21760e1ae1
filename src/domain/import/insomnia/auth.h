// An Insomnia request's or folder's "authentication" mapping into an
// `AuthState`: inheritance and the disabled switch decided here, the fields
// read under their Insomnia names, the kind chosen by the shared mapping.
#pragma once

#include <string>
#include <vector>

#include "domain/auth/auth_state.h"
#include "domain/import/insomnia/template.h"
#include "platform/json/value.h"

namespace domain::import::insomnia {

// `authentication` is null when the request or folder has none; `path` names
// the request or folder. Adds at most the bearer-prefix note. Never fails.
auth::AuthState convert_auth(platform::json::Value const* authentication, auth::AuthState const& inherited,
                             InsomniaTemplateContext& context, std::vector<std::string> const& path,
                             std::vector<ImportNote>& notes);

}  // namespace domain::import::insomnia
