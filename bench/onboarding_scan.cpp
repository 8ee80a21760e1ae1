// The Postman scan's stored history at size: four generated Snappy table
// files of just under 64 MiB in one IndexedDB store, holding 100,000 stored
// requests among other stored objects, read by extract_store_history (which
// also converts, de-duplicates and writes the history file) and, for
// comparison, by plain whole-file reads of the same files and by the
// LevelDB reader alone. The target is at least 100 MB/s for the extraction.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../tests/domain/onboarding/leveldb_writer.h"
#include "domain/onboarding/leveldb/leveldb.h"
#include "domain/onboarding/postman/store_history.h"
#include "platform/fs/read_file.h"

namespace {

namespace fs = std::filesystem;
namespace v8 = leveldb_test::v8;
using Clock = std::chrono::steady_clock;

constexpr int kTables = 4;
constexpr int kRequestsPerTable = 25'000;
// 67,108,864 − 1,048,576 = 66,060,288 bytes. This only sets the size of the filler; main checks
// the finished file against the reader's own cap.
constexpr std::size_t kTableBytes = 64ull * 1024 * 1024 - 1024 * 1024;
// Counted before compression, and a threshold rather than a maximum: a block is closed once it has
// reached this size.
constexpr std::size_t kBlockBytes = 32 * 1024;

// Everything but the trace header follows from n. For n = 12 the request is a "post" to item 12
// with page=12, created 2024-04-12, since 12 % 9 + 1 = 4 and 12 % 10 = 2. Months stay within 1 to
// 9 and days within 10 to 19, so each date is valid.
std::string stored_request(int n, std::mt19937& random) {
    auto id = std::to_string(n);
    // The parts handed to dense and object are already encoded values, which is why the bare "T",
    // V8's tag for true, can stand beside the latin1 results.
    std::string headers =
        v8::dense({v8::object({{v8::latin1("key"), v8::latin1("Accept")},
                               {v8::latin1("value"), v8::latin1("application/json")},
                               {v8::latin1("enabled"), "T"}}),
                   v8::object({{v8::latin1("key"), v8::latin1("X-Trace")},
                               {v8::latin1("value"), v8::latin1(std::to_string(random()))}})});
    return v8::serialized(v8::object({
        {v8::latin1("id"), v8::latin1("req-" + id)},
        {v8::latin1("createdAt"),
         v8::latin1("2024-0" + std::to_string(1 + n % 9) + "-1" + std::to_string(n % 10) + "T10:00:00.000Z")},
        {v8::latin1("method"), v8::latin1(n % 3 ? "get" : "post")},
        {v8::latin1("url"),
         v8::latin1("https://api.example.com/items/" + id + "?page=" + std::to_string(n % 50))},
        {v8::latin1("headerData"), headers},
        {v8::latin1("queryParams"), v8::dense({v8::object({{v8::latin1("key"), v8::latin1("page")},
                                                           {v8::latin1("value"), v8::latin1("1")}})})},
        {v8::latin1("pathVariableData"), v8::dense({})},
        {v8::latin1("dataMode"), v8::latin1("raw")},
        {v8::latin1("data"), v8::latin1("{\"name\": \"item " + id + "\", \"tags\": [\"a\", \"b\"]}")},
        {v8::latin1("auth"), v8::object({{v8::latin1("type"), v8::latin1("bearer")}})},
    }));
}

// Other stored objects, mostly text that does not compress.
std::string filler(std::mt19937& random, std::size_t size) {
    // The array also holds a terminating zero at index 64; % 64 stops at 63, so it is never
    // picked. Snappy only replaces repeated byte sequences and has no entropy coding, so random
    // text like this stays near its full size.
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text(size, ' ');
    for (auto& c : text) c = kAlphabet[random() % 64];
    return v8::serialized(
        v8::object({{v8::latin1("responseBody"), v8::latin1(text)}, {v8::latin1("code"), v8::integer(200)}}));
}

std::string table(int index, std::mt19937& random) {
    std::vector<std::string> packed;
    std::size_t total = 0;
    std::string block;
    int requests = 0;
    // Must leave the block empty, or the next one would repeat the objects already packed.
    auto flush = [&] {
        packed.push_back(leveldb_test::snappy_compress(block));
        total += packed.back().size() + 5;
        block.clear();
    };
    // Requests spread over the table, filler between them.
    std::size_t const filler_per_request = (kTableBytes - kRequestsPerTable * 100) / kRequestsPerTable;
    // Each request takes about 100 bytes of the budget and its filler the rest: (66,060,288 −
    // 2,500,000) / 25,000 = 2,542 characters.
    while (requests < kRequestsPerTable) {
        // Numbering goes on from table to table (table 1 starts at 25,000), so no id or URL occurs
        // twice and de-duplication has no equal requests to fold together.
        block += stored_request(index * kRequestsPerTable + requests++, random);
        block += filler(random, filler_per_request);
        // Checked only after a whole request and filler pair, so no object is split between
        // blocks.
        if (block.size() >= kBlockBytes) flush();
    }
    // The last pairs seldom fill a block; without this their requests would be missing from the
    // table.
    if (!block.empty()) flush();
    (void)total;
    return leveldb_test::assemble_table(packed, 1);
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
    // The process id keeps runs at the same time apart. This must come before TMPDIR is set below,
    // which changes what temp_directory_path returns.
    auto root = fs::temp_directory_path() / ("velmor-bench-onboarding-" + std::to_string(::getpid()));
    auto store = root / "roaming/Postman/Partitions/bench/IndexedDB/https_app.indexeddb.leveldb";
    fs::create_directories(store);
    fs::create_directories(root / "tmp");
    // The fixed seed and the one generator passed through the tables in order give the same data
    // on every run.
    std::mt19937 random(42);
    std::uint64_t bytes = 0;
    std::vector<fs::path> files;
    for (int i = 0; i < kTables; ++i) {
        auto t = table(i, random);
        char name[32];
        // Gives 000005.ldb to 000008.ldb.
        std::snprintf(name, sizeof name, "%06d.ldb", i + 5);
        files.push_back(store / name);
        // The temporary stream closes at the end of the statement, so the data is out of its
        // buffer before anything reads the file.
        std::ofstream(files.back(), std::ios::binary) << t;
        bytes += t.size();
        if (t.size() > domain::onboarding::leveldb::kMaxFileBytes) {
            std::fprintf(stderr, "table %d is %zu bytes, over the reader's cap\n", i, t.size());
            return 1;
        }
    }
    ::setenv("APPDATA", (root / "roaming").c_str(), 1);
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    // Megabytes of 10^6 bytes as stored on disk, so the reader and extraction rates count
    // compressed input, not what it unpacks to.
    double const mb = static_cast<double>(bytes) / 1e6;

    // Warm the page cache so every run reads from memory.
    for (auto const& f : files) (void)platform::fs::read_file(f, {});
    auto start = Clock::now();
    std::uint64_t read_bytes = 0;
    for (auto const& f : files) read_bytes += platform::fs::read_file(f, {})->size();
    double const plain = seconds_since(start);

    start = Clock::now();
    auto objects = domain::onboarding::leveldb::read_leveldb_objects(store);
    double const reader = seconds_since(start);

    start = Clock::now();
    std::vector<domain::onboarding::postman::PostmanItem> items;
    // Takes no path and reads the store again itself, so its time includes reading and decoding,
    // not just the steps after the reader.
    domain::onboarding::postman::extract_store_history(items);
    double const extract = seconds_since(start);

    std::printf("input: %d tables, %.1f MB, %zu objects\n", kTables, mb, objects.size());
    std::printf("plain read:            %7.3f s  %8.1f MB/s\n", plain,
                static_cast<double>(read_bytes) / 1e6 / plain);
    std::printf("LevelDB reader:        %7.3f s  %8.1f MB/s\n", reader, mb / reader);
    std::printf("extract_store_history: %7.3f s  %8.1f MB/s  (target >= 100 MB/s)  %s\n", extract,
                mb / extract, items.empty() ? "no item" : items.front().summary.c_str());
    std::error_code ec;
    fs::remove_all(root, ec);
    // The status tells only whether an item came out; a run slower than the target still returns
    // 0.
    return items.empty() ? 1 : 0;
}
