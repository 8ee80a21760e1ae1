// Reads arbitrary bytes as a request file and as a folder's "folder.yml" of
// a collection tree, through the scan reader (with overlay entries for the
// ids it might meet) and the strict reader. Both readers must agree, and
// none of it may crash, hang or run out of memory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/storage/tree_read/collection_tree.h"

namespace fs = std::filesystem;
namespace tree_read = app::storage::tree_read;

namespace {

fs::path const& scratch_folder() {
    static fs::path const path = [] {
        auto p = fs::temp_directory_path() / ("velmor-fuzz-tree-" + std::to_string(::getpid()));
        fs::create_directories(p / "sub");
        return p;
    }();
    return path;
}

void put(fs::path const& path, std::uint8_t const* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    auto const& dir = scratch_folder();
    put(dir / "r.yml", data, size);
    put(dir / "sub" / "folder.yml", data, size);

    tree_read::OverlayMap const secrets{{"request/r1.auth.token", "t"}, {"request/r1.headers[0].value", "v"}};
    tree_read::OverlayMap const paths{{"request/r1.binary_file", "/tmp/body.bin"}};
    tree_read::read_tree_entry(secrets, paths, {tree_read::TreeEntryKind::request_file, dir / "r.yml"});
    tree_read::read_tree_entry(secrets, paths, {tree_read::TreeEntryKind::folder, dir / "sub"});

    tree_read::LoadErrors errors;
    std::vector<tree_read::TreeFileEntry> entries;
    auto nodes = tree_read::walk_tree_folder(dir, entries, errors);
    std::vector<tree_read::TreeEntryResult> results;
    for (auto const& entry : entries) results.push_back(tree_read::read_tree_entry({}, {}, entry));
    auto scanned = tree_read::assemble_tree_items(nodes, entries, results, errors);
    auto strict = tree_read::read_tree_items_strict(dir);
    // Without overlays the two readers see the same files the same way.
    if (strict.has_value() != errors.empty()) std::abort();
    if (strict && *strict != scanned) std::abort();
    return 0;
}
