// The strict twins of the tree readers: one thread, no overlays, and the
// first failure met in walk order ends the read.
#include <algorithm>
#include <system_error>

#include "app/storage/root/atomic_write.h"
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

// A folder's entries in path order. They share one parent, so that order
// is the order of their names, which sort far faster than whole paths.
root::IoResult<std::vector<fs::directory_entry>> sorted_entries(fs::path const& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return platform::unexpected(listing_error(ec));
    std::vector<std::pair<std::string, fs::directory_entry>> named;
    for (fs::directory_iterator end; it != end;) {
        named.emplace_back(it->path().filename().native(), *it);
        it.increment(ec);
        if (ec) return platform::unexpected(listing_error(ec));
    }
    std::sort(named.begin(), named.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::vector<fs::directory_entry> out;
    out.reserve(named.size());
    for (auto& [name, entry] : named) out.push_back(std::move(entry));
    return out;
}

// Walks folders in name order, so the files come out in path order. The
// listing's own file types stand in for a stat of each file; a link is
// still followed.
root::IoResult<> collect_yml(fs::path const& folder, tree_files::VisitedFolders& visited,
                             std::vector<fs::path>& out) {
    auto entries = TRY(sorted_entries(folder));
    for (auto& entry : entries) {
        std::error_code ec;
        if (entry.is_directory(ec) && !ec) {
            // A folder a save is still making whole is not there yet.
            if (root::parse_temporary_file_name(entry.path().filename().native())) continue;
            if (!visited.enter(entry.path())) continue;
            TRY(collect_yml(entry.path(), visited, out));
        } else if (tree_files::has_yml_extension(entry.path())) {
            out.push_back(entry.path());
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
    auto entries = TRY(sorted_entries(folder));
    std::vector<fs::path> out;
    out.reserve(entries.size());
    for (auto& entry : entries) out.push_back(entry.path());
    return out;
}

root::IoResult<std::vector<fs::path>> list_yml_files_strict(fs::path const& folder) {
    std::vector<fs::path> out;
    if (!can_stat(folder)) return out;
    tree_files::VisitedFolders visited;
    visited.enter(folder);
    TRY(collect_yml(folder, visited, out));
    // Already so after the walk; checked, as a sort of whole paths is slow.
    if (!std::is_sorted(out.begin(), out.end())) std::sort(out.begin(), out.end());
    return out;
}

}  // namespace app::storage::tree_read
