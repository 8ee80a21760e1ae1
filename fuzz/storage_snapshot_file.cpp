// Reads arbitrary bytes as a history file and as a favourite file of a
// workspace, through the recording folder reader (with overlay entries for
// the ids it might meet) and the strict one. The two must agree on whether
// the file reads, a response id that reads must be a store id, and none of it
// may crash, hang or run out of memory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/storage/tree_read/snapshots.h"
#include "app/storage/tree_write/response_store.h"

namespace fs = std::filesystem;
namespace tree_read = app::storage::tree_read;

namespace {

fs::path const& scratch_folder() {
    static fs::path const path = [] {
        auto p = fs::temp_directory_path() / ("velmor-fuzz-snapshot-" + std::to_string(::getpid()));
        fs::create_directories(p / "2024-01");
        return p;
    }();
    return path;
}

void put(fs::path const& path, std::uint8_t const* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));
}

void read_as(tree_read::SnapshotKind kind) {
    auto const& dir = scratch_folder();
    tree_read::LoadErrors errors;
    domain::persistence::secret_overlay::FieldMap const secrets{{"workspace/w/history/h1.auth.token", "t"},
                                                                {"workspace/w/favorite/h1.auth.token", "t"}};
    domain::persistence::secret_overlay::FieldMap const paths{
        {"workspace/w/history/h1.binary_file", "/tmp/b"}};
    auto recorded = tree_read::read_snapshot_folder(dir, kind, "w", {}, {}, errors);
    auto strict = tree_read::read_snapshot_folder_strict(dir, kind);
    if (strict.has_value() != errors.empty()) std::abort();
    if (strict && strict->size() != recorded.size()) std::abort();
    for (auto const& snapshot : recorded)
        if (snapshot.response_id && !app::storage::tree_write::is_response_id(*snapshot.response_id))
            std::abort();
    tree_read::read_snapshot_folder(dir, kind, "w", secrets, paths, errors);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    put(scratch_folder() / "2024-01" / "get-users--h1.yml", data, size);
    read_as(tree_read::SnapshotKind::history);
    read_as(tree_read::SnapshotKind::favorite);
    return 0;
}
