// The chaining value of a message digest after whole blocks with no final
// padding, written as the digest would be (cut to 28 bytes for SHA-224 and
// 48 for SHA-384). Needed to give the results of script libraries whose
// padding step misfires on some inputs; not a hash anyone should choose.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/crypto/digest.h"

namespace platform::crypto {

// 64 bytes, or 128 for SHA-384 and SHA-512.
std::size_t block_size(Hash hash);

// `blocks` holds a whole number of blocks; a partial last one is left out.
std::string unpadded_digest(Hash hash, std::string_view blocks);

}  // namespace platform::crypto
