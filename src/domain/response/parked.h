// The response kept in memory with a saved request, a history entry or a
// tab. The response store writes it as a `StoredResponse` plus a body blob;
// the send path fills it from the response of a send.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/response/shared_body.h"
#include "domain/response/stored.h"

namespace domain::response {

struct ParkedResponse {
    std::optional<std::uint16_t> status;
    std::string status_text;
    bool ok = false;
    // In arrival order.
    std::vector<HeaderPair> headers;
    // Shared with the response view and background readers.
    SharedBody body;
    std::uint64_t size = 0;
    std::uint64_t time_ms = 0;
    std::optional<std::string> error;
    std::vector<TestResult> test_results;
    // Why the send's token request failed; shown with the response, not stored.
    std::optional<std::string> token_error;

    bool operator==(ParkedResponse const&) const = default;
};

}  // namespace domain::response
