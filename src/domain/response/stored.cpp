/*
 * Converts a StoredResponse to and from its JSON record, leaving parsing and read errors to
 * platform::records and adding only the final line break on write.
 */
#include "domain/response/stored.h"

namespace domain::response {

platform::Result<StoredResponse> read_stored_response_bytes(std::string_view bytes) {
    return platform::records::read_json_bytes<StoredResponse>(bytes);
}

platform::Result<StoredResponse> read_stored_response_text(std::string_view text) {
    return platform::records::read_json<StoredResponse>(text);
}

std::string stored_response_file(StoredResponse const& response) {
    return platform::records::write_json_pretty(response) + "\n";
}

}  // namespace domain::response
