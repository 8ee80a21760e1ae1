// Text files saved with a byte-order mark, as Windows editors and some
// exporters write them: UTF-8 with its mark, and UTF-16 in either byte
// order. Used where documents from other applications are read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

// UTF-8 text: the bytes without a leading UTF-8 mark, UTF-16 after its mark
// decoded; bytes without a mark as they are. None for UTF-16 that does not
// decode (an odd length, an unpaired surrogate).
std::optional<std::string> text_after_byte_order_mark(std::string_view bytes);

}  // namespace platform::text
