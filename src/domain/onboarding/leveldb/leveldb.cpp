#include "domain/onboarding/leveldb/leveldb.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "domain/onboarding/leveldb/snappy.h"
#include "domain/onboarding/leveldb/v8_value.h"
#include "domain/onboarding/leveldb/varint.h"
#include "platform/fs/read_file.h"
#include "platform/json/scan.h"

namespace domain::onboarding::leveldb {

namespace fs = std::filesystem;

namespace {

enum RecordType : std::uint8_t { kFull = 1, kFirst = 2, kMiddle = 3, kLast = 4 };

std::uint64_t little_endian(std::string_view bytes, std::size_t at, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return v;
}

bool wanted_file(fs::path const& path) {
    auto const name = path.filename().native();
    if (!platform::json::valid_utf8(name) || name.size() < 4) return false;
    return name.ends_with(".log") || name.ends_with(".ldb");
}

}  // namespace

std::vector<std::string> read_log_records(std::string_view file) {
    std::vector<std::string> records;
    std::optional<std::string> pending;
    for (std::size_t block = 0; block < file.size(); block += kLogBlockSize) {
        auto const end = std::min(file.size(), block + kLogBlockSize);
        std::size_t pos = block;
        while (end - pos >= kLogHeaderSize) {
            auto const length = static_cast<std::size_t>(little_endian(file, pos + 4, 2));
            auto const type = static_cast<std::uint8_t>(file[pos + 6]);
            if (length == 0 && type == 0) break;
            auto const start = pos + kLogHeaderSize;
            auto const payload = file.substr(start, std::min(length, end - start));
            pos = start + payload.size();
            if (type == kFull) {
                records.emplace_back(payload);
            } else if (type == kFirst) {
                pending.emplace(payload);
            } else if (type == kMiddle) {
                if (pending) pending->append(payload);
            } else if (type == kLast) {
                if (pending) {
                    pending->append(payload);
                    records.push_back(std::move(*pending));
                    pending.reset();
                }
            } else {
                break;
            }
        }
    }
    return records;
}

std::optional<std::string> read_block(std::string_view file, std::uint64_t offset, std::uint64_t size) {
    std::uint64_t end = offset + size;
    if (end < offset || end >= file.size()) return std::nullopt;
    auto const body = file.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    switch (static_cast<std::uint8_t>(file[static_cast<std::size_t>(end)])) {
        case 0: return std::string(body);
        case 1: return snappy_decompress(body);
        default: return std::nullopt;
    }
}

std::vector<std::string> read_table_blocks(std::string_view file) {
    std::vector<std::string> blocks;
    for_each_table_block(file, [&](std::string&& block) { blocks.push_back(std::move(block)); });
    return blocks;
}

void for_each_table_block(std::string_view file, std::function<void(std::string&&)> const& take) {
    if (file.size() < kTableFooterSize || little_endian(file, file.size() - 8, 8) != kTableMagic) return;
    auto const footer = file.substr(file.size() - kTableFooterSize);
    std::size_t at = 0;
    auto meta_offset = read_varint(footer, at);
    auto meta_size = read_varint(footer, at);
    auto index_offset = read_varint(footer, at);
    auto index_size = read_varint(footer, at);
    if (!meta_offset || !meta_size || !index_offset || !index_size) return;
    auto index = read_block(file, *index_offset, *index_size);
    if (!index || index->size() < 4) return;
    std::string_view const entries = *index;
    auto const restarts = little_endian(entries, entries.size() - 4, 4);
    auto const entries_end =
        static_cast<std::int64_t>(entries.size()) - 4 - 4 * static_cast<std::int64_t>(restarts);
    if (entries_end <= 0) return;
    std::size_t pos = 0;
    while (static_cast<std::int64_t>(pos) < entries_end) {
        auto shared = read_varint(entries, pos);
        auto unshared = read_varint(entries, pos);
        auto value_length = read_varint(entries, pos);
        if (!shared || !unshared || !value_length) break;
        if (*unshared > entries.size() - pos) break;
        pos += static_cast<std::size_t>(*unshared);
        if (*value_length > entries.size() - pos) break;
        auto const value = entries.substr(pos, static_cast<std::size_t>(*value_length));
        pos += value.size();
        std::size_t handle = 0;
        auto offset = read_varint(value, handle);
        auto size = read_varint(value, handle);
        if (!offset || !size) break;
        if (auto block = read_block(file, *offset, *size)) take(std::move(*block));
    }
}

void scan_objects(std::string_view bytes, std::vector<LevelDbObject>& out) {
    scan_objects(bytes, [&](LevelDbObject&& o) { out.push_back(std::move(o)); });
}

void scan_objects(std::string_view bytes, std::function<void(LevelDbObject&&)> const& take) {
    std::size_t const n = bytes.size();
    std::size_t i = 0;
    while (i + 2 < n) {
        // Headers are rare; most of a block is skipped by the search.
        auto const* hit = static_cast<char const*>(std::memchr(bytes.data() + i, 0xFF, n - 2 - i));
        if (!hit) return;
        i = static_cast<std::size_t>(hit - bytes.data());
        auto const version = static_cast<std::uint8_t>(bytes[i + 1]);
        if (version < kFirstVersion || version > kLastVersion || bytes[i + 2] != 'o') {
            ++i;
            continue;
        }
        ValueCursor cursor{bytes, i + 2, 0};
        auto value = read_v8_value(cursor);
        if (value && value->is_object()) {
            take(std::move(value->as_object()));
            i = cursor.pos;
        } else {
            ++i;
        }
    }
}

std::vector<LevelDbObject> read_leveldb_objects(fs::path const& folder) {
    std::vector<LevelDbObject> out;
    for_each_leveldb_object(folder, [&](LevelDbObject&& o) { out.push_back(std::move(o)); });
    return out;
}

void for_each_leveldb_object(fs::path const& folder, std::function<void(LevelDbObject&&)> const& take) {
    std::vector<fs::path> paths;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) paths.push_back(it->path());
    std::sort(paths.begin(), paths.end());
    platform::fs::ReadLimits limits;
    limits.max_bytes = kMaxFileBytes;
    for (auto const& path : paths) {
        if (!wanted_file(path)) continue;
        auto file = platform::fs::read_file(path, limits);
        if (!file) continue;
        if (path.extension() == ".log") {
            for (auto const& record : read_log_records(*file)) scan_objects(record, take);
        } else {
            // One block in memory at a time beside the file.
            for_each_table_block(*file, [&](std::string&& block) { scan_objects(block, take); });
        }
    }
}

}  // namespace domain::onboarding::leveldb
