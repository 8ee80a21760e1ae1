/*
 * Reads environment files into JSON objects and gathers those of one collection folder.
 * `read_environments` lists and sorts the files, passes each text to `read_environment`, then
 * reads the local sibling the same way and appends its variables. A shared file that can't be read
 * becomes a note, and the remaining files are still read.
 */
#include "domain/import/bru/environment.h"

#include <algorithm>
#include <system_error>

#include "domain/import/bru/blocks.h"
#include "domain/import/bru/convert.h"
#include "domain/opencollection/folder_files.h"
#include "platform/url/percent.h"

namespace domain::import::bru {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExternalSecretsPrefix = "vars:externalsecrets:";

std::string lossy(fs::path const& p) { return platform::url::utf8_decode_lossy(p.string()); }

}  // namespace

bool has_bru_extension(fs::path const& name) { return name.filename().extension() == ".bru"; }

Object read_environment(std::string_view name, std::string_view text) {
    auto blocks = parse_blocks(text);
    Array variables;
    if (auto const* vars = first_dictionary(blocks, "vars")) {
        for (auto const& e : *vars) {
            auto o = entry_object(e);
            o.set("secret", false);
            variables.emplace_back(std::move(o));
        }
    }
    std::size_t external = 0;
    // Unlike the plain variables, which come from the first `vars` block, secrets are gathered
    // from all blocks with a matching name. They follow the plain ones in the array.
    for (auto const& b : blocks) {
        if (b.name == "vars:secret") {
            auto const* items = b.list();
            if (!items) continue;
            for (std::string_view item : *items) {
                // `~token` gives a disabled variable named `token`; a lone `~` has no name left
                // and is dropped. Secret blocks carry names only, so the value is set to an empty
                // text.
                bool enabled = !item.starts_with('~');
                if (!enabled) item.remove_prefix(1);
                if (item.empty()) continue;
                Object o;
                o.set("name", item);
                o.set("value", "");
                o.set("enabled", enabled);
                o.set("secret", true);
                variables.emplace_back(std::move(o));
            }
        } else if (std::string_view(b.name).starts_with(kExternalSecretsPrefix)) {
            if (auto const* d = b.dictionary()) external += d->size();
        }
    }
    Object env;
    env.set("name", name);
    env.set("variables", std::move(variables));
    if (external > 0) {
        Object secrets;
        // Only the number of external secrets is passed on: three entries give an array of three
        // empty objects.
        secrets.set("variables", Array(external, JsonValue(Object{})));
        env.set("externalSecrets", std::move(secrets));
    }
    return env;
}

Array read_environments(fs::path const& root, std::string const& collection_name,
                        std::vector<ImportNote>& notes) {
    Array out;
    auto folder = root / "environments";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    std::vector<fs::path> files;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code kind_error;
        auto const& p = it->path();
        if (!it->is_regular_file(kind_error) || kind_error || !has_bru_extension(p)) continue;
        // `dev.local.bru` has the stem `dev.local` and is no environment of its own; its variables
        // join those of `dev.bru` below.
        if (p.stem().string().ends_with(".local")) continue;
        files.push_back(p);
    }
    // Directory iteration has no defined order, so sorting keeps the result the same between runs.
    std::sort(files.begin(), files.end(), [](fs::path const& a, fs::path const& b) {
        return a.filename().native() < b.filename().native();
    });
    for (auto const& file : files) {
        auto text = opencollection::files::read_text(file);
        if (!text) {
            notes.emplace_back(collection_name + " / environments / " + lossy(file.filename()),
                               "Skipped: can't read file: " + text.error().message, true);
            continue;
        }
        auto name = lossy(file.stem());
        auto env = read_environment(name, *text);
        // Built from the native stem, not from `name`: the lossy text may differ from the name on
        // disk and would then miss the file.
        auto local_file = file.parent_path() / (file.stem().native() + ".local.bru");
        if (auto local_text = opencollection::files::read_text(local_file)) {
            auto local = read_environment(name, *local_text);
            auto* into = env.find("variables");
            auto const* from = local.find("variables");
            if (into && from && into->is_array() && from->is_array()) {
                // Local variables are copied, marked and appended after the shared ones. A name
                // present in both files stays twice, with the local entry later.
                for (auto v : from->as_array()) {
                    v.as_object().set("local", true);
                    into->as_array().push_back(std::move(v));
                }
            }
        }
        out.emplace_back(std::move(env));
    }
    return out;
}

}  // namespace domain::import::bru
