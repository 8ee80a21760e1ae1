#include "app/storage/tree_write/moves.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/storage/root/paths.h"
#include "app/storage/root/segments.h"
#include "app/storage/tree_read/linked_collections.h"
#include "app/storage/tree_write/collection_tree.h"
#include "domain/opencollection/read_collection.h"
#include "platform/text/white_space.h"

namespace app::storage::tree_write {

namespace {

namespace fs = std::filesystem;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;

using domain::opencollection::ItemName;

// What a load of the new folder must find, or finds: each item's id by its
// place, with its name; sorted by id, one of each.
using Items = std::vector<ItemName>;

void expect_items(fs::path const& parent, fs::path const& items_root, std::span<CollectionItem const> items,
                  Items& out) {
    for (auto const& item : items) {
        if (auto const* folder = item.folder()) {
            auto const dir = folder_dir_path(parent, items_root, *folder, true);
            out.push_back({domain::opencollection::folder_id_at(items_root, dir), folder->name});
            expect_items(dir, items_root, folder->children, out);
        } else {
            auto const file = request_file_path(parent, items_root, *item.request(), true);
            out.push_back({domain::opencollection::request_id_at(items_root, file), item.request()->name});
        }
    }
}

// Sorted by id; of two items at one place the later one stands, as it is
// the one the save writes there.
void settle(Items& items) {
    std::ranges::stable_sort(items, {}, &ItemName::id);
    Items out;
    out.reserve(items.size());
    for (auto& item : items) {
        if (!out.empty() && out.back().id == item.id)
            out.back() = std::move(item);
        else
            out.push_back(std::move(item));
    }
    items = std::move(out);
}

bool is_slug(std::string_view text) {
    if (text.empty() || text.front() == '-' || text.back() == '-') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        bool const plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!plain && !(c == '-' && text[i + 1] != '-')) return false;
    }
    return true;
}

bool is_below(fs::path const& path, fs::path const& folder) {
    auto const relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// Reads the folder back as a load would, keeping only what it finds of each
// item; fails naming the first item that is not there as it was written.
root::IoResult<void> read_back(fs::path const& folder, Items const& expected) {
    auto read = domain::opencollection::read_collection_item_names(
        folder, domain::opencollection::EmptyCollection::allowed,
        domain::opencollection::FolderPlaces::as_stored);
    if (!read) {
        // Removed by another program since it was last read: nothing was
        // written there, and that is the cause to name.
        std::error_code ec;
        if (!fs::exists(folder, ec))
            return root::io_fail(root::IoErrorKind::other,
                                 fmt::format("{}: the folder is gone", folder.string()));
        return root::io_fail(
            root::IoErrorKind::other,
            fmt::format("{}: the moved collection cannot be read back, so it stays in the profile",
                        folder.string()));
    }
    auto& found = *read;
    settle(found);
    for (auto const& [id, name] : expected) {
        auto const it = std::ranges::lower_bound(found, id, {}, &ItemName::id);
        // A blank name reads back as the one a load gives it (the file's).
        if (it != found.end() && it->id == id && (it->name == name || platform::text::is_blank(name)))
            continue;
        return root::io_fail(root::IoErrorKind::other,
                             fmt::format("{}: the moved collection reads back without \"{}\", so it stays in "
                                         "the profile",
                                         folder.string(), name));
    }
    return {};
}

}  // namespace

fs::path profile_copy_folder(fs::path const& data_root, std::string_view workspace_id,
                             std::string_view collection_id) {
    auto const segment = root::validate_path_segment(collection_id) ? std::string(collection_id)
                                                                    : root::safe_path_segment(collection_id);
    auto const suffix = "--" + segment;
    std::error_code ec;
    fs::directory_iterator it(root::collections_dir(data_root, workspace_id), ec);
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        auto const name = it->path().filename().native();
        if (name.size() <= suffix.size() || !name.ends_with(suffix)) continue;
        if (!is_slug(std::string_view(name).substr(0, name.size() - suffix.size()))) continue;
        std::error_code kind;
        if (fs::is_regular_file(it->path() / kCollectionFileName, kind)) return it->path();
    }
    return {};
}

void plan_collection_moves(fs::path const& data_root, std::string_view workspace_id,
                           std::span<RequestCollection const> collections, root::TreeWritePlan& plan) {
    std::optional<std::vector<documents::LinkedCollection>> named;
    for (auto const& c : collections) {
        if (!c.source_folder || c.unreachable) continue;
        auto const& folder = *c.source_folder;
        std::error_code ec;
        // A folder the save makes (a new collection's, an import's) is named
        // only once it holds the collection too, or the next start would
        // find a folder it cannot open. So is one of Velmor's own folders
        // that an earlier save cut short left unnamed: it may hold a part
        // of the collection that looks like all of it.
        bool const made = !fs::exists(fs::symlink_status(folder, ec));
        bool listed = true;
        if (!made && is_below(folder, data_root)) {
            if (!named) {
                tree_read::LoadErrors ignored;
                named =
                    tree_read::read_linked_collections(root::workspace_dir(data_root, workspace_id), ignored);
            }
            listed = std::any_of(named->begin(), named->end(), [&](auto const& entry) {
                return entry.id == c.id && fs::path(entry.path) == folder;
            });
        }
        if (!made && listed && profile_copy_folder(data_root, workspace_id, c.id).empty()) continue;
        if (made) plan.new_folders.push_back(folder);
        auto const items_root =
            fs::is_directory(folder / kItemsFolderName, ec) ? folder / kItemsFolderName : folder;
        Items expected;
        expect_items(items_root, items_root, c.items, expected);
        settle(expected);
        plan.after_checks.insert(root::workspace_document_file(data_root, workspace_id));
        plan.checks.push_back(
            [folder, expected = std::move(expected)] { return read_back(folder, expected); });
    }
}

}  // namespace app::storage::tree_write
