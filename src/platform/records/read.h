// The entry points that read one whole document or value as a record (or
// any readable type): JSON text and bytes, a JSON value, YAML text, a YAML
// value, and a YAML value read whole for an untagged choice. Record modules
// and their callers use these.
#pragma once

#include <string_view>

#include "platform/json/reader.h"
#include "platform/json/value.h"
#include "platform/records/field.h"
#include "platform/result.h"
#include "platform/yaml/events.h"
#include "platform/yaml/value.h"

namespace platform::records {

// JSON text: strict unless lenient options are given; only white space may
// follow the value. Errors end in " at line L column C".
template <class T>
Result<T> read_json(std::string_view text, json::Options options = json::strict_options) {
    json::Reader r(text, options);
    T out{};
    TRY(JsonText<T>::read(r, out));
    TRY(r.finish());
    return out;
}

// The same over raw bytes, which must also be valid UTF-8.
template <class T>
Result<T> read_json_bytes(std::string_view bytes, json::Options options = json::strict_options) {
    auto r = json::Reader::over_bytes(bytes, options);
    T out{};
    TRY(JsonText<T>::read(r, out));
    TRY(r.finish());
    return out;
}

// A parsed JSON value; errors carry no position.
template <class T>
Result<T> from_json_value(json::Value const& value) {
    T out{};
    TRY(JsonValue<T>::read(value, out));
    return out;
}

// The value at the JSON reader's position, for hand-written readers.
template <class T>
Result<T> read_json_node(json::Reader& r) {
    T out{};
    TRY(JsonText<T>::read(r, out));
    return out;
}

// A whole YAML document: no document reads as the empty node, a syntax
// error anywhere wins, a second document fails after the first was read.
template <class T>
Result<T> read_yaml(std::string_view text) {
    auto stream = TRY(yaml::load(text));
    yaml::Cursor cursor(stream);
    YamlReader r(cursor);
    T out{};
    TRY(YamlText<T>::read(r, out));
    if (stream.has_second_document) return fail(yaml::kMoreThanOneDocument);
    return out;
}

// The node at the YAML reader's cursor, for hand-written readers that mix
// their own steps with table ones.
template <class T>
Result<T> read_yaml_node(YamlReader& r) {
    T out{};
    TRY(YamlText<T>::read(r, out));
    return out;
}

// A parsed YAML value: tags removed, a null reads as every key absent, keys
// must be texts. Errors carry no path and no position.
template <class T>
Result<T> from_yaml_value(yaml::Value const& value) {
    T out{};
    TRY(YamlValue<T>::read(value, out));
    return out;
}

// A YAML value read whole for an untagged choice: a mapping (text or index
// keys) or a sequence of field values; null only for optional fields.
template <class T>
Result<T> from_yaml_content(yaml::Value const& value) {
    T out{};
    TRY(YamlContent<T>::read(value, out));
    return out;
}

}  // namespace platform::records
