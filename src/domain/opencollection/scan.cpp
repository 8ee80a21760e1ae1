/*
 * Searches a folder tree depth first for collection folders and sorts them into those with a
 * readable name and those without. `scan_collection_roots` resolves the starting path, `scan_in`
 * recurses from there, and the set of visited folders and the result are shared by all levels. A
 * folder that cannot be listed fails the whole scan, while a root document that cannot be read
 * only costs the folder its name.
 */
#include "domain/opencollection/scan.h"

#include <algorithm>

#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_collection.h"
#include "platform/text/white_space.h"
#include "platform/yaml/parse.h"

namespace domain::opencollection {

namespace fs = std::filesystem;

namespace {

// The name of the collection in a root document, when it can be read.
std::optional<std::string> root_name(fs::path const& file) {
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    // The size is tested before the text is loaded, so an oversized document is never read into
    // memory.
    if (ec || size > kMaxScannedRootBytes) return std::nullopt;
    auto text = files::read_text(file);
    if (!text) return std::nullopt;
    auto doc = platform::yaml::parse(*text);
    if (!doc || !doc->is_mapping()) return std::nullopt;
    auto const* info = doc->as_mapping().find("info");
    if (!info || !info->is_mapping()) return std::nullopt;
    auto const* name = info->as_mapping().find("name");
    if (!name || !name->is_string() || platform::text::is_blank(name->as_string())) return std::nullopt;
    return name->as_string();
}

platform::Result<> scan_in(fs::path const& folder, files::VisitedFolders& visited, CollectionRootScan& scan) {
    auto name = folder.filename();
    // Tested before anything else and for the starting folder too, so choosing a "node_modules"
    // folder gives an empty result rather than an error.
    if (name == "node_modules" || name == kAppFolderName || name == ".git") return {};
    std::error_code ec;
    auto root_file = folder / kRootFileName;
    if (fs::is_regular_file(root_file, ec)) {
        bool listed =
            std::ranges::any_of(scan.named_roots, [&](auto const& named) { return named.first == folder; });
        if (listed) return {};
        if (auto collection_name = root_name(root_file))
            scan.named_roots.emplace_back(folder, std::move(*collection_name));
        else
            scan.unnamed_roots.push_back(folder);
        return {};
    }
    fs::directory_iterator it(folder, ec);
    if (ec) return platform::fail(files::system_error_text(ec));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // Kept apart from `ec`, so an entry whose type cannot be told is skipped without ending
        // the scan.
        std::error_code type_ec;
        // `is_directory` follows links, so a link can lead back to a folder above; `enter` is what
        // stops such a loop.
        if (!it->is_directory(type_ec) || !visited.enter(it->path())) continue;
        TRY(scan_in(it->path(), visited, scan));
    }
    // A failed increment also moves the iterator to the end, so the loop can finish without its
    // own test seeing the error.
    if (ec) return platform::fail(files::system_error_text(ec));
    return {};
}

}  // namespace

platform::Result<CollectionRootScan> scan_collection_roots(fs::path const& folder) {
    std::error_code ec;
    auto resolved = fs::canonical(folder, ec);
    if (ec) return platform::fail(files::system_error_text(ec));
    CollectionRootScan scan;
    files::VisitedFolders visited;
    // The start is entered by hand because `scan_in` only registers the folders below it.
    visited.enter(resolved);
    TRY(scan_in(resolved, visited, scan));
    std::ranges::sort(scan.named_roots,
                      [](auto const& a, auto const& b) { return files::path_less(a.first, b.first); });
    std::ranges::sort(scan.unnamed_roots, files::path_less);
    return scan;
}

}  // namespace domain::opencollection
