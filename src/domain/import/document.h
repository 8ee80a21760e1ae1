// One exported document imported whole: its text read as JSON, else as
// YAML, into one value tree; its format detected from top-level keys; and
// the one importer for that format called (`import_document`). Pure, so the
// file import flow runs it on a background thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "domain/import/fields.h"
#include "domain/import/result.h"
#include "platform/result.h"

namespace domain::import {

inline constexpr std::string_view kNotJsonOrYaml = "Not a JSON or YAML file: ";
inline constexpr std::string_view kUnrecognizedFile =
    "Unrecognized file: expected a Postman, Bruno, Insomnia, or Yaak export, or an OpenAPI specification";

inline constexpr std::string_view kNotUtf8Text = "stream did not contain valid UTF-8";

// An export is one file for a whole workspace, so it may be far larger than
// any file of a collection folder (a million requests make about 90 MB);
// the cap only keeps a runaway file from filling the memory.
inline constexpr std::uint64_t kMaxDocumentBytes = 1024ull * 1024 * 1024;
inline constexpr std::string_view kDocumentTooLarge = "the file is larger than the 1 GiB limit";

// The text of an exported file: UTF-8, or UTF-16 after a byte-order mark as
// Windows tools save it (UTF-16 that does not decode fails with
// kNotUtf8Text). Bytes that are not UTF-8 (an export saved as Latin-1) stay
// as they are: the import reads them as Latin-1 and names each item so
// read.
platform::Result<std::string> read_document_file(std::filesystem::path const& path);

// JSON when the whole text is one JSON value; otherwise YAML in the same
// value model, failing with kNotJsonOrYaml and the YAML reader's error.
platform::Result<JsonValue> parse_document(std::string_view text);

// The format by the first matching rule over the root's keys (one level
// down under "collection"); `other` when none matches. Never
// `bruno_collection_folder`.
ImportFormat detect_format(JsonValue const& document);

// The importer's result or error text; Swagger documents and unrecognised
// ones are refused with their texts.
platform::Result<ImportResult> import_document(std::string_view text);

}  // namespace domain::import
