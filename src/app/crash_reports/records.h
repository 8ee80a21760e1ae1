// The documents of crash capture: the session of one application run, the
// fatal error it reported, and the crash record the sidecar writes beside
// each dump. Written as compact JSON; read strictly (a repeated key fails).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/records/record.h"
#include "platform/result.h"

namespace app::crash_reports {

// The sidecar stamps kOs and kArch into each record it writes; kBinary is used for its fallback
// session.
inline constexpr std::string_view kOs = "linux";
inline constexpr std::string_view kArch = "x86_64";
inline constexpr std::string_view kBinary = "velmor";
// The revision of the sidecar's fallback session; such records never upload.
inline constexpr std::string_view kNoSha = "no sha";

// Sent by the application and copied whole into the crash record. session_id becomes the file name
// of the dump and record, and commit_sha is uploaded as the release, unless it is kNoSha, which
// holds the upload back.
struct SessionInfo {
    std::string session_id;
    std::string version;
    std::string binary;
    std::string release_channel;
    std::string commit_sha;

    bool operator==(SessionInfo const&) const = default;
};

struct PanicInfo {
    std::string message;
    // "<source file>:<line>".
    std::string location;

    bool operator==(PanicInfo const&) const = default;
};

// `panic` is empty when no readable fatal error report reached the sidecar before the dump. A set
// `minidump_error` means the dump could not be opened or written, so the .dmp beside it may be
// missing or incomplete.
struct CrashRecord {
    SessionInfo session;
    std::optional<PanicInfo> panic;
    std::optional<std::string> minidump_error;
    std::string os;
    std::string arch;

    bool operator==(CrashRecord const&) const = default;
};

std::string to_json(SessionInfo const& s);
std::string to_json(PanicInfo const& p);
std::string to_json(CrashRecord const& r);
platform::Result<SessionInfo> read_session(std::string_view bytes);
platform::Result<PanicInfo> read_panic(std::string_view bytes);
platform::Result<CrashRecord> read_record(std::string_view bytes);

}  // namespace app::crash_reports

// These specialisations must be visible wherever the types are read or written as records. The key
// strings are a format shared between processes and runs: the sidecar parses what the application
// sends, and a later run parses files left on disk. Renaming a required key makes older records
// fail to read, and upload_pending_crashes deletes such pairs.
template <>
struct platform::records::Record<app::crash_reports::SessionInfo> {
    using T = app::crash_reports::SessionInfo;
    static constexpr std::string_view name = "SessionInfo";
    static constexpr bool json_array_form = false;
    static constexpr FieldInfo fields[] = {
        field<&T::session_id>("session_id").required(),
        field<&T::version>("version").required(),
        field<&T::binary>("binary").required(),
        field<&T::release_channel>("release_channel").required(),
        field<&T::commit_sha>("commit_sha").required(),
    };
};

template <>
struct platform::records::Record<app::crash_reports::PanicInfo> {
    using T = app::crash_reports::PanicInfo;
    static constexpr std::string_view name = "PanicInfo";
    static constexpr bool json_array_form = false;
    static constexpr FieldInfo fields[] = {
        field<&T::message>("message").required(),
        field<&T::location>("location").required(),
    };
};

template <>
struct platform::records::Record<app::crash_reports::CrashRecord> {
    using T = app::crash_reports::CrashRecord;
    static constexpr std::string_view name = "CrashRecord";
    static constexpr bool json_array_form = false;
    // Only `panic` and `minidump_error` may be absent, matching the optional members.
    static constexpr FieldInfo fields[] = {
        field<&T::session>("session").required(),    field<&T::panic>("panic"),
        field<&T::minidump_error>("minidump_error"), field<&T::os>("os").required(),
        field<&T::arch>("arch").required(),
    };
};
