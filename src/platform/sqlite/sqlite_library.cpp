/*
 * Fills a table of SQLite function pointers from the shared library, with `load_sqlite` running
 * `bind_all` through `load_once` and `sqlite` unwrapping the result for code that already holds a
 * connection.
 */
#include "platform/sqlite/sqlite_library.h"

#include "platform/process/shared_library.h"

namespace platform::sqlite {

namespace {

constexpr char kSoname[] = "libsqlite3.so.0";

Result<SqliteLibrary> bind_all() {
    SqliteLibrary s{};
    // Each row pairs an exported name with the member that receives its address; a member without
    // a row would stay null from `s{}`, and calling it would crash.
    process::Symbol const symbols[] = {
        {"sqlite3_open_v2", s.open_v2},
        {"sqlite3_close_v2", s.close_v2},
        {"sqlite3_errmsg", s.errmsg},
        {"sqlite3_busy_timeout", s.busy_timeout},
        {"sqlite3_prepare_v2", s.prepare_v2},
        {"sqlite3_finalize", s.finalize},
        {"sqlite3_bind_parameter_count", s.bind_parameter_count},
        {"sqlite3_bind_text", s.bind_text},
        {"sqlite3_step", s.step},
        {"sqlite3_column_count", s.column_count},
        {"sqlite3_column_name", s.column_name},
        {"sqlite3_column_type", s.column_type},
        {"sqlite3_column_int64", s.column_int64},
        {"sqlite3_column_double", s.column_double},
        {"sqlite3_column_text", s.column_text},
        {"sqlite3_column_bytes", s.column_bytes},
    };
    TRY(process::open_and_bind(kSoname, symbols));
    return s;
}

}  // namespace

Result<SqliteLibrary const*> load_sqlite() { return process::load_once<bind_all>(); }

SqliteLibrary const& sqlite() {
    auto loaded = load_sqlite();
    // There is no table to return a reference to after a failed load, so this cannot be reported
    // as a `Result`.
    if (!loaded) fatal("SQLite used although it did not load");
    return **loaded;
}

}  // namespace platform::sqlite
