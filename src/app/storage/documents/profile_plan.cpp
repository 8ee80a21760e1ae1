/*
 * Turns a profile snapshot into writes queued on a TreeWritePlan: the manifest and one document
 * per workspace. Files already on disk are read back first where they hold what the snapshot
 * lacks, namely the profile id and the links of inactive workspaces.
 */
#include "app/storage/documents/profile_plan.h"

#include "app/storage/documents/order.h"

#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "domain/persistence/header.h"
#include "platform/records/read.h"
#include "platform/url/percent.h"
#include "platform/uuid/uuid.h"

namespace app::storage::documents {

std::optional<ProfileManifest> manifest_for_save(std::optional<std::string_view> existing) {
    if (existing) {
        auto doc = platform::records::read_json_bytes<ProfileManifest>(*existing);
        // A manifest that parses and passes the header check is returned whole, so the profile id
        // survives each save. Otherwise the profile gets a new id.
        if (doc && domain::persistence::check_document_header(doc->kind, kProfileKind, doc->schema_version))
            return std::move(*doc);
    }
    return ProfileManifest::make_new();
}

std::optional<ProfileManifest> ProfileManifest::make_new() {
    auto id = platform::uuid::uuid_v7();
    if (!id) return std::nullopt;
    return ProfileManifest{std::string(kProfileKind), kDocumentVersion, platform::uuid::to_string(*id)};
}

void plan_manifest(std::filesystem::path const& root, root::TreeWritePlan& plan) {
    auto const path = root::manifest_file(root);
    auto bytes = root::read_profile_file(path);
    std::optional<std::string_view> existing;
    // This is a view into bytes, which must outlive the call below.
    if (bytes) existing = *bytes;
    // Without an id there is no manifest, and the plan gets no write for it.
    if (auto manifest = manifest_for_save(existing)) plan.write(path, encode_document(*manifest));
}

std::vector<std::int64_t> collection_orders(
    std::span<domain::collection::RequestCollection const> collections) {
    std::vector<std::int64_t> current;
    current.reserve(collections.size());
    for (auto const& c : collections) current.push_back(c.order);
    // Orders of 1000, 0 and 2000 become 1000, 1500 and 2000: the 0 counts as unset and lands
    // midway between its kept neighbours.
    return assign_orders(current);
}

std::vector<LinkedCollection> linked_collections_of(
    std::vector<domain::collection::RequestCollection> const& collections) {
    std::vector<LinkedCollection> out;
    // Numbered over the full list before unlinked collections are skipped, so orders[i] matches
    // collections[i] and a linked collection keeps its place among the others.
    auto const orders = collection_orders(collections);
    for (std::size_t i = 0; i < collections.size(); ++i) {
        auto const& c = collections[i];
        if (!c.source_folder) continue;
        out.push_back(
            LinkedCollection{c.id, platform::url::utf8_decode_lossy(c.source_folder->native()), orders[i]});
    }
    return out;
}

namespace {

// Kept from the file whatever its header says: only the active workspace's
// links are known in memory.
std::vector<LinkedCollection> stored_links(std::filesystem::path const& file) {
    auto bytes = root::read_profile_file(file);
    if (!bytes) return {};
    auto doc = platform::records::read_json_bytes<WorkspaceDocument>(*bytes);
    // A file that is missing or does not parse yields no links.
    if (!doc) return {};
    return std::move(doc->linked_collections);
}

}  // namespace

std::vector<WorkspaceDocument> workspace_documents_for_save(std::filesystem::path const& root,
                                                            ProfileSnapshot const& snapshot) {
    std::vector<WorkspaceDocument> out;
    std::int64_t order = 0;
    for (auto const& ws : snapshot.workspaces) {
        // Position in the snapshot decides the order: 1000, 2000, 3000 and so on.
        order += 1000;
        WorkspaceDocument doc{std::string(kWorkspaceKind), kDocumentVersion, ws.id, ws.name, order, {}};
        // The snapshot's collections are those of the active workspace, so they must be set
        // whenever an id matches here.
        if (snapshot.active_workspace && *snapshot.active_workspace == ws.id)
            doc.linked_collections = linked_collections_of(*snapshot.collections);
        else
            doc.linked_collections = stored_links(root::workspace_document_file(root, ws.id));
        out.push_back(std::move(doc));
    }
    return out;
}

void plan_workspace_documents(std::filesystem::path const& root, ProfileSnapshot const& snapshot,
                              root::TreeWritePlan& plan) {
    // Every document is built, stored links included, before the first write is queued.
    for (auto const& doc : workspace_documents_for_save(root, snapshot))
        plan.write(root::workspace_document_file(root, doc.id), encode_document(doc));
}

}  // namespace app::storage::documents
