/*
 * Installs an extension in two stages: everything that can be refused is settled in memory first,
 * and only then is the folder on disk replaced. Any failing step returns its error at once, so a
 * bad id, download, archive or theme file leaves an earlier install untouched, while a failure
 * during the writes does not bring the old folder back.
 */
#include "app/theme_gallery/download.h"

#include <fmt/format.h>

#include <system_error>

#include "app/collection_git/file_replace.h"
#include "app/theme_gallery/installed.h"
#include "domain/theme/zed_theme.h"

namespace app::theme_gallery {

namespace fs = std::filesystem;

std::string no_theme_files(std::string_view extension_name) {
    return fmt::format("{} carries no theme files", extension_name);
}

platform::Result<std::string> read_capped(platform::http::Response& response, std::size_t limit) {
    std::string body;
    char buf[64 * 1024];
    while (body.size() < limit) {
        // With a limit of 100000 the first read asks for 65536 bytes and a full one leaves 34464
        // for the next.
        std::size_t want = std::min(sizeof buf, limit - body.size());
        auto n = TRY(response.read(std::span<char>(buf, want)));
        if (n == 0) break;
        body.append(buf, n);
    }
    return body;
}

platform::Result<InstalledThemes> download_theme_extension(ExtensionServer const& server,
                                                           domain::sync::GalleryExtension const& entry,
                                                           fs::path const& themes_root,
                                                           DownloadLimits const& limits) {
    // The id is checked before anything is asked of the server: ".." would
    // otherwise change the path of the download request itself.
    auto folder = TRY(extension_folder(themes_root, entry.id));
    auto response =
        TRY(extension_server_get(server, download_url(server.base_address, entry.id, entry.version)));
    auto body = TRY(read_capped(response, limits.max_body_bytes));
    auto files = TRY(read_theme_archive(body, limits.archive));
    if (files.empty()) return platform::fail(no_theme_files(entry.name));

    InstalledThemes out;
    for (auto const& file : files) {
        auto family = domain::theme::parse_theme_family(file.content);
        if (!family)
            return platform::fail(
                domain::theme::theme_extension_unreadable(entry.name, family.error().message));
        for (auto const& t : family->themes) out.theme_names.push_back(t.name);
    }

    std::error_code ec;
    // Looks at the folder's own entry, so even a link whose target is gone is found and removed,
    // without touching what it points to.
    if (fs::exists(fs::symlink_status(folder, ec))) {
        fs::remove_all(folder, ec);
        if (ec) return platform::fail(ec.message());
    }
    fs::create_directories(folder, ec);
    if (ec) return platform::fail(ec.message());
    for (auto const& file : files)
        TRY(collection_git::replace_file((folder / file.name).string(), file.content));
    // Written after the theme files, so when one of those fails the new folder is left without it.
    TRY(collection_git::replace_file((folder / kMetaFile).string(),
                                     extension_meta_text(entry.name, entry.version, out.theme_names)));

    std::vector<fs::path> root{themes_root};
    // Reads the folders back from disk, so it must follow the writes to include the new themes.
    out.registry = theme::ThemeRegistry::load(root);
    return out;
}

}  // namespace app::theme_gallery
