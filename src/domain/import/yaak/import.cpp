/*
 * Turns a Yaak export into an import result with one collection per workspace. `import_export`
 * copies and normalises the resources, lists the workspace ids and indexes the items by workspace,
 * and `convert_items` then builds each collection. Workspaces and items are held as pointers into
 * the copied JSON, so it must not change once they are gathered. One id counter runs through the
 * whole import, while each workspace has a template context of its own, whose findings become
 * notes at the end of its conversion.
 */
#include "domain/import/yaak/import.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "domain/import/map_auth.h"
#include "domain/import/notes.h"
#include "domain/import/yaak/auth.h"
#include "domain/import/yaak/environments.h"
#include "domain/import/yaak/tree.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::import::yaak {

namespace {

using platform::json::Object;
using request::RequestSettings;

// Lists whose items may bring in a workspace that "workspaces" does not describe. The gRPC and
// WebSocket lists are not among them, so an id found only there makes no collection.
constexpr std::string_view kWorkspaceLists[] = {"httpRequests", "folders", "environments"};

// The items of one workspace, each list in document order.
struct WorkspaceItems {
    // The pointers refer to elements of the resources the index was built from, which must outlive
    // it.
    std::vector<JsonValue const*> folders;
    std::vector<JsonValue const*> requests;
    std::vector<JsonValue const*> environments;
    std::vector<JsonValue const*> grpc;
    std::vector<JsonValue const*> websocket;
};

// Ties a resource list to the member that collects it; a new kind of item needs a row here to be
// indexed.
constexpr std::pair<std::string_view, std::vector<JsonValue const*> WorkspaceItems::*> kItemLists[] = {
    {"folders", &WorkspaceItems::folders},
    {"httpRequests", &WorkspaceItems::requests},
    {"environments", &WorkspaceItems::environments},
    {"grpcRequests", &WorkspaceItems::grpc},
    {"websocketRequests", &WorkspaceItems::websocket},
};

// One pass over the lists, so that many workspaces do not mean many passes.
std::unordered_map<std::string, WorkspaceItems> index_by_workspace(JsonValue const& resources) {
    std::unordered_map<std::string, WorkspaceItems> index;
    for (auto const& [list, field] : kItemLists)
        for (auto const& item : elements_of(array_member(&resources, list)))
            if (item.is_object()) (index[text_field(item, "workspaceId")].*field).push_back(&item);
    return index;
}

// Milliseconds to whole seconds, rounded up.
std::uint64_t seconds_from_millis(std::uint64_t ms) { return ms / 1000 + (ms % 1000 != 0 ? 1 : 0); }

// Gives the id of the folder an item lies in. A missing, null, empty or non-string "folderId"
// gives no key, which `convert_items` uses for the top level.
std::optional<std::string> parent_key(JsonValue const& item) {
    auto const* folder_id = member(item, "folderId");
    if (folder_id && folder_id->is_string() && !folder_id->as_string().empty()) return folder_id->as_string();
    return std::nullopt;
}

// The settings that folders and requests start from. `workspace` may be null, for an id that is
// known only from its items, and the defaults then apply.
RequestSettings workspace_settings(JsonValue const* workspace) {
    RequestSettings s;
    s.follow_redirects = flag_value(member(workspace, "settingFollowRedirects")).value_or(true);
    s.verify_ssl = flag_value(member(workspace, "settingValidateCertificates")).value_or(true);
    s.timeout_secs = 0;
    if (auto const* t = member(workspace, "settingRequestTimeout")) {
        // Rounding up keeps a non-zero timeout from turning into 0: 1 ms becomes 1 second and 1500
        // ms become 2.
        if (t->is_uint()) s.timeout_secs = seconds_from_millis(t->as_uint());
    }
    s.max_redirects = 10;
    s.proxy_url.clear();
    s.encode_url = true;
    return s;
}

// Has to run after everything that converts templates with this context, since it reads the final
// counts and names.
void add_conversion_notes(YaakTemplateContext const& context, std::string const& collection_name,
                          ImportResult& result) {
    if (context.decrypted_count > 0)
        result.add_note(collection_name, fmt::format(kDecryptedNote, context.decrypted_count));
    std::vector<std::string> others;
    bool secure = false;
    // "secure" is set apart from the other names because its note depends on whether a key was
    // given.
    for (auto const& name : context.unresolved_functions) {
        if (name == "secure")
            secure = true;
        else
            others.push_back(name);
    }
    if (secure) {
        if (context.workspace_key)
            result.add_note(collection_name,
                            fmt::format(kWrongKeyNote, context.failed_count ? context.failed_count : 1));
        else
            result.add_note(collection_name, std::string(kNoKeyNote));
    }
    if (!others.empty()) {
        // Sorted so that the wording does not depend on the order in which the names were
        // collected.
        std::sort(others.begin(), others.end());
        result.add_note(collection_name, fmt::format(kUnresolvedNote, fmt::join(others, ", ")));
    }
}

}  // namespace

// Begins with a copy of the parent's settings and changes what the item overrides, so a setting
// passes down through the levels until one replaces it.
RequestSettings read_settings(JsonValue const& item, RequestSettings const& parent) {
    RequestSettings s = parent;
    // An override counts only as an object whose "enabled" is true. A missing or false flag gives
    // null, and the parent's setting stays.
    auto enabled_object = [&](std::string_view key) -> JsonValue const* {
        auto const* setting = object_member(&item, key);
        return setting && flag_field(*setting, "enabled") == true ? setting : nullptr;
    };
    if (auto const* t = enabled_object("settingRequestTimeout")) {
        auto const* value = member(*t, "value");
        if (value && value->is_uint()) s.timeout_secs = seconds_from_millis(value->as_uint());
        if (value && value->is_int()) s.timeout_secs = 0;
    }
    // For both flags below, an enabled override without a readable "value" means true and not the
    // parent's setting.
    if (auto const* f = enabled_object("settingFollowRedirects"))
        s.follow_redirects = flag_field(*f, "value").value_or(true);
    if (auto const* v = enabled_object("settingValidateCertificates"))
        s.verify_ssl = flag_field(*v, "value").value_or(true);
    return s;
}

// Leaves one note, marked as skipped, for each item of a kind that is not imported. An item whose
// name is blank is shown by its URL.
void note_skipped(std::vector<JsonValue const*> const& items, std::string_view label,
                  std::string_view collection_name, ImportResult& result) {
    for (auto const* item : items) {
        auto shown = std::string(platform::text::trim(text_field(*item, "name")));
        if (shown.empty()) shown = text_field(*item, "url");
        result.add_note(fmt::format("{} / {}", collection_name, shown),
                        fmt::format(kSkippedRequestNote, label), true);
    }
}

namespace {

// Converts the items of one workspace. Notes are added to `result` along the way, but the
// collection is returned for the caller to add.
collection::RequestCollection convert_items(std::string const& workspace_id, JsonValue const* workspace,
                                            WorkspaceItems const& items,
                                            std::optional<WorkspaceKey> const& workspace_key, IdCounter& ids,
                                            ImportResult& result) {
    collection::RequestCollection out;
    auto name = value_to_string(member(workspace, "name"));
    if (!is_filled(name)) name = "Yaak workspace " + workspace_id;
    out.name = name;

    // Shared by the auth, headers, items and environments of this workspace, so that its notes sum
    // up all of them and nothing from other workspaces.
    YaakTemplateContext context;
    context.workspace_key = workspace_key;

    // Groups folders and requests by the folder they lie in, so that the walk can take the
    // contents of a folder by its key. Sorting has to wait until both kinds are in.
    GroupTable groups;
    for (auto const* folder : items.folders) groups.add(parent_key(*folder), {folder, true});
    for (auto const* request : items.requests) groups.add(parent_key(*request), {request, false});
    groups.sort();

    YaakInherited defaults;
    auto const* type = member(workspace, "authenticationType");
    if (type && type->is_string())
        defaults.auth =
            map_auth(convert_auth(type->as_string(), member(workspace, "authentication"), context),
                     auth::AuthState{}, false);
    defaults.headers = convert_rows(elements_of(array_member(workspace, "headers")), context);
    auto settings = workspace_settings(workspace);

    WalkState state{groups, ids, result, context, {}, 0};
    std::vector<std::string> path{name};
    Level top;
    // The walk starts at the items without a folder. The groups still left afterwards are built
    // into the same top level, with the workspace's own defaults, so that items whose folder was
    // not reached are kept.
    build_items(std::nullopt, path, defaults, settings, top, state);
    for (auto const& key : groups.remaining_keys()) build_items(key, path, defaults, settings, top, state);
    out.items = std::move(top.items);

    // The count is complete only after both walks above.
    if (state.descriptions > 0) result.add_note(name, fmt::format(kDescriptionsNote, state.descriptions));
    note_skipped(items.grpc, "gRPC", name, result);
    note_skipped(items.websocket, "WebSocket", name, result);
    // Converts templates too, so it must come before `add_conversion_notes`.
    out.variables = convert_environments(items.environments, name, context, ids, result);
    add_conversion_notes(context, name, result);
    note_dynamic_variables(out.items, name, result);
    // The workspace's own auth: its requests keep following it.
    if (type && type->is_string() &&
        platform::ascii::lowered(platform::text::trim(type->as_string())) != "inherit")
        out.auth = defaults.auth;
    // Taken last, so a collection's number is higher than those of its environments.
    out.id = ids.next("collection");
    return out;
}

}  // namespace

// Serves a caller that wants a single workspace, and indexes all resources for it. It does not
// normalise, so the environments must already carry their roles. A workspace without items gets an
// empty entry and still gives a collection.
collection::RequestCollection convert_workspace(std::string const& workspace_id, JsonValue const* workspace,
                                                JsonValue const& resources,
                                                std::optional<WorkspaceKey> const& workspace_key,
                                                IdCounter& ids, ImportResult& result) {
    auto index = index_by_workspace(resources);
    return convert_items(workspace_id, workspace, index[workspace_id], workspace_key, ids, result);
}

// Fails when the document has no "resources" object or when no workspace id turns up. Otherwise
// the result holds a collection for each id found, described workspaces first.
platform::Result<ImportResult> import_export(JsonValue const& document,
                                             std::optional<WorkspaceKey> const& workspace_key) {
    auto const* given = object_member(&document, "resources");
    if (!document.is_object() || !given) return platform::fail(std::string(kNoResources));
    // A copy, because the steps below rewrite it and the caller's document is const.
    JsonValue resources = *given;
    auto& object = resources.as_object();
    // "requests" is accepted as another name for the list, but gives way to "httpRequests" when
    // both are present.
    if (object.contains("requests") && !object.contains("httpRequests"))
        object.set("httpRequests", *object.find("requests"));
    // Must come before any pointer is taken, as it replaces workspaces and environments inside the
    // copy.
    normalize_environments(object);

    ImportResult result(ImportFormat::yaak);
    // A higher schema number adds a note and does not stop the import.
    if (auto const* schema = member(document, "yaakSchema");
        schema && schema->is_uint() && schema->as_uint() >= 5)
        result.add_note("Yaak export",
                        fmt::format(kSchemaNote, schema->as_uint(), kNewestSchema, kNewestSchema));

    // `order` and `workspaces` run in parallel: the entry at an index is the workspace with that
    // id, or null where the id was seen only on an item.
    std::vector<std::string> order;
    std::unordered_set<std::string> listed;
    std::vector<JsonValue const*> workspaces;
    for (auto const& workspace : elements_of(array_member(&resources, "workspaces"))) {
        if (!workspace.is_object()) continue;
        auto id = text_field(workspace, "id");
        // Of several workspaces with the same id, the first is used; those without an id are
        // passed over.
        if (id.empty() || !listed.insert(id).second) continue;
        order.push_back(id);
        workspaces.push_back(&workspace);
    }
    for (auto list : kWorkspaceLists) {
        for (auto const& item : elements_of(array_member(&resources, list))) {
            if (!item.is_object()) continue;
            auto id = text_field(item, "workspaceId");
            if (id.empty() || !listed.insert(id).second) continue;
            order.push_back(id);
            workspaces.push_back(nullptr);
        }
    }
    if (order.empty()) return platform::fail(std::string(kNoWorkspaces));

    // One counter for all workspaces, so ids do not repeat between the collections of the result.
    IdCounter ids;
    auto index = index_by_workspace(resources);
    for (std::size_t i = 0; i < order.size(); ++i)
        result.collections.push_back(
            convert_items(order[i], workspaces[i], index[order[i]], workspace_key, ids, result));
    return result;
}

}  // namespace domain::import::yaak
