// One text of an auth setting, named once in a table and reached both ways
// (`AuthText`): a read leaves the scheme blocks shared, and only a write
// gives the setting a block of its own. Used by the secret overlay and by
// sync's secret handling.
#pragma once

#include <string>

#include "domain/auth/auth_state.h"

namespace domain::auth {

struct AuthText {
    std::string const& (*read)(AuthState const&);
    std::string& (*write)(AuthState&);
};

// `Pick` is a lambda without captures that takes `auto&` and returns the text.
template <class Pick>
constexpr AuthText auth_text(Pick) {
    return {[](AuthState const& a) -> std::string const& { return Pick{}(a); },
            [](AuthState& a) -> std::string& { return Pick{}(a); }};
}

}  // namespace domain::auth
