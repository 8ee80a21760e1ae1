// Values in the V8 engine's serialisation format, as IndexedDB stores keep
// JavaScript objects: the subset a stored object of plain data uses
// (strings, numbers, booleans, dates, null and undefined, objects, dense and
// sparse arrays) read into JSON values. Anything else (maps, sets, buffers,
// regular expressions, UTF-8 strings) fails the read, and so do sparse
// arrays that together pass kMaxArrayLength elements in one read. Pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/value.h"

namespace domain::onboarding::leveldb {

inline constexpr std::uint64_t kMaxArrayLength = 1'048'576;
inline constexpr std::size_t kMaxReservedSlots = 1024;
inline constexpr int kMaxDepth = 64;

// The bytes being read, the position in them, the number of objects and
// arrays open around the position, and how many null slots sparse arrays
// may still add: a sparse array of a million elements takes seven bytes to
// write, so without a budget a small record could fill the memory.
struct ValueCursor {
    std::string_view bytes;
    std::size_t pos = 0;
    int depth = 0;
    std::uint64_t sparse_budget = kMaxArrayLength;
};

std::optional<platform::json::Value> read_v8_value(ValueCursor& cursor);

// A string, or a number as the JSON writer gives it.
std::optional<std::string> read_v8_key(ValueCursor& cursor);

}  // namespace domain::onboarding::leveldb
