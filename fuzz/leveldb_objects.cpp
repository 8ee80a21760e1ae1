// Reads arbitrary bytes as the files of a LevelDB folder: as a log file, as
// a table file, as one Snappy block and as a record scanned for V8 objects.
// No input may crash, hang or allocate without bound; every object found is
// an object and Snappy never gives more than its cap.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "domain/onboarding/leveldb/leveldb.h"
#include "domain/onboarding/leveldb/snappy.h"
#include "domain/onboarding/leveldb/v8_value.h"
#include "platform/json/writer.h"

namespace {

namespace leveldb = domain::onboarding::leveldb;

void scan(std::string_view bytes) {
    std::vector<leveldb::LevelDbObject> objects;
    leveldb::scan_objects(bytes, objects);
    // Each object starts at a header of at least three bytes.
    if (objects.size() > bytes.size() / 3 + 1) std::abort();
    for (auto const& o : objects) (void)platform::json::write_compact(platform::json::Value(o));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    for (auto const& record : leveldb::read_log_records(bytes)) {
        if (record.size() > bytes.size()) std::abort();
        scan(record);
    }
    for (auto const& block : leveldb::read_table_blocks(bytes)) {
        if (block.size() > leveldb::kMaxSnappyOutput) std::abort();
        scan(block);
    }
    if (auto out = leveldb::snappy_decompress(bytes); out && out->size() > leveldb::kMaxSnappyOutput)
        std::abort();
    scan(bytes);
    leveldb::ValueCursor cursor{bytes, 0, 0};
    if (auto v = leveldb::read_v8_value(cursor); v && cursor.pos > bytes.size()) std::abort();
    return 0;
}
