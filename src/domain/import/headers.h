// Header-row helpers that importers and the collection-file reader share:
// finding and adding the Content-Type header, the raw body format a content
// type names, and merging inherited headers with a request's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/request/request_state.h"
#include "domain/request/rows.h"

namespace domain::import {

// The value of the first header named content-type in any ASCII case (keys
// not trimmed), enabled or not.
std::optional<std::string> content_type_header(std::vector<request::KeyValue> const& headers);

// Appends "<name>: <value>" (enabled, no description) unless an enabled row
// already names content-type in any ASCII case. Keys are not trimmed:
// " Content-Type" is another header.
void ensure_content_type_header(std::vector<request::KeyValue>& headers, std::string_view value,
                                std::string_view name = "Content-Type");

// By the media type before any ";": "...json" json, "...xml" xml, containing
// "sparql" sparql, "text/..." text; otherwise none.
std::optional<request::RawFormat> raw_format_from_content_type(std::string_view content_type);

// Each incoming header replaces, whole and in place, the first header of the
// same name in any ASCII case (headers added by this call included), or is
// appended.
void merge_headers(std::vector<request::KeyValue>& headers, std::vector<request::KeyValue> incoming);

}  // namespace domain::import
