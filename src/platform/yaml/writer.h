// Writing the parsed YAML value tree as block-style YAML text; the collection
// file writers and the YAML renderings of untyped values use it.
#pragma once

#include <string>

#include "platform/result.h"
#include "platform/yaml/value.h"

namespace platform::yaml {

// One document in block style, without "---" or "..." lines, ending in a line
// break: two spaces per mapping level, block sequences at their parent key's
// column (`key:\n- a`), empty collections as `[]` and `{}`, texts with a line
// break as literal block scalars where YAML allows it (else double-quoted),
// and texts that a reader would take for something else quoted, single quotes
// where they suffice. Floats always read back as floats (1.0, 1e20, .inf,
// -.inf, .nan). What `parse` gives for the text equals the value written.
//
// Quoted besides what `parse` would resolve: the YAML 1.1 booleans (y, n,
// yes, no, on, off in their three spellings) and texts of digits with an
// optional sign (007, or numbers beyond 64 bits), which other tools read as
// booleans and numbers.
//
// Fails for a text or tag that is not UTF-8, a tag that does not start with
// "!" or holds one of , [ ], a tag on a tagged value, and values nested more
// than `kDefaultDepthBudget` collections deep (which `parse` could not read
// back, failing with "recursion limit exceeded").
Result<std::string> write(Value const& value);

}  // namespace platform::yaml
