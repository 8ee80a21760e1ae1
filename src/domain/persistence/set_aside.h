// Keeping an unreadable settings, UI or session document: before defaults are
// written over it, the file is renamed aside once, so that a hand edit with a
// typo is never lost. Used by the profile loader.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "domain/persistence/header.h"
#include "platform/records/read.h"
#include "platform/result.h"

namespace domain::persistence {

// Renames `file` to "<name>.unreadable", or "<name>.unreadable-2" and on when
// earlier copies are there, and gives the new path; nothing when the file
// is gone. An earlier copy is never replaced.
platform::Result<std::optional<std::filesystem::path>> set_aside_unreadable(
    std::filesystem::path const& file);

// Sets the file aside and gives the problem with "; kept as <new path>", or
// with why it could not be moved; the problem alone when the file is gone.
std::string set_aside_noting(std::filesystem::path const& file, std::string problem);

// A reader's message with each string it quotes cut to "...": in a file of
// secrets or cookies the quoted text may be one.
std::string without_quoted_strings(std::string message);

// What loading one profile document gave: the document, or the problem to
// record (and where the file was moved), or neither when there is no file.
template <class T>
struct LoadedDocument {
    std::optional<T> document;
    std::optional<std::string> problem;
    std::optional<std::filesystem::path> set_aside;
};

namespace set_aside_detail {
platform::Result<std::string> read_file(std::filesystem::path const& file);
// Records the problem and moves the file out of the way.
void give_up(std::filesystem::path const& file, std::string problem, std::optional<std::string>& out_problem,
             std::optional<std::filesystem::path>& out_path);
}  // namespace set_aside_detail

// Reads a document with a `kind` and `schema_version` (strict JSON, only
// whitespace after it), checks its header, and sets the file aside when
// either fails. A reader problem is "<path>: <message>".
template <class T>
LoadedDocument<T> load_profile_document(std::filesystem::path const& file, std::string_view expected_kind) {
    LoadedDocument<T> out;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return out;
    auto bytes = set_aside_detail::read_file(file);
    if (!bytes) {
        out.problem = file.string() + ": " + bytes.error().message;
        return out;
    }
    auto doc = platform::records::read_json_bytes<T>(*bytes);
    if (!doc) {
        set_aside_detail::give_up(file, file.string() + ": " + doc.error().message, out.problem,
                                  out.set_aside);
        return out;
    }
    if (auto header = check_document_header(doc->kind, expected_kind, doc->schema_version); !header) {
        set_aside_detail::give_up(file, header.error().message, out.problem, out.set_aside);
        return out;
    }
    out.document = std::move(*doc);
    return out;
}

}  // namespace domain::persistence
