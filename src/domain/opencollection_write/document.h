// The YAML documents that the collection file writer edits: reading the old
// file's text into a mapping, small in-place edits of mappings, and writing a
// whole document fresh with a blank line between its top-level keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/yaml/value.h"

namespace domain::opencollection_write {

namespace yaml = platform::yaml;

inline constexpr std::string_view kInvalidYaml = "invalid YAML: ";
inline constexpr std::string_view kNotAMapping = "file is not a YAML mapping";
inline constexpr std::string_view kCantWriteYaml = "can't write YAML: ";

// Blank text and a null document are the empty mapping; any other top level
// but a mapping is refused.
platform::Result<yaml::Mapping> read_existing_yaml(std::string_view text);

// The mapping under `key`, made empty in place when the key is missing or
// holds something else.
yaml::Mapping& ensure_mapping(yaml::Mapping& mapping, std::string_view key);

// Sets the key, or removes it when there is no value.
void set_or_remove(yaml::Mapping& mapping, std::string_view key, std::optional<yaml::Value> value);

// Makes the `seq` of an `info` mapping say `seq`, taking it out for none;
// false when it already did. With `zero_is_none` a held 0 counts as none.
bool place_info(yaml::Mapping& info, std::optional<std::int64_t> seq, bool zero_is_none);

// Equal as documents read: mapping keys in any order. Removing a key moves
// the document's last key into its place while the spliced text keeps the
// file's order, and that alone must not count as a change.
bool same_mapping(yaml::Mapping const& a, yaml::Mapping const& b);
bool same_value(yaml::Value const& a, yaml::Value const& b);

// The whole document as YAML, without a "---" line, with an empty line before
// each known top-level section and a line feed after every line.
platform::Result<std::string> serialise_document(yaml::Mapping const& document);

// One value as YAML text with the emitter's failure worded for the caller.
platform::Result<std::string> emit(yaml::Value const& value);

}  // namespace domain::opencollection_write
