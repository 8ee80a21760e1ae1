// A seam for tests that make one file operation of a save fail as a full,
// read-only or forbidden disk would: the writer asks before each operation
// whether it is to fail, and with which error. Nothing sets it but tests.
#pragma once

#include <filesystem>
#include <functional>

namespace app::storage::root {

enum class FileStep { make_folder, create, write, flush, rename, remove };

// The errno the operation fails with, or 0 for none. Called from the
// writer's threads at once, so it must be safe to call concurrently.
using FileFault = std::function<int(FileStep step, std::filesystem::path const& path)>;

// Set before any write; empty puts it away.
void set_file_fault(FileFault fault);

// 0, or the error the fault gives this operation (errno is then set to it).
int injected_fault(FileStep step, std::filesystem::path const& path);

}  // namespace app::storage::root
