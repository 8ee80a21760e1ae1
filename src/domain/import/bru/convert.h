// The pieces of the Bruno collection export that every `.bru` reader builds
// from blocks the same way: an entry as an object, the entries of a named
// block, the script and vars objects, one entry's value, and a value split
// from its content type annotation. Pure; nothing here fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/import/bru/blocks.h"
#include "platform/json/value.h"

namespace domain::import::bru {

using platform::json::Array;
using platform::json::Object;
using JsonValue = platform::json::Value;

// "name", "value" (empty for a list), "enabled" and, when it has one,
// "description".
Object entry_object(BruEntry const& entry);

// The entries of the first block with this name when it is a dictionary;
// empty otherwise.
Array block_entry_objects(BruBlocks const& blocks, std::string_view name);

// "req" and "res" from the pre-request and post-response script texts, each
// only when not empty.
Object script_object(BruBlocks const& blocks);

// "req" and "res" from the pre-request and post-response vars, each only
// when it has entries.
Object vars_object(BruBlocks const& blocks);

// The value of the first entry with the key, enabled or not; "" without one.
JsonValue entry_value(BruDictionary const* dictionary, std::string_view key);

struct ContentTypeSplit {
    std::string value;
    std::string content_type;
    bool operator==(ContentTypeSplit const&) const = default;
};

// Splits off a final "@contentType(...)" annotation; the value comes back
// unchanged with no content type when there is none to split.
ContentTypeSplit split_content_type(std::string_view value);

// The text between "@file(" and a final ")" when the value has that form,
// else none.
std::optional<std::string_view> file_reference(std::string_view value);

// A trimmed text of decimal digits with one optional leading "+" that fits
// 64 bits; none otherwise.
std::optional<std::uint64_t> decimal_number(std::string_view text);

}  // namespace domain::import::bru
