// Applying the variable changes a finished run reports (captured values and
// the scripts' sets, unsets and clears): each lands in the variable list of
// the scope it targets, or a wider one when that is not available, and one
// status line reports them all.
#include "app/environments/lookup.h"
#include "app/velmor_app.h"
#include "domain/collection/names.h"
#include "domain/collection/tree.h"
#include "domain/variables/vault.h"

namespace app {

using domain::request::EnvVar;
using domain::request::VarTarget;
using Kind = CaptureScope::Kind;

inline constexpr std::string_view kCaptured = "Captured ";
inline constexpr std::string_view kCaptureFailed = "Capture failed \xE2\x80\x94 ";
inline constexpr std::string_view kArrow = " \xE2\x86\x92 ";
// Clears a whole scope when it is the name of an unset; a set under this name is an ordinary
// variable.
inline constexpr std::string_view kClearAll = "*";
inline constexpr std::string_view kRuntimeLabel = "runtime variables";

// Word for the scope in the status line. An environment is shown by its name, which
// resolve_capture_scope puts into `second`; the other kinds have fixed words.
std::string capture_scope_label(CaptureScope const& scope) {
    switch (scope.kind) {
        case Kind::OpenRequest:
        case Kind::SavedRequest: return "request";
        case Kind::Folder: return "folder";
        case Kind::Collection: return "collection";
        case Kind::Environment: return scope.second;
        case Kind::Globals: return "Globals";
    }
    return "Globals";
}

namespace {

void remove_rows_named(std::vector<EnvVar>& rows, std::string_view name) {
    std::erase_if(rows, [&](EnvVar const& v) { return v.key == name; });
}

// Pairs with the overload for plain lists, so the generic lambda in apply_captured_variables can
// treat both kinds of rows alike.
void remove_rows_named(domain::variables::EnvRows& rows, std::string_view name) { rows.remove(name); }

void mark_secret(std::vector<EnvVar>& rows, std::string_view name) {
    for (auto& row : rows)
        if (row.key == name) row.secret = true;
}

void mark_secret(domain::variables::EnvRows& rows, std::string_view name) {
    // A table holds one row of the name.
    if (EnvVar const* row = rows.find(name); rows.table() && row && row->secret) return;
    // Plain lists may hold several rows of one name, so they go through the edit, which marks each
    // of them.
    rows.edit([&](std::vector<EnvVar>& list) { mark_secret(list, name); });
}

// The result points into the given list. collections_mut may copy that list, so the pointer must
// not be used after such a call.
domain::collection::RequestCollection const* collection_with_id(model::CollectionList const& list,
                                                                std::optional<std::string_view> id) {
    if (!id) return nullptr;
    for (auto const& c : list)
        if (c.id == *id) return &c;
    return nullptr;
}

// Whether a clear of the whole scope may land there: never in a fallback.
bool own_level(VarTarget target, Kind kind) {
    // Example: a folder target without a folder id resolves to the collection. An ordinary set may
    // land there, but a clear is refused, as it would wipe the collection's variables.
    switch (target) {
        case VarTarget::request: return kind == Kind::OpenRequest || kind == Kind::SavedRequest;
        case VarTarget::folder: return kind == Kind::Folder;
        case VarTarget::environment: return kind == Kind::Environment;
        case VarTarget::collection: return kind == Kind::Collection;
        case VarTarget::global: return kind == Kind::Globals;
    }
    return false;
}

std::string joined(std::vector<std::string> const& parts) {
    std::string out;
    for (auto const& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

}  // namespace

// Picks where a change lands from what the run knows about itself. The result carries ids and not
// pointers, and capture_scope_variables_mut turns it into rows.
CaptureScope VelmorApp::resolve_capture_scope(VarTarget target, std::optional<std::string_view> tab_id,
                                              std::optional<std::string_view> collection_id,
                                              std::optional<std::string_view> saved_request_id,
                                              std::optional<std::string_view> folder_id) const {
    auto const* c = collection_with_id(profile.collection_list(), collection_id);
    switch (target) {
        case VarTarget::request:
            // An open tab wins over the saved request, so the value lands in the tab's copy. A
            // saved request needs its collection as well, because it is searched for inside it.
            if (tab_id) return {Kind::OpenRequest, std::string(*tab_id), {}};
            if (saved_request_id && c) return {Kind::SavedRequest, c->id, std::string(*saved_request_id)};
            break;
        case VarTarget::folder:
            // A missing folder widens to the collection, and a missing collection to the scope at
            // the end of the function.
            if (c && folder_id) return {Kind::Folder, c->id, std::string(*folder_id)};
            if (c) return {Kind::Collection, c->id, {}};
            break;
        // The collection's active environment comes first, then the workspace's. An id that
        // matches no environment counts as none, so the search moves on.
        case VarTarget::environment: {
            // The run's own collection decides, not the active tab's.
            if (c)
                if (auto const* e =
                        environments::environment_by_id(c->environments, c->active_environment_id))
                    return {Kind::Environment, e->id, e->name};
            auto const& ws = profile.environments;
            if (auto const* e = environments::environment_by_id(ws.environments, ws.active_environment_id))
                return {Kind::Environment, e->id, e->name};
            break;
        }
        case VarTarget::collection:
            if (c) return {Kind::Collection, c->id, {}};
            break;
        case VarTarget::global: break;
    }
    // The same default scope serves a global target and every target that found no place of its
    // own.
    return {};
}

// Returns a pointer to the live rows, or the empty alternative when the target does not exist. The
// pointer is for immediate use, since a later copy or change of the lists can leave it dangling.
VelmorApp::CaptureRows VelmorApp::capture_scope_variables_mut(CaptureScope const& scope) {
    auto& ws = profile.environments;
    auto const* c = collection_with_id(profile.collection_list(), scope.first);
    // The collection list is copied on write only when the target exists.
    auto owner = [&]() -> domain::collection::RequestCollection& {
        // The search result is used unchecked; the callers have made sure through `c` that the
        // collection is there.
        auto& list = profile.collections_mut();
        return *std::find_if(list.begin(), list.end(), [&](auto const& x) { return x.id == scope.first; });
    };
    switch (scope.kind) {
        case Kind::OpenRequest:
            for (auto& t : tabs.tabs)
                if (t.id == scope.first) return &t.request.vars.pre_request;
            return {};
        case Kind::SavedRequest:
            // Looked up twice: first on the read-only list to learn whether the request exists,
            // then on the writable one, because the first result may belong to the list before the
            // copy.
            if (!c || !domain::collection::find_request(c->items, scope.second)) return {};
            return &domain::collection::find_request_mut(owner().items, scope.second)
                        ->request.vars.pre_request;
        case Kind::Folder:
            if (!c || !domain::collection::find_folder(c->items, scope.second)) return {};
            return &domain::collection::find_folder_mut(owner().items, scope.second)->variables;
        case Kind::Collection:
            if (!c) return {};
            return &owner().variables;
        // Ids are tried against the globals, then the workspace, then each collection, and the
        // first match wins.
        case Kind::Environment: {
            if (scope.first == kGlobalsScope) return &ws.globals.variables;
            for (auto& e : ws.environments)
                if (e.id == scope.first) return &e.variables;
            auto const& list = profile.collection_list();
            // Searches by index on the read-only list. The two indexes still hold after
            // collections_mut, where a pointer or iterator into the old list might not.
            for (std::size_t i = 0; i < list.size(); ++i)
                for (std::size_t j = 0; j < list[i].environments.size(); ++j)
                    if (list[i].environments[j].id == scope.first)
                        return &profile.collections_mut()[i].environments[j].variables;
            return {};
        }
        case Kind::Globals: return &ws.globals.variables;
    }
    return {};
}

// Applies the changes in the order reported, collects a message or a failure for each one that
// counts, then saves once and sets one status.
void VelmorApp::apply_captured_variables(std::optional<std::string_view> tab_id,
                                         std::optional<std::string_view> collection_id,
                                         std::optional<std::string_view> saved_request_id,
                                         std::vector<domain::variables::VariableChange> const& changes) {
    if (changes.empty()) return;
    std::optional<std::string> folder_id;
    if (saved_request_id)
        if (auto const* c = collection_with_id(profile.collection_list(), collection_id)) {
            std::vector<domain::collection::CollectionFolder const*> path;
            // The last folder on the path to the saved request takes folder changes; a request
            // outside any folder leaves the id empty.
            if (domain::collection::find_request_path(c->items, *saved_request_id, path) && !path.empty())
                folder_id = path.back()->id;
        }

    std::vector<std::string> messages, failures;
    // Runtime variables alone leave the files as they are.
    bool stored = false;
    for (auto const& change : changes) {
        // A non-zero tag marks a failed capture, whose `value` is shown as the reason after the
        // name.
        if (change.value_tag != 0) {
            failures.push_back(change.name + ": " + change.value);
            stored = true;
            continue;
        }
        // A Bruno runtime variable stays in memory, with its kind.
        if (environments::apply_runtime_change(runtime_variables, collection_id, change)) {
            messages.push_back(change.name + std::string(kArrow) + std::string(kRuntimeLabel));
            continue;
        }
        stored = true;
        // The cast goes by number, so the scope values of a change and those of VarTarget must
        // stay in the same order.
        auto const target = static_cast<VarTarget>(static_cast<std::uint8_t>(change.scope));
        auto const scope = resolve_capture_scope(target, tab_id, collection_id, saved_request_id, folder_id);
        bool const clear_all = change.unset && change.name == kClearAll;
        if (clear_all && !own_level(target, scope.kind)) continue;
        // Fetched anew for each change, since handling the one before may have copied or altered
        // the lists.
        auto const target_rows = capture_scope_variables_mut(scope);
        // A target that no longer exists, such as a tab closed since the run began, is passed over
        // without a message.
        if (std::holds_alternative<std::monostate>(target_rows)) continue;
        auto const label = capture_scope_label(scope);
        // Generic because the rows come either as a plain vector or as EnvRows; both offer what
        // the three branches use.
        auto apply = [&](auto& rows) {
            if (clear_all) {
                rows.clear();
                messages.push_back(label + " cleared");
            } else if (change.unset) {
                remove_rows_named(rows, change.name);
                messages.push_back(change.name + " removed from " + label);
            } else {
                domain::collection::upsert_env_var(rows, change.name, change.value,
                                                   domain::variables::stored_kind(change.kind));
                // Vault entries are secrets: the overlay keeps them off the
                // plain globals file and out of sync.
                if (scope.kind == Kind::Globals && domain::variables::is_vault_variable_name(change.name))
                    mark_secret(rows, change.name);
                messages.push_back(change.name + std::string(kArrow) + label);
            }
        };
        if (auto* list = std::get_if<std::vector<EnvVar>*>(&target_rows))
            apply(**list);
        else
            apply(*std::get<domain::variables::EnvRows*>(target_rows));
    }
    // When every change was passed over, no list was altered, so there is no save and the status
    // stays as it was.
    if (messages.empty() && failures.empty()) return;
    if (stored) save();
    // What a tab in the background captured is no news for the one shown;
    // a failure still is.
    auto const page = active_page();
    // A run that belongs to no tab always counts as shown.
    bool const shown = !tab_id || (page.kind == model::ActivePage::Kind::RequestTab && page.id == *tab_id);
    // One failure outranks any number of successes: with `a` captured and `b` failed, the line
    // names `b` alone, though `a` has been stored.
    if (!failures.empty())
        set_error_status(std::string(kCaptureFailed) + joined(failures));
    else if (shown)
        set_status(std::string(kCaptured) + joined(messages));
    else
        return;
    if (tab_id) status.tab_id = std::string(*tab_id);
}

}  // namespace app
