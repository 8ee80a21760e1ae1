// Where a path of a linked folder leads once symbolic links are followed.
// The load reads a request only from a plain file in plain folders below
// the linked folder (which may itself be reached through a link the user
// chose), and the collection file, a folder file and the environment files
// also through a link of their own; the saves write nothing another way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace app::storage::coordinator {

struct FilePlace {
    // 0 when no link lies between the linked folder and the file; else a
    // fingerprint of the real path the links lead to, `kLeadsNowhere` for
    // links that lead to no file.
    std::uint64_t through_link = 0;
    // A link the load does not follow: the file is not the collection's as
    // the load sees it, whatever it leads to.
    bool unread = false;
    bool operator==(FilePlace const&) const = default;
};

inline constexpr std::uint64_t kLeadsNowhere = 1;

// `path` lies below `folder`.
FilePlace file_place(std::filesystem::path const& path, std::filesystem::path const& folder);

// The place of the path below the deepest of the folders that holds it; a
// straight one when none does.
FilePlace file_place_in(std::filesystem::path const& path, std::span<std::filesystem::path const> folders);

// Whether the file is a link itself.
bool is_link(std::filesystem::path const& path);

// Whether a link lies between `folder` and `inside`, a folder below it.
bool reached_through_link(std::filesystem::path const& inside, std::filesystem::path const& folder);

}  // namespace app::storage::coordinator
