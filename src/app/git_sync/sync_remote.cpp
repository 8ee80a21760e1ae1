/*
 * Loads and saves the record of a profile's sync remote and turns its URL into text for display.
 * Both loaders and the save resolve the same path, and a save without a remote stores the text
 * null instead of deleting the file, so a loader can meet "no remote" as a missing file or as
 * null. The two URL helpers work on their argument alone and share no state with the rest.
 */
#include "app/git_sync/sync_remote.h"

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "domain/persistence/set_aside.h"
#include "platform/text/white_space.h"

namespace app::git_sync {

std::filesystem::path sync_remote_path(std::filesystem::path const& data_root) {
    return storage::root::local_dir(data_root) / kSyncRemoteFileName;
}

std::optional<domain::sync::SyncRemote> load_sync_remote(std::filesystem::path const& data_root) {
    auto bytes = storage::root::read_profile_file(sync_remote_path(data_root));
    if (!bytes) return std::nullopt;
    auto remote = domain::sync::read_sync_remote(*bytes);
    if (!remote) return std::nullopt;
    return std::move(*remote);
}

std::optional<domain::sync::SyncRemote> load_sync_remote(std::filesystem::path const& data_root,
                                                         storage::tree_read::LoadErrors& errors) {
    auto const path = sync_remote_path(data_root);
    auto bytes = storage::root::read_profile_file(path);
    std::string problem;
    if (bytes) {
        // "null" is what a save writes for no remote.
        if (platform::text::trim(*bytes) == "null") return std::nullopt;
        auto remote = domain::sync::read_sync_remote(*bytes);
        if (remote) return std::move(*remote);
        // The reader's message may quote the file, whose URL can hold a password, so quoted parts
        // are dropped before the problem is recorded.
        problem = domain::persistence::without_quoted_strings(std::move(remote).error().message);
    } else {
        // A missing file just means that no remote is set, so nothing is recorded.
        if (bytes.error().kind == storage::root::IoErrorKind::not_found) return std::nullopt;
        problem = bytes.error().message;
    }
    std::error_code ec;
    // A folder or other non-file at this path is recorded as a problem but not renamed.
    if (std::filesystem::is_regular_file(path, ec))
        problem = domain::persistence::set_aside_noting(path, std::move(problem));
    storage::tree_read::record_io_error(errors, path, problem);
    return std::nullopt;
}

std::string sync_repo_name(std::string_view url) {
    for (;;) {
        if (url.ends_with('/'))
            url.remove_suffix(1);
        else if (url.ends_with(".git"))
            url.remove_suffix(4);
        else
            break;
    }
    auto cut = url.find_last_of("/:\\");
    return std::string(cut == std::string_view::npos ? url : url.substr(cut + 1));
}

std::string display_sync_url(std::string_view url) {
    auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::string(url);
    auto const start = scheme + 3;
    // The search stops at the first "/" after the scheme, so an "@" in the path is not taken for
    // the end of the user part.
    auto const end = std::min(url.find('/', start), url.size());
    auto at = url.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    auto userinfo = url.substr(start, at);
    auto colon = userinfo.find(':');
    if (colon == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, start + colon + 1)) + "***" + std::string(url.substr(start + at));
}

void save_sync_remote(std::filesystem::path const& data_root,
                      std::optional<domain::sync::SyncRemote> const& remote) {
    std::string text = remote ? domain::sync::sync_remote_text(*remote) : std::string("null");
    if (!text.ends_with('\n')) text += '\n';
    storage::coordinator::post_write_file(sync_remote_path(data_root), std::move(text),
                                          storage::root::FileAccess::owner_only);
}

}  // namespace app::git_sync
