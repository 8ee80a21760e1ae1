// What the Auth tab says a request sends (`sends_preview`): the header or
// query parameter the scheme adds, its secret masked until revealed, a fixed
// line for the schemes that sign or answer at send time, else "nothing".
// Also each scheme's picker label and description line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/model/input_field.h"
#include "domain/auth/auth_state.h"

namespace ui::auth {

inline constexpr std::string_view kNothing = "nothing";

std::string_view auth_kind_label(domain::auth::AuthKind kind);
std::string_view auth_kind_description(domain::auth::AuthKind kind);

// The field whose value the preview masks: the password of Basic and
// Digest, the bearer token, the API key value and the OAuth 2.0 token.
std::optional<app::model::InputFieldTag> masking_field(domain::auth::AuthKind kind);

// `masked`: the kind's masking field is not revealed.
std::string sends_preview(domain::auth::AuthState const& auth, bool masked);

}  // namespace ui::auth
