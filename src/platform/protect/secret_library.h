// libsecret's functions, loaded with the library at the first key lookup:
// only profile sync's protected values need the per-user key, so a process
// that never syncs does not map it.
#pragma once

#include <libsecret/secret.h>

#include "platform/result.h"

namespace platform::protect {

struct SecretLibrary {
    decltype(&::secret_password_lookup_sync) password_lookup_sync;
    decltype(&::secret_password_store_sync) password_store_sync;
    decltype(&::secret_password_free) password_free;
    // GLib's, found through libsecret: the program need not link GLib for it.
    decltype(&::g_error_free) error_free;
};

// Loads libsecret once; every later call answers the same.
Result<SecretLibrary const*> load_secret();

}  // namespace platform::protect
