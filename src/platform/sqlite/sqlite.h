// Read-only access to SQLite databases that other programs own: a
// connection opened without creating or writing the file, prepared
// statements with bound parameters, and typed column reads. Fixed SQL
// texts only; values always travel as parameters.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::sqlite {

inline constexpr std::string_view kPathNotUtf8 = "the path is not valid UTF-8";

enum class ColumnType : std::uint8_t { Integer, Real, Text, Blob, Null };

class Database {
public:
    Database() = default;
    sqlite3* handle() const { return db_.get(); }
    explicit operator bool() const { return db_ != nullptr; }
    // The text of the last failure on this connection.
    std::string error_text() const;

private:
    friend Result<Database> open_read_only(std::filesystem::path const&, std::chrono::milliseconds);
    struct Close {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Close> db_;
};

// Opened read-only and without SQLite's own mutex (one thread uses it);
// waits up to `busy_timeout` for a lock another process holds.
Result<Database> open_read_only(std::filesystem::path const& path, std::chrono::milliseconds busy_timeout);

class Statement {
public:
    static Result<Statement> prepare(Database const& db, std::string_view sql);

    int parameter_count() const;
    Result<void> bind_text(int index, std::string_view text);
    // True with a row to read, false when done.
    Result<bool> step();

    int column_count() const;
    std::string column_name(int column) const;
    ColumnType column_type(int column) const;
    std::int64_t column_int(int column) const;
    double column_real(int column) const;
    // The stored bytes, which need not be UTF-8.
    std::string_view column_bytes(int column) const;

private:
    struct Finalize {
        void operator()(sqlite3_stmt* stmt) const;
    };
    Database const* db_ = nullptr;
    std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
};

}  // namespace platform::sqlite
