// Raw Snappy blocks (no framing, no checksums), as LevelDB tables store
// their compressed blocks: a varint with the uncompressed length, then
// literals and back-references. Pure; a malformed block gives nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace domain::onboarding::leveldb {

inline constexpr std::uint64_t kMaxSnappyOutput = 67'108'864;

// Fails on a declared length above kMaxSnappyOutput, an element that runs
// past the input, a copy from before the output's start, output that would
// pass the declared length, and output that ends short of it.
std::optional<std::string> snappy_decompress(std::string_view input);

}  // namespace domain::onboarding::leveldb
