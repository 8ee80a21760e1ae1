// A profile whose collection "Secured" holds the one request "Me" with
// client credentials whose tokens run out as they come, refreshed at a
// loopback port where nothing listens.
#pragma once

#include "app/runner/oauth2_refresh_peer.h"
#include "real_steps.h"
#include "support/refusing_port.h"

namespace real_input {

struct FetchingSecured {
    FetchingSecured() {
        provider.set_lifetime(0);
        journeys::put_profile(root.path(), oauth2_refresh_peer::put_fetching_secured(root.path(), provider,
                                                                                     nobody.url("/refresh")));
    }
    oauth2_refresh_peer::OneUseRefreshProvider provider;
    test_support::RefusingPort const nobody;
    TempDir root;
};

}  // namespace real_input
