// Sends the crash reports earlier runs left (a dump and its record) to the
// build's ingest endpoint as multipart forms, oldest name first, deleting
// each once it is accepted and any older than 30 days unsent.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/crash_reports/records.h"
#include "platform/result.h"

namespace app::crash_reports {

inline constexpr std::chrono::seconds kMaxReportAge{2'592'000};
inline constexpr std::chrono::seconds kUploadTimeout{60};
inline constexpr std::string_view kPlatformWord = "native";

struct PendingPair {
    std::filesystem::path dump;
    std::filesystem::path record;
};

// Also deletes pairs whose dump is older than 30 days.
std::vector<PendingPair> pending_crashes(std::filesystem::path const& folder);

// The text fields of one report, in their order.
std::vector<std::pair<std::string, std::string>> crash_upload_form(CrashRecord const& record);

struct UploadOptions {
    // PEM authorities trusted in place of the system's (tests).
    std::string trusted_certificates;
};

// The number of reports sent, or why the run stopped. Only https endpoints.
platform::Result<std::size_t> upload_pending_crashes(std::filesystem::path const& folder,
                                                     std::string_view endpoint,
                                                     UploadOptions const& options = {});

}  // namespace app::crash_reports
