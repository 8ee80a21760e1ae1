#include "app/storage/tree_read/collection_tree.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "app/storage/tree_read/collection_tree_files.h"

namespace app::storage::tree_read {

namespace fs = std::filesystem;
using domain::collection::CollectionItem;
using domain::collection::SavedRequest;

namespace {

struct Listed {
    fs::path path;
    bool folder = false;
};

struct Walk {
    std::vector<TreeFileEntry>& entries;
    LoadErrors& errors;
    // Node indexes count from the walk's first entry.
    std::size_t base = 0;
    tree_files::VisitedFolders visited;

    std::size_t append(TreeEntryKind kind, fs::path const& path) {
        entries.push_back(TreeFileEntry{kind, path});
        return entries.size() - 1 - base;
    }

    std::vector<TreeNode> folder(fs::path const& folder, bool top_level) {
        std::vector<TreeNode> nodes;
        for (auto& item : list(folder)) {
            if (item.folder) {
                if (!visited.enter(item.path)) continue;
                auto const index = append(TreeEntryKind::folder, item.path);
                auto children = this->folder(item.path, false);
                nodes.push_back(TreeNode{TreeNode::Kind::folder, index, std::move(children)});
            } else if (tree_files::is_request_file_name(item.path, top_level)) {
                nodes.push_back(
                    TreeNode{TreeNode::Kind::file, append(TreeEntryKind::request_file, item.path), {}});
            }
        }
        return nodes;
    }

    std::vector<Listed> list(fs::path const& folder) {
        std::vector<Listed> out;
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        if (ec) {
            if (ec != std::errc::no_such_file_or_directory) record_io_error(errors, folder, ec.message());
            return out;
        }
        for (fs::directory_iterator end; it != end;) {
            // A link counts as what it leads to; a broken one is no folder.
            std::error_code type_ec;
            bool const is_folder = it->is_directory(type_ec) && !type_ec;
            out.push_back(Listed{it->path(), is_folder});
            it.increment(ec);
            // An entry that cannot be read ends what the listing can still
            // give; the rest of the tree is read all the same.
            if (ec) break;
        }
        std::sort(out.begin(), out.end(), [](Listed const& a, Listed const& b) { return a.path < b.path; });
        return out;
    }
};

SavedRequest const* request_of(CollectionItem const& item) { return item.request(); }

std::int64_t order_of(CollectionItem const& item) {
    auto const* request = request_of(item);
    return request ? request->seq : item.folder()->seq;
}

struct Assembly {
    std::span<TreeFileEntry const> entries;
    std::span<TreeEntryResult> results;
    LoadErrors& errors;

    std::vector<CollectionItem> level(std::span<TreeNode const> nodes) {
        std::vector<CollectionItem> items;
        for (auto const& node : nodes) {
            // Indexes from another walk would point anywhere; pass them over.
            if (node.entry >= entries.size() || node.entry >= results.size()) continue;
            auto result = std::exchange(results[node.entry].value, NoFolderDocument{});
            auto const& path = entries[node.entry].path;
            if (node.kind == TreeNode::Kind::file) {
                if (auto* request = std::get_if<SavedRequest>(&result))
                    items.emplace_back(std::move(*request));
                else if (auto* failure = std::get_if<root::IoError>(&result))
                    record_io_error(errors, path, *failure);
                continue;
            }
            if (auto* document = std::get_if<FolderDocument>(&result)) {
                auto children = level(node.children);
                items.emplace_back(tree_files::folder_item(std::move(*document), std::move(children)));
            } else if (auto* failure = std::get_if<root::IoError>(&result)) {
                record_io_error(errors, path / kFolderDocumentName, *failure);
            }
        }
        sort_tree_items(items);
        return items;
    }
};

}  // namespace

std::vector<TreeNode> walk_tree_folder(fs::path const& folder, std::vector<TreeFileEntry>& entries,
                                       LoadErrors& errors) {
    Walk walk{entries, errors, entries.size(), {}};
    walk.visited.enter(folder);
    return walk.folder(folder, true);
}

TreeEntryResult read_tree_entry(OverlayMap const& request_secrets, OverlayMap const& device_paths,
                                TreeFileEntry const& entry) {
    if (entry.kind == TreeEntryKind::request_file) {
        auto request = tree_files::read_request_file(entry.path, &request_secrets, &device_paths);
        if (!request) return TreeEntryResult{std::move(request).error()};
        return TreeEntryResult{std::move(*request)};
    }
    auto document = tree_files::read_folder_document(entry.path / kFolderDocumentName);
    if (document) return TreeEntryResult{std::move(*document)};
    if (document.error().kind == root::IoErrorKind::not_found) return TreeEntryResult{NoFolderDocument{}};
    return TreeEntryResult{std::move(document).error()};
}

std::vector<CollectionItem> assemble_tree_items(std::span<TreeNode const> nodes,
                                                std::span<TreeFileEntry const> entries,
                                                std::span<TreeEntryResult> results, LoadErrors& errors) {
    return Assembly{entries, results, errors}.level(nodes);
}

void sort_tree_items(std::vector<CollectionItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](CollectionItem const& a, CollectionItem const& b) {
        auto const oa = order_of(a);
        auto const ob = order_of(b);
        if (oa != ob) return oa < ob;
        // std::string compares its bytes as unsigned values.
        return a.id() < b.id();
    });
}

}  // namespace app::storage::tree_read
