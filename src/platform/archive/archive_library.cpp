#include "platform/archive/archive_library.h"

#include "platform/process/shared_library.h"

namespace platform::archive {

namespace {

// The name libarchive's ABI has kept since 3.0.
constexpr char kSoname[] = "libarchive.so.13";

Result<ArchiveLibrary> bind_all() {
    auto lib = process::SharedLibrary::open(kSoname);
    if (!lib) return fail(lib.error().message);
    ArchiveLibrary a{};
    bool ok = true;
    auto bind = [&](auto& fn, char const* name) {
        if (!lib->bind(fn, name)) ok = false;
    };
    bind(a.read_new, "archive_read_new");
    bind(a.read_free, "archive_read_free");
    bind(a.read_support_filter_gzip, "archive_read_support_filter_gzip");
    bind(a.read_support_format_tar, "archive_read_support_format_tar");
    bind(a.read_support_format_zip_seekable, "archive_read_support_format_zip_seekable");
    bind(a.read_open_memory, "archive_read_open_memory");
    bind(a.read_open_filename, "archive_read_open_filename");
    bind(a.read_next_header, "archive_read_next_header");
    bind(a.read_data, "archive_read_data");
    bind(a.error_string, "archive_error_string");
    bind(a.entry_filetype, "archive_entry_filetype");
    bind(a.entry_hardlink, "archive_entry_hardlink");
    bind(a.entry_is_encrypted, "archive_entry_is_encrypted");
    bind(a.entry_pathname, "archive_entry_pathname");
    bind(a.entry_pathname_utf8, "archive_entry_pathname_utf8");
    bind(a.entry_size, "archive_entry_size");
    bind(a.entry_size_is_set, "archive_entry_size_is_set");
    if (!ok) return fail(std::string(kSoname) + " lacks functions this program needs");
    return a;
}

}  // namespace

Result<ArchiveLibrary const*> load_archive() {
    // A function-local static: the first caller loads, any other waits.
    static Result<ArchiveLibrary> const loaded = bind_all();
    if (!loaded) return fail(loaded.error().message);
    return &*loaded;
}

}  // namespace platform::archive
