/*
 * Keeps two process-wide sets of roots under one mutex, one that can be cleared again and one that
 * only grows, and finds the first root of either that a path lies in. Both sides are compared as
 * absolute, normalized text, without following links.
 */
#include "app/storage/root/read_only_roots.h"

#include <mutex>
#include <set>

namespace app::storage::root {

namespace fs = std::filesystem;

namespace {

struct ReadOnlyRoots {
    std::mutex read_only_roots_mutex;
    std::set<fs::path> roots;
    std::set<fs::path> held;
};

ReadOnlyRoots& registry() {
    // Never destroyed, so a write late in the exit can still ask.
    static auto* state = new ReadOnlyRoots();
    return *state;
}

fs::path comparable(fs::path const& path) {
    std::error_code ec;
    auto absolute = fs::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal();
}

// Seen from `/a/b`, `/a/bc` is `../bc`, so a shared start of the text does not count; the root
// itself gives `.` and does.
bool at_or_below(fs::path const& path, fs::path const& root) {
    auto rel = path.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

void set_root_read_only(fs::path const& root, bool read_only) {
    auto& r = registry();
    std::lock_guard lock(r.read_only_roots_mutex);
    if (read_only)
        r.roots.insert(comparable(root));
    else
        r.roots.erase(comparable(root));
}

void hold_root_read_only(fs::path const& root) {
    auto& r = registry();
    std::lock_guard lock(r.read_only_roots_mutex);
    r.held.insert(comparable(root));
}

std::optional<fs::path> read_only_root_holding(fs::path const& path) {
    auto& r = registry();
    std::lock_guard lock(r.read_only_roots_mutex);
    if (r.roots.empty() && r.held.empty()) return std::nullopt;
    auto const wanted = comparable(path);
    for (auto const* roots : {&r.roots, &r.held})
        for (auto const& root : *roots)
            if (at_or_below(wanted, root)) return root;
    return std::nullopt;
}

}  // namespace app::storage::root
