// OpenSSL's digest object for a `Hash`, shared by the crypto module's own
// files (digests, signatures); not for use outside platform/crypto.
#pragma once

#include <openssl/evp.h>

#include "platform/crypto/digest.h"

namespace platform::crypto::detail {

EVP_MD const* evp_md(Hash hash);

}  // namespace platform::crypto::detail
