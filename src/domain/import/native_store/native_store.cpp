/*
 * Recognises where Insomnia or Yaak keep their data on disk and imports every workspace found
 * there. `probe_folder` turns a chosen path into a store kind and a root path, and
 * `import_workspace` branches on that kind. A Yaak sync folder is gathered into one export-shaped
 * document and read by the ordinary Yaak importer. The other stores are listed first and then read
 * one workspace at a time, and one that fails does not stop the rest.
 */
#include "domain/import/native_store/native_store.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "domain/import/insomnia/import.h"
#include "domain/import/tree.h"
#include "domain/import/yaak/import.h"
#include "domain/onboarding/files.h"
#include "domain/onboarding/insomnia/database.h"
#include "domain/onboarding/insomnia/export.h"
#include "domain/onboarding/yaak.h"
#include "domain/opencollection/folder_files.h"
#include "platform/ascii.h"

namespace domain::import::native_store {

namespace fs = std::filesystem;
using platform::json::Array;
using platform::json::Object;
using platform::json::Value;

namespace {

// Pairs the `model` text of a Yaak object with the array of the export document it belongs in.
// Objects with a model not in the table are left out of the import.
struct ModelArray {
    std::string_view model;
    std::string_view array;
};

constexpr std::array<ModelArray, 6> kModelArrays = {{
    {"workspace", "workspaces"},
    {"environment", "environments"},
    {"folder", "folders"},
    {"http_request", "httpRequests"},
    {"grpc_request", "grpcRequests"},
    {"websocket_request", "websocketRequests"},
}};

// Collects hits below `folder`; with `first_only` it stops at the first.
bool search(fs::path const& folder, int level, bool first_only, std::vector<fs::path>& hits,
            opencollection::files::VisitedFolders& visited) {
    // Errors do not surface: a folder that cannot be opened or read further simply ends its loop,
    // and the hits so far stay.
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        auto const name = it->path().filename().native();
        std::error_code type_ec;
        // `is_directory` follows links, so a linked folder is searched too. An entry whose type
        // cannot be read is judged by its name like a file.
        bool const folder_entry = it->is_directory(type_ec) && !type_ec;
        if (!folder_entry) {
            if (is_yaak_object_file_name(name)) {
                hits.push_back(it->path());
                if (first_only) return true;
            }
            continue;
        }
        // `level` counts the layers still allowed below: at 0 the folder's files are still checked
        // but its subfolders are not entered. `visited.enter` comes last, so only folders really
        // searched are marked, and a link back to an entered folder is not followed again.
        if (level == 0 || name == "node_modules" || name == ".git" || !visited.enter(it->path())) continue;
        if (search(it->path(), level - 1, first_only, hits, visited) && first_only) return true;
    }
    // Also reached when a full search did find files: without `first_only` the result is in
    // `hits`, not in the return value.
    return false;
}

bool holds_yaak_object_file(fs::path const& folder) {
    std::vector<fs::path> hits;
    opencollection::files::VisitedFolders visited;
    // The starting folder is marked by hand because `search` marks only the subfolders it enters.
    visited.enter(folder);
    return search(folder, kYaakSearchDepth, true, hits, visited);
}

platform::Result<ImportResult> import_sync_folder(fs::path const& folder) {
    Object resources;
    // All arrays are created up front, so the lookups below always find one and the document has
    // each of them even when empty.
    for (auto const& m : kModelArrays) resources.set(std::string(m.array), Array{});
    for (auto const& file : find_yaak_object_files(folder)) {
        auto object = onboarding::read_object_file(file);
        // Files that cannot be read, or that have no text `model`, are passed over without a note.
        if (!object) continue;
        auto const* model = object->find("model");
        if (!model || !model->is_string()) continue;
        for (auto const& m : kModelArrays)
            if (model->as_string() == m.model) {
                // `model` points into `*object`, which is moved away here, so the loop has to stop
                // before comparing it again.
                resources.find(m.array)->as_array().push_back(std::move(*object));
                break;
            }
    }
    if (resources.find("workspaces")->as_array().empty())
        return platform::fail(std::string(kNoYaakWorkspaceFile));
    Object document;
    document.set("yaakVersion", "velmor-sync-read");
    document.set("yaakSchema", 4);
    document.set("resources", std::move(resources));
    return yaak::import_export(Value(std::move(document)), std::nullopt);
}

struct Listed {
    std::string id;
    std::string name;
};

template <class T>
void append(std::vector<T>& to, std::vector<T>& from) {
    for (auto& x : from) to.push_back(std::move(x));
}

platform::Result<ImportResult> import_workspaces(NativeStore const& store) {
    bool const yaak_store = store.kind == NativeStore::Kind::YaakDatabase;
    auto const format = yaak_store ? ImportFormat::yaak : ImportFormat::insomnia;
    std::vector<Listed> listed;
    if (yaak_store) {
        for (auto& w : TRY(onboarding::list_yaak_workspaces(store.path))) listed.push_back({w.id, w.name});
    } else {
        for (auto& w : TRY(onboarding::insomnia::read_insomnia_export_items(store.path)))
            listed.push_back({w.id, w.name});
    }
    // Fails early with a text naming the format, before any workspace is read.
    if (listed.empty())
        return platform::fail(std::string(kNoWorkspacesFound) + std::string(format_label(format)));
    ImportResult merged(format);
    std::vector<std::string> failures;
    for (auto const& w : listed) {
        // Only a placeholder, since each branch below assigns the real outcome.
        platform::Result<ImportResult> one = platform::fail(std::string());
        if (yaak_store) {
            one = onboarding::read_yaak_workspace(store.path, w.id, std::nullopt);
        } else if (auto doc = onboarding::insomnia::read_insomnia_workspace(store.path, w.id)) {
            one = insomnia::import_export(*doc);
        } else {
            one = platform::fail(doc.error().message);
        }
        if (!one) {
            // Remembered and not returned at once, so the workspaces that do read are still
            // imported.
            failures.push_back(w.name + ": " + one.error().message);
            continue;
        }
        append(merged.collections, one->collections);
        append(merged.environments, one->environments);
        append(merged.notes, one->notes);
        append(merged.script_summaries, one->script_summaries);
        merged.request_count += one->request_count;
        // The first workspace that brings globals keeps them; those of later ones are not merged
        // in.
        if (!merged.globals && one->globals) merged.globals = std::move(one->globals);
    }
    if (merged.collections.empty() && merged.environments.empty()) {
        // Every workspace read but none brought anything: say so rather than
        // failing with an empty text.
        if (failures.empty())
            return platform::fail(std::string(kNoWorkspacesFound) + std::string(format_label(format)));
        std::string message;
        // Two failures read "A: x; B: y", with the separator only between them.
        for (auto const& f : failures) message += (message.empty() ? "" : "; ") + f;
        return platform::fail(std::move(message));
    }
    // Something was imported, so the failures become notes on a successful result.
    for (auto& f : failures) merged.add_note("workspace", std::move(f), true);
    return merged;
}

}  // namespace

// Case-sensitive. The dot may serve both tests, so the bare name "yaak.json" matches as well.
bool is_yaak_object_file_name(std::string_view name) {
    return name.starts_with("yaak.") &&
           (name.ends_with(".yaml") || name.ends_with(".yml") || name.ends_with(".json"));
}

// Accepts a folder or a file inside a store and gives the root the readers expect. For folders the
// checks for known files come first and the recursive search last, as it can touch many folders.
std::optional<NativeStore> probe_folder(fs::path const& path) {
    using Kind = NativeStore::Kind;
    if (onboarding::is_folder(path)) {
        if (onboarding::is_file(path / onboarding::insomnia::kWorkspaceStoreFile))
            return NativeStore{Kind::InsomniaData, path};
        if (onboarding::insomnia::is_insomnia_sync_folder(path)) return NativeStore{Kind::InsomniaData, path};
        if (auto db = path / onboarding::kYaakDatabaseFile; onboarding::is_file(db))
            return NativeStore{Kind::YaakDatabase, db};
        if (holds_yaak_object_file(path)) return NativeStore{Kind::YaakSyncFolder, path};
        return std::nullopt;
    }
    auto const name = path.filename().native();
    if (name.empty()) return std::nullopt;
    // One object file stands for its whole folder. A bare file name has an empty parent path,
    // hence `path_or_dot`.
    if (is_yaak_object_file_name(name))
        return NativeStore{Kind::YaakSyncFolder, path_or_dot(path.parent_path())};
    auto const parent = path_or_dot(path.parent_path());
    auto const grand = parent.parent_path();
    // For "/p/.insomnia/Request/a.yml", `parent` is "/p/.insomnia/Request" and `grand` is
    // "/p/.insomnia"; if that holds a "Workspace" folder, the store is "/p".
    if (grand.filename() == ".insomnia" && onboarding::is_folder(grand / "Workspace"))
        return NativeStore{Kind::InsomniaData, path_or_dot(grand.parent_path())};
    if (name.starts_with("insomnia.") && name.ends_with(".db")) {
        // A single database file counts only with the workspace store beside it, and the result is
        // the folder, not the chosen file.
        if (onboarding::is_file(parent / onboarding::insomnia::kWorkspaceStoreFile))
            return NativeStore{Kind::InsomniaData, parent};
        return std::nullopt;
    }
    auto extension = onboarding::file_extension(name);
    if (platform::ascii::equals_ignoring_case(extension, "sqlite") ||
        platform::ascii::equals_ignoring_case(extension, "sqlite3"))
        return NativeStore{Kind::YaakDatabase, path};
    return std::nullopt;
}

std::vector<fs::path> find_yaak_object_files(fs::path const& folder) {
    std::vector<fs::path> hits;
    opencollection::files::VisitedFolders visited;
    visited.enter(folder);
    search(folder, kYaakSearchDepth, false, hits, visited);
    // Directory iteration has no defined order; sorting makes repeated imports of the same folder
    // see the files in the same order.
    std::sort(hits.begin(), hits.end());
    return hits;
}

platform::Result<ImportResult> import_workspace(NativeStore const& store) {
    // A sync folder needs no listing step: its files are read together, whichever workspace they
    // belong to.
    if (store.kind == NativeStore::Kind::YaakSyncFolder) return import_sync_folder(store.path);
    return import_workspaces(store);
}

}  // namespace domain::import::native_store
