// The strict twins of the tree readers: one thread, no overlays, and the
// first failure met in walk order ends the read.
#include <algorithm>
#include <system_error>

#include "app/storage/tree_read/collection_tree.h"
#include "app/storage/tree_read/collection_tree_files.h"

namespace app::storage::tree_read {

namespace fs = std::filesystem;
using domain::collection::CollectionItem;

namespace {

bool is_folder(fs::path const& path) {
    std::error_code ec;
    return fs::is_directory(fs::status(path, ec)) && !ec;
}

bool can_stat(fs::path const& path) {
    std::error_code ec;
    auto const status = fs::status(path, ec);
    return !ec && fs::exists(status);
}

root::IoError listing_error(std::error_code const& ec) { return root::io_error_from_errno(ec.value()); }

root::IoResult<std::vector<CollectionItem>> read_items(fs::path const& folder,
                                                       tree_files::VisitedFolders& visited, bool top_level) {
    auto paths = TRY(list_folder_entries(folder));
    std::vector<CollectionItem> items;
    for (auto const& path : paths) {
        if (is_folder(path)) {
            auto const document_path = path / kFolderDocumentName;
            if (!can_stat(document_path) || is_folder(document_path)) continue;
            if (!visited.enter(path)) continue;
            auto document = TRY(tree_files::read_folder_document(document_path));
            auto children = TRY(read_items(path, visited, false));
            items.emplace_back(tree_files::folder_item(std::move(document), std::move(children)));
        } else if (tree_files::is_request_file_name(path, top_level)) {
            items.emplace_back(TRY(tree_files::read_request_file(path, nullptr, nullptr)));
        }
    }
    sort_tree_items(items);
    return items;
}

root::IoResult<> collect_yml(fs::path const& folder, tree_files::VisitedFolders& visited,
                             std::vector<fs::path>& out) {
    auto paths = TRY(list_folder_entries(folder));
    for (auto& path : paths) {
        if (is_folder(path)) {
            if (!visited.enter(path)) continue;
            TRY(collect_yml(path, visited, out));
        } else if (tree_files::has_yml_extension(path)) {
            out.push_back(std::move(path));
        }
    }
    return {};
}

}  // namespace

root::IoResult<std::vector<CollectionItem>> read_tree_items_strict(fs::path const& folder) {
    if (!can_stat(folder)) return std::vector<CollectionItem>{};
    tree_files::VisitedFolders visited;
    visited.enter(folder);
    return read_items(folder, visited, true);
}

root::IoResult<std::vector<fs::path>> list_folder_entries(fs::path const& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return platform::unexpected(listing_error(ec));
    std::vector<fs::path> out;
    for (fs::directory_iterator end; it != end;) {
        out.push_back(it->path());
        it.increment(ec);
        if (ec) return platform::unexpected(listing_error(ec));
    }
    std::sort(out.begin(), out.end());
    return out;
}

root::IoResult<std::vector<fs::path>> list_yml_files_strict(fs::path const& folder) {
    std::vector<fs::path> out;
    if (!can_stat(folder)) return out;
    tree_files::VisitedFolders visited;
    visited.enter(folder);
    TRY(collect_yml(folder, visited, out));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace app::storage::tree_read
