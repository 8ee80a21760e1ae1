/*
 * Loads a parked response in stages, each of which can end in an empty result: the id is checked,
 * the JSON record is read, its header, blob reference and own id are verified, and the body blob
 * is loaded if the record names one. The order matters, because the id and the blob reference both
 * become file paths and are checked before that happens.
 */
#include "app/storage/tree_write/response_store.h"

#include "app/storage/root/data_root.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "domain/persistence/header.h"
#include "domain/persistence/response.h"
#include "domain/response/stored.h"
#include "platform/json/parse.h"

namespace app::storage::tree_write {

bool is_response_id(std::string_view id) {
    if (id.size() != 64) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

namespace {

// The record's reader gives absent members their defaults; these must be
// there.
bool has_required_members(std::string_view bytes) {
    // Parsed separately from the typed reader, which would hide an absent member behind its
    // default. Only presence counts here: `"ok": null` passes.
    auto value = platform::json::parse_bytes(bytes);
    if (!value || !value->is_object()) return false;
    auto const& object = value->as_object();
    for (auto key : {"ok", "duration_ms", "size_bytes", "headers"})
        if (!object.contains(key)) return false;
    return true;
}

}  // namespace

std::optional<domain::response::ParkedResponse> read_stored_response(std::filesystem::path const& data_root,
                                                                     std::string_view response_id) {
    if (!is_response_id(response_id)) return std::nullopt;
    auto const path = root::stored_response_path(data_root, response_id);
    auto bytes = root::read_profile_file(path);
    if (!bytes || !has_required_members(*bytes)) return std::nullopt;
    auto record = domain::response::read_stored_response_bytes(*bytes);
    if (!record) return std::nullopt;
    if (!domain::persistence::check_document_header(record->kind, domain::response::kResponseKind,
                                                    record->schema_version))
        return std::nullopt;
    if (record->body && !domain::persistence::validate_blob_reference(*record->body)) return std::nullopt;
    // The comparison is exact: an id in upper-case digits passes `is_response_id` but is refused
    // if the record spells it in lower case.
    if (record->id != response_id) return std::nullopt;
    std::optional<std::string> blob;
    // A record without a body goes on with an empty `blob`, while a named blob that cannot be read
    // fails the whole load.
    if (record->body) {
        auto read = root::read_profile_file(root::blob_file_path(data_root, *record->body));
        if (!read) return std::nullopt;
        blob = std::move(*read);
    }
    auto response = domain::persistence::response_from_stored(*record, blob);
    if (!response) return std::nullopt;
    return std::move(*response);
}

std::optional<domain::response::ParkedResponse> read_stored_response(std::string_view response_id) {
    return read_stored_response(root::data_root(), response_id);
}

}  // namespace app::storage::tree_write
