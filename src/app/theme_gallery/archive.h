// The theme files of a theme extension's archive (a gzip-compressed tar
// read from memory): regular files directly under "themes/" whose names end
// in ".json" in any case and are one plain path component, in archive order,
// within the caps on file count and size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace app::theme_gallery {

struct ArchiveLimits {
    std::size_t max_files = 64;
    std::size_t max_file_bytes = 4 * 1024 * 1024;
};

struct ThemeFile {
    std::string name;  // the file name, without "themes/"
    std::string content;
};

// A file name that stays one component wherever it is written: not empty,
// not "." or "..", and without "/", "\", ":" or NUL.
bool plain_file_name(std::string_view name);

// The taken theme files, or the decompressor's or archive reader's error text.
platform::Result<std::vector<ThemeFile>> read_theme_archive(std::string_view archive,
                                                            ArchiveLimits const& limits = {});

}  // namespace app::theme_gallery
