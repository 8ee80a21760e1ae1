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

void TreeWritePlan::remove(std::filesystem::path const& path) {
    writes.erase(path);
    if (std::find(removals.begin(), removals.end(), path) == removals.end()) removals.push_back(path);
}

}  // namespace app::storage::root
