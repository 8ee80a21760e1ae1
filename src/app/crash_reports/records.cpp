/*
 * Converts the three crash documents to compact JSON and back through the shared record reader and
 * writer, which take their field lists from the Record specialisations in records.h, so a field
 * changed there changes both directions.
 */
#include "app/crash_reports/records.h"

#include "platform/records/read.h"
#include "platform/records/write.h"

namespace app::crash_reports {

std::string to_json(SessionInfo const& s) { return platform::records::write_json_compact(s); }
std::string to_json(PanicInfo const& p) { return platform::records::write_json_compact(p); }
std::string to_json(CrashRecord const& r) { return platform::records::write_json_compact(r); }

platform::Result<SessionInfo> read_session(std::string_view bytes) {
    return platform::records::read_json_bytes<SessionInfo>(bytes);
}
platform::Result<PanicInfo> read_panic(std::string_view bytes) {
    return platform::records::read_json_bytes<PanicInfo>(bytes);
}
platform::Result<CrashRecord> read_record(std::string_view bytes) {
    return platform::records::read_json_bytes<CrashRecord>(bytes);
}

}  // namespace app::crash_reports
