// The secret overlay: splits secret values and machine-local file paths off
// requests and variable lists before they are written to shared files, and
// puts them back after they are read. The storage layer keeps the split-off
// maps in the profile's local secrets folder, which is never synchronised.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/request/request_state.h"
#include "platform/records/record.h"
#include "platform/result.h"

namespace domain::persistence {

// One owner whose entries a save changes while its plain file may change
// too. Staged beside the new entries until every other file of the save is
// in place: a load that does not find the owner's new file takes the
// entries as the save before left them, so the two never mix.
struct PendingOwner {
    // The owner's plain file as the save leaves it (relative to the data root
    // when it lies below it); none when the owner goes away.
    std::optional<std::string> file;
    // SHA-256 of that file's bytes, 64 lower-case hexadecimal digits.
    std::optional<std::string> sha256;
    // The changed keys that had a value before, with that value.
    std::map<std::string, std::string> previous;
    // The changed keys that had none.
    std::vector<std::string> added;

    bool operator==(PendingOwner const&) const = default;
};

// Overlay key (scope key, ".", field path) to secret value.
struct SecretOverlay {
    std::map<std::string, std::string> values;
    // Only while a save is under way; keyed by owner.
    std::map<std::string, PendingOwner> pending;

    bool operator==(SecretOverlay const&) const = default;
};

// Overlay key to a file path that only makes sense on this machine.
struct DevicePathOverlay {
    std::map<std::string, std::string> paths;
    std::map<std::string, PendingOwner> pending;

    bool operator==(DevicePathOverlay const&) const = default;
};

}  // namespace domain::persistence

namespace domain::persistence::secret_overlay {

inline constexpr std::string_view kInvalidOverlayField = "unknown or invalid overlay field: ";

using FieldMap = std::map<std::string, std::string>;

struct SplitRequest {
    request::RequestState stored;
    // Keyed by bare field paths such as "headers[2].value".
    FieldMap secrets;
    FieldMap device_paths;
};

// A variable as the writers store it: no value kind.
struct StoredVar {
    std::string key;
    std::string value;
    bool enabled = true;
    bool secret = false;
    bool local = false;

    bool operator==(StoredVar const&) const = default;
};

struct SplitVars {
    std::vector<StoredVar> stored;
    // Keyed by whole overlay keys: "<scope>.variables[<i>].value".
    FieldMap secrets;
};

// Absolute, rooted, drive or UNC: begins with '/' or '\', or has ':' as its
// second character, after trimming.
bool is_machine_local_path(std::string_view path);

// The proxy URL without user name and password, or none when it does not
// parse or carries no credentials.
std::optional<std::string> proxy_without_credentials(std::string_view typed);

// Moves every non-empty secret field (sensitive header values, secret
// request variables, the auth secrets whatever the kind, proxy
// credentials) into the secret map, with the rest of the OAuth 2.0 token:
// its type, scope and expiry (the shared file holds no token), and
// machine-local body file paths into the device-path map; the request passed
// in is left as it is.
SplitRequest split_request(request::RequestState const& request);

// Puts the values back. An entry lands only where its value was split off: a
// row that is still secret at its position (a sensitive header, a secret
// variable or a file part, left empty), an auth field or body file left
// empty, a proxy URL that is the entry's URL without its credentials.
// Entries for rows that moved or went away, and for fields the shared file
// has since been given a value of its own, are left out, so a shifted row
// never gets another row's secret. A key that names no field fails the merge.
platform::Result<request::RequestState> merge_request(request::RequestState const& stored,
                                                      FieldMap const& secrets, FieldMap const& device_paths);

SplitVars split_env_vars(std::string_view scope, std::vector<request::EnvVar> const& vars);

// Restored variables are all plain text: the stored form carries no kind.
std::vector<request::EnvVar> merge_env_vars(std::string_view scope, std::vector<StoredVar> const& stored,
                                            FieldMap const& overlay);

}  // namespace domain::persistence::secret_overlay

namespace domain::persistence::overlay_keys {

using FieldMap = secret_overlay::FieldMap;

// "<owner>.<field path>"; with an empty owner the field path alone.
std::string overlay_key(std::string_view owner, std::string_view field_path);

// Owner keys of the records whose values the overlays keep. Requests of a
// linked collection carry their collection: their ids are paths inside the
// folder, which two linked collections can share.
std::string request_owner(std::optional<std::string_view> linked_collection_id, std::string_view request_id);
std::string folder_owner(std::optional<std::string_view> linked_collection_id, std::string_view folder_id);
std::string collection_owner(std::string_view collection_id);
std::string collection_environment_owner(std::string_view collection_id, std::string_view environment_id);
std::string environment_owner(std::string_view environment_id);
// Globals belong to one workspace (its globals.yml), so the key names it.
std::string globals_owner(std::string_view workspace_id);
std::string history_owner(std::string_view workspace_id, std::string_view entry_id);
std::string favorite_owner(std::string_view workspace_id, std::string_view entry_id);
std::string session_tab_owner(std::string_view workspace_id, std::string_view tab_id);
// The saved request a session tab last agreed with keeps its values apart
// from the tab's own.
std::string session_tab_base_owner(std::string_view workspace_id, std::string_view tab_id);

// The first entry whose key is not below "<owner>.".
FieldMap::const_iterator overlay_range_start(FieldMap const& overlay, std::string_view owner);

// The entries under "<owner>.", keyed by their field paths.
FieldMap overlay_entries_under(FieldMap const& overlay, std::string_view owner);

// Drops every entry under "<owner>.".
void erase_owner_entries(FieldMap& overlay, std::string_view owner);

}  // namespace domain::persistence::overlay_keys

template <>
struct platform::records::Record<domain::persistence::PendingOwner> {
    using T = domain::persistence::PendingOwner;
    static constexpr std::string_view name = "PendingOwner";
    static constexpr FieldInfo fields[] = {omissible<&T::file>("file"), omissible<&T::sha256>("sha256"),
                                           omissible<&T::previous>("previous"),
                                           omissible<&T::added>("added")};
};

template <>
struct platform::records::Record<domain::persistence::SecretOverlay> {
    using T = domain::persistence::SecretOverlay;
    static constexpr std::string_view name = "SecretOverlay";
    static constexpr FieldInfo fields[] = {field<&T::values>("values"), omissible<&T::pending>("pending")};
};

template <>
struct platform::records::Record<domain::persistence::DevicePathOverlay> {
    using T = domain::persistence::DevicePathOverlay;
    static constexpr std::string_view name = "DevicePathOverlay";
    static constexpr FieldInfo fields[] = {field<&T::paths>("paths"), omissible<&T::pending>("pending")};
};
