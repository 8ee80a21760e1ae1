/*
 * Fills a table of libsecret and GLib function pointers when first asked and hands the same table
 * to later callers.
 */
#include "platform/protect/secret_library.h"

#include "platform/process/shared_library.h"

namespace platform::protect {

namespace {

constexpr char kSoname[] = "libsecret-1.so.0";

Result<SecretLibrary> bind_all() {
    SecretLibrary s{};
    // Each entry refers to its field of `s`, so binding writes straight into the table.
    process::Symbol const symbols[] = {
        {"secret_password_lookup_sync", s.password_lookup_sync},
        {"secret_password_store_sync", s.password_store_sync},
        {"secret_password_free", s.password_free},
        {"g_error_free", s.error_free},
    };
    TRY(process::open_and_bind(kSoname, symbols));
    return s;
}

}  // namespace

Result<SecretLibrary const*> load_secret() { return process::load_once<bind_all>(); }

}  // namespace platform::protect
