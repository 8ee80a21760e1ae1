/*
 * Runs the LevelDB reader layer by layer against files built in memory or on disk: log records,
 * table blocks, the scan for serialised objects, and finally the walk over a folder that combines
 * them. Well-formed input mostly comes from the test writer, while damaged input is made by hand
 * or by altering bytes at known offsets. Objects are compared by their "name" property, so a short
 * list of strings shows what was found and in which order.
 */
#include "domain/onboarding/leveldb/leveldb.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "domain/onboarding/fixture.h"
#include "domain/onboarding/leveldb_writer.h"
#include "platform/json/writer.h"

namespace {

using namespace domain::onboarding::leveldb;
namespace v8 = leveldb_test::v8;
using leveldb_test::fixed;
using leveldb_test::log_file;
using leveldb_test::table_file;
namespace fs = std::filesystem;

// Builds a complete serialised object, header included, so the scan can find it inside any
// surrounding bytes. The version goes into the header byte only; the body is the same for all
// versions.
std::string named(std::string const& name, std::uint8_t version = 15) {
    return v8::serialized(v8::object({{v8::latin1("name"), v8::latin1(name)}}), version);
}

// An object without a string name appears as its whole JSON text, so an unexpected find shows up
// in the failure message instead of being lost.
std::vector<std::string> names(std::vector<LevelDbObject> const& objects) {
    std::vector<std::string> out;
    for (auto const& o : objects) {
        auto const* n = o.find("name");
        out.push_back(n && n->is_string() ? n->as_string()
                                          : platform::json::write_compact(platform::json::Value(o)));
    }
    return out;
}

std::vector<std::string> scanned(std::string const& bytes) {
    std::vector<LevelDbObject> out;
    scan_objects(bytes, out);
    return names(out);
}

// A log record header of 7 bytes: four checksum bytes, the payload length in two bytes, low byte
// first, and the type. The checksum stays zero, so these cases rely on the reader not verifying
// it. Types 1 to 4 are full, first, middle and last.
std::string header(std::size_t length, char type) { return fixed(0, 4) + fixed(length, 2) + type; }

TEST(LevelDb, LogRecordsAcrossBlocks) {
    // Long enough to need first, middle and last fragments. After the 10 bytes of "one", the first
    // block has room for 32,751 bytes, the second takes 32,761 and the third the remaining 14,488.
    std::string const big(80'000, 'x');
    auto records = read_log_records(log_file({"one", big, "two"}));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], "one");
    EXPECT_EQ(records[1], big);
    EXPECT_EQ(records[2], "two");

    struct Case {
        char const* name;
        std::string file;
        std::vector<std::string> records;
    };
    // Padding is computed so that the next header starts exactly at offset 32,768: three 8-byte
    // records leave 32,768 - 24 bytes to fill. A zero header or a bad type gives up only the rest
    // of its block, so "b" or "c" is lost but the record in the next block is read. In the cut
    // payload case the second block begins with more 'p' bytes, whose type byte is not a valid
    // one, so no second record appears.
    std::vector<Case> const cases = {
        {"empty", "", {}},
        {"fragments without a first are ignored",
         header(1, 3) + "m" + header(1, 4) + "l" + header(1, 1) + "f",
         {"f"}},
        {"a full record between first and last",
         header(2, 2) + "ab" + header(1, 1) + "F" + header(2, 3) + "cd" + header(2, 4) + "ef",
         {"F", "abcdef"}},
        {"a first replaces an unfinished one",
         header(1, 2) + "a" + header(1, 2) + "b" + header(1, 4) + "c",
         {"bc"}},
        {"an unfinished record is dropped", header(1, 1) + "x" + header(1, 2) + "y", {"x"}},
        {"a zero header ends the block",
         header(1, 1) + "a" + header(0, 0) + header(1, 1) + "b" + std::string(32'768 - 23, '\0') +
             header(1, 1) + "c",
         {"a", "c"}},
        {"a bad type abandons the block",
         header(1, 1) + "a" + header(1, 9) + "b" + header(1, 1) + "c" + std::string(32'768 - 24, '\0') +
             header(1, 1) + "d",
         {"a", "d"}},
        {"a payload is cut at the block's end",
         header(40'000, 1) + std::string(40'000, 'p'),
         {std::string(32'768 - 7, 'p')}},
        {"a short block tail is skipped",
         header(1, 1) + "a" + std::string(32'768 - 8 - 3, '\0') + "\x01\x02\x03",
         {"a"}},
    };
    for (auto const& c : cases) EXPECT_EQ(read_log_records(c.file), c.records) << c.name;
}

TEST(LevelDb, TablesStoredOrCompressedGiveTheSameBlocks) {
    std::vector<std::string> blocks = {named("a") + std::string(300, 'a') + named("b"), named("c")};
    auto stored = read_table_blocks(table_file(blocks, false));
    auto packed = read_table_blocks(table_file(blocks, true));
    EXPECT_EQ(stored, blocks);
    EXPECT_EQ(packed, blocks);

    auto table = table_file(blocks, false);
    // The first block starts at offset 0 and its type byte directly follows the body, so the index
    // blocks[0].size() hits exactly that byte.
    auto with_type = [&](char type) {
        auto t = table;
        t[blocks[0].size()] = type;
        return t;
    };
    auto no_magic = table;
    no_magic.back() ^= 1;
    struct Case {
        char const* name;
        std::string file;
        std::size_t blocks;
    };
    // An unknown compression type costs only its own block, so the second one still counts. The
    // footer is 48 bytes, 40 of handles and 8 of magic: 47 bytes cannot hold it, and 40 bytes of
    // 0xFF are varints that never end, even though the magic is intact.
    std::vector<Case> const cases = {
        {"compression type 2", with_type('\x02'), 1},
        {"no magic", no_magic, 0},
        {"too short", table.substr(table.size() - 47), 0},
        {"a footer that does not decode",
         table.substr(0, table.size() - 48) + std::string(40, '\xFF') + table.substr(table.size() - 8), 0},
    };
    for (auto const& c : cases) EXPECT_EQ(read_table_blocks(c.file).size(), c.blocks) << c.name;
}

TEST(LevelDb, BlockReadsStayInsideTheFile) {
    // Three body bytes, then the 5-byte trailer: a zero type for stored data and four checksum
    // bytes. A body of 8 would leave no room for the trailer.
    std::string file("abc\0\0\0\0\0", 8);
    EXPECT_EQ(read_block(file, 0, 3), "abc");
    EXPECT_EQ(read_block(file, 0, 8), std::nullopt);
    // Offset, size and trailer add up to 6 after 64-bit wraparound, which would pass a plain
    // comparison with the file size of 8.
    EXPECT_EQ(read_block(file, 2, ~0ull), std::nullopt);
    // Read as Snappy, 'a' (0x61) promises 97 bytes and 'b' (0x62) is a copy that needs two offset
    // bytes, but only 'c' is left.
    file[3] = '\x01';
    EXPECT_EQ(read_block(file, 0, 3), std::nullopt) << "not Snappy";
}

TEST(LevelDb, ObjectScanFindsHeadersOfAcceptedVersions) {
    struct Case {
        char const* name;
        std::string bytes;
        std::vector<std::string> names;
    };
    // Versions 9 and 20 are the accepted ends, 8 and 21 the first ones outside. In the bad
    // candidate case the header FF 0F 'o' is followed by FF, which is no value tag; the real
    // header starts at that byte, so skipping too far after the failure would miss "f".
    std::vector<Case> const cases = {
        {"version 15", "junk" + named("a", 15) + "junk", {"a"}},
        {"version 20", named("b", 20), {"b"}},
        {"version 9", named("c", 9), {"c"}},
        {"version 8", named("d", 8), {}},
        {"version 21", named("e", 21), {}},
        {"a bad candidate resumes one byte on", std::string("\xFF\x0Fo") + named("f"), {"f"}},
        {"nested objects come with their parent",
         v8::serialized(
             v8::object({{v8::latin1("name"), v8::latin1("outer")},
                         {v8::latin1("inner"), v8::object({{v8::latin1("name"), v8::latin1("in")}})}})),
         {"outer"}},
        {"an object holding a UTF-8 string is dropped",
         v8::serialized(v8::object({{v8::latin1("name"), "S" + leveldb_test::varint(1) + "x"}})) + named("g"),
         {"g"}},
        {"a top-level value that is no object", v8::serialized(v8::latin1("text")), {}},
    };
    for (auto const& c : cases) EXPECT_EQ(scanned(c.bytes), c.names) << c.name;
}

TEST(LevelDb, FolderWalkReadsLogsAndTablesInNameOrder) {
    onboarding_test::Machine m;
    auto store = m.folder("store.indexeddb.leveldb");
    // Written newest first, so the expected order must come from sorting the names and not from
    // the order of creation.
    m.file("store.indexeddb.leveldb/000006.log", log_file({named("newest")}));
    m.file("store.indexeddb.leveldb/000005.log", log_file({named("log")}));
    m.file("store.indexeddb.leveldb/000005.ldb", table_file({named("table")}, true));
    m.file("store.indexeddb.leveldb/000004.sst", table_file({named("sst")}, false));
    // These files hold objects the scan would find, so their absence from the result shows that
    // files are chosen by name. The same goes for the .sst table above.
    for (auto name : {"CURRENT", "LOCK", "LOG", "LOG.old", "MANIFEST-000001"})
        m.file(fs::path("store.indexeddb.leveldb") / name, named(name));
    // The byte 0xFF cannot occur in UTF-8, and a log with such a name is expected to be left out.
    m.file(fs::path("store.indexeddb.leveldb") / "\xff.log", log_file({named("bad name")}));
    EXPECT_EQ(names(read_leveldb_objects(store)), (std::vector<std::string>{"table", "log", "newest"}));
    EXPECT_TRUE(read_leveldb_objects(m.root() / "missing").empty());
}

TEST(LevelDb, FilesUpTo64MiBAreRead) {
    for (auto const& [extra, expected] : {std::pair{0, 1u}, std::pair{1, 0u}}) {
        onboarding_test::Machine m;
        auto store = m.folder("s");
        auto file = m.file("s/000001.log", log_file({named("x")}));
        int fd = ::open(file.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // Growing the file appends zeros, which read as zero headers, so the record at the front
        // stays the only one. At exactly 64 MiB it is found; one byte more and the whole file is
        // skipped.
        ASSERT_EQ(::ftruncate(fd, 67'108'864 + extra), 0);
        ::close(fd);
        EXPECT_EQ(read_leveldb_objects(store).size(), expected) << extra;
    }
}

}  // namespace
