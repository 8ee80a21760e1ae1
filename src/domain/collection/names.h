// Small naming rules shared across the application: which request names are
// the user's own, how a script or the runner names another request of the
// collection, setting a variable in a row list, variable target names, rows
// typed in bulk as lines, the workspace name filter and folder path labels.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/collection/model.h"
#include "domain/request/rows.h"
#include "domain/request/vars.h"

namespace domain::collection {

// Names that other parts of the application give new requests and entries.
inline constexpr std::string_view kDefaultRequestNames[] = {
    "Sent", "Failed", "Parsed", "Request", "Favorite", "Untitled", "New Request", "Collection Request",
};

// One request a reference may point to.
struct RequestCandidate {
    std::string id;
    std::string name;
    // Enclosing folder names, outermost first.
    std::vector<std::string> folder_names;
};

// The position of the request that `reference` names, seen from a request
// inside `caller_folders`: an id, a name, or a folder path.
std::optional<std::size_t> resolve_request_reference(std::span<RequestCandidate const> candidates,
                                                     std::span<std::string const> caller_folders,
                                                     std::string_view reference);

// Sets the first row with the key (enabling it) or appends a new row.
void upsert_env_var(std::vector<EnvVar>& rows, std::string_view key, std::string_view value,
                    std::optional<request::EnvVarKind> kind);
void upsert_env_var(variables::EnvRows& rows, std::string_view key, std::string_view value,
                    std::optional<request::EnvVarKind> kind);

std::optional<request::VarTarget> variable_target_from_name(std::string_view name);

// "key: value // description" lines; a leading "//" disables the row.
std::vector<request::KeyValue> parse_key_value_lines(std::string_view text);

// Unicode lower case, locale-independent.
std::string unicode_lower(std::string_view text);

// Positions of the workspaces whose lower-cased name holds the trimmed,
// lower-cased query; an empty query matches all. Any list of records with
// a `name` text serves.
template <class Workspaces>
std::vector<std::size_t> filter_workspaces_by_name(Workspaces const& workspaces, std::string_view query);

std::optional<std::string> path_parent_text(std::filesystem::path const& path);
std::string path_display_name(std::filesystem::path const& path);

namespace detail {
std::string folded_query(std::string_view query);
}  // namespace detail

template <class Workspaces>
std::vector<std::size_t> filter_workspaces_by_name(Workspaces const& workspaces, std::string_view query) {
    auto wanted = detail::folded_query(query);
    std::vector<std::size_t> out;
    std::size_t i = 0;
    for (auto const& workspace : workspaces) {
        if (wanted.empty() || unicode_lower(workspace.name).find(wanted) != std::string::npos)
            out.push_back(i);
        ++i;
    }
    return out;
}

}  // namespace domain::collection
