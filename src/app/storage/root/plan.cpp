#include "app/storage/root/plan.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <unordered_set>

#include "app/storage/root/paths.h"
#include "domain/opencollection/read_collection.h"

namespace app::storage::root {

namespace {

// Takes the path off the removals; costs a walk of the list only when it is
// there, which a save that writes a file it also removes seldom does.
void unremove(TreeWritePlan& plan, std::filesystem::path const& path) {
    if (plan.removal_index.erase(path) == 0) return;
    std::erase(plan.removals, path);
}

}  // namespace

bool is_container_file(std::filesystem::path const& path) {
    auto const name = name_in_folder(path);
    return name == domain::opencollection::kRootFileName || name == domain::opencollection::kFolderFileName;
}

std::string_view name_in_folder(std::filesystem::path const& path) {
    std::string_view const text = path.native();
    auto const slash = text.rfind('/');
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

std::filesystem::path folder_of(std::filesystem::path const& path) {
    auto folder = path.parent_path();
    if (folder.empty()) folder = ".";
    return folder;
}

void TreeWritePlan::write(std::filesystem::path&& path, std::string bytes, FileAccess access) {
    unremove(*this, path);
    writes.insert_or_assign(std::move(path), PlannedFile{std::move(bytes), access});
}

void TreeWritePlan::write(std::filesystem::path const& path, std::string bytes, FileAccess access) {
    write(std::filesystem::path(path), std::move(bytes), access);
}

void TreeWritePlan::write(std::filesystem::path const& path, PlannedFile file) {
    unremove(*this, path);
    writes.insert_or_assign(path, std::move(file));
}

void TreeWritePlan::write_all(std::vector<std::pair<std::filesystem::path, std::string>>&& files) {
    if (!removal_index.empty())
        for (auto const& [path, bytes] : files) unremove(*this, path);
    // In order of their text, which for the files of one folder is the map's
    // order, so that each lands next to the one before; stable, so the last
    // of one path still wins.
    std::vector<std::size_t> order(files.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return files[a].first.native() < files[b].first.native();
    });
    auto hint = writes.end();
    for (auto const i : order) {
        auto& [path, bytes] = files[i];
        hint = std::next(writes.insert_or_assign(
            hint, std::move(path), PlannedFile{std::move(bytes), FileAccess::shared, false, true}));
    }
}

void TreeWritePlan::write_container(std::filesystem::path const& path, std::string bytes) {
    write(path, PlannedFile{std::move(bytes), FileAccess::shared, true});
}

void TreeWritePlan::remove(std::filesystem::path const& path) {
    writes.erase(path);
    staged.erase(path);
    after_staged.erase(path);
    if (removal_index.insert(path).second) removals.push_back(path);
}

void TreeWritePlan::remove_all(std::vector<std::filesystem::path> const& paths) {
    // A path is among the writes only when its normal form is one of
    // theirs; only those are looked up in the map, whose keys compare part
    // by part.
    std::deque<std::string> normalised;
    auto normal_text = [&](std::filesystem::path const& path) -> std::string_view {
        if (is_lexically_normal(path.native())) return path.native();
        return normalised.emplace_back(path.lexically_normal().native());
    };
    std::unordered_set<std::string_view> written;
    written.reserve(writes.size());
    for (auto const& [path, file] : writes) written.insert(normal_text(path));
    // The same for the files written after the staged ones, which a large
    // save has many of.
    std::unordered_set<std::string_view> written_after_staged;
    written_after_staged.reserve(after_staged.size());
    for (auto const& path : after_staged) written_after_staged.insert(normal_text(path));
    // In order of their text, so that each lands next to the one before in
    // the index; stable, so the first of one path in the list is the one
    // listed.
    std::vector<std::size_t> order(paths.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return paths[a].native() < paths[b].native(); });
    std::vector<char> listed(paths.size(), 0);
    // Erased once the lookups are done: the sets view the keys.
    std::vector<std::filesystem::path const*> unwritten, unstaged;
    auto hint = removal_index.end();
    for (auto const i : order) {
        auto const& path = paths[i];
        if (!written.empty() || !written_after_staged.empty()) {
            auto const text = normal_text(path);
            if (written.contains(text)) unwritten.push_back(&path);
            if (written_after_staged.contains(text)) unstaged.push_back(&path);
        }
        if (!staged.empty()) staged.erase(path);
        auto const before = removal_index.size();
        hint = std::next(removal_index.insert(hint, path));
        listed[i] = removal_index.size() != before;
    }
    written.clear();
    written_after_staged.clear();
    for (auto const* path : unwritten) writes.erase(*path);
    for (auto const* path : unstaged) after_staged.erase(*path);
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (listed[i]) removals.push_back(paths[i]);
}

void TreeWritePlan::refuse(std::filesystem::path const& path, std::string why) {
    writes.erase(path);
    staged.erase(path);
    after_staged.erase(path);
    refused.try_emplace(path, std::move(why));
}

void TreeWritePlan::stage(std::filesystem::path const& path, std::string bytes, FileAccess access) {
    staged.insert_or_assign(path, PlannedFile{std::move(bytes), access});
}

bool TreeWritePlan::in_shared_folder(std::filesystem::path const& path) const {
    std::string_view const text = path.native();
    for (auto const& folder : shared_folders) {
        std::string_view f = folder.native();
        while (f.size() > 1 && f.ends_with('/')) f.remove_suffix(1);
        if (text.size() > f.size() && text.starts_with(f) && (text[f.size()] == '/' || f == "/")) return true;
    }
    return false;
}

}  // namespace app::storage::root
