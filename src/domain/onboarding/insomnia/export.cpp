#include "domain/onboarding/insomnia/export.h"

#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "domain/onboarding/insomnia/database.h"

namespace domain::onboarding::insomnia {

using platform::json::Array;
using platform::json::Object;
using platform::json::Value;

namespace {

struct ExportType {
    std::string_view store;
    std::string_view type;
};

constexpr std::array<ExportType, 11> kExportTypes = {{
    {"Request", "request"},
    {"RequestGroup", "request_group"},
    {"Environment", "environment"},
    {"CookieJar", "cookie_jar"},
    {"ApiSpec", "api_spec"},
    {"UnitTestSuite", "unit_test_suite"},
    {"UnitTest", "unit_test"},
    {"GrpcRequest", "grpc_request"},
    {"WebSocketRequest", "websocket_request"},
    {"SocketIORequest", "socketio_request"},
    {"McpRequest", "mcp_request"},
}};

struct Child {
    std::string id;
    std::string_view type;
    Value const* document;
};

}  // namespace

Value to_export_resource(Value const& document, std::string_view type) {
    Object out;
    if (document.is_object())
        for (auto const& m : document.as_object())
            if (m.key != "type") out.set(m.key, m.value);
    out.set("_type", std::string(type));
    return Value(std::move(out));
}

platform::Result<Value> read_insomnia_workspace(std::filesystem::path const& folder,
                                                std::string_view workspace_id) {
    auto workspaces = TRY(read_insomnia_store(folder, "Workspace"));
    auto workspace = workspaces.find(std::string(workspace_id));
    if (workspace == workspaces.end()) return platform::fail(std::string(kWorkspaceGone));

    std::vector<Store> stores;
    stores.reserve(kExportTypes.size());
    std::unordered_map<std::string, std::vector<Child>> children;
    for (auto const& t : kExportTypes) {
        auto store = read_insomnia_store(folder, t.store);
        stores.push_back(store ? std::move(*store) : Store{});
        for (auto const& [id, doc] : stores.back()) {
            auto const* parent = doc.find("parentId");
            std::string parent_id = parent && parent->is_string() ? parent->as_string() : std::string();
            children[parent_id].push_back({id, t.type, &doc});
        }
    }

    Array resources;
    resources.push_back(to_export_resource(workspace->second, "workspace"));
    std::vector<std::string> stack{std::string(workspace_id)};
    std::unordered_set<std::string> expanded;
    while (!stack.empty()) {
        auto id = std::move(stack.back());
        stack.pop_back();
        if (!expanded.insert(id).second) continue;
        auto it = children.find(id);
        if (it == children.end()) continue;
        auto list = std::move(it->second);
        children.erase(it);
        for (auto const& child : list) {
            resources.push_back(to_export_resource(*child.document, child.type));
            stack.push_back(child.id);
        }
    }
    Object document;
    document.set("_type", "export");
    document.set("__export_format", 4);
    document.set("__export_source", "insomnia.desktop.app (local data)");
    document.set("resources", std::move(resources));
    return Value(std::move(document));
}

}  // namespace domain::onboarding::insomnia
