// The objects kept in a LevelDB folder of an IndexedDB store, read without
// a LevelDB library and without writing: the records of the write-ahead
// logs and the data blocks of the tables are scanned for V8-serialised
// JavaScript objects, every version that survives in the files, in file
// order. Keys, sequence numbers and deletions are not interpreted. Pure
// apart from reading the folder; never fails.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/value.h"

namespace domain::onboarding::leveldb {

// One decoded object, its keys in first-insertion order.
using LevelDbObject = platform::json::Object;

inline constexpr std::uint64_t kMaxFileBytes = 67'108'864;
inline constexpr std::size_t kLogBlockSize = 32'768;
inline constexpr std::size_t kLogHeaderSize = 7;
inline constexpr std::size_t kTableFooterSize = 48;
inline constexpr std::uint64_t kTableMagic = 0xdb4775248b80fb57ull;
inline constexpr std::uint8_t kFirstVersion = 9;
inline constexpr std::uint8_t kLastVersion = 20;

std::vector<std::string> read_log_records(std::string_view file);
std::vector<std::string> read_table_blocks(std::string_view file);
// The same blocks handed over one at a time.
void for_each_table_block(std::string_view file, std::function<void(std::string&&)> const& take);
// The block at [offset, offset + size) with its type byte after it: stored
// as it is (0) or Snappy-compressed (1).
std::optional<std::string> read_block(std::string_view file, std::uint64_t offset, std::uint64_t size);

// The top-level objects serialised in one record or block.
void scan_objects(std::string_view bytes, std::vector<LevelDbObject>& out);
void scan_objects(std::string_view bytes, std::function<void(LevelDbObject&&)> const& take);

std::vector<LevelDbObject> read_leveldb_objects(std::filesystem::path const& folder);

// The same objects handed over one at a time, so that a caller keeping few
// of them never holds them all.
void for_each_leveldb_object(std::filesystem::path const& folder,
                             std::function<void(LevelDbObject&&)> const& take);

}  // namespace domain::onboarding::leveldb
