// One YAML document read whole into a record, for the collection files: a
// text holding no document is an error, as is a second document after it.
#pragma once

#include <string_view>

#include "platform/records/read.h"
#include "platform/yaml/events.h"

namespace domain::opencollection {

inline constexpr std::string_view kNoDocument = "EOF while parsing a value";

template <class T>
platform::Result<T> read_single_document(std::string_view text) {
    auto stream = TRY(platform::yaml::load(text));
    if (stream.empty) return platform::fail(std::string(kNoDocument));
    platform::yaml::Cursor cursor(stream);
    platform::records::YamlReader r(cursor);
    T out{};
    TRY(platform::records::YamlText<T>::read(r, out));
    if (stream.has_second_document) return platform::fail(platform::yaml::kMoreThanOneDocument);
    return out;
}

}  // namespace domain::opencollection
