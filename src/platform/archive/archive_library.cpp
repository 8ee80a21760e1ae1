/*
 * Fills a table of libarchive function pointers from the shared library at run time.
 * `load_archive` hands out a pointer to the one table that `bind_all` builds, so callers reach
 * libarchive through its members instead of linking to it.
 */
#include "platform/archive/archive_library.h"

#include "platform/process/shared_library.h"

namespace platform::archive {

namespace {

// The name libarchive's ABI has kept since 3.0.
constexpr char kSoname[] = "libarchive.so.13";

Result<ArchiveLibrary> bind_all() {
    ArchiveLibrary a{};
    // Pairs each exported name with the member that receives its address. A function added to
    // `ArchiveLibrary` needs a row here too, or its pointer stays null.
    process::Symbol const symbols[] = {
        {"archive_read_new", a.read_new},
        {"archive_read_free", a.read_free},
        {"archive_read_support_filter_gzip", a.read_support_filter_gzip},
        {"archive_read_support_format_tar", a.read_support_format_tar},
        {"archive_read_support_format_zip_seekable", a.read_support_format_zip_seekable},
        {"archive_read_open_memory", a.read_open_memory},
        {"archive_read_open_filename", a.read_open_filename},
        {"archive_read_next_header", a.read_next_header},
        {"archive_read_data", a.read_data},
        {"archive_error_string", a.error_string},
        {"archive_entry_filetype", a.entry_filetype},
        {"archive_entry_hardlink", a.entry_hardlink},
        {"archive_entry_is_encrypted", a.entry_is_encrypted},
        {"archive_entry_pathname", a.entry_pathname},
        {"archive_entry_pathname_utf8", a.entry_pathname_utf8},
        {"archive_entry_size", a.entry_size},
        {"archive_entry_size_is_set", a.entry_size_is_set},
    };
    // A failure returns here, so a partly filled table is never handed out.
    TRY(process::open_and_bind(kSoname, symbols));
    return a;
}

}  // namespace

Result<ArchiveLibrary const*> load_archive() { return process::load_once<bind_all>(); }

}  // namespace platform::archive
