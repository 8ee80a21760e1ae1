// The reading rule of the profile's JSON documents, for any record with
// `kind` and `schema_version`: a missing file is silent, a read or parse
// failure is recorded with its path, and a header failure likewise; only a
// document that passes all three is returned.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "app/storage/root/file_read.h"
#include "app/storage/root/read_only_roots.h"
#include "app/storage/tree_read/load_error.h"
#include "app/storage/tree_read/read_errors.h"
#include "domain/persistence/header.h"
#include "domain/persistence/set_aside.h"
#include "platform/records/read.h"

namespace app::storage::tree_read {

// Steps 1 and 2: the parsed record, header not checked.
template <class T>
std::optional<T> parse_json_file(std::filesystem::path const& path, LoadErrors& errors) {
    auto bytes = root::read_profile_file(path);
    if (!bytes) {
        if (bytes.error().kind != root::IoErrorKind::not_found) record_io_error(errors, path, bytes.error());
        return std::nullopt;
    }
    auto doc = platform::records::read_json_bytes<T>(*bytes);
    if (!doc) {
        record_io_error(errors, path, json_read_error(path, std::move(doc).error()));
        return std::nullopt;
    }
    return std::move(*doc);
}

// All three steps, the header checked against `expected_kind`.
template <class T>
std::optional<T> read_json_document(std::filesystem::path const& path, std::string_view expected_kind,
                                    LoadErrors& errors) {
    auto doc = parse_json_file<T>(path, errors);
    if (!doc) return std::nullopt;
    if (auto ok = domain::persistence::check_document_header(doc->kind, expected_kind, doc->schema_version);
        !ok) {
        record_document_error(errors, path, ok.error());
        return std::nullopt;
    }
    return doc;
}

// As `read_json_document`, for a document that holds the only copy of what
// the user set (settings, layout, session): one that does not read is
// renamed aside before the next save writes it anew, and the recorded
// problem says where it went. One that a newer Velmor wrote stays where it
// is for that version to find, and `root` becomes read-only for the rest of
// the process, so that nothing is written over it. One that cannot be read
// at all is only recorded.
template <class T>
std::optional<T> read_kept_json_document(std::filesystem::path const& root, std::filesystem::path const& path,
                                         std::string_view expected_kind, LoadErrors& errors) {
    auto bytes = root::read_profile_file(path);
    if (!bytes) {
        if (bytes.error().kind != root::IoErrorKind::not_found) record_io_error(errors, path, bytes.error());
        return std::nullopt;
    }
    std::string problem;
    auto doc = platform::records::read_json_bytes<T>(*bytes);
    if (!doc) {
        problem = json_read_error(path, std::move(doc).error()).message;
    } else if (auto ok =
                   domain::persistence::check_document_header(doc->kind, expected_kind, doc->schema_version);
               !ok) {
        if (ok.error().kind == domain::persistence::DocumentError::Kind::UnsupportedVersion) {
            root::hold_root_read_only(root);
            record_io_error(errors, path, ok.error().message + "; " + std::string(root::kReadOnlyProfile));
            return std::nullopt;
        }
        problem = ok.error().message;
    } else {
        return std::move(*doc);
    }
    record_io_error(errors, path, domain::persistence::set_aside_noting(path, std::move(problem)));
    return std::nullopt;
}

}  // namespace app::storage::tree_read
