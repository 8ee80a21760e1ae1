/*
 * Reads and writes requests as JSON through the record field tables, and hashes the compact form
 * into a fingerprint.
 */
#include "domain/request/request_state.h"

#include "platform/crypto/digest.h"

namespace domain::request {

platform::Result<RequestState> read_request(std::string_view text) {
    return platform::records::read_json<RequestState>(text);
}

std::string request_pretty_json(RequestState const& request) {
    return platform::records::write_json_pretty(request);
}

std::string request_compact_json(RequestState const& request) {
    return platform::records::write_json_compact(request);
}

// Covers whatever the compact writer emits, so a change to a field table or to the writer's output
// changes stored fingerprints.
std::string request_fingerprint(RequestState const& request) {
    return "sha256:" + platform::crypto::sha256_hex(request_compact_json(request));
}

}  // namespace domain::request
