/*
 * Holds one process-wide fault function and puts it to the file operations that ask; with none set
 * they go ahead and errno stays untouched.
 */
#include "app/storage/root/file_faults.h"

#include <cerrno>
#include <utility>

namespace app::storage::root {

namespace {

FileFault& file_fault() {
    static FileFault fault;
    return fault;
}

}  // namespace

void set_file_fault(FileFault fault) { file_fault() = std::move(fault); }

int injected_fault(FileStep step, std::filesystem::path const& path) {
    auto const& fault = file_fault();
    if (!fault) return 0;
    int const code = fault(step, path);
    if (code != 0) errno = code;
    return code;
}

}  // namespace app::storage::root
