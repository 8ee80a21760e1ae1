// Writing request, folder and collection documents by merging: the old file's
// text is read, only the keys whose values differ from what it already says
// are changed and spliced into it, and nothing comes back when the file would
// read the same afterwards. No file I/O: the storage writer hands the old text
// in and writes what comes back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "domain/auth/auth_state.h"
#include "domain/opencollection/runtime.h"
#include "domain/request/request_state.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace domain::opencollection_write {

// The new text, or none when there is nothing to write.
using WriteResult = platform::Result<std::optional<std::string>>;

struct RequestWrite {
    // None when the file does not exist yet.
    std::optional<std::string_view> existing;
    std::string_view name;
    // Used when the `name` in an existing file's `info` is blank.
    std::string_view fallback_name;
    // What the file's `auth: inherit` stands for.
    auth::AuthState const* inherited = nullptr;
    std::optional<std::int64_t> seq;
    // Secrets already taken out by the secret overlay.
    request::RequestState const* request = nullptr;
    // The request's tags; none leaves what the file holds.
    std::optional<std::span<std::string const>> tags;
    // An existing file is made to hold `seq` too (none takes it out); else
    // only a new file gets it.
    bool placed = false;
    // The same request as the user has it, secrets included. A key whose old
    // value, with these secrets filled in where the file leaves them empty,
    // already says this stays as the file has it: a secret the file holds
    // itself, and `auth: inherit` while the auth is still the inherited one.
    request::RequestState const* entered = nullptr;
};

struct FolderWrite {
    std::optional<std::string_view> existing;
    std::string_view name;
    std::string_view fallback_name;
    // "folder" for folder.yml, none for opencollection.yml.
    std::optional<std::string_view> type;
    std::optional<std::int64_t> seq;
    std::span<request::EnvVar const> variables;
    opencollection::RequestRuntime const* runtime = nullptr;
    // As for a request; a folder's 0 reads as none.
    bool placed = false;
    // The variables as the user has them, secrets included: a list the file
    // already says once these fill its empty secret values is left alone.
    std::optional<std::span<request::EnvVar const>> entered_variables;
    // The auth the level gives its requests, secrets taken out: written into
    // `request.auth` when the file gives none yet (a collection just
    // imported); an auth the file gives is the file's and stays.
    std::optional<auth::AuthState> auth;
};

struct ReadRequest {
    std::string name;
    request::RequestState request;
};

// What a request file's text reads as; none for blank text or text that is
// not a request document.
std::optional<ReadRequest> parse_request_text(std::string_view text, auth::AuthState const& inherited,
                                              std::string_view fallback_name);

WriteResult write_request_file(RequestWrite const& in);

// The document `write_request_file` serialises for a file that does not
// exist yet (`existing` is not looked at), for a caller that adds keys of
// its own before the one serialisation.
platform::yaml::Mapping new_request_document(RequestWrite const& in);

WriteResult write_folder_file(FolderWrite const& in);

struct EnvironmentWrite {
    std::string_view existing;
    std::string_view name;
    // The file's stem, for a document without a name.
    std::string_view fallback_name;
    // Secrets already taken out.
    std::span<request::EnvVar const> variables;
    // As the user has them, secrets included; see FolderWrite.
    std::span<request::EnvVar const> entered;
};

// An existing environment file with the name and rows merged in; none when
// it already says them. An error when the text is no environment document.
WriteResult write_environment_file(EnvironmentWrite const& in);

}  // namespace domain::opencollection_write
