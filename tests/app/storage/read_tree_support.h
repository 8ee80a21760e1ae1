// Shared pieces of the collection tree reader tests: request and folder file
// texts with their id/order block, and the three scan steps run in a row.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/storage/tree_read/collection_tree.h"
#include "root_temp_dir.h"

namespace app::storage::tree_read::tree_testing {

namespace fs = std::filesystem;
using testing::put_file;
using testing::TempDir;

inline std::string block(std::string const& id, std::string const& order) {
    return "extensions:\n  velmor:\n    id: " + id + "\n    order: " + order + "\n";
}

inline std::string request_text(std::string const& name, std::string const& id, long order,
                                std::string const& url = "https://api.example.com/users") {
    return "info:\n  name: " + name + "\n  type: http\nhttp:\n  method: GET\n  url: " + url + "\n" +
           block(id, std::to_string(order));
}

// A bearer request whose token lives in the overlay.
inline std::string bearer_request_text(std::string const& id) {
    return "info:\n  name: R\n  type: http\nhttp:\n  url: https://h\n  auth:\n    type: bearer\n    token: "
           "''\n" +
           block(id, "0");
}

inline std::string folder_text(std::string const& name, std::string const& id, long order,
                               std::string const& rest = "") {
    return "info:\n  name: " + name + "\n" + rest + block(id, std::to_string(order));
}

// Walk, read every entry, assemble: the scan reader on one thread.
inline std::vector<domain::collection::CollectionItem> scan_tree(
    std::filesystem::path const& folder, LoadErrors& errors, OverlayMap const& secrets = {},
    OverlayMap const& paths = {}, root::RemovalJournal const* journal = nullptr) {
    std::vector<TreeFileEntry> entries;
    auto nodes = walk_tree_folder(folder, entries, errors);
    std::vector<TreeEntryResult> results;
    results.reserve(entries.size());
    for (auto const& entry : entries) results.push_back(read_tree_entry(secrets, paths, entry));
    return assemble_tree_items(nodes, entries, results, errors, journal);
}

inline std::vector<std::string> ids_of(std::vector<domain::collection::CollectionItem> const& items) {
    std::vector<std::string> out;
    for (auto const& item : items) out.push_back(item.id());
    return out;
}

}  // namespace app::storage::tree_read::tree_testing
