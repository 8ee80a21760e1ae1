// Parsing a whole JSON document into a Value, strictly or leniently, from
// decoded text or raw bytes. Used wherever a document is read untyped.
#pragma once

#include <string_view>

#include "platform/json/reader.h"
#include "platform/json/value.h"
#include "platform/result.h"

namespace platform::json {

// One value with only white space (and comments when lenient) around it.
// Errors carry " at line L column C".
Result<Value> parse(std::string_view text, Options options = {});
// The same over raw bytes; strings must also be valid UTF-8.
Result<Value> parse_bytes(std::string_view bytes, Options options = {});

// Reads the next whole value from a reader positioned before it.
Result<Value> read_value(Reader& reader);

namespace detail {
// The reader-driven builder alone, without the fast path for well-formed
// text; tests and fuzzing check that both build the same values.
Result<Value> parse_without_fast_path(std::string_view text, Options options = {});
}  // namespace detail

}  // namespace platform::json
