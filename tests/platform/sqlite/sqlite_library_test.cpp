#include "platform/sqlite/sqlite_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sqlite/sqlite.h"

namespace platform::sqlite {
namespace {

bool sqlite_mapped() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("libsqlite3.so") != std::string::npos;
}

// The program links no SQLite: the first database opened maps it, and
// SQLite's own answers come through, for a file that is not a database as
// for one that is missing.
TEST(SqliteLibrary, MappedByTheFirstOpenThenAnswers) {
    EXPECT_FALSE(sqlite_mapped());
    auto folder =
        std::filesystem::temp_directory_path() / ("velmor-sqlite-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    constexpr std::chrono::milliseconds kBusy{100};

    auto missing = open_read_only(folder / "absent.db", kBusy);
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().message.empty());
    EXPECT_TRUE(sqlite_mapped());

    std::ofstream(folder / "junk.db") << std::string(4096, 'x');
    auto junk = open_read_only(folder / "junk.db", kBusy);
    ASSERT_TRUE(junk) << junk.error().message;
    auto stmt = Statement::prepare(*junk, "SELECT name FROM sqlite_master");
    ASSERT_FALSE(stmt);
    EXPECT_NE(stmt.error().message.find("not a database"), std::string::npos) << stmt.error().message;

    auto again = load_sqlite();
    ASSERT_TRUE(again);
    EXPECT_EQ(&sqlite(), *again);
    std::filesystem::remove_all(folder);
}

// A connection that never opened has nothing to prepare on.
TEST(SqliteLibrary, AClosedConnectionPreparesNothing) {
    Database none;
    auto stmt = Statement::prepare(none, "SELECT 1");
    ASSERT_FALSE(stmt);
    EXPECT_EQ(stmt.error().message, "the database is not open");
}

}  // namespace
}  // namespace platform::sqlite
