// What the build fixed about itself: the version text, the source revision,
// and the addresses and key that the crash upload, feedback and update
// checks use. All come from build settings, never from the environment.
#pragma once

#include <string_view>

namespace app::build_info {

std::string_view version();
// 40 lower-case hexadecimal digits.
std::string_view commit_sha();
// The crash-report ingest endpoint; empty turns upload off.
std::string_view crash_endpoint();
// The release service's check endpoint.
std::string_view release_service();
// The feedback service's base address.
std::string_view feedback_base();
// The update signing key: 64 hexadecimal digits of an Ed25519 public key;
// empty when the build has none (then no installer is ever run).
std::string_view update_signing_key();

}  // namespace app::build_info
