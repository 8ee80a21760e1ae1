// Parsing a large document whose root is an array as ranges of its elements
// on several threads. Internal to the document's parse; tests lower the size
// at which it is tried and call it directly.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>

#include "platform/json/document.h"
#include "platform/json/reader.h"

namespace platform::json::detail {

// Texts of at least this many bytes whose root is an array are tried in
// ranges first.
extern std::atomic<std::size_t> parse_in_ranges_from;

// The ranges a parse of `size` bytes is split into: 1 where it is parsed in
// one go.
std::size_t parse_ranges_for(std::size_t size);

// Parses `text`, whose root is an array, as `ranges` runs of its elements,
// each on a thread of its own, and joins them into `doc`: the same nodes,
// strings and indexes as a parse in one go. Where a range's start was guessed
// wrong, any range fails, or the joined document would not fit, returns
// false with `doc` empty, for the caller to parse the text in one go (which
// also reports any error).
bool parse_in_ranges(Document& doc, std::string_view text, Options options, bool check_utf8,
                     std::size_t ranges);

}  // namespace platform::json::detail
