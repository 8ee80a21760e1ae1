// Quoting and escaping a string as the JSON writers do it, a block at a
// time: 16 bytes, or 32 where the processor has AVX2. The writers choose
// the width once; both are here so that each can be held to the same text.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::json::escape_blocks {

// Writes `text` quoted and escaped at `dst`, which has room for 6 bytes per
// input byte plus 2; returns the end. `readable` bytes can be read from the
// text's start (its size or more): where 16 can be read from where its last
// bytes start, they go as one block with the bytes past the end left out,
// and `dst` needs 16 bytes more room.
char* quote16(char* dst, std::string_view text, std::size_t readable);
// The same 32 bytes at a time, for a processor where wide() holds; `dst`
// needs 32 bytes more room where bytes past the end can be read.
char* quote32(char* dst, std::string_view text, std::size_t readable);
bool wide();

}  // namespace platform::json::escape_blocks
