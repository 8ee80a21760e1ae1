// Installing one theme extension (the background part of an install): the
// archive of the listed version is downloaded, its theme files are checked,
// the extension's folder is written anew with them and "extension.meta",
// and a fresh registry over the profile's themes folder comes back.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/theme/registry.h"
#include "app/theme_gallery/archive.h"
#include "app/theme_gallery/server.h"
#include "domain/sync/records.h"
#include "platform/result.h"

namespace app::theme_gallery {

struct DownloadLimits {
    std::size_t max_body_bytes = 64 * 1024 * 1024;
    ArchiveLimits archive;
};

struct InstalledThemes {
    // Every theme name of every theme file, in file order.
    std::vector<std::string> theme_names;
    theme::ThemeRegistry registry;
};

std::string no_theme_files(std::string_view extension_name);

// At most `limit` bytes of the body; later bytes are not read.
platform::Result<std::string> read_capped(platform::http::Response& response, std::size_t limit);

platform::Result<InstalledThemes> download_theme_extension(ExtensionServer const& server,
                                                           domain::sync::GalleryExtension const& entry,
                                                           std::filesystem::path const& themes_root,
                                                           DownloadLimits const& limits = {});

}  // namespace app::theme_gallery
