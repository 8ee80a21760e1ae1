/*
 * Opens SQLite databases read-only and runs prepared statements on them, making each SQLite call
 * through the table that `sqlite()` returns. `open_read_only` loads the library first, so an open
 * `Database` implies that the table is there. A statement then goes from `prepare` through
 * `bind_text` to `step`, and the column reads apply to the row `step` last reached. A failed
 * SQLite call comes back as a failed `Result` with the connection's message.
 */
#include "platform/sqlite/sqlite.h"

#include <climits>

#include "platform/json/scan.h"
#include "platform/sqlite/sqlite_library.h"

namespace platform::sqlite {

void Database::Close::operator()(sqlite3* db) const { sqlite().close_v2(db); }

std::string Database::error_text() const {
    return db_ ? std::string(sqlite().errmsg(db_.get())) : std::string("out of memory");
}

Result<Database> open_read_only(std::filesystem::path const& path, std::chrono::milliseconds busy_timeout) {
    auto const& name = path.native();
    if (!platform::json::valid_utf8(name)) return fail(std::string(kPathNotUtf8));
    auto lib = load_sqlite();
    if (!lib) return fail("SQLite databases cannot be read: " + lib.error().message);
    sqlite3* raw = nullptr;
    int rc = sqlite().open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    Database db;
    // SQLite can hand back a handle even when opening fails, so `db` owns it before `rc` is
    // checked: the message is read from it and it still gets closed.
    db.db_.reset(raw);
    if (rc != SQLITE_OK) return fail(db.error_text());
    auto ms = busy_timeout.count();
    // Clamped to what an int holds: -5 ms becomes 0, which means no waiting, and anything above
    // INT_MAX becomes INT_MAX.
    sqlite().busy_timeout(raw, ms > INT_MAX ? INT_MAX : static_cast<int>(ms < 0 ? 0 : ms));
    return db;
}

void Statement::Finalize::operator()(sqlite3_stmt* stmt) const { sqlite().finalize(stmt); }

Result<Statement> Statement::prepare(Database const& db, std::string_view sql) {
    if (!db) return fail("the database is not open");
    sqlite3_stmt* raw = nullptr;
    if (sql.size() > INT_MAX) return fail("statement too long");
    int rc = sqlite().prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    Statement out;
    // Kept for later error messages, so the `Database` must outlive the statement and stay at this
    // address.
    out.db_ = &db;
    out.stmt_.reset(raw);
    if (rc != SQLITE_OK) return fail(db.error_text());
    // An empty text prepares to no statement at all.
    if (!raw) return fail("empty statement");
    return out;
}

int Statement::parameter_count() const { return sqlite().bind_parameter_count(stmt_.get()); }

// Indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the text before returning, so the
// caller's buffer may go away before `step`.
Result<void> Statement::bind_text(int index, std::string_view text) {
    if (text.size() > INT_MAX) return fail("value too long");
    int rc =
        sqlite().bind_text(stmt_.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) return fail(db_->error_text());
    return {};
}

Result<bool> Statement::step() {
    int rc = sqlite().step(stmt_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return fail(db_->error_text());
}

int Statement::column_count() const { return sqlite().column_count(stmt_.get()); }

std::string Statement::column_name(int column) const {
    char const* name = sqlite().column_name(stmt_.get(), column);
    return name ? std::string(name) : std::string();
}

ColumnType Statement::column_type(int column) const {
    switch (sqlite().column_type(stmt_.get(), column)) {
        case SQLITE_INTEGER: return ColumnType::Integer;
        case SQLITE_FLOAT: return ColumnType::Real;
        case SQLITE_TEXT: return ColumnType::Text;
        case SQLITE_BLOB: return ColumnType::Blob;
        default: return ColumnType::Null;
    }
}

std::int64_t Statement::column_int(int column) const { return sqlite().column_int64(stmt_.get(), column); }

double Statement::column_real(int column) const { return sqlite().column_double(stmt_.get(), column); }

std::string_view Statement::column_bytes(int column) const {
    // The order matters: `column_text` may convert the value to text, and `column_bytes` then
    // gives the length of that form. The view points into SQLite's memory, which the next `step`
    // or the end of the statement invalidates.
    auto const* data = sqlite().column_text(stmt_.get(), column);
    int n = sqlite().column_bytes(stmt_.get(), column);
    if (!data || n <= 0) return {};
    return {reinterpret_cast<char const*>(data), static_cast<std::size_t>(n)};
}

}  // namespace platform::sqlite
