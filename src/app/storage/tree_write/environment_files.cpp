/*
 * Plans the environment files of a save, handing each write, removal and refusal to the
 * TreeWritePlan; the disk itself is only read here. Profile-managed environments are rendered
 * without looking at what their files hold. For a linked collection the folder is first indexed by
 * the names its files hold, then each environment is compared with its file and merged where they
 * differ, and last the files no environment claimed are listed for removal. Apart from a linked
 * environment's machine-local variables, rows pass through split_env_vars before rendering, so
 * secrets go to the overlay accumulator and the remaining rows to the document.
 */
#include "app/storage/tree_write/environment_files.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "app/storage/documents/order.h"
#include "app/storage/root/segments.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_environments.h"
#include "domain/opencollection_write/request_writer.h"
#include "platform/text/white_space.h"

namespace app::storage::tree_write {

namespace {

namespace fs = std::filesystem;
namespace files = domain::opencollection::files;
namespace keys = domain::persistence::overlay_keys;
using domain::persistence::secret_overlay::split_env_vars;

// The id alone, made into a path segment, names the file when safe_document_name gives nothing.
fs::path environment_file_name(std::string_view name, std::string_view id) {
    if (auto doc = root::safe_document_name(name, id, "yml")) return fs::path(*doc);
    return fs::path(root::safe_path_segment(id) + ".yml");
}

// Whether a file on disk parses as an environment holding exactly these rows
// (and, when given, this name).
bool file_holds(fs::path const& path, std::string_view default_name, std::optional<std::string_view> name,
                std::span<StoredVar const> rows) {
    auto text = files::read_text(path);
    if (!text) return false;
    auto env = domain::opencollection::read_environment_file(*text, default_name);
    if (!env) return false;
    // Without a name only the rows count, so a local file that differs just in its name is left
    // alone.
    if (name && env->name != *name) return false;
    if (env->variables.size() != rows.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows are compared by position, so the same variables in another order count as a change.
        auto const& a = env->variables[i];
        auto const& b = rows[i];
        if (a.key != b.key || a.value != b.value || a.enabled != b.enabled || a.secret != b.secret)
            return false;
    }
    return true;
}

// Guards the removals: a file that cannot be read or is no environment answers false and stays on
// disk.
bool parses_as_environment(fs::path const& path, std::string_view default_name) {
    auto text = files::read_text(path);
    return text && domain::opencollection::read_environment_file(*text, default_name).has_value();
}

std::string stem_or(fs::path const& path, std::string_view fallback) {
    if (auto stem = files::file_stem_text(path)) return *stem;
    return std::string(fallback);
}

// Makes sure the ignore list holds the local-file pattern, keeping its lines.
void ensure_ignore_line(TreeWritePlan& plan, fs::path const& environments_dir) {
    auto const path = environments_dir / ".gitignore";
    std::string text = files::read_text(path).value_or(std::string());
    std::string_view rest = text;
    // A last line without a break makes end npos, so substr takes the whole rest and the loop
    // stops after checking it.
    while (!rest.empty()) {
        auto end = rest.find('\n');
        auto line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (platform::text::trim(line) == kLocalIgnoreLine) return;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    // The new line ends as the file's lines do.
    auto const first_break = text.find('\n');
    // The first line break decides: in "a\r\nb" it is at 2 with '\r' before it, so "\r\n" closes
    // the open last line and ends the new one, giving "a\r\nb\r\n*.local.yml\r\n".
    std::string_view const end =
        first_break != std::string::npos && first_break > 0 && text[first_break - 1] == '\r' ? "\r\n" : "\n";
    if (!text.empty() && text.back() != '\n') text += end;
    text += kLocalIgnoreLine;
    text += end;
    plan.write(path, std::move(text));
}

// Needs the complete set of written paths, as an environment file missing from it is listed for
// removal. Paths compare equal because both sides start from the same environments_dir.
void remove_stale_environment_files(TreeWritePlan& plan, fs::path const& environments_dir,
                                    std::set<fs::path> const& written) {
    std::error_code ec;
    fs::directory_iterator it(environments_dir, ec), end;
    if (ec) return;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code kind_ec;
        auto const path = it->path();
        if (it->is_directory(kind_ec) || kind_ec) continue;
        auto stem = files::file_stem_text(path);
        if (!stem || stem->empty() || !files::has_yml_extension(path)) continue;
        if (written.contains(path)) continue;
        if (domain::opencollection::is_local_environment_file(path)) {
            // "dev.local.yml" has the stem "dev.local", and cutting at the last ".local" leads to
            // "dev.yml". If that was written, write_linked_environments has already dealt with the
            // local file, so it is skipped here.
            auto cut = stem->rfind(".local");
            if (cut != std::string::npos) {
                auto sibling = path.parent_path() / (stem->substr(0, cut) + ".yml");
                if (written.contains(sibling)) continue;
            }
        }
        if (parses_as_environment(path, "")) plan.remove(path);
    }
}

std::vector<EnvVar> env_vars_of(std::span<StoredVar const> rows) {
    std::vector<EnvVar> out;
    out.reserve(rows.size());
    for (auto const& r : rows)
        out.push_back(EnvVar{r.key, r.value, r.enabled, r.secret, r.local, std::nullopt});
    return out;
}

// A linked environment file that exists is merged into, so that what the
// app does not change keeps its bytes; a missing one, or one that is no
// environment document, is written whole.
void write_linked_environment_file(TreeWritePlan& plan, fs::path const& path, std::string_view name,
                                   std::span<StoredVar const> rows, std::span<EnvVar const> entered,
                                   root::FileAccess access = root::FileAccess::shared) {
    if (auto text = files::read_text(path)) {
        auto const vars = env_vars_of(rows);
        auto const stem = stem_or(path, "Environment");
        auto merged =
            domain::opencollection_write::write_environment_file({*text, name, stem, vars, entered});
        // A text is planned, an empty optional leaves the file untouched, and a failed merge falls
        // through to the whole document.
        if (merged) {
            if (*merged) plan.write(path, std::move(**merged), access);
            return;
        }
    }
    (void)write_variables_document(plan, path, name, rows, access);
}

// The environment files of a linked collection by the name each holds, so
// that a file named by hand keeps its name; the first in path order wins.
std::map<std::string, fs::path> environment_files_by_name(fs::path const& dir) {
    std::vector<fs::path> paths;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind_ec;
        if (!it->is_regular_file(kind_ec) || kind_ec) continue;
        auto const& path = it->path();
        if (files::has_yml_extension(path) && !domain::opencollection::is_local_environment_file(path))
            paths.push_back(path);
    }
    // Directory order is unspecified, so sorting makes the choice repeatable. With a.yml and b.yml
    // both named "Dev", emplace keeps a.yml; b.yml is later listed for removal unless some
    // environment is written there.
    std::ranges::sort(paths);
    std::map<std::string, fs::path> out;
    for (auto const& path : paths) {
        auto text = files::read_text(path);
        if (!text) continue;
        if (auto env = domain::opencollection::read_environment_file(*text, stem_or(path, "Environment")))
            out.emplace(env->name, path);
    }
    return out;
}

}  // namespace

platform::Result<void> write_variables_document(TreeWritePlan& plan, fs::path const& path,
                                                std::string_view name, std::span<StoredVar const> rows,
                                                root::FileAccess access) {
    auto text = document_text(variables_document(name, rows));
    if (!text) {
        // The plan keeps the refusal and its reason, so callers here can drop the returned failure
        // and go on with the next environment. The message is read before the return moves the
        // error out.
        plan.refuse(path, not_written("environment", name, text.error().message));
        return platform::fail(std::move(text).error().message);
    }
    plan.write(path, std::move(*text), access);
    return {};
}

platform::Result<void> write_environment_file(TreeWritePlan& plan, fs::path const& path,
                                              std::string_view name, domain::variables::EnvRows const& vars,
                                              std::string_view id, std::int64_t order,
                                              std::string_view owner_key,
                                              OverlayAccumulator& environment_secrets) {
    // Only split.stored may go into the document; rendering vars instead would put the secret
    // values in the file.
    auto split = split_env_vars(owner_key, vars.to_vector());
    environment_secrets.add_keys(owner_key, split.secrets, path);
    auto text = document_text(environment_document(name, split.stored, id, order));
    if (!text) {
        plan.refuse(path, not_written("environment", name, text.error().message));
        return platform::fail(std::move(text).error().message);
    }
    plan.write(path, std::move(*text));
    return {};
}

void write_environment_files(TreeWritePlan& plan, fs::path const& folder,
                             std::span<Environment const> environments, std::string_view key_prefix,
                             OverlayAccumulator& environment_secrets) {
    std::vector<std::int64_t> current;
    current.reserve(environments.size());
    for (auto const& e : environments) current.push_back(e.order);
    // Orders are worked out for the whole list at once and matched by index, so current must keep
    // the sequence of environments.
    auto const orders = documents::assign_orders(current);
    for (std::size_t i = 0; i < environments.size(); ++i) {
        auto const& e = environments[i];
        auto const path = folder / "environments" / environment_file_name(e.name, e.id);
        auto const owner = std::string(key_prefix) + keys::environment_owner(e.id);
        (void)write_environment_file(plan, path, e.name, e.variables, e.id, orders[i], owner,
                                     environment_secrets);
    }
}

void write_linked_environments(TreeWritePlan& plan, fs::path const& collection_folder,
                               std::string_view collection_id, std::span<Environment const> environments,
                               OverlayAccumulator& environment_secrets) {
    auto const dir = collection_folder / "environments";
    std::set<fs::path> written;
    bool any_local = false;
    auto const existing = environment_files_by_name(dir);
    for (auto const& env : environments) {
        // An environment "Dev" held by my-env.yml is written back to my-env.yml. After a rename no
        // file holds the new name, so the path comes from the slug, and the old file, no longer
        // claimed, becomes stale.
        auto const held = existing.find(env.name);
        auto const path = held != existing.end() && !written.contains(held->second)
                              ? held->second
                              : dir / (root::file_slug(env.name) + ".yml");
        written.insert(path);
        std::vector<EnvVar> shared, local;
        for (auto const& v : env.variables) (v.local ? local : shared).push_back(v);
        // The owner key is built from the environment's name, not env.id, since the linked file is
        // written without an id; renaming the environment therefore changes the key.
        auto const owner = keys::collection_environment_owner(
            collection_id, domain::opencollection::environment_id(collection_id, env.name));
        auto split = split_env_vars(owner, shared);
        // Done even when the file turns out unchanged, or this save's overlay would lack the
        // secrets of an environment that was not edited.
        environment_secrets.add_keys(owner, split.secrets, path);
        if (!file_holds(path, stem_or(path, "Environment"), env.name, split.stored))
            write_linked_environment_file(plan, path, env.name, split.stored, shared);

        auto const local_path = domain::opencollection::local_environment_path(path);
        if (!local.empty()) {
            any_local = true;
            std::vector<StoredVar> rows;
            rows.reserve(local.size());
            for (auto const& v : local)
                rows.push_back(StoredVar{v.key, v.value, v.enabled, v.secret, v.local});
            // The local file keeps secret values as they are: it is this
            // machine's own and never shared.
            if (!file_holds(local_path, env.name, std::nullopt, rows))
                write_linked_environment_file(plan, local_path, env.name, rows, local,
                                              root::FileAccess::owner_only);
        } else if (parses_as_environment(local_path, env.name)) {
            // No local variables are left, so the sibling goes. The removal pass would not do
            // this, as it skips a local file whose shared file was written.
            plan.remove(local_path);
        }
    }
    // One pattern covers the local files of all environments, so it is checked once, and a save
    // without local variables does not touch the ignore list.
    if (any_local) ensure_ignore_line(plan, dir);
    // Has to come last, when written holds the path of each environment. With no environments the
    // set is empty, and each ".yml" file directly in the folder that parses as an environment is
    // listed.
    remove_stale_environment_files(plan, dir, written);
}

}  // namespace app::storage::tree_write
