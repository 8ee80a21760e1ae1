/*
 * Turns the environment documents of a collection folder into environments with variable rows.
 * read_environments lists and sorts the files first, then parses each one through
 * read_environment_file, which hands its rows to variables_from_file. A machine-local companion is
 * reached only through the environment file it belongs to, so one that stands alone gives no
 * environment. A document that fails to parse costs only itself, and the rest are still read.
 */
#include "domain/opencollection/read_environments.h"

#include <fmt/format.h>

#include <algorithm>

#include "domain/collection/model.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_collection.h"
#include "domain/opencollection/single_document.h"
#include "domain/opencollection/values.h"
#include "platform/ascii.h"
#include "platform/records/read.h"
#include "platform/text/white_space.h"

namespace domain::opencollection {

namespace {

namespace fs = std::filesystem;

std::string variable_value(std::optional<platform::yaml::Value> const& value) {
    // An absent value gives an empty text, so the row is kept with its key.
    if (!value) return {};
    auto const* data = member(&*value, "data");
    return data ? value_text(data) : value_text(&*value);
}

}  // namespace

std::vector<variables::EnvVar> variables_from_file(std::vector<OcEnvVar> const& entries) {
    std::vector<variables::EnvVar> rows;
    rows.reserve(entries.size());
    for (auto const& entry : entries) {
        // The blank test only decides whether the row stays; the key is stored untrimmed. A
        // missing `enabled` counts as on and a missing `secret` as not secret.
        if (!entry.name || platform::text::is_blank(*entry.name)) continue;
        rows.push_back({
            .key = *entry.name,
            .value = variable_value(entry.value),
            .enabled = entry.enabled.value_or(true),
            .secret = entry.secret.value_or(false),
            .local = false,
            .kind = std::nullopt,
        });
    }
    return rows;
}

platform::Result<variables::Environment> read_environment_file(std::string_view text,
                                                               std::string_view fallback_name) {
    auto file = TRY(read_single_document<OcEnvironmentFile>(text));
    // One of the two keys is enough: a document with only `name` gives an environment without
    // rows, and one with only `variables` takes the fallback name.
    if (!file.name && !file.variables) return platform::fail(std::string(kNotAnEnvironmentFile));
    variables::Environment env;
    env.name = file.name && !platform::text::is_blank(*file.name) ? *file.name : std::string(fallback_name);
    // The id follows the name settled above, not the path, so changing the name can change the id,
    // and files that share a name share an id.
    env.id = "oc-env-" + collection::id_slug(env.name);
    if (file.variables) env.variables = variables_from_file(*file.variables);
    return env;
}

fs::path local_environment_path(fs::path const& environment_file) {
    auto stem = files::file_stem_text(environment_file);
    // For "dev.yml" this gives "dev.local.yml"; without a usable stem it gives
    // "Environment.local.yml".
    std::string name = (stem && !stem->empty() ? *stem : std::string("Environment")) + ".local.yml";
    return environment_file.parent_path() / name;
}

bool is_local_environment_file(fs::path const& path) {
    // Only the last extension is cut, so "Dev.LOCAL.yml" leaves "Dev.LOCAL", which matches once
    // lowered.
    auto stem = platform::ascii::lowered(path.stem().string());
    return stem.size() > 5 && stem.ends_with(".local");
}

std::vector<variables::Environment> read_environments(fs::path const& collection_folder,
                                                      EnvironmentFileReader const& read_file) {
    auto read = [&](fs::path const& path) { return read_file ? read_file(path) : files::read_text(path); };
    std::vector<variables::Environment> out;
    std::error_code ec;
    fs::directory_iterator it(collection_folder / kEnvironmentsFolderName, ec);
    // A folder that is absent or can't be opened gives an empty list and no diagnostic.
    if (ec) return out;
    std::vector<fs::path> paths;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code entry_ec;
        auto const& path = it->path();
        if (!fs::is_regular_file(path, entry_ec) || !files::has_yml_extension(path) ||
            is_local_environment_file(path))
            continue;
        paths.push_back(path);
    }
    // Directory iteration has no promised order; sorting keeps the result the same from one read
    // to the next.
    std::ranges::sort(paths, files::path_less);

    for (auto const& path : paths) {
        auto text = read(path);
        if (!text) {
            report_skipped(fmt::format("Skipping {}: {}", path.string(), text.error().message));
            continue;
        }
        auto fallback = files::file_stem_text(path).value_or("Environment");
        auto env = read_environment_file(*text, fallback);
        if (!env) {
            report_skipped(fmt::format("Skipping {}: {}", path.string(), env.error().message));
            continue;
        }
        auto companion_path = local_environment_path(path);
        if (fs::exists(companion_path, ec)) {
            if (auto companion_text = read(companion_path)) {
                // The name passed here only fills a gap: the companion's own name and id are
                // dropped and just its rows are taken.
                auto companion = read_environment_file(*companion_text, env->name);
                if (!companion) {
                    report_skipped(
                        fmt::format("Skipping {}: {}", companion_path.string(), companion.error().message));
                } else {
                    for (auto& row : companion->variables) {
                        // Local rows go after the shared ones and nothing is merged, so a key
                        // found in both files appears twice, the local row later. The `local` mark
                        // is what still tells them apart.
                        row.local = true;
                        env->variables.push_back(std::move(row));
                    }
                }
            }
        }
        out.push_back(std::move(*env));
    }
    return out;
}

}  // namespace domain::opencollection
