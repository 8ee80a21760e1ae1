#include "app/storage/root/plan.h"

#include <algorithm>

namespace app::storage::root {

void TreeWritePlan::write(std::filesystem::path&& path, std::string bytes, FileAccess access) {
    std::erase(removals, path);
    writes.insert_or_assign(std::move(path), PlannedFile{std::move(bytes), access});
}

void TreeWritePlan::write(std::filesystem::path const& path, std::string bytes, FileAccess access) {
    write(std::filesystem::path(path), std::move(bytes), access);
}

void TreeWritePlan::write(std::filesystem::path const& path, PlannedFile file) {
    std::erase(removals, path);
    writes.insert_or_assign(path, std::move(file));
}

void TreeWritePlan::write_container(std::filesystem::path const& path, std::string bytes) {
    write(path, PlannedFile{std::move(bytes), FileAccess::shared, true});
}

void TreeWritePlan::remove(std::filesystem::path const& path) {
    writes.erase(path);
    staged.erase(path);
    after_staged.erase(path);
    if (std::find(removals.begin(), removals.end(), path) == removals.end()) removals.push_back(path);
}

void TreeWritePlan::stage(std::filesystem::path const& path, std::string bytes, FileAccess access) {
    staged.insert_or_assign(path, PlannedFile{std::move(bytes), access});
}

}  // namespace app::storage::root
