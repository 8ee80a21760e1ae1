// Insomnia's local data: where it is, whether Insomnia is on this machine,
// its document stores (NeDB files "insomnia.<type>.db" or a ".insomnia"
// folder of YAML and JSON files per type), and the workspaces they hold with
// a one-line summary each. Only reads; nothing is cached. Blocking.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "domain/onboarding/environment.h"
#include "platform/json/value.h"
#include "platform/result.h"

namespace domain::onboarding::insomnia {

inline constexpr std::string_view kInsomniaInstallNote =
    "Found Insomnia installation in LocalAppData (no data yet)";
inline constexpr std::string_view kWorkspaceStoreFile = "insomnia.Workspace.db";
inline constexpr std::size_t kMaxParentMoves = 1001;

// Documents by id, in ascending id order.
using Store = std::map<std::string, platform::json::Value>;
// A request's or request group's parent, by the document's id.
using ParentLinks = std::unordered_map<std::string, std::string>;

struct InsomniaWorkspaceEntry {
    std::string id;
    std::string name;
    std::string summary;
    std::optional<std::string> project;
    std::uint64_t request_count = 0;
    // gRPC, WebSocket, Socket.IO and MCP requests, which are not imported.
    std::uint64_t skipped_count = 0;
    bool operator==(InsomniaWorkspaceEntry const&) const = default;
};

struct InsomniaScan {
    std::vector<InsomniaWorkspaceEntry> workspaces;
    std::optional<std::string> note;
    std::optional<std::filesystem::path> data_folder;
    std::optional<std::string> error;
    bool detected = false;
};

std::vector<std::filesystem::path> insomnia_data_folders();
Detection find_insomnia_install();

// "Could not read <path>: <error>" when the store is there but unreadable,
// "Could not read <path>: not found" when it is not there at all.
platform::Result<Store> read_insomnia_store(std::filesystem::path const& folder, std::string_view type);

// The last line of each id wins; a deletion removes it.
Store parse_nedb_lines(std::string_view text);

// The folder holds ".insomnia/Workspace", or is a ".insomnia" folder holding
// "Workspace".
bool is_insomnia_sync_folder(std::filesystem::path const& folder);

platform::Result<std::vector<InsomniaWorkspaceEntry>> read_insomnia_export_items(
    std::filesystem::path const& folder);

// Documents of `store` whose parent chain ends at the workspace.
std::uint64_t count_workspace_documents(Store const& store, ParentLinks const& parents,
                                        std::string_view workspace_id);

InsomniaScan scan_insomnia();

}  // namespace domain::onboarding::insomnia
