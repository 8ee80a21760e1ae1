/*
 * Writes a profile, or one workspace of it, into a target folder that may still hold an earlier
 * export. `export_sync_tree` picks the top-level entries, the copy helpers bring over plain files,
 * and `seal_environments` writes environments and their secrets in sealed form. All of them report
 * through one `Out`, which fills the caller's `ExportedPaths`; `prune_export_target` must run
 * after a successful export, as it deletes whatever that record does not name. Errors end the work
 * at once and leave the target partly written.
 */
#include "app/git_sync/tree_export.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "app/storage/root/atomic_write.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "domain/opencollection/folder_files.h"
#include "domain/persistence/overlay.h"
#include "platform/fs/read_file.h"
#include "platform/json/scan.h"
#include "platform/records/read.h"
#include "platform/records/write.h"
#include "platform/yaml/parse.h"

namespace app::git_sync {

namespace {

constexpr char kCopyThreadName[] = "velmor-export";

namespace fs = std::filesystem;
using platform::fail;

platform::Result<void> from_ec(std::error_code const& ec) {
    if (ec) return fail(ec.message());
    return {};
}

// Judged without following links, so a link to a folder is not a folder here and is not walked
// into.
bool is_real_folder(fs::path const& path) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
}

// Where an export writes, and what it has written or found in place. The
// target may hold an earlier export: a file or folder that already holds
// what is written stays untouched (so git sees it unchanged), and anything
// else in the way (a link, a file where a folder goes) is removed first,
// never written through.
struct Out {
    // Null when the caller wants no record; writing works the same without it.
    ExportedPaths* exported = nullptr;

    platform::Result<void> folder(fs::path const& path) {
        std::error_code ec;
        auto const status = fs::symlink_status(path, ec);
        if (!fs::is_directory(status)) {
            // The status call can leave an error code for a path that does not exist. Without the
            // reset, the check below would fail for each folder that is simply new.
            ec.clear();
            if (fs::exists(status)) fs::remove(path, ec);
            TRY(from_ec(ec));
            fs::create_directories(path, ec);
            TRY(from_ec(ec));
        }
        // Recorded even when the folder was already there, or pruning could remove it once it is
        // empty.
        if (exported) exported->folders.insert(path);
        return {};
    }

    // True when `path` already holds exactly `bytes`; otherwise clears
    // whatever is in the way of writing a file there.
    platform::Result<bool> holds(fs::path const& path, std::string_view bytes) {
        std::error_code ec;
        auto const status = fs::symlink_status(path, ec);
        if (!fs::exists(status)) return false;
        if (fs::is_regular_file(status)) {
            // The limit is the size wanted, so a longer file is not read in full just to find that
            // it differs. A failed read counts as different content.
            auto current = platform::fs::read_file(path, {.max_bytes = bytes.size()});
            if (current && *current == bytes) {
                wrote(path);
                return true;
            }
            // A regular file with other content stays in place; `write_file` truncates it when it
            // opens it.
            return false;
        }
        // On a link this removes the link itself, not what it points to.
        fs::remove_all(path, ec);
        TRY(from_ec(ec));
        return false;
    }

    void wrote(fs::path const& path) {
        if (exported) exported->files.insert(path);
    }
};

// Sorted by bytes, so every export walks in the same order.
platform::Result<std::vector<fs::directory_entry>> listed(fs::path const& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    TRY(from_ec(ec));
    // Each name is taken once: a history folder sorts thousands.
    std::vector<std::pair<std::string, fs::directory_entry>> named;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        TRY(from_ec(ec));
        named.emplace_back(it->path().filename().native(), *it);
    }
    // A failed increment turns the iterator into the end iterator, so the loop just stops. Without
    // this check a half-read folder would pass for a complete one, and pruning would delete the
    // files it missed from the target.
    TRY(from_ec(ec));
    std::sort(named.begin(), named.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::vector<fs::directory_entry> out;
    out.reserve(named.size());
    for (auto& [name, entry] : named) out.push_back(std::move(entry));
    return out;
}

platform::Result<std::vector<fs::path>> entries_of(fs::path const& folder) {
    auto entries = TRY(listed(folder));
    std::vector<fs::path> out;
    out.reserve(entries.size());
    for (auto& entry : entries) out.push_back(entry.path());
    return out;
}

// As `is_real_folder`, from the type the listing gave where it can: no stat
// for each of thousands of files.
bool is_real_folder(fs::directory_entry const& entry) {
    std::error_code ec;
    // `is_directory` follows links, so a link to a folder passes here and has to be ruled out by
    // the next line.
    if (!entry.is_directory(ec) || ec) return false;
    return !entry.is_symlink(ec) && !ec;
}

std::string error_text(int code) { return std::error_code(code, std::generic_category()).message(); }

platform::Result<void> copy_regular_file(fs::path const& source, fs::path const& target, Out& out) {
    // Only a file's bytes are copied; a pipe or device at the path would
    // block the copy or yield an endless stream. One stat of each side
    // gives both kind and size.
    struct ::stat from {};
    // stat follows links on the source side: a link to a regular file is exported as that file's
    // bytes, while a link to a folder is refused by the check below.
    if (::stat(source.c_str(), &from) != 0) return fail(error_text(errno));
    if (!S_ISREG(from.st_mode)) return fail(source.string() + ": not a regular file");
    struct ::stat to {};
    // lstat does not follow links, so a link at the target shows up as one and is removed rather
    // than written through.
    bool const present = ::lstat(target.c_str(), &to) == 0;
    std::error_code ec;
    // Equal sizes are the only case worth reading both files for. With 10 bytes here and 12 there,
    // the old target is removed and copied anew without a comparison.
    if (present && S_ISREG(to.st_mode) && from.st_size == to.st_size) {
        auto bytes = platform::fs::read_file(source, {});
        if (!bytes) return fail(source.string() + ": " + bytes.error().message);
        auto current = platform::fs::read_file(target, {.max_bytes = bytes->size()});
        if (current && *current == *bytes) {
            out.wrote(target);
            return {};
        }
    } else if (present) {
        fs::remove_all(target, ec);
        TRY(from_ec(ec));
    }
    // Reached when the target is absent or was just removed, or when it has the same size but
    // other bytes or could not be read; only those last cases need `overwrite_existing`.
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    TRY(from_ec(ec));
    out.wrote(target);
    return {};
}

platform::Result<void> copy_tree(fs::path const& source, fs::path const& target, Out& out);

platform::Result<void> copy_entry(fs::path const& source, fs::path const& target, Out& out) {
    if (is_real_folder(source)) return copy_tree(source, target, out);
    return copy_regular_file(source, target, out);
}

platform::Result<void> copy_tree(fs::path const& source, fs::path const& target, Out& out) {
    // The folder has to be real before the threads below write into it, as `copy_regular_file`
    // does not make parents.
    TRY(out.folder(target));
    auto const entries = TRY(listed(source));
    std::vector<fs::path const*> files;
    for (auto const& entry : entries) {
        if (is_real_folder(entry)) {
            // A folder a save is still making whole is not the profile's yet.
            if (storage::root::parse_temporary_file_name(entry.path().filename().native())) continue;
            TRY(copy_tree(entry.path(), target / entry.path().filename(), out));
            continue;
        }
        // The pointers refer into `entries`, which must stay unchanged until the copies are done.
        files.push_back(&entry.path());
    }
    // A history folder holds thousands of files: they are compared and
    // copied on a few threads, then recorded in order.
    std::vector<platform::Result<void>> copied(files.size());
    domain::opencollection::files::run_parallel(files.size(), kCopyThreadName, [&](std::size_t i) {
        // Each task gets an `Out` without a record and writes only its own slot of `copied`, so
        // the shared sets are not touched from several threads.
        Out alone;
        copied[i] = copy_regular_file(*files[i], target / files[i]->filename(), alone);
    });
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The first failure in name order is returned, whichever thread failed first. Files after
        // it may have been copied but are not recorded.
        TRY(copied[i]);
        out.wrote(target / files[i]->filename());
    }
    return {};
}

// `relative` below `root`, each folder on the way made a real one.
platform::Result<void> write_file(fs::path const& root, fs::path const& relative, std::string_view bytes,
                                  Out& out) {
    // For "a/b/c.yml" this makes root/a and root/a/b real folders, then writes c.yml. A bare file
    // name has no parent part, so `root` itself must already exist.
    fs::path path = root;
    for (auto const& part : relative.parent_path()) {
        path /= part;
        TRY(out.folder(path));
    }
    path /= relative.filename();
    // `holds` has already recorded the path when it returns true.
    if (TRY(out.holds(path, bytes))) return {};
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check below also catches an error that shows up only in
    // the last write, along with a failed open.
    stream.close();
    if (!stream) return fail(path.string() + ": could not be written");
    out.wrote(path);
    return {};
}

// Shared by the `seal_tree_file` calls of one export. The ids pile up here as files are sealed and
// are read once all are done; `out` and `key` are references and must outlive it.
struct SealContext {
    Out& out;
    fs::path target;
    domain::sync::EnvKey const& key;
    std::vector<std::string> environment_ids;
};

platform::Result<void> seal_tree_file(SealContext& ctx, fs::path const& source, std::string const& relative) {
    auto text = storage::root::read_collection_folder_file(source);
    if (!text) {
        // Having no globals file is normal, and a listed file may be gone by the time it is read,
        // so neither stops the export.
        if (text.error().kind == storage::root::IoErrorKind::not_found) return {};
        return fail(text.error().message);
    }
    // A file without an id is still sealed, but no stored secrets can be matched to it.
    if (auto id = environment_id_of(*text)) ctx.environment_ids.push_back(std::move(*id));
    // The relative path goes into the sealing as well as naming the target, so the two must stay
    // the same string.
    return write_file(ctx.target, relative, domain::sync::seal_secrets_text(ctx.key.key, relative, *text),
                      ctx.out);
}

platform::Result<void> export_collections(fs::path const& source, fs::path const& target, Out& out) {
    TRY(out.folder(target));
    for (auto const& entry : TRY(entries_of(source))) {
        auto const name = entry.filename();
        if (!is_real_folder(entry)) {
            TRY(copy_regular_file(entry, target / name, out));
            continue;
        }
        // The collection's environments travel sealed or not at all.
        TRY(out.folder(target / name));
        for (auto const& inner : TRY(entries_of(entry))) {
            // Skipped whether or not environments are ticked; `seal_environments` writes them when
            // there is a key to seal with.
            if (inner.filename() == kEnvironmentsName && is_real_folder(inner)) continue;
            TRY(copy_entry(inner, target / name / inner.filename(), out));
        }
    }
    return {};
}

platform::Result<void> seal_environments(fs::path const& profile, fs::path const& workspace,
                                         fs::path const& target, domain::sync::EnvKey const& key, Out& out) {
    SealContext ctx{out, target, key, {}};
    TRY(seal_tree_file(ctx, workspace / kGlobalsName, std::string(kGlobalsName)));
    // `list_files` gives an empty list for a missing folder, so a workspace without environments
    // needs no special case.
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
    // Must follow the loops above, which gather the ids. The secrets file is looked up from the
    // profile's parent folder, not from the workspace.
    auto secrets = select_environment_secrets(profile.parent_path(), ctx.environment_ids);
    // With no matching secrets no file is written or recorded, so pruning removes one left by an
    // earlier export.
    if (!secrets.empty()) {
        domain::persistence::SecretOverlay overlay{std::move(secrets)};
        auto plain = platform::records::write_json_pretty(overlay);
        TRY(write_file(target, kSealedSecretsName,
                       domain::sync::seal_secrets_text(key.key, kSealedSecretsName, plain), out));
    }
    return write_file(target, kKeyFileName, key.keyfile.serialize() + "\n", out);
}

platform::Result<void> export_workspace(fs::path const& profile, fs::path const& workspace,
                                        fs::path const& target, domain::sync::SyncScope const& scope,
                                        domain::sync::EnvKey const* sealing_key, Out& out) {
    std::error_code ec;
    // Opened only to tell a missing workspace folder, which exports nothing and succeeds, from
    // other errors, which `entries_of` reports.
    fs::directory_iterator probe(workspace, ec);
    if (ec == std::errc::no_such_file_or_directory) return {};
    auto entries = TRY(entries_of(workspace));
    for (auto const& entry : entries) {
        auto const name = entry.filename();
        if ((name == kHistoryName && !scope.history) || (name == kFavoritesName && !scope.favorites) ||
            (name == kCollectionsName && !scope.collections))
            continue;
        // Never copied as plain text, even when environments are not ticked or there is no key.
        if (name == kEnvironmentsName || name == kGlobalsName) continue;
        if (name == kCollectionsName && is_real_folder(entry)) {
            TRY(export_collections(entry, target / name, out));
            continue;
        }
        TRY(copy_entry(entry, target / name, out));
    }
    if (sealing_key) TRY(seal_environments(profile, workspace, target, *sealing_key, out));
    return {};
}

// Empties `folder` of what the export did not write (".git" at the top
// stays); a folder left empty that the export did not make goes too.
platform::Result<void> prune_folder(fs::path const& folder, ExportedPaths const& kept, bool top) {
    // Works on a finished listing, so removing entries does not disturb the iteration. Paths are
    // compared as written: `kept` must come from an export given the same spelling of the target
    // folder.
    for (auto const& listed_entry : TRY(listed(folder))) {
        auto const& entry = listed_entry.path();
        if (top && entry.filename() == ".git") continue;
        // The listing's own types: no stat for each of thousands of files.
        std::error_code ec;
        bool const link = listed_entry.is_symlink(ec);
        TRY(from_ec(ec));
        bool const folder_here = !link && listed_entry.is_directory(ec);
        TRY(from_ec(ec));
        bool const file_here = !link && !folder_here && listed_entry.is_regular_file(ec);
        TRY(from_ec(ec));
        if (folder_here) {
            // Contents go first, as `fs::remove` deletes only empty folders. A folder the export
            // recorded stays even when it is empty.
            TRY(prune_folder(entry, kept, false));
            if (!kept.folders.contains(entry) && fs::is_empty(entry, ec) && !ec) fs::remove(entry, ec);
        } else if (!file_here || !kept.files.contains(entry)) {
            fs::remove(entry, ec);
        }
        TRY(from_ec(ec));
    }
    return {};
}

}  // namespace

// Nothing is recorded and nothing is pruned, so entries of the target that the source lacks stay,
// unless they stand in the way.
platform::Result<void> copy_dir_all(fs::path const& source, fs::path const& target) {
    Out out;
    return copy_tree(source, target, out);
}

platform::Result<void> prune_export_target(fs::path const& target, ExportedPaths const& kept) {
    return prune_folder(target, kept, true);
}

// An unreadable or missing folder gives an empty list, not an error, and names that are not valid
// UTF-8 are left out.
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

// Follows extensions, velmor, id through nested mappings. Text that does not parse, a missing step
// or an id that is not a string gives none.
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

// A secrets file that is missing or does not read gives an empty map, so the export goes on
// without secrets.
std::map<std::string, std::string> select_environment_secrets(
    fs::path const& data_root, std::vector<std::string> const& environment_ids) {
    std::map<std::string, std::string> out;
    auto bytes = storage::root::read_profile_file(storage::root::environment_secrets_file(data_root));
    if (!bytes) return out;
    auto overlay = platform::records::read_json_bytes<domain::persistence::SecretOverlay>(*bytes);
    if (!overlay) return out;
    for (auto& [key, value] : overlay->values) {
        for (auto const& id : environment_ids) {
            // The closing dot keeps one id from matching a longer one: for id "e1",
            // "environment/e1.token" and "x/environment/e1.token" are taken,
            // "environment/e10.token" is not.
            std::string const prefix = "environment/" + id + ".";
            if (key.starts_with(prefix) || key.find("/" + prefix) != std::string::npos) {
                out.emplace(key, value);
                // One match is enough; without the break, further ids would be tried for a key
                // already taken.
                break;
            }
        }
    }
    return out;
}

platform::Result<void> export_sync_tree(fs::path const& profile, fs::path const& target,
                                        domain::sync::SyncScope const& scope,
                                        std::optional<std::string> const& workspace_folder,
                                        std::optional<domain::sync::EnvKey> const& key,
                                        ExportedPaths* exported) {
    Out out{exported};
    TRY(out.folder(target));
    auto entries = TRY(entries_of(profile));
    // Null unless there is a key and environments are ticked, and null means that they are left
    // out. It points into `key`, so it holds only for this call.
    domain::sync::EnvKey const* sealing_key = key && scope.environments ? &*key : nullptr;
    for (auto const& entry : entries) {
        auto const name = entry.filename();
        // Without a workspace folder, everything but the workspaces is copied as it is, and
        // `scope` and `key` have no effect.
        if (!workspace_folder) {
            if (name != kWorkspacesName) TRY(copy_entry(entry, target / name, out));
            continue;
        }
        if (name == kManifestName) {
            TRY(copy_entry(entry, target / name, out));
        } else if (name == kWorkspacesName && is_real_folder(entry)) {
            // The workspace's contents land directly in `target`, beside the manifest, not below a
            // folder of its name. Other top-level entries of the profile are left out in this
            // mode.
            TRY(export_workspace(profile, entry / *workspace_folder, target, scope, sealing_key, out));
        }
    }
    return {};
}

}  // namespace app::git_sync
