#include "app/storage/tree_read/collection_tree.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "app/storage/tree_read/collection_tree_files.h"
#include "app/storage/tree_read/listing.h"
#include "platform/uuid/uuid.h"

namespace app::storage::tree_read {

namespace fs = std::filesystem;
using domain::collection::CollectionItem;
using domain::collection::SavedRequest;

namespace {

struct Listed {
    fs::path path;
    bool folder = false;
};

// A folder named as a request file, with no folder file of its own: the
// request it replaced would otherwise vanish without a word.
bool stands_for_a_request(fs::path const& folder, bool top_level) {
    std::error_code ec;
    return tree_files::is_request_file_name(folder, top_level) &&
           !fs::exists(folder / kFolderDocumentName, ec);
}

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
                if (stands_for_a_request(item.path, top_level)) {
                    record_io_error(errors, item.path, kFolderInPlaceOfRequest);
                    continue;
                }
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

std::string new_request_id(std::string const& old, std::size_t n) {
    if (auto id = platform::uuid::uuid_v4()) return platform::uuid::to_string(*id);
    return old + "-copy-" + std::to_string(n + 1);
}

std::int64_t order_of(CollectionItem const& item) {
    auto const* request = request_of(item);
    return request ? request->seq : item.folder()->seq;
}

}  // namespace

// What a walk found, one item per file, before copies of one id are settled.
// A request or folder a walk found, left in its result until the item is
// built, so that a body is moved once.
struct TreeAssembly::Found {
    TreeEntryResult* result;
    fs::path const* entry;
    // What lies directly inside a folder, as indexes of found items.
    std::vector<std::size_t> children;
    std::optional<std::int64_t> modified;  // read only for a copy of another's id
    // Where the journal ranks the file's bytes among the copies it records;
    // likewise read only for a copy.
    std::optional<std::optional<std::size_t>> journal_rank;

    bool is_folder() const { return result->folder() != nullptr; }
    std::string const& id() const {
        return is_folder() ? result->folder()->extension.id : result->request()->id;
    }
    // The request file, or the folder's "folder.yml".
    fs::path file() const { return is_folder() ? *entry / kFolderDocumentName : *entry; }
};

TreeAssembly::TreeAssembly(LoadErrors& errors, root::RemovalJournal const* journal)
    : errors_(errors), journal_(journal) {}
TreeAssembly::~TreeAssembly() = default;

void TreeAssembly::add(std::span<TreeNode const> nodes, std::span<TreeFileEntry const> entries,
                       std::span<TreeEntryResult> results) {
    found_.reserve(found_.size() + results.size());
    auto top = collect(nodes, entries, results);
    roots_.insert(roots_.end(), top.begin(), top.end());
}

std::vector<std::size_t> TreeAssembly::collect(std::span<TreeNode const> nodes,
                                               std::span<TreeFileEntry const> entries,
                                               std::span<TreeEntryResult> results) {
    std::vector<std::size_t> level;
    for (auto const& node : nodes) {
        // Indexes from another walk would point anywhere; pass them over.
        if (node.entry >= entries.size() || node.entry >= results.size()) continue;
        auto& result = results[node.entry];
        auto const& path = entries[node.entry].path;
        bool const is_file = node.kind == TreeNode::Kind::file;
        if (is_file ? result.request() != nullptr : result.folder() != nullptr) {
            auto const index = found_.size();
            level.push_back(index);
            found_.push_back(Found{&result, &path, {}, {}});
            if (!is_file) {
                auto children = collect(node.children, entries, results);
                found_[index].children = std::move(children);
            }
        } else if (auto const* failure = result.failure()) {
            record_io_error(errors_, is_file ? path : path / kFolderDocumentName, *failure);
        }
    }
    return level;
}

std::vector<CollectionItem> TreeAssembly::items() && {
    // A save cut short between writing an item's new file and removing its
    // old one leaves two files of one id: the copy that the journal records
    // last, else the one written last, is the newer save's and the item. The
    // other copy (for a request, one the save was removing) is left out
    // without a word (the next save removes its file); what lies inside a
    // left-out copy of a folder joins the kept one.
    std::unordered_map<std::string_view, std::size_t> requests, folders;
    std::unordered_map<std::string_view, std::vector<std::size_t>> copies, request_copies;
    bool doubled = false;
    auto modified = [&](Found& f) {
        if (!f.modified) f.modified = file_modified_ns(f.file()).value_or(0);
        return *f.modified;
    };
    auto rank = [&](Found& f) -> std::optional<std::size_t> {
        if (!journal_ || journal_->copies.empty()) return std::nullopt;
        if (!f.journal_rank) f.journal_rank = root::newest_held_copy(*journal_, f.file());
        return *f.journal_rank;
    };
    // Times can tie or go back; what the journal records cannot.
    auto newer = [&](Found& a, Found& b) {
        auto const ra = rank(a), rb = rank(b);
        if (ra || rb) return ra > rb;
        return modified(a) > modified(b);
    };
    for (std::size_t i = 0; i < found_.size(); ++i) {
        Found& f = found_[i];
        auto& by_id = f.is_folder() ? folders : requests;
        auto [it, fresh] = by_id.try_emplace(f.id(), i);
        if (fresh) continue;
        doubled = true;
        auto& list = (f.is_folder() ? copies : request_copies)[f.id()];
        if (list.empty()) list.push_back(it->second);
        list.push_back(i);
        if (newer(f, found_[it->second])) it->second = i;
    }
    // Two request files of one id that no cut-short save explains are both
    // the user's: the one there first keeps the id, the others get new ones.
    std::vector<std::size_t> renamed;
    auto leftover = [&](std::size_t i) {
        return journal_ && journal_->removals.contains(found_[i].entry->lexically_normal());
    };
    for (auto& [id, list] : request_copies) {
        if (std::any_of(list.begin(), list.end(), [&](std::size_t i) { return rank(found_[i]).has_value(); }))
            continue;
        std::vector<std::size_t> own;
        for (std::size_t i : list)
            if (!leftover(i)) own.push_back(i);
        if (own.size() == 1) requests[id] = own.front();
        if (own.size() < 2) continue;
        std::stable_sort(own.begin(), own.end(), [&](std::size_t a, std::size_t b) {
            return modified(found_[a]) < modified(found_[b]);
        });
        requests[id] = own.front();
        renamed.insert(renamed.end(), own.begin() + 1, own.end());
    }
    // Settled before any item moves out: the maps' keys view the items' ids.
    std::vector<bool> chosen(found_.size(), false);
    for (auto const& [id, i] : requests) chosen[i] = true;
    for (auto const& [id, i] : folders) chosen[i] = true;
    for (std::size_t i : renamed) chosen[i] = true;
    std::vector<fs::path> first_of;
    for (std::size_t i : renamed) first_of.push_back(*found_[requests.find(found_[i].id())->second].entry);
    for (std::size_t n = 0; n < renamed.size(); ++n) {
        auto& request = std::get<SavedRequest>(found_[renamed[n]].result->value);
        auto fresh = new_request_id(request.id, n);
        // A notice, not a loss: the file is loaded and its next save moves
        // it to the new id's file (see `unloaded_paths_of`).
        record_io_error(errors_, *found_[renamed[n]].entry,
                        std::string(kSameIdNotice) + first_of[n].string() +
                            ", so it is kept as a separate request with the new id " + fresh);
        request.id = std::move(fresh);
    }
    std::unordered_map<std::size_t, std::vector<std::size_t>> gathered;
    for (auto& [id, list] : copies) gathered.emplace(folders.find(id)->second, std::move(list));

    // Each kept item is placed once, so a ring of copies moved into one
    // another ends where it comes round.
    std::vector<bool> placed(found_.size(), false);
    std::function<CollectionItem(std::size_t)> item = [&](std::size_t i) -> CollectionItem {
        Found& f = found_[i];
        placed[i] = true;
        if (!f.is_folder()) return CollectionItem(std::move(std::get<SavedRequest>(f.result->value)));
        std::vector<std::size_t> inside;
        if (auto g = gathered.find(i); g != gathered.end()) {
            for (std::size_t copy : g->second)
                inside.insert(inside.end(), found_[copy].children.begin(), found_[copy].children.end());
        } else {
            inside = f.children;
        }
        std::vector<CollectionItem> children;
        for (std::size_t child : inside)
            if (chosen[child] && !placed[child]) children.push_back(item(child));
        sort_tree_items(children);
        return CollectionItem(tree_files::folder_item(std::move(std::get<FolderDocument>(f.result->value)),
                                                      std::move(children)));
    };
    std::vector<CollectionItem> top;
    for (std::size_t i : roots_)
        if (chosen[i] && !placed[i]) top.push_back(item(i));
    // What such a ring holds never hangs below the top; it stays at the top
    // rather than go missing.
    if (doubled)
        for (std::size_t i = 0; i < found_.size(); ++i)
            if (chosen[i] && !placed[i]) top.push_back(item(i));
    sort_tree_items(top);
    return top;
}

namespace {}  // namespace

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
    auto document = tree_files::read_folder_document(entry.path / kFolderDocumentName, &request_secrets);
    if (document) return TreeEntryResult{std::move(*document)};
    if (document.error().kind == root::IoErrorKind::not_found) return TreeEntryResult{NoFolderDocument{}};
    return TreeEntryResult{std::move(document).error()};
}

std::vector<CollectionItem> assemble_tree_items(std::span<TreeNode const> nodes,
                                                std::span<TreeFileEntry const> entries,
                                                std::span<TreeEntryResult> results, LoadErrors& errors,
                                                root::RemovalJournal const* journal) {
    TreeAssembly assembly(errors, journal);
    assembly.add(nodes, entries, results);
    return std::move(assembly).items();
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
