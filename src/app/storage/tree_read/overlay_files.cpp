#include "app/storage/tree_read/overlay_files.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>
#include <vector>

#include "app/storage/coordinator/known_workspaces.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "app/storage/tree_read/json_document.h"
#include "domain/persistence/set_aside.h"
#include "platform/crypto/digest.h"

namespace app::storage::tree_read {

namespace {

namespace fs = std::filesystem;

std::atomic<std::size_t> g_reads{0};

// An overlay holds the only copy of its secrets, and a save merges over what
// it reads: a damaged file is renamed aside before any save can replace it
// with what little it could read.
template <class T>
std::optional<T> parse_overlay_file(fs::path const& path, LoadErrors& errors) {
    g_reads.fetch_add(1, std::memory_order_relaxed);
    auto bytes = root::read_profile_file(path);
    std::string problem;
    if (!bytes) {
        if (bytes.error().kind == root::IoErrorKind::not_found) return std::nullopt;
        // Nothing is wrong with what it holds: set aside, it would only be
        // replaced by an empty one. It stays where it is, and saves leave it.
        record_io_error(errors, path, bytes.error().message + std::string(kOverlayNotRead));
        return std::nullopt;
    } else {
        auto doc = platform::records::read_json_bytes<T>(*bytes);
        if (doc) return std::move(*doc);
        auto error = std::move(doc).error();
        // The reader may quote a secret it did not expect: the status line
        // and the logs get the message without it.
        error.message = domain::persistence::without_quoted_strings(std::move(error.message));
        problem = json_read_error(path, std::move(error)).message;
    }
    std::error_code ec;
    if (fs::is_regular_file(path, ec))
        problem = domain::persistence::set_aside_noting(path, std::move(problem));
    record_io_error(errors, path, problem);
    return std::nullopt;
}

}  // namespace

std::size_t overlay_reads_so_far() { return g_reads.load(std::memory_order_relaxed); }

std::filesystem::path data_root_of_overlay(std::filesystem::path const& overlay_file) {
    return overlay_file.parent_path().parent_path().parent_path();
}

bool pending_file_stands(std::string_view owner_key, domain::persistence::PendingOwner const& owner,
                         std::filesystem::path const& data_root, root::RemovalJournal const& journal) {
    if (!owner.file || !owner.sha256) return false;
    std::filesystem::path file(*owner.file);
    if (!file.is_absolute()) file = data_root / file;
    if (auto newest = root::newest_copy_of(journal, owner_key); newest && *newest != file.lexically_normal())
        return false;
    auto bytes = root::read_profile_file(file);
    return bytes && platform::crypto::sha256_hex(*bytes) == *owner.sha256;
}

void settle_pending_owners(OverlayMap& entries, PendingOwners const& pending,
                           std::filesystem::path const& data_root) {
    if (pending.empty()) return;
    auto const journal = root::read_removal_journal(data_root);
    for (auto const& [owner, state] : pending) {
        if (pending_file_stands(owner, state, data_root, journal)) continue;
        for (auto const& [key, value] : state.previous) entries.insert_or_assign(key, value);
        for (auto const& key : state.added) entries.erase(key);
    }
}

std::optional<OverlayMap> read_secret_overlay(std::filesystem::path const& path, LoadErrors& errors) {
    auto doc = parse_overlay_file<domain::persistence::SecretOverlay>(path, errors);
    if (!doc) return std::nullopt;
    settle_pending_owners(doc->values, doc->pending, data_root_of_overlay(path));
    return std::move(doc->values);
}

std::optional<OverlayMap> read_device_path_overlay(std::filesystem::path const& path, LoadErrors& errors) {
    auto doc = parse_overlay_file<domain::persistence::DevicePathOverlay>(path, errors);
    if (!doc) return std::nullopt;
    settle_pending_owners(doc->paths, doc->pending, data_root_of_overlay(path));
    return std::move(doc->paths);
}

OverlayFile OverlayFile::read(std::filesystem::path path, Kind kind, LoadErrors& errors) {
    OverlayFile f;
    auto const before = errors.size();
    auto map =
        kind == Kind::secrets ? read_secret_overlay(path, errors) : read_device_path_overlay(path, errors);
    f.failed_ = errors.size() != before && !errors.back().message.ends_with(kOverlayNotRead);
    if (map) f.map_ = std::make_shared<OverlayMap const>(std::move(*map));
    f.path_ = std::move(path);
    f.kind_ = kind;
    return f;
}

std::shared_ptr<OverlayMap const> OverlayFile::again(LoadErrors& errors) const {
    if (!failed_) return map_;
    auto map =
        kind_ == Kind::secrets ? read_secret_overlay(path_, errors) : read_device_path_overlay(path_, errors);
    return std::make_shared<OverlayMap const>(std::move(map).value_or(OverlayMap{}));
}

OverlayFiles read_overlay_files(std::filesystem::path const& data_root) {
    using Kind = OverlayFile::Kind;
    OverlayFiles out;
    auto& errors = out.errors;
    out.request_secrets = OverlayFile::read(root::request_secrets_file(data_root), Kind::secrets, errors);
    out.environment_secrets =
        OverlayFile::read(root::environment_secrets_file(data_root), Kind::secrets, errors);
    out.device_paths = OverlayFile::read(root::device_paths_file(data_root), Kind::device_paths, errors);
    // The values of a file that could not be read are not in memory, so no
    // save may merge over it, even once it can be read again.
    fs::path const files[] = {root::request_secrets_file(data_root),
                              root::environment_secrets_file(data_root), root::device_paths_file(data_root)};
    std::vector<fs::path> not_read;
    for (auto const& file : files) {
        std::error_code ec;
        bool const there = fs::symlink_status(file, ec).type() != fs::file_type::not_found;
        for (auto const& e : errors)
            if (there && e.path == file && e.message.ends_with(kOverlayNotRead)) not_read.push_back(file);
    }
    coordinator::replace_unloaded_paths(data_root, files, not_read);
    return out;
}

}  // namespace app::storage::tree_read
