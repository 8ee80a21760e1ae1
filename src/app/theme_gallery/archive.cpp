/*
 * Pulls theme files out of an archive held in memory, using a libarchive loaded at run time.
 * Entries are walked once in order; the path filter picks the wanted ones and their data is copied
 * out in chunks under the caps. A failure of the reader drops everything gathered so far and
 * returns its error text.
 */
#include "app/theme_gallery/archive.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/archive/archive_library.h"
#include "platform/ascii.h"

namespace app::theme_gallery {

namespace {

using platform::archive::ArchiveLibrary;

struct ArchiveCloser {
    ArchiveLibrary const* lib;
    void operator()(struct archive* a) const { lib->read_free(a); }
};

platform::unexpected<platform::Error> archive_failure(ArchiveLibrary const& lib, struct archive* a) {
    char const* text = lib.error_string(a);
    return platform::fail(text ? text : "the archive could not be read");
}

// "themes/<name>.json" with nothing before or after.
std::optional<std::string_view> theme_file_name(std::string_view path) {
    // "themes/a.json" gives "a.json"; "themes/x/a.json" and "./themes/a.json" give none.
    constexpr std::string_view prefix = "themes/";
    if (!path.starts_with(prefix)) return std::nullopt;
    auto name = path.substr(prefix.size());
    if (name.find('/') != std::string_view::npos || !plain_file_name(name)) return std::nullopt;
    // The length test comes first because size() - 5 is unsigned and would wrap for a shorter name
    // such as "a.js".
    if (name.size() < 5 || !platform::ascii::equals_ignoring_case(name.substr(name.size() - 5), ".json"))
        return std::nullopt;
    return name;
}

}  // namespace

bool plain_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 4 keeps the NUL in the set; built from the bare literal, the view would
    // end before it.
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

platform::Result<std::vector<ThemeFile>> read_theme_archive(std::string_view bytes,
                                                            ArchiveLimits const& limits) {
    auto loaded = platform::archive::load_archive();
    if (!loaded) return platform::fail(loaded.error().message);
    ArchiveLibrary const& lib = **loaded;
    std::unique_ptr<struct archive, ArchiveCloser> a(lib.read_new(), ArchiveCloser{&lib});
    if (!a) return platform::fail("the archive reader could not start");
    lib.read_support_filter_gzip(a.get());
    lib.read_support_format_tar(a.get());
    if (lib.read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
        return archive_failure(lib, a.get());

    std::vector<ThemeFile> files;
    struct archive_entry* entry = nullptr;
    for (;;) {
        int rc = lib.read_next_header(a.get(), &entry);
        if (rc == ARCHIVE_EOF) break;
        // A warning still leaves a usable entry, so only worse results end the read.
        if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) return archive_failure(lib, a.get());
        char const* path = lib.entry_pathname(entry);
        // A hard link can be listed as a regular file though it only refers to another entry, so
        // it is ruled out separately.
        bool regular = lib.entry_filetype(entry) == AE_IFREG && lib.entry_hardlink(entry) == nullptr;
        std::optional<std::string_view> name;
        if (regular && path) name = theme_file_name(path);
        if (!name) continue;
        // Checked after the name filter, so only theme files count towards the cap; one more than
        // the cap ends the walk with success.
        if (files.size() == limits.max_files) break;
        // The name is a view into the entry's own path, so it is copied before the reader moves
        // on.
        ThemeFile file{std::string(*name), {}};
        char buf[64 * 1024];
        while (file.content.size() < limits.max_file_bytes) {
            // The last chunk shrinks to the room left: with 100 bytes to the cap, at most 100 are
            // asked for.
            std::size_t want = std::min(sizeof buf, limits.max_file_bytes - file.content.size());
            la_ssize_t n = lib.read_data(a.get(), buf, want);
            if (n < 0) return archive_failure(lib, a.get());
            if (n == 0) break;
            file.content.append(buf, static_cast<std::size_t>(n));
        }
        files.push_back(std::move(file));
    }
    return files;
}

}  // namespace app::theme_gallery
