/*
 * Converts sync records to and from JSON text; field names, order and required fields come from
 * the record descriptions in the header.
 */
#include "domain/sync/records.h"

namespace domain::sync {

platform::Result<SyncRemote> read_sync_remote(std::string_view text) {
    return platform::records::read_json_bytes<SyncRemote>(text);
}

std::string sync_remote_text(SyncRemote const& remote) {
    return platform::records::write_json_pretty(remote);
}

std::string sync_bases_text(SyncBases const& bases) { return platform::records::write_json_pretty(bases); }

}  // namespace domain::sync
