/*
 * Turns environment files into in-memory environments: each file is parsed, its rows become stored
 * variables, and the secret merge fills in values looked up under an owner key. A folder read
 * keeps one environment per id, letting a newer copy replace the earlier one in place, and sorts
 * the result at the end. The globals take the same path for a single file, with the owner key
 * given by the caller. A file that does not read is skipped and the remaining ones are still read.
 */
#include "app/storage/tree_read/environments.h"

#include <algorithm>
#include <map>
#include <utility>

#include "app/storage/root/file_read.h"
#include "app/storage/tree_read/listing.h"
#include "app/storage/tree_read/read_errors.h"
#include "domain/opencollection/single_document.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"

namespace app::storage::tree_read {

namespace {

std::string environment_key(std::string_view prefix, std::string_view id) {
    return std::string(prefix) + domain::persistence::overlay_keys::environment_owner(id);
}

// A name of white space only counts as missing, so "dev.yml" with a blank name shows as "dev". A
// stem that is not valid UTF-8 is not used as a name; the fixed default stands in for it.
std::string name_or_stem(std::string const& name, std::filesystem::path const& path) {
    if (!platform::text::is_blank(name)) return name;
    auto stem = path.stem().native();
    if (stem.empty() || !platform::json::valid_utf8(stem)) return std::string(kDefaultEnvironmentName);
    return stem;
}

}  // namespace

std::optional<domain::opencollection::EnvironmentFile> read_environment_file(
    std::filesystem::path const& path, LoadErrors& errors) {
    auto text = root::read_collection_folder_file(path);
    if (!text) {
        // Not found is left out of the errors because a file may rightly be absent, such as the
        // globals of a workspace that has none. Other failures are recorded, and the caller sees
        // the same empty result in both cases.
        if (text.error().kind != root::IoErrorKind::not_found) record_io_error(errors, path, text.error());
        return std::nullopt;
    }
    auto file = domain::opencollection::read_single_document<domain::opencollection::EnvironmentFile>(*text);
    if (!file) {
        record_io_error(errors, path, yaml_read_error(path, std::move(file).error()));
        return std::nullopt;
    }
    return std::move(*file);
}

// Rows carry over one for one in file order, disabled rows and repeated names included.
std::vector<domain::persistence::secret_overlay::StoredVar> env_vars_from_file(
    std::vector<domain::opencollection::OpenCollectionVar> const& rows) {
    std::vector<domain::persistence::secret_overlay::StoredVar> out;
    out.reserve(rows.size());
    for (auto const& row : rows) out.push_back({row.name, row.value, row.enabled, row.secret, false});
    return out;
}

std::vector<domain::variables::Environment> read_environments(std::filesystem::path const& folder,
                                                              std::string_view key_prefix,
                                                              SecretMap const& secrets, LoadErrors& errors) {
    // The span views the caller's path without copying it, which holds because it is used only
    // during this call. No journal is passed, so the default null one applies.
    return read_environments(std::span<std::filesystem::path const>(&folder, 1), key_prefix, secrets, errors);
}

std::vector<domain::variables::Environment> read_environments(std::span<std::filesystem::path const> folders,
                                                              std::string_view key_prefix,
                                                              SecretMap const& secrets, LoadErrors& errors,
                                                              root::RemovalJournal const* journal) {
    std::vector<domain::variables::Environment> out;
    // A save cut short after writing a renamed environment's new file and
    // before removing its old one leaves two files of one id: the one
    // written last is the environment.
    std::map<std::string, std::pair<std::size_t, std::filesystem::path>> seen;
    for (auto const& folder : folders) {
        for (auto const& path : list_yml_files(folder, errors)) {
            auto file = read_environment_file(path, errors);
            if (!file) continue;
            auto const& ext = file->extensions.velmor;
            domain::variables::Environment env;
            env.id = ext.id;
            env.name = name_or_stem(file->name, path);
            // The key is built from the id inside the file, not from the file's name, so a file
            // renamed on disk still finds its secrets.
            env.variables = domain::persistence::secret_overlay::merge_env_vars(
                environment_key(key_prefix, ext.id), env_vars_from_file(file->variables), secrets);
            env.order = ext.order;
            // out.size() is taken before the push below, so it is the index the new environment
            // will get. An id already in the map leaves its entry unchanged and yields the index
            // and path of the copy kept so far.
            auto [it, fresh] = seen.try_emplace(env.id, out.size(), path);
            if (fresh) {
                out.push_back(std::move(env));
            } else if (newer_copy(path, it->second.second, journal)) {
                // The newer copy takes over the slot of the older one, so indexes held for other
                // ids stay right. The path is updated too, so that a third file of this id is
                // compared with the copy now kept.
                out[it->second.first] = std::move(env);
                it->second.second = path;
            }
        }
    }
    // Ids are unique in the list by now, so order and then id settle every position and the
    // listing order of the files has no effect. Orders 2, 1, 1 with ids "a", "c", "b" come out as
    // "b", "c", "a".
    std::stable_sort(out.begin(), out.end(), [](auto const& a, auto const& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.id < b.id;
    });
    return out;
}

void read_globals(std::filesystem::path const& path, std::string_view secret_owner, SecretMap const& secrets,
                  EnvironmentSet& set, LoadErrors& errors) {
    auto file = read_environment_file(path, errors);
    if (!file) return;
    domain::variables::Environment globals;
    globals.id = std::string(kGlobalsEnvironmentId);
    // A blank name falls back to the fixed globals name, not to the file's stem as for other
    // environments.
    globals.name = platform::text::is_blank(file->name) ? std::string(kDefaultGlobalsName) : file->name;
    globals.variables = domain::persistence::secret_overlay::merge_env_vars(
        secret_owner, env_vars_from_file(file->variables), secrets);
    globals.order = 0;
    set.globals = std::move(globals);
}

}  // namespace app::storage::tree_read
