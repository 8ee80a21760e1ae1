// Yaak databases made by the tests with libsqlite3: the tables the reader
// looks at, with rows added through plain SQL.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace onboarding_test {

inline constexpr char const* kYaakSchema = R"(
CREATE TABLE workspaces (id TEXT PRIMARY KEY, model TEXT DEFAULT 'workspace', name TEXT, description TEXT,
  encryption_key_challenge TEXT, setting_follow_redirects INTEGER, setting_validate_certificates INTEGER,
  setting_request_timeout INTEGER, headers TEXT, authentication TEXT, authentication_type TEXT,
  deleted_at TEXT);
CREATE TABLE workspace_metas (id TEXT, workspace_id TEXT, encryption_key TEXT);
CREATE TABLE environments (id TEXT, model TEXT DEFAULT 'environment', workspace_id TEXT, name TEXT,
  variables TEXT, public INTEGER, parent_model TEXT DEFAULT 'workspace', deleted_at TEXT);
CREATE TABLE folders (id TEXT, model TEXT DEFAULT 'folder', workspace_id TEXT, folder_id TEXT, name TEXT,
  sort_priority REAL, deleted_at TEXT);
CREATE TABLE http_requests (id TEXT, model TEXT DEFAULT 'http_request', workspace_id TEXT, folder_id TEXT,
  name TEXT, method TEXT, url TEXT, body TEXT, body_type TEXT, headers TEXT, url_parameters TEXT,
  authentication TEXT, authentication_type TEXT, setting_follow_redirects INTEGER, sort_priority REAL,
  icon BLOB, deleted_at TEXT);
CREATE TABLE grpc_requests (id TEXT, workspace_id TEXT, name TEXT, deleted_at TEXT);
CREATE TABLE websocket_requests (id TEXT, workspace_id TEXT, name TEXT, deleted_at TEXT);
)";

// A read-write connection for building; closed when it goes.
class YaakDbWriter {
public:
    explicit YaakDbWriter(std::filesystem::path const& file, bool wal = false) {
        std::filesystem::create_directories(file.parent_path());
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        if (wal) exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
    }
    ~YaakDbWriter() { sqlite3_close(db_); }
    YaakDbWriter(YaakDbWriter const&) = delete;
    YaakDbWriter& operator=(YaakDbWriter const&) = delete;

    YaakDbWriter& exec(std::string const& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "") << sql;
        sqlite3_free(error);
        return *this;
    }
    YaakDbWriter& schema() { return exec(kYaakSchema); }
    YaakDbWriter& workspace(std::string const& id, std::string const& name) {
        return exec("INSERT INTO workspaces (id, name) VALUES ('" + id + "', '" + name + "')");
    }
    YaakDbWriter& request(std::string const& table, std::string const& id, std::string const& workspace,
                          bool deleted = false) {
        return exec("INSERT INTO " + table + " (id, workspace_id, name, deleted_at) VALUES ('" + id + "', '" +
                    workspace + "', '" + id + "', " + (deleted ? "'2024-01-01'" : "NULL") + ")");
    }
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace onboarding_test
