// Opens a linked collection folder made of arbitrary bytes (the parts, split
// at NUL bytes, are its collection file, a request file, a folder file, a
// request file in that folder, an environment file and the request and
// environment secret overlays) the way a workspace load does, then plans
// its save in place. None of it may crash, hang or run out of memory; the
// collection keeps the link's id, and every file the save plans and every
// secret it keeps stays with that folder and that collection.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/storage/root/plan.h"
#include "app/storage/tree_read/linked_collections.h"
#include "app/storage/tree_write/collection_tree.h"

namespace fs = std::filesystem;
namespace tree_read = app::storage::tree_read;
namespace tree_write = app::storage::tree_write;

namespace {

fs::path const& scratch_folder() {
    static fs::path const path = [] {
        auto p = fs::temp_directory_path() / ("velmor-fuzz-linked-" + std::to_string(::getpid()));
        fs::create_directories(p / "api" / "sub");
        fs::create_directories(p / "api" / "environments");
        return p;
    }();
    return path;
}

std::string_view next_part(std::string_view& rest) {
    auto const cut = rest.find('\0');
    auto part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    return part;
}

void put(fs::path const& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool is_below(fs::path const& path, fs::path const& folder) {
    auto const rel = path.lexically_normal().lexically_relative(folder);
    return !rel.empty() && *rel.begin() != ".." && rel.is_relative();
}

void check_keys(tree_write::OverlayAccumulator const& accumulator) {
    accumulator.for_each_entry([](std::string const& key, std::string const&) {
        if (!key.starts_with("collection/l1")) std::abort();
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    auto const folder = scratch_folder() / "api";
    std::string_view rest(reinterpret_cast<char const*>(data), size);
    put(folder / "opencollection.yml", next_part(rest));
    put(folder / "a.yml", next_part(rest));
    put(folder / "sub" / "folder.yml", next_part(rest));
    put(folder / "sub" / "b.yml", next_part(rest));
    put(folder / "environments" / "dev.yml", next_part(rest));
    put(scratch_folder() / "requests.json", next_part(rest));
    put(scratch_folder() / "environments.json", next_part(rest));

    tree_read::LoadErrors errors;
    auto const request_secrets = tree_read::read_secret_overlay(scratch_folder() / "requests.json", errors)
                                     .value_or(tree_read::OverlayMap{});
    auto const environment_secrets =
        tree_read::read_secret_overlay(scratch_folder() / "environments.json", errors)
            .value_or(tree_read::OverlayMap{});
    tree_read::OverlayMap const device_paths;
    auto collection = tree_read::open_linked_collection(
        {"l1", folder.string()}, {environment_secrets, request_secrets, device_paths}, errors);
    if (collection.id != "l1" || collection.source_folder != folder) std::abort();
    if (collection.unreachable) return 0;

    app::storage::root::TreeWritePlan plan;
    tree_write::SaveOverlays overlays;
    tree_write::write_collection_tree(plan, collection, 0, {folder, folder, true}, overlays);
    for (auto const& [path, file] : plan.writes)
        if (!is_below(path, folder)) std::abort();
    for (auto const& path : plan.removals)
        if (!is_below(path, folder)) std::abort();
    check_keys(overlays.request_secrets);
    check_keys(overlays.environment_secrets);
    check_keys(overlays.device_paths);
    return 0;
}
