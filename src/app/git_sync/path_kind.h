// What a path of the sync tree is about (`classify_sync_path`): requests,
// collections, folders, environments, favourites, history, settings or other
// files, with the display name taken from a "<name>--<id>" file or folder
// name (`sync_item_name`). Commit messages and the pending-changes preview
// describe changes with these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app::git_sync {

enum class SyncPathKind : std::uint8_t {
    Requests = 0,
    Collections = 1,
    Folders = 2,
    Environments = 3,
    Favorites = 4,
    History = 5,
    Settings = 6,
    OtherFiles = 7,
};

struct SyncPathClass {
    SyncPathKind kind = SyncPathKind::OtherFiles;
    std::optional<std::string> name;

    bool operator==(SyncPathClass const&) const = default;
};

// `path` is relative to the tree root with "/" separators.
SyncPathClass classify_sync_path(std::string_view path);

// The text before the last "--" of the part of `name` before its first ".";
// none when there is no "--" or it starts the name.
std::optional<std::string> sync_item_name(std::string_view name);

}  // namespace app::git_sync
