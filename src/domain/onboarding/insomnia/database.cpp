#include "domain/onboarding/insomnia/database.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "domain/collection/names.h"
#include "domain/onboarding/files.h"
#include "domain/onboarding/locate_app.h"
#include "domain/onboarding/yaak.h"
#include "domain/opencollection/folder_files.h"
#include "platform/ascii.h"
#include "platform/fs/read_file.h"
#include "platform/json/parse.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"

namespace domain::onboarding::insomnia {

namespace fs = std::filesystem;
using platform::json::Value;

namespace {

constexpr std::array<std::string_view, 4> kSkippedStores = {"GrpcRequest", "WebSocketRequest",
                                                            "SocketIORequest", "McpRequest"};

std::string could_not_read(fs::path const& path, std::string_view why) {
    return fmt::format("Could not read {}: {}", path_text(path), why);
}

Value const* text_member(Value const& doc, std::string_view key) {
    auto const* v = doc.find(key);
    return v && v->is_string() ? v : nullptr;
}

bool document_extension(fs::path const& file) {
    auto const name = file.filename().native();
    auto const raw = file_extension(name);
    if (!platform::json::valid_utf8(raw)) return false;
    auto const ext = platform::ascii::lowered(raw);
    return ext == "yml" || ext == "yaml" || ext == "json";
}

platform::Result<Store> read_type_folder(fs::path const& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return platform::fail(could_not_read(folder, opencollection::files::system_error_text(ec)));
    std::vector<fs::path> files;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    Store store;
    for (auto const& file : files) {
        if (!document_extension(file)) continue;
        auto doc = read_object_file(file);
        if (!doc) continue;
        std::string id;
        if (auto const* stored = text_member(*doc, "_id")) {
            id = stored->as_string();
        } else {
            auto stem = file.stem().native();
            if (!platform::json::valid_utf8(stem)) continue;
            id = std::move(stem);
        }
        store.insert_or_assign(std::move(id), std::move(*doc));
    }
    return store;
}

std::string workspace_name(Value const& doc) {
    auto const* name = text_member(doc, "name");
    auto trimmed = name ? platform::text::trim(name->as_string()) : std::string_view();
    return trimmed.empty() ? std::string(kUntitledWorkspace) : std::string(trimmed);
}

std::string workspace_summary(std::string_view scope, std::uint64_t requests, std::uint64_t skipped) {
    std::string_view label = scope == "environment" ? "Global environments"
                             : scope == "design"    ? "Design document"
                                                    : "";
    std::string out;
    if (scope == "environment") {
        out = label;
    } else {
        if (!label.empty()) out = std::string(label) + " \u2022 ";
        out += fmt::format("{} {}", requests, requests == 1 ? "request" : "requests");
    }
    if (skipped > 0) out += fmt::format(" \u2022 {} gRPC/WebSocket/other (skipped)", skipped);
    return out;
}

Store store_or_empty(fs::path const& folder, std::string_view type) {
    auto store = read_insomnia_store(folder, type);
    return store ? std::move(*store) : Store{};
}

}  // namespace

std::vector<fs::path> insomnia_data_folders() {
    std::vector<fs::path> candidates, out;
    if (auto env = env_folder("INSOMNIA_DATA_PATH")) candidates.push_back(*env);
    if (auto appdata = appdata_folder()) candidates.push_back(*appdata / "Insomnia");
    for (auto& c : candidates) {
        if (!is_file(c / kWorkspaceStoreFile)) continue;
        if (std::find(out.begin(), out.end(), c) != out.end()) continue;
        out.push_back(std::move(c));
    }
    return out;
}

Detection find_insomnia_install() {
    auto folders = insomnia_data_folders();
    if (!folders.empty()) return detection("Found Insomnia data at " + path_text(folders.front()));
    if (auto local = localappdata_folder())
        if (is_folder(*local / "insomnia") || is_folder(*local / "Programs" / "insomnia"))
            return detection(std::string(kInsomniaInstallNote));
    return detection(locate_app(kInsomniaSearch));
}

platform::Result<Store> read_insomnia_store(fs::path const& folder, std::string_view type) {
    auto nedb = folder / fmt::format("insomnia.{}.db", type);
    if (is_file(nedb)) {
        auto text = platform::fs::read_file(nedb, {});
        if (!text) return platform::fail(could_not_read(nedb, text.error().message));
        return parse_nedb_lines(*text);
    }
    for (auto const& candidate : {folder / ".insomnia" / type, folder / type})
        if (is_folder(candidate)) return read_type_folder(candidate);
    return platform::fail(could_not_read(nedb, "not found"));
}

Store parse_nedb_lines(std::string_view text) {
    Store store;
    while (!text.empty()) {
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        line = platform::text::trim(line);
        if (line.empty()) continue;
        auto value = platform::json::parse_bytes(line);
        if (!value || !value->is_object()) continue;
        if (value->find("$$indexCreated") || value->find("$$indexRemoved")) continue;
        auto const* id = text_member(*value, "_id");
        if (!id) continue;
        auto const* deleted = value->find("$$deleted");
        if (deleted && deleted->is_bool() && deleted->as_bool()) {
            store.erase(id->as_string());
            continue;
        }
        std::string key = id->as_string();
        store.insert_or_assign(std::move(key), std::move(*value));
    }
    return store;
}

bool is_insomnia_sync_folder(fs::path const& folder) {
    if (is_folder(folder / ".insomnia" / "Workspace")) return true;
    auto const name = folder.filename().native();
    return platform::json::valid_utf8(name) && name == ".insomnia" && is_folder(folder / "Workspace");
}

platform::Result<std::vector<InsomniaWorkspaceEntry>> read_insomnia_export_items(fs::path const& folder) {
    auto workspaces = TRY(read_insomnia_store(folder, "Workspace"));
    auto projects = store_or_empty(folder, "Project");
    auto requests = store_or_empty(folder, "Request");
    auto groups = store_or_empty(folder, "RequestGroup");
    std::vector<Store> skipped;
    for (auto type : kSkippedStores) skipped.push_back(store_or_empty(folder, type));

    std::unordered_map<std::string, std::string> project_names;
    for (auto const& [id, doc] : projects)
        if (auto const* name = text_member(doc, "name")) project_names.emplace(id, name->as_string());
    ParentLinks parents;
    for (auto const* store : {&requests, &groups})
        for (auto const& [id, doc] : *store)
            if (auto const* parent = text_member(doc, "parentId")) parents.emplace(id, parent->as_string());

    std::vector<InsomniaWorkspaceEntry> out;
    for (auto const& [id, doc] : workspaces) {
        auto const* scope_member = text_member(doc, "scope");
        std::string scope = scope_member ? scope_member->as_string() : "collection";
        if (scope == "mock-server") continue;
        InsomniaWorkspaceEntry entry;
        entry.id = id;
        entry.name = workspace_name(doc);
        if (auto const* parent = text_member(doc, "parentId"))
            if (auto it = project_names.find(parent->as_string());
                it != project_names.end() && !platform::text::is_blank(it->second))
                entry.project = it->second;
        entry.request_count = count_workspace_documents(requests, parents, id);
        for (auto const& store : skipped)
            entry.skipped_count += count_workspace_documents(store, parents, id);
        entry.summary = workspace_summary(scope, entry.request_count, entry.skipped_count);
        out.push_back(std::move(entry));
    }
    std::vector<std::string> lowered;
    for (auto const& e : out) lowered.push_back(collection::unicode_lower(e.name));
    std::vector<std::size_t> order(out.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        auto const& pa = out[a].project;
        auto const& pb = out[b].project;
        if (pa.has_value() != pb.has_value()) return !pa.has_value();
        if (pa && *pa != *pb) return *pa < *pb;
        return lowered[a] < lowered[b];
    });
    std::vector<InsomniaWorkspaceEntry> sorted;
    for (auto i : order) sorted.push_back(std::move(out[i]));
    return sorted;
}

std::uint64_t count_workspace_documents(Store const& store, ParentLinks const& parents,
                                        std::string_view workspace_id) {
    std::uint64_t n = 0;
    for (auto const& [id, doc] : store) {
        auto const* parent = text_member(doc, "parentId");
        std::string current = parent ? parent->as_string() : std::string();
        for (std::size_t moves = 0; moves < kMaxParentMoves; ++moves) {
            auto link = parents.find(current);
            if (link == parents.end()) break;
            current = link->second;
            if (current == id) break;
        }
        if (current == workspace_id) ++n;
    }
    return n;
}

InsomniaScan scan_insomnia() {
    InsomniaScan scan;
    auto found = find_insomnia_install();
    scan.detected = found.detected;
    scan.note = std::move(found.note);
    auto folders = insomnia_data_folders();
    if (folders.empty()) return scan;
    scan.data_folder = folders.front();
    auto listed = read_insomnia_export_items(*scan.data_folder);
    if (listed)
        scan.workspaces = std::move(*listed);
    else
        scan.error = listed.error().message;
    return scan;
}

}  // namespace domain::onboarding::insomnia
