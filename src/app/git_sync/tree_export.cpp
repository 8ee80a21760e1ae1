#include "app/git_sync/tree_export.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "domain/persistence/overlay.h"
#include "platform/json/scan.h"
#include "platform/records/read.h"
#include "platform/records/write.h"
#include "platform/yaml/parse.h"

namespace app::git_sync {

namespace {

namespace fs = std::filesystem;
using platform::fail;

platform::Result<void> from_ec(std::error_code const& ec) {
    if (ec) return fail(ec.message());
    return {};
}

bool is_real_folder(fs::path const& path) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
}

// Sorted by bytes, so every export walks in the same order.
platform::Result<std::vector<fs::path>> entries_of(fs::path const& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    TRY(from_ec(ec));
    std::vector<fs::path> out;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        TRY(from_ec(ec));
        out.push_back(it->path());
    }
    TRY(from_ec(ec));
    std::sort(out.begin(), out.end(), [](fs::path const& a, fs::path const& b) {
        return a.filename().native() < b.filename().native();
    });
    return out;
}

platform::Result<void> copy_regular_file(fs::path const& source, fs::path const& target) {
    std::error_code ec;
    // Only a file's bytes are copied; a pipe or device at the path would
    // block the copy or yield an endless stream.
    auto const status = fs::status(source, ec);
    TRY(from_ec(ec));
    if (!fs::is_regular_file(status)) return fail(source.string() + ": not a regular file");
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    return from_ec(ec);
}

platform::Result<void> copy_entry(fs::path const& source, fs::path const& target) {
    if (is_real_folder(source)) return copy_dir_all(source, target);
    return copy_regular_file(source, target);
}

platform::Result<void> write_file(fs::path const& path, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    TRY(from_ec(ec));
    // A link at the name is replaced, never written through.
    if (fs::is_symlink(fs::symlink_status(path, ec))) fs::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return fail(path.string() + ": could not be written");
    return {};
}

struct SealContext {
    fs::path target;
    domain::sync::EnvKey const& key;
    std::vector<std::string> environment_ids;
};

platform::Result<void> seal_tree_file(SealContext& ctx, fs::path const& source, std::string const& relative) {
    auto text = storage::root::read_collection_folder_file(source);
    if (!text) {
        if (text.error().kind == storage::root::IoErrorKind::not_found) return {};
        return fail(text.error().message);
    }
    if (auto id = environment_id_of(*text)) ctx.environment_ids.push_back(std::move(*id));
    return write_file(ctx.target / relative, domain::sync::seal_secrets_text(ctx.key.key, relative, *text));
}

platform::Result<void> export_collections(fs::path const& source, fs::path const& target) {
    std::error_code ec;
    fs::create_directories(target, ec);
    TRY(from_ec(ec));
    for (auto const& entry : TRY(entries_of(source))) {
        auto const name = entry.filename();
        if (!is_real_folder(entry)) {
            TRY(copy_regular_file(entry, target / name));
            continue;
        }
        // The collection's environments travel sealed or not at all.
        fs::create_directories(target / name, ec);
        TRY(from_ec(ec));
        for (auto const& inner : TRY(entries_of(entry))) {
            if (inner.filename() == kEnvironmentsName && is_real_folder(inner)) continue;
            TRY(copy_entry(inner, target / name / inner.filename()));
        }
    }
    return {};
}

platform::Result<void> seal_environments(fs::path const& profile, fs::path const& workspace,
                                         fs::path const& target, domain::sync::EnvKey const& key) {
    SealContext ctx{target, key, {}};
    TRY(seal_tree_file(ctx, workspace / kGlobalsName, std::string(kGlobalsName)));
    for (auto const& file : list_files(workspace / kEnvironmentsName))
        TRY(seal_tree_file(ctx, workspace / kEnvironmentsName / file,
                           std::string(kEnvironmentsName) + "/" + file));
    for (auto const& folder : list_subfolders(workspace / kCollectionsName)) {
        auto const environments = workspace / kCollectionsName / folder / kEnvironmentsName;
        for (auto const& file : list_files(environments))
            TRY(seal_tree_file(ctx, environments / file,
                               std::string(kCollectionsName) + "/" + folder + "/" +
                                   std::string(kEnvironmentsName) + "/" + file));
    }
    auto secrets = select_environment_secrets(profile.parent_path(), ctx.environment_ids);
    if (!secrets.empty()) {
        domain::persistence::SecretOverlay overlay{std::move(secrets)};
        auto plain = platform::records::write_json_pretty(overlay);
        TRY(write_file(target / kSealedSecretsName,
                       domain::sync::seal_secrets_text(key.key, kSealedSecretsName, plain)));
    }
    return write_file(target / kKeyFileName, key.keyfile.serialize() + "\n");
}

platform::Result<void> export_workspace(fs::path const& profile, fs::path const& workspace,
                                        fs::path const& target, domain::sync::SyncScope const& scope,
                                        domain::sync::EnvKey const* sealing_key) {
    std::error_code ec;
    fs::directory_iterator probe(workspace, ec);
    if (ec == std::errc::no_such_file_or_directory) return {};
    auto entries = TRY(entries_of(workspace));
    for (auto const& entry : entries) {
        auto const name = entry.filename();
        if ((name == kHistoryName && !scope.history) || (name == kFavoritesName && !scope.favorites) ||
            (name == kCollectionsName && !scope.collections))
            continue;
        if (name == kEnvironmentsName || name == kGlobalsName) continue;
        if (name == kCollectionsName && is_real_folder(entry)) {
            TRY(export_collections(entry, target / name));
            continue;
        }
        TRY(copy_entry(entry, target / name));
    }
    if (sealing_key) TRY(seal_environments(profile, workspace, target, *sealing_key));
    return {};
}

}  // namespace

platform::Result<void> copy_dir_all(fs::path const& source, fs::path const& target) {
    std::error_code ec;
    fs::create_directories(target, ec);
    TRY(from_ec(ec));
    for (auto const& entry : TRY(entries_of(source))) TRY(copy_entry(entry, target / entry.filename()));
    return {};
}

std::vector<std::string> list_subfolders(fs::path const& folder) {
    std::vector<std::string> out;
    auto entries = entries_of(folder);
    if (!entries) return out;
    for (auto const& e : *entries) {
        auto name = e.filename().string();
        if (is_real_folder(e) && platform::json::valid_utf8(name)) out.push_back(std::move(name));
    }
    return out;
}

std::vector<std::string> list_files(fs::path const& folder) {
    std::vector<std::string> out;
    auto entries = entries_of(folder);
    if (!entries) return out;
    for (auto const& e : *entries) {
        std::error_code ec;
        auto name = e.filename().string();
        if (fs::is_regular_file(fs::symlink_status(e, ec)) && !ec && platform::json::valid_utf8(name))
            out.push_back(std::move(name));
    }
    return out;
}

std::optional<std::string> environment_id_of(std::string_view text) {
    auto doc = platform::yaml::parse(text);
    if (!doc) return std::nullopt;
    platform::yaml::Value const* at = &*doc;
    for (std::string_view key : {"extensions", "velmor", "id"}) {
        if (!at->is_mapping()) return std::nullopt;
        at = at->as_mapping().find(key);
        if (!at) return std::nullopt;
    }
    if (!at->is_string()) return std::nullopt;
    return at->as_string();
}

std::map<std::string, std::string> select_environment_secrets(
    fs::path const& data_root, std::vector<std::string> const& environment_ids) {
    std::map<std::string, std::string> out;
    auto bytes = storage::root::read_profile_file(storage::root::environment_secrets_file(data_root));
    if (!bytes) return out;
    auto overlay = platform::records::read_json_bytes<domain::persistence::SecretOverlay>(*bytes);
    if (!overlay) return out;
    for (auto& [key, value] : overlay->values) {
        for (auto const& id : environment_ids) {
            std::string const prefix = "environment/" + id + ".";
            if (key.starts_with(prefix) || key.find("/" + prefix) != std::string::npos) {
                out.emplace(key, value);
                break;
            }
        }
    }
    return out;
}

platform::Result<void> export_sync_tree(fs::path const& profile, fs::path const& target,
                                        domain::sync::SyncScope const& scope,
                                        std::optional<std::string> const& workspace_folder,
                                        std::optional<domain::sync::EnvKey> const& key) {
    std::error_code ec;
    fs::create_directories(target, ec);
    TRY(from_ec(ec));
    auto entries = TRY(entries_of(profile));
    domain::sync::EnvKey const* sealing_key = key && scope.environments ? &*key : nullptr;
    for (auto const& entry : entries) {
        auto const name = entry.filename();
        if (!workspace_folder) {
            if (name != kWorkspacesName) TRY(copy_entry(entry, target / name));
            continue;
        }
        if (name == kManifestName) {
            TRY(copy_entry(entry, target / name));
        } else if (name == kWorkspacesName && is_real_folder(entry)) {
            TRY(export_workspace(profile, entry / *workspace_folder, target, scope, sealing_key));
        }
    }
    return {};
}

}  // namespace app::git_sync
