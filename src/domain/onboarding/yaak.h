// Yaak's local data: whether Yaak is on this machine, where its SQLite
// database is, the workspaces it holds with a one-line summary each, and one
// workspace read into a Yaak export document for the Yaak importer. The
// database is only read; when reading it in place could change Yaak's
// folder (a write-ahead log) or fails (Yaak holds a lock), a private copy
// in the temporary folder is read instead. Blocking; no state kept.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/import/result.h"
#include "domain/onboarding/environment.h"
#include "platform/json/value.h"
#include "platform/result.h"
#include "platform/sqlite/sqlite.h"

namespace domain::onboarding {

inline constexpr std::string_view kYaakDataFolder = "app.yaak.desktop";
inline constexpr std::string_view kYaakDatabaseFile = "db.sqlite";
inline constexpr std::string_view kUntitledWorkspace = "Untitled workspace";
inline constexpr std::string_view kYaakInstallNote =
    "Found Yaak installation in LocalAppData (no workspaces yet)";
inline constexpr std::string_view kUnrecognizedYaakDatabase = "Unrecognized Yaak database: ";
inline constexpr std::string_view kCouldNotReadYaakWorkspace = "Could not read a Yaak workspace: ";
inline constexpr std::string_view kCouldNotReadYaakDatabase = "Could not read Yaak's database: ";
inline constexpr std::string_view kYaakSnapshotFailed = "Could not open a snapshot of Yaak's database: ";
inline constexpr std::string_view kIncorrectWorkspaceKey =
    "Incorrect workspace key — copy it from Yaak's Workspace Settings → Encryption → Reveal Key";
inline constexpr auto kYaakBusyTimeout = std::chrono::milliseconds(5000);

struct YaakWorkspaceEntry {
    std::string id;
    std::string name;
    std::string summary;
    std::uint64_t request_count = 0;
    // gRPC and WebSocket requests, which are not imported.
    std::uint64_t skipped_count = 0;
    bool encrypted = false;
    bool operator==(YaakWorkspaceEntry const&) const = default;
};

struct YaakScan {
    std::vector<YaakWorkspaceEntry> workspaces;
    std::optional<std::string> note;
    std::optional<std::filesystem::path> database;
    // A failed listing of a database that was found.
    std::optional<std::string> error;
    bool detected = false;
};

// An open read-only connection; one made on the snapshot holds the lock
// that keeps other snapshots of this process from replacing its files.
struct YaakConnection {
    platform::sqlite::Database db;
    std::unique_lock<std::mutex> snapshot_lock;
};

enum class YaakCountedTable : std::uint8_t { HttpRequests, GrpcRequests, WebsocketRequests };

Detection find_yaak_install();
std::vector<std::filesystem::path> yaak_data_folders();
std::optional<std::filesystem::path> yaak_database_path();

platform::Result<YaakConnection> open_yaak_database(
    std::filesystem::path const& database, std::chrono::milliseconds busy_timeout = kYaakBusyTimeout);

platform::Result<std::vector<YaakWorkspaceEntry>> list_yaak_workspaces(
    std::filesystem::path const& database, std::chrono::milliseconds busy_timeout = kYaakBusyTimeout);

// 0 on any failure.
std::uint64_t count_yaak_rows(YaakConnection const& connection, YaakCountedTable table,
                              std::string_view workspace_id);

// `select` holds exactly one parameter, bound to the workspace id.
platform::Result<platform::json::Array> read_yaak_rows(YaakConnection const& connection,
                                                       std::string_view select,
                                                       std::string_view workspace_id);

platform::Result<platform::json::Value> build_yaak_export(YaakConnection const& connection,
                                                          std::string_view workspace_id);

// The key text is only read; the caller wipes it.
platform::Result<import::ImportResult> read_yaak_workspace(
    std::filesystem::path const& database, std::string_view workspace_id, std::optional<std::string_view> key,
    std::chrono::milliseconds busy_timeout = kYaakBusyTimeout);

}  // namespace domain::onboarding
