/*
 * Builds the storage tree's paths from a root, mostly by stacking small functions, so a folder's
 * name is spelled in one place and a change to it moves what lies below. Workspace paths go
 * through workspace_dir, and identifiers become file names by way of safe_path_segment, except
 * response ids, which have a rule of their own. Two text checks at the top spare callers the
 * costlier filesystem normalisation. No state is kept, so the same arguments give the same path,
 * which is how a file written earlier is found again.
 */
#include "app/storage/root/paths.h"

#include <chrono>

#include <fmt/format.h>

#include "app/storage/root/segments.h"
#include "platform/crypto/digest.h"

namespace app::storage::root {

bool is_lexically_normal(std::string_view path) {
    // The size test lets "/" through, the one normal path that ends in a slash.
    if (path.empty() || path.starts_with("//") || (path.size() > 1 && path.back() == '/')) return false;
    for (std::size_t start = path.starts_with('/') ? 1 : 0; start <= path.size();) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        auto const part = path.substr(start, end - start);
        // An empty part comes from a doubled slash, as in "/a//b", or from "/" alone, where the
        // loop starts at the end of the text; only the latter is normal.
        if (part.empty() || part == "." || part == "..") return path == "/";
        start = end + 1;
    }
    return true;
}

// The view returned points into the text of `path` and must not outlive it. An empty view is a
// firm "not below", while nullopt means the text cannot decide.
std::optional<std::string_view> plain_part_below(std::string_view path, std::string_view folder) {
    if (folder.size() < 2 || !folder.starts_with('/') || !path.starts_with('/') || path == folder ||
        !is_lexically_normal(path) || !is_lexically_normal(folder))
        return std::nullopt;
    // The length test comes first so that the index stays in range and the rest is not empty. The
    // slash test keeps siblings apart: "/a/bc" starts with "/a/b" but is not below it, while
    // "/a/b/c" gives "c".
    if (path.size() > folder.size() + 1 && path.starts_with(folder) && path[folder.size()] == '/')
        return path.substr(folder.size() + 1);
    return std::string_view{};
}

Path profile_dir(Path const& root) { return root / "profile"; }
Path local_dir(Path const& root) { return root / "local"; }

Path manifest_file(Path const& root) { return profile_dir(root) / "velmor.json"; }
Path settings_file(Path const& root) { return profile_dir(root) / "settings.json"; }
Path workspaces_dir(Path const& root) { return profile_dir(root) / "workspaces"; }
Path legacy_history_dir(Path const& root) { return profile_dir(root) / "history"; }
Path legacy_favorites_dir(Path const& root) { return profile_dir(root) / "favorites"; }

Path workspace_dir(Path const& root, std::string_view workspace_id) {
    return workspaces_dir(root) / ("work--" + safe_path_segment(workspace_id));
}
Path workspace_document_file(Path const& root, std::string_view workspace_id) {
    return workspace_dir(root, workspace_id) / "workspace.json";
}
Path globals_file(Path const& root, std::string_view workspace_id) {
    return workspace_dir(root, workspace_id) / "globals.yml";
}
Path environments_dir(Path const& root, std::string_view workspace_id) {
    return workspace_dir(root, workspace_id) / "environments";
}
Path collections_dir(Path const& root, std::string_view workspace_id) {
    return workspace_dir(root, workspace_id) / "collections";
}
Path history_dir(Path const& root, std::string_view workspace_id) {
    return workspace_dir(root, workspace_id) / "history";
}
Path favorites_dir(Path const& root, std::string_view workspace_id) {
    return workspace_dir(root, workspace_id) / "favorites";
}

std::string history_month(std::uint64_t sent_at_ms) {
    if (sent_at_ms < 1000) return "1970/01";
    using namespace std::chrono;
    // Floors to whole days in UTC, so the machine's time zone never moves an entry to another
    // month: 1700000000000 falls on 2023-11-14 and gives "2023/11".
    auto const day = floor<days>(sys_time<milliseconds>(milliseconds(static_cast<std::int64_t>(sent_at_ms))));
    year_month_day const ymd{day};
    return fmt::format("{:04}/{:02}", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()));
}

// The time is part of the path: finding an entry again takes the same `sent_at_ms`, or at least
// one in the same month.
Path history_entry_file(Path const& root, std::string_view workspace_id, std::string_view entry_id,
                        std::uint64_t sent_at_ms) {
    return history_dir(root, workspace_id) / history_month(sent_at_ms) /
           (safe_path_segment(entry_id) + ".yml");
}
Path favorite_file(Path const& root, std::string_view workspace_id, std::string_view favorite_id) {
    return favorites_dir(root, workspace_id) / (safe_path_segment(favorite_id) + ".yml");
}

Path ui_file(Path const& root) { return local_dir(root) / "ui.json"; }
Path local_session_file(Path const& root) { return local_dir(root) / "session.json"; }
Path sessions_dir(Path const& root) { return local_dir(root) / "sessions"; }
Path unwritten_dir(Path const& root, std::string_view workspace_id) {
    return local_dir(root) / "unwritten" / safe_path_segment(workspace_id);
}
Path not_put_back_dir(Path const& root, std::string_view workspace_id) {
    return local_dir(root) / "not-put-back" / safe_path_segment(workspace_id);
}
Path session_file_path(Path const& root, std::string_view workspace_id) {
    return sessions_dir(root) / (safe_path_segment(workspace_id) + ".json");
}

Path secrets_dir(Path const& root) { return local_dir(root) / "secrets"; }
Path request_secrets_file(Path const& root) { return secrets_dir(root) / "requests.json"; }
Path environment_secrets_file(Path const& root) { return secrets_dir(root) / "environments.json"; }
Path device_paths_file(Path const& root) { return secrets_dir(root) / "paths.json"; }

Path responses_dir(Path const& root) { return local_dir(root) / "responses"; }
Path stored_response_path(Path const& root, std::string_view response_id) {
    // The store's own ids are hex digests and stand as they are; an id read
    // from a shared file that would not stay one file name below its folder
    // ("../x", "..y", "a/b") is replaced by its digest.
    std::string name(response_id);
    // "ab12" goes to "ab/ab12.json"; the one-character id "a" goes to "00/a.json".
    std::string prefix = name.size() < 2 ? std::string("00") : name.substr(0, 2);
    if (!validate_path_segment(name) || !validate_path_segment(prefix)) {
        name = platform::crypto::sha256_hex(response_id);
        // The prefix is taken anew from the digest, since the old one may be what was refused.
        prefix = name.substr(0, 2);
    }
    return responses_dir(root) / prefix / (name + ".json");
}
// Four letters, so it cannot collide with the two-character prefix folders beside it.
Path response_refs_dir(Path const& root) { return responses_dir(root) / "refs"; }
Path response_refs_file(Path const& root, std::string_view workspace_id) {
    return response_refs_dir(root) / (safe_path_segment(workspace_id) + ".json");
}
Path blob_file_path(Path const& root, domain::response::BlobReference const& reference) {
    return local_dir(root) / reference.path;
}

Path crashes_dir(Path const& root) { return local_dir(root) / "crashes"; }
Path cookies_file(Path const& root) { return local_dir(root) / "cookies.json"; }
Path themes_dir(Path const& root) { return root / "themes"; }
Path keymap_file(Path const& root) { return root / "keymap.json"; }

}  // namespace app::storage::root
