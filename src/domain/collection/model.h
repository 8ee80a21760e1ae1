// The in-memory collection model: collections, their item trees of folders
// and saved requests, environments and variable rows. Plain values with deep
// copies; the folder reader, the importers and the profile storage build
// them, the views and the send flow read them. History entries and
// favourites are saved requests too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "domain/opencollection/runtime.h"
#include "domain/request/request_state.h"
#include "domain/response/parked.h"
#include "domain/variables/env_var.h"

namespace domain::collection {

using opencollection::RequestRuntime;
using request::EnvVar;
using response::ParkedResponse;
using variables::Environment;
using VarValueKind = request::EnvVarKind;

struct CollectionItem;
// Defined with the tree operations and the naming rules.
class RequestRange;
struct CollectionVariableScope;

struct CollectionFolder {
    std::string id;
    std::string name;
    std::vector<CollectionItem> children;
    std::vector<EnvVar> variables;
    RequestRuntime runtime;
    // The `seq` of the folder document's info section; 0 means none.
    std::int64_t seq = 0;
    // The auth that the requests below take with `auth: inherit` in their
    // files; none passes on what the levels above give.
    std::optional<auth::AuthState> auth;

    friend bool operator==(CollectionFolder const&, CollectionFolder const&);
};

struct SavedRequest {
    request::RequestState request;
    std::string id;
    std::string name;
    // Derived from `request` and `name`; see refresh_derived.
    std::string signature;
    std::string endpoint_label;
    std::string search_text;
    std::optional<std::string> loose_signature;
    std::optional<ParkedResponse> response;
    std::optional<std::string> response_id;
    // Milliseconds since the Unix epoch; 0 when unknown.
    std::uint64_t timestamp = 0;
    std::int64_t seq = 0;
    // Labels an imported collection gave the request; scripts read them.
    std::vector<std::string> tags;

    // A request with its derived fields computed, no response, seq 0.
    static SavedRequest make(std::string id, std::string name, request::RequestState request,
                             std::uint64_t timestamp);
    void refresh_derived();
    // The name when the user gave it; none for a generated or default name.
    std::optional<std::string> custom_name() const;

    bool operator==(SavedRequest const&) const = default;
};

struct CollectionItem {
    std::variant<CollectionFolder, SavedRequest> node;

    CollectionItem(CollectionFolder folder) : node(std::move(folder)) {}
    CollectionItem(SavedRequest request) : node(std::move(request)) {}

    bool is_folder() const { return std::holds_alternative<CollectionFolder>(node); }
    bool is_request() const { return std::holds_alternative<SavedRequest>(node); }
    CollectionFolder* folder() { return std::get_if<CollectionFolder>(&node); }
    CollectionFolder const* folder() const { return std::get_if<CollectionFolder>(&node); }
    SavedRequest* request() { return std::get_if<SavedRequest>(&node); }
    SavedRequest const* request() const { return std::get_if<SavedRequest>(&node); }
    std::string const& id() const;
    std::string const& name() const;
    // A request yields itself; a folder every request below it in walk order.
    RequestRange iter_requests() const;

    friend bool operator==(CollectionItem const&, CollectionItem const&);
};

struct RequestCollection {
    std::string id;
    std::string name;
    std::vector<CollectionItem> items;
    // Shared with its copies; see EnvRows.
    variables::EnvRows variables;
    std::vector<Environment> environments;
    RequestRuntime runtime;
    std::optional<std::string> active_environment_id;
    // Set when the collection is linked to a folder on disk.
    std::optional<std::filesystem::path> source_folder;
    std::int64_t order = 0;
    // The linked folder could not be read.
    bool unreachable = false;
    // The auth that the collection's requests take with `auth: inherit`
    // (folders may give their own); none when it gives none.
    std::optional<auth::AuthState> auth;

    // Puts new_id and "/" in front of every environment id, then takes the
    // new id and folder; clears `unreachable`.
    void set_identity(std::string new_id, std::optional<std::filesystem::path> new_source_folder);

    // The list itself when the handle is the only one, else a deep copy.
    static std::vector<RequestCollection> take_shared(std::shared_ptr<std::vector<RequestCollection>> shared);

    // The collection's rows and environments, and the rows of the folders
    // enclosing the request when it is found.
    CollectionVariableScope variable_scope(std::optional<std::string_view> request_id) const;

    bool operator==(RequestCollection const&) const = default;
};

// One character in, one character out: ASCII letters lower-cased, digits
// kept, anything else (a whole UTF-8 sequence included) a single "-".
std::string id_slug(std::string_view text);

// The endpoint label, URL, method and name on four lines, A-Z lower-cased.
std::string search_text(request::RequestState const& request, std::string_view name);

}  // namespace domain::collection

namespace domain::opencollection {
// "<collection id>/oc-env-<slug of the name>"
std::string environment_id(std::string_view collection_id, std::string_view environment_name);
}  // namespace domain::opencollection
