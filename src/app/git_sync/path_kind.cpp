/*
 * Sorts a sync path by its first folder and then by its file name, using the text alone and no
 * disk access, so paths of deleted files can be classified as well.
 */
#include "app/git_sync/path_kind.h"

#include <vector>

namespace app::git_sync {

std::optional<std::string> sync_item_name(std::string_view name) {
    std::string_view stem = name.substr(0, name.find('.'));
    // The last "--" counts: "a--b--7.yml" gives "a--b".
    auto at = stem.rfind("--");
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    return std::string(stem.substr(0, at));
}

SyncPathClass classify_sync_path(std::string_view path) {
    std::vector<std::string_view> s;
    // Even an empty path yields one empty segment, so s[0] and s.back() exist below.
    for (std::size_t start = 0;;) {
        auto slash = path.find('/', start);
        s.push_back(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    std::string_view const last = s.back();
    auto by_last = [&](SyncPathKind kind) { return SyncPathClass{kind, sync_item_name(last)}; };
    if (s[0] == "history") return by_last(SyncPathKind::History);
    if (s[0] == "favorites") return by_last(SyncPathKind::Favorites);
    if (s[0] == "environments") return by_last(SyncPathKind::Environments);
    if (s[0] == "collections") {
        // Tested before the file names, so "collections/pets--1/environments/dev--2.yml" is an
        // environment named "dev".
        if (s.size() >= 3 && s[2] == "environments") return by_last(SyncPathKind::Environments);
        if (last == "folder.yml") {
            // The folder holding the file gives the name: "collections/pets--1/cats--7/folder.yml"
            // gives "cats".
            return {SyncPathKind::Folders, s.size() >= 2 ? sync_item_name(s[s.size() - 2]) : std::nullopt};
        }
        if (last == "opencollection.yml")
            return {SyncPathKind::Collections, s.size() >= 2 ? sync_item_name(s[1]) : std::nullopt};
        return by_last(SyncPathKind::Requests);
    }
    if (last == "velmor.json" || last == "settings.json" || last == "workspace.json")
        return by_last(SyncPathKind::Settings);
    if (last == "globals.yml" || last == "encryption.json") return by_last(SyncPathKind::Environments);
    return by_last(SyncPathKind::OtherFiles);
}

}  // namespace app::git_sync
