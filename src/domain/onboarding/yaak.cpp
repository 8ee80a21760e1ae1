/*
 * Finds Yaak's database, opens it and turns its rows into workspace entries or an export document.
 * Each listing or workspace read opens its own connection through open_yaak_database, which tries
 * the file in place and falls back to a private snapshot. Rows become JSON objects with camel-case
 * keys, are grouped under "resources" and go to the Yaak importer with an optional workspace key.
 * Snapshots share one folder per process, so a mutex held by the connection lets only one be in
 * use at a time.
 */
#include "domain/onboarding/yaak.h"

#include <fcntl.h>
#include <unistd.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <cmath>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "domain/import/yaak/import.h"
#include "domain/onboarding/files.h"
#include "domain/onboarding/locate_app.h"
#include "domain/onboarding/temp_copies.h"
#include "platform/json/parse.h"
#include "platform/text/white_space.h"
#include "platform/url/percent.h"

namespace domain::onboarding {

namespace fs = std::filesystem;
namespace sql = platform::sqlite;
using platform::json::Array;
using platform::json::Object;
using platform::json::Value;

namespace {

// SQLite opens files lazily, so a lock or a file that is no database often shows only at the first
// read. Counting this table forces that read and also proves the table exists.
constexpr std::string_view kProbe = "SELECT count(*) FROM workspaces";
// Rows with deleted_at set count as deleted. The listing, the counts and the export reads all
// filter on it, so they agree on what a workspace holds.
constexpr std::string_view kListWorkspaces =
    "SELECT id, name FROM workspaces WHERE deleted_at IS NULL ORDER BY name";
constexpr std::string_view kEncryptionKey =
    "SELECT encryption_key FROM workspace_metas WHERE workspace_id = ?1 LIMIT 1";
constexpr std::string_view kCountHttp =
    "SELECT count(*) FROM http_requests WHERE workspace_id = ?1 AND deleted_at IS NULL";
constexpr std::string_view kCountGrpc =
    "SELECT count(*) FROM grpc_requests WHERE workspace_id = ?1 AND deleted_at IS NULL";
constexpr std::string_view kCountWebsocket =
    "SELECT count(*) FROM websocket_requests WHERE workspace_id = ?1 AND deleted_at IS NULL";

// One table read of the export: the key its rows get under "resources" and the statement that
// selects them, whose single parameter is the workspace id.
struct ExportRead {
    std::string_view key;
    std::string_view select;
    // A failed read leaves an empty array instead of failing the export.
    bool optional;
};
// Only the two tables of request kinds that are not imported are optional, so a database without
// them still exports. The workspaces read must stay required, because build_yaak_export relies on
// its array being there.
constexpr std::array<ExportRead, 6> kExportReads = {{
    {"workspaces", "SELECT * FROM workspaces WHERE id = ?1 AND deleted_at IS NULL", false},
    {"environments", "SELECT * FROM environments WHERE workspace_id = ?1 AND deleted_at IS NULL", false},
    {"folders", "SELECT * FROM folders WHERE workspace_id = ?1 AND deleted_at IS NULL", false},
    {"httpRequests", "SELECT * FROM http_requests WHERE workspace_id = ?1 AND deleted_at IS NULL", false},
    {"grpcRequests", "SELECT * FROM grpc_requests WHERE workspace_id = ?1 AND deleted_at IS NULL", true},
    {"websocketRequests", "SELECT * FROM websocket_requests WHERE workspace_id = ?1 AND deleted_at IS NULL",
     true},
}};

// Raw column names whose integer values become JSON booleans, 0 being false and anything else
// true.
constexpr std::array<std::string_view, 5> kBooleanColumns = {
    "public", "setting_send_cookies", "setting_store_cookies", "setting_follow_redirects",
    "setting_validate_certificates"};
// Raw column names whose text is parsed as JSON. Some settings are in kBooleanColumns too: the
// type stored in the row decides which list applies, so an integer 1 becomes true while the text
// {"a":1} becomes an object.
constexpr std::array<std::string_view, 13> kJsonColumns = {
    "body",
    "headers",
    "metadata",
    "variables",
    "authentication",
    "url_parameters",
    "setting_send_cookies",
    "setting_store_cookies",
    "setting_dns_overrides",
    "setting_request_timeout",
    "setting_follow_redirects",
    "setting_request_message_size",
    "setting_validate_certificates",
};

template <std::size_t N>
bool one_of(std::array<std::string_view, N> const& names, std::string_view name) {
    for (auto n : names)
        if (n == name) return true;
    return false;
}

// Snapshots of this process share one folder; a snapshot's copies stay
// untouched while a connection on them is open.
std::mutex yaak_snapshot_mutex;

// True when the file's header says it keeps a write-ahead log: reading such
// a database in place makes SQLite create or update its -wal and -shm files.
bool keeps_write_ahead_log(fs::path const& database) {
    // O_NONBLOCK keeps the open from hanging if the path turns out to be a pipe.
    int fd = ::open(database.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // An unreadable file counts as having no log; open_direct then goes on to open it and reports
    // the real error.
    if (fd < 0) return false;
    // Twenty bytes reach just past offsets 18 and 19, the file format's write and read versions.
    std::array<unsigned char, 20> header{};
    auto n = ::read(fd, header.data(), header.size());
    ::close(fd);
    // The length is given because the magic text ends in a zero byte, which a view made from the
    // plain literal would drop.
    constexpr std::string_view kMagic{"SQLite format 3\0", 16};
    // A short read, such as from an empty file, fails here before the header bytes are trusted.
    if (n != static_cast<ssize_t>(header.size()) || std::memcmp(header.data(), kMagic.data(), 16) != 0)
        return false;
    // In SQLite's header the value 2 means write-ahead logging and 1 means a rollback journal;
    // either field at 2 is enough.
    return header[18] == 2 || header[19] == 2;
}

// Opens the file where it lies. It refuses a write-ahead-log database before SQLite touches it,
// and runs the probe so that a locked or foreign file fails here, where the caller can still fall
// back, rather than in a later query.
platform::Result<YaakConnection> open_direct(fs::path const& database, std::chrono::milliseconds busy) {
    if (keeps_write_ahead_log(database))
        return platform::fail("the database keeps a write-ahead log, which reading it in place would change");
    // The empty lock marks a connection that uses no snapshot files and so blocks no other.
    YaakConnection out{TRY(sql::open_read_only(database, busy)), {}};
    auto probe = TRY(sql::Statement::prepare(out.db, kProbe));
    if (!TRY(probe.step())) return platform::fail("the probe returned no row");
    return out;
}

// Copies the database and its log files into this process's private folder and opens the copy.
// direct_error is the reason the in-place open failed; it is quoted in the message when the
// copying fails.
platform::Result<YaakConnection> open_snapshot(fs::path const& database, std::string const& direct_error,
                                               std::chrono::milliseconds busy) {
    // Taken before any file is touched and handed to the returned connection. A second snapshot
    // waits here until the first connection is gone, so a thread must not ask for one while it
    // still holds another.
    std::unique_lock lock(yaak_snapshot_mutex);
    auto failed = [&](std::string const& why) {
        return platform::fail(fmt::format(
            "Could not open Yaak's database ({}). Close Yaak and scan again, or export the workspace to JSON "
            "from Yaak and import that file. (Snapshot fallback also failed: {})",
            direct_error, why));
    };
    // The process id keeps two running instances from overwriting each other's copies.
    auto folder = private_copy_folder(fmt::format("velmor-yaak-{}", ::getpid()));
    if (!folder) return failed(folder.error().message);
    std::string const name(kYaakDatabaseFile);
    // Log files of an earlier snapshot must not be applied to this copy.
    for (auto suffix : {"-wal", "-shm"}) {
        // The error code is ignored because usually there is no earlier log file to remove.
        std::error_code ec;
        fs::remove(*folder / (name + suffix), ec);
    }
    if (auto copied = platform::fs::copy_private_file(*folder, name, database); !copied)
        return failed(copied.error().message);
    for (auto suffix : {"-wal", "-shm"}) {
        // SQLite appends the suffix to the whole file name, so db.sqlite has db.sqlite-wal beside
        // it; replacing the extension would miss it.
        fs::path side = database.native() + suffix;
        // Either file may be absent, for instance when the database keeps no write-ahead log. The
        // log matters because committed rows can sit in it before they reach the main file.
        if (is_file(side)) (void)platform::fs::copy_private_file(*folder, name + suffix, side);
    }
    auto db = sql::open_read_only(*folder / name, busy);
    if (!db) return platform::fail(std::string(kYaakSnapshotFailed) + db.error().message);
    // Moving the lock out keeps the mutex held after this function returns; on the failing returns
    // above it is released.
    return YaakConnection{std::move(*db), std::move(lock)};
}

// "workspace_id" to "workspaceId": underscores dropped, the character after
// a run of them upper-cased.
std::string camel_case(std::string_view column) {
    std::string out;
    // Set by an underscore and cleared by the next character, so a run acts as one: "a__b" gives
    // "aB". A leading underscore upper-cases the first letter, and a trailing one just disappears.
    bool upper_next = false;
    for (std::size_t i = 0; i < column.size();) {
        if (column[i] == '_') {
            upper_next = true;
            ++i;
            continue;
        }
        std::size_t len = 1;
        // The lead byte gives the length of the UTF-8 sequence, so a character of several bytes is
        // upper-cased whole instead of byte by byte.
        auto lead = static_cast<unsigned char>(column[i]);
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        // A sequence cut off at the end of the name is clamped, so the index never passes the end.
        len = std::min(len, column.size() - i);
        auto piece = column.substr(i, len);
        i += len;
        if (!upper_next) {
            out += piece;
            continue;
        }
        upper_next = false;
        if (len == 1) {
            // Plain ASCII is done by hand and does not depend on the C locale; digits and other
            // signs pass unchanged.
            out += static_cast<char>(piece[0] >= 'a' && piece[0] <= 'z' ? piece[0] - 'a' + 'A' : piece[0]);
            continue;
        }
        auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(piece.data(), static_cast<int32_t>(len)));
        // The root locale keeps the result the same on every machine, whatever the user's
        // language.
        text.toUpper(icu::Locale::getRoot());
        text.toUTF8String(out);
    }
    return out;
}

// Converts one cell by the type SQLite stored for that row, not by the column's declared type.
// name is the raw column name, which is what the two column lists hold.
Value column_value(sql::Statement const& row, int column, std::string const& name) {
    switch (row.column_type(column)) {
        case sql::ColumnType::Integer: {
            auto n = row.column_int(column);
            if (one_of(kBooleanColumns, name)) return Value(n != 0);
            return Value(n);
        }
        case sql::ColumnType::Real: {
            double d = row.column_real(column);
            // JSON has no infinity or NaN, so such a value becomes null.
            return std::isfinite(d) ? Value(d) : Value();
        }
        case sql::ColumnType::Text: {
            // Lossy decoding turns invalid bytes into replacement characters, so one damaged text
            // does not fail the whole read.
            auto text = platform::url::utf8_decode_lossy(row.column_bytes(column));
            // Text that does not parse is kept as a plain string rather than dropped.
            if (one_of(kJsonColumns, name))
                if (auto parsed = platform::json::parse(text)) return std::move(*parsed);
            return Value(std::move(text));
        }
        // NULL and blobs both end up as JSON null.
        default: return Value();
    }
}

// Prepares a statement and binds the id to its first parameter. The errors come back without a
// prefix, since both callers turn a failure into a default value.
platform::Result<sql::Statement> bound(YaakConnection const& c, std::string_view select,
                                       std::string_view id) {
    auto stmt = TRY(sql::Statement::prepare(c.db, select));
    TRY(stmt.bind_text(1, id));
    return stmt;
}

// A workspace counts as encrypted when its metadata row holds a key that is not blank. A missing
// table, a missing row, a NULL or a failed read all give false, so the listing goes on without the
// mark.
bool workspace_encrypted(YaakConnection const& c, std::string_view id) {
    auto stmt = bound(c, kEncryptionKey, id);
    if (!stmt) return false;
    auto row = stmt->step();
    if (!row || !*row || stmt->column_type(0) != sql::ColumnType::Text) return false;
    return !platform::text::is_blank(stmt->column_bytes(0));
}

// The skipped and encryption parts appear only when they apply: 1, 0, false gives "1 request", and
// 12, 3, true gives "12 requests • 3 gRPC/WebSocket (skipped) • encryption enabled".
std::string workspace_summary(std::uint64_t requests, std::uint64_t skipped, bool encrypted) {
    auto out = fmt::format("{} {}", requests, requests == 1 ? "request" : "requests");
    if (skipped > 0) out += fmt::format(" \u2022 {} gRPC/WebSocket (skipped)", skipped);
    if (encrypted) out += " \u2022 encryption enabled";
    return out;
}

// Looks up the challenge in the first workspace of an export document; camel_case makes this key
// from the column encryption_key_challenge. The view points into the document, which must outlive
// it. A missing or non-text value gives nullopt.
std::optional<std::string_view> key_challenge(Value const& document) {
    auto const* resources = document.find("resources");
    auto const* workspaces = resources ? resources->find("workspaces") : nullptr;
    if (!workspaces || !workspaces->is_array() || workspaces->as_array().empty()) return std::nullopt;
    auto const* challenge = workspaces->as_array().front().find("encryptionKeyChallenge");
    if (!challenge || !challenge->is_string()) return std::nullopt;
    return std::string_view(challenge->as_string());
}

}  // namespace

// Tries the strongest evidence first: a database file, then an install folder under LocalAppData,
// then the general application search. Only the first hit is reported.
Detection find_yaak_install() {
    if (auto database = yaak_database_path()) return detection("Found Yaak data at " + path_text(*database));
    if (auto local = localappdata_folder())
        if (is_folder(*local / "Yaak") || is_folder(*local / "Programs" / "Yaak"))
            return detection(std::string(kYaakInstallNote));
    return detection(locate_app(kYaakSearch));
}

// Returns just the folders that exist, so the result holds at most one entry and is empty when
// Yaak has left no data.
std::vector<fs::path> yaak_data_folders() {
    std::vector<fs::path> out;
    if (auto appdata = yaak_appdata_folder())
        if (auto folder = *appdata / kYaakDataFolder; is_folder(folder)) out.push_back(std::move(folder));
    return out;
}

std::optional<fs::path> yaak_database_path() {
    for (auto const& folder : yaak_data_folders())
        if (auto file = folder / kYaakDatabaseFile; is_plain_file(file)) return file;
    return std::nullopt;
}

// The one entry point for opening the database. Any failure of the in-place open, not only a
// write-ahead log or a lock, leads to the snapshot.
platform::Result<YaakConnection> open_yaak_database(fs::path const& database,
                                                    std::chrono::milliseconds busy) {
    auto direct = open_direct(database, busy);
    if (direct) return direct;
    return open_snapshot(database, direct.error().message, busy);
}

// One unreadable row fails the whole listing, while a failed count or encryption lookup only
// leaves 0 or false in its entry.
platform::Result<std::vector<YaakWorkspaceEntry>> list_yaak_workspaces(fs::path const& database,
                                                                       std::chrono::milliseconds busy) {
    auto connection = TRY(open_yaak_database(database, busy));
    auto list = sql::Statement::prepare(connection.db, kListWorkspaces);
    // A failure to prepare means the expected table or columns are missing, hence a different
    // message than for a failed row.
    if (!list) return platform::fail(std::string(kUnrecognizedYaakDatabase) + list.error().message);
    std::vector<YaakWorkspaceEntry> out;
    while (true) {
        auto row = list->step();
        if (!row) return platform::fail(std::string(kCouldNotReadYaakWorkspace) + row.error().message);
        if (!*row) break;
        // Checked before the bytes are read, so a NULL id or name gives an error that names the
        // column.
        for (int column : {0, 1})
            if (list->column_type(column) != sql::ColumnType::Text)
                return platform::fail(std::string(kCouldNotReadYaakWorkspace) + "column " +
                                      (column == 0 ? "id" : "name") + " is not text");
        YaakWorkspaceEntry entry;
        entry.id = platform::url::utf8_decode_lossy(list->column_bytes(0));
        auto name = platform::url::utf8_decode_lossy(list->column_bytes(1));
        entry.name = platform::text::is_blank(name) ? std::string(kUntitledWorkspace) : std::move(name);
        entry.request_count = count_yaak_rows(connection, YaakCountedTable::HttpRequests, entry.id);
        entry.skipped_count = count_yaak_rows(connection, YaakCountedTable::GrpcRequests, entry.id) +
                              count_yaak_rows(connection, YaakCountedTable::WebsocketRequests, entry.id);
        entry.encrypted = workspace_encrypted(connection, entry.id);
        entry.summary = workspace_summary(entry.request_count, entry.skipped_count, entry.encrypted);
        out.push_back(std::move(entry));
    }
    return out;
}

// A failed count looks the same as an empty table, so the listing survives a database that lacks
// one of the request tables.
std::uint64_t count_yaak_rows(YaakConnection const& connection, YaakCountedTable table,
                              std::string_view workspace_id) {
    std::string_view select = table == YaakCountedTable::HttpRequests   ? kCountHttp
                              : table == YaakCountedTable::GrpcRequests ? kCountGrpc
                                                                        : kCountWebsocket;
    auto stmt = bound(connection, select, workspace_id);
    if (!stmt) return 0;
    auto row = stmt->step();
    if (!row || !*row || stmt->column_type(0) != sql::ColumnType::Integer) return 0;
    auto n = stmt->column_int(0);
    // Guards the unsigned conversion, where a negative number would turn into a huge count.
    return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

// Runs one select for a workspace and returns each row as a JSON object, in the order SQLite
// delivers them. The columns are taken from the statement itself, so a column added by another
// Yaak version passes through without a change here.
platform::Result<Array> read_yaak_rows(YaakConnection const& connection, std::string_view select,
                                       std::string_view workspace_id) {
    auto stmt = sql::Statement::prepare(connection.db, select);
    if (!stmt) return platform::fail(std::string(kUnrecognizedYaakDatabase) + stmt.error().message);
    auto read_failed = [](std::string const& why) {
        return platform::fail(std::string(kCouldNotReadYaakDatabase) + why);
    };
    // Rejects a select that does not fit before the bind, which fills parameter 1 only.
    if (stmt->parameter_count() != 1) return read_failed("the statement must take exactly one parameter");
    if (auto ok = stmt->bind_text(1, workspace_id); !ok) return read_failed(ok.error().message);
    std::vector<std::string> names;
    for (int i = 0; i < stmt->column_count(); ++i) names.push_back(stmt->column_name(i));
    // Keys are converted once per statement, not once per row. The raw names are kept beside them
    // because column_value looks up "url_parameters", not "urlParameters".
    std::vector<std::string> keys;
    for (auto const& name : names) keys.push_back(camel_case(name));
    Array rows;
    while (true) {
        auto row = stmt->step();
        if (!row) return read_failed(row.error().message);
        if (!*row) break;
        Object object;
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
            object.set(keys[static_cast<std::size_t>(i)],
                       column_value(*stmt, i, names[static_cast<std::size_t>(i)]));
        rows.emplace_back(std::move(object));
    }
    return rows;
}

// Runs the reads in table order and wraps the rows in a document of the shape Yaak exports. The
// first failing required read ends it with that read's message.
platform::Result<Value> build_yaak_export(YaakConnection const& connection, std::string_view workspace_id) {
    Object resources;
    for (auto const& read : kExportReads) {
        auto rows = read_yaak_rows(connection, read.select, workspace_id);
        if (!rows && !read.optional) return platform::fail(rows.error().message);
        resources.set(std::string(read.key), rows ? Value(std::move(*rows)) : Value(Array{}));
    }
    // The lookup cannot miss, since the loop has stored this array or already returned. An empty
    // array means the id is unknown or its workspace is deleted; without this check the export
    // would hold no workspace at all.
    if (resources.find("workspaces")->as_array().empty())
        return platform::fail(fmt::format("Workspace {} is not in this Yaak database", workspace_id));
    Object document;
    document.set("yaakVersion", "velmor-db-read");
    document.set("yaakSchema", 4);
    document.set("resources", std::move(resources));
    return Value(std::move(document));
}

// Reads the workspace first and looks at the key afterwards, so a database problem is reported
// before a wrong key.
platform::Result<import::ImportResult> read_yaak_workspace(fs::path const& database,
                                                           std::string_view workspace_id,
                                                           std::optional<std::string_view> key,
                                                           std::chrono::milliseconds busy) {
    Value document;
    {
        // The inner scope closes the connection, and frees the snapshot lock if there is one,
        // before decoding and importing start.
        auto connection = TRY(open_yaak_database(database, busy));
        document = TRY(build_yaak_export(connection, workspace_id));
    }
    auto trimmed = key ? platform::text::trim(*key) : std::string_view();
    // A missing key and one of only white space are treated alike: the import runs without a key.
    if (trimmed.empty()) return import::yaak::import_export(document, std::nullopt);
    auto workspace_key = TRY(import::yaak::decode_workspace_key(trimmed));
    // The key is compared with the workspace's own challenge before it is used, so a wrong one
    // gives a clear message instead of failing inside the import.
    if (!import::yaak::check_workspace_key(workspace_key, key_challenge(document)))
        return platform::fail(std::string(kIncorrectWorkspaceKey));
    return import::yaak::import_export(document, workspace_key);
}

}  // namespace domain::onboarding
