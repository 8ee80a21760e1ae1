// SQLite's functions, loaded with the library at the first database opened:
// only a scan for another client's databases reads one, so a process that
// never scans does not map it.
#pragma once

#include <sqlite3.h>

#include "platform/result.h"

namespace platform::sqlite {

struct SqliteLibrary {
    decltype(&::sqlite3_open_v2) open_v2;
    decltype(&::sqlite3_close_v2) close_v2;
    decltype(&::sqlite3_errmsg) errmsg;
    decltype(&::sqlite3_busy_timeout) busy_timeout;
    decltype(&::sqlite3_prepare_v2) prepare_v2;
    decltype(&::sqlite3_finalize) finalize;
    decltype(&::sqlite3_bind_parameter_count) bind_parameter_count;
    decltype(&::sqlite3_bind_text) bind_text;
    decltype(&::sqlite3_step) step;
    decltype(&::sqlite3_column_count) column_count;
    decltype(&::sqlite3_column_name) column_name;
    decltype(&::sqlite3_column_type) column_type;
    decltype(&::sqlite3_column_int64) column_int64;
    decltype(&::sqlite3_column_double) column_double;
    decltype(&::sqlite3_column_text) column_text;
    decltype(&::sqlite3_column_bytes) column_bytes;
};

// Loads SQLite once; every later call answers the same.
Result<SqliteLibrary const*> load_sqlite();

// The loaded library; only for code that holds a connection, which exists
// once `load_sqlite` succeeded.
SqliteLibrary const& sqlite();

}  // namespace platform::sqlite
