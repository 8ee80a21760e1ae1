// The installer's Ed25519 signature check: a detached signature (64 bytes,
// raw or as 128 hexadecimal digits) over the whole file, against the public
// key the build was made with. No key in the build means no installer runs.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace app::update {

// Fails with the reason when the file is not signed by `public_key_hex`.
platform::Result<void> verify_signature(std::string const& path, std::string_view signature,
                                        std::string_view public_key_hex);

}  // namespace app::update
