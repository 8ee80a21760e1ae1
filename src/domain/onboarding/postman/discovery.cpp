#include "domain/onboarding/postman/discovery.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include <fmt/format.h>

#include "domain/onboarding/files.h"
#include "domain/onboarding/locate_app.h"
#include "domain/onboarding/postman/archive.h"
#include "domain/onboarding/postman/store_history.h"
#include "platform/ascii.h"
#include "platform/fs/read_file.h"
#include "platform/json/parse.h"
#include "platform/json/scan.h"

namespace domain::onboarding::postman {

namespace fs = std::filesystem;
using platform::json::Value;

namespace {

// The regular files of a folder whose names are valid text, one level deep.
std::vector<fs::path> text_named_files(fs::path const& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec)) continue;
        if (!platform::json::valid_utf8(it->path().filename().native())) continue;
        out.push_back(it->path());
    }
    return out;
}

bool has_item(std::vector<PostmanItem> const& items, std::string const& id) {
    return std::any_of(items.begin(), items.end(), [&](PostmanItem const& i) { return i.id == id; });
}

void add_backup_parts(fs::path const& file, Value const& document, std::unordered_set<std::string>& env_names,
                      std::vector<PostmanItem>& items) {
    auto const file_text = path_text(file);
    if (auto const* envs = document.find("environments"); envs && envs->is_array())
        for (auto const& env : envs->as_array()) {
            auto const* name = env.find("name");
            if (!env.is_object() || !name || !name->is_string()) continue;
            if (!env_names.insert(name->as_string()).second) continue;
            auto const* values = env.find("values");
            std::uint64_t n = values && values->is_array() ? values->as_array().size() : 0;
            items.push_back({PostmanItemKind::Environment, file_text + ":env:" + name->as_string(),
                             name->as_string(), file, fmt::format("{} variables (from backup)", n), n});
        }
    if (auto const* history = document.find("history"); history && history->is_array()) {
        auto const n = static_cast<std::uint64_t>(history->as_array().size());
        auto id = file_text + ":history";
        if (n == 0 || has_item(items, id)) return;
        items.push_back({PostmanItemKind::History, std::move(id),
                         "History from " + stem_text(file).value_or("backup"), file,
                         fmt::format("{} requests", n), n});
    }
}

void scan_user_folder(fs::path const& folder, std::vector<PostmanItem>& items) {
    for (auto const& file : text_named_files(folder)) {
        auto const name = file.filename().native();
        auto const lower = platform::ascii::lowered(name);
        if (lower.ends_with(".zip") &&
            (lower.find("postman") != std::string::npos || lower.find("backup") != std::string::npos ||
             lower.find("export") != std::string::npos)) {
            scan_postman_zip(file, items);
            continue;
        }
        bool exported =
            name.ends_with(".postman_collection.json") || name.ends_with(".postman_environment.json");
        bool named = name.ends_with(".json") && (lower.find("postman") != std::string::npos ||
                                                 lower.find("history") != std::string::npos);
        if (!exported && !named) continue;
        if (auto item = read_postman_file(file)) items.push_back(std::move(*item));
    }
}

}  // namespace

Detection detect_postman() {
    if (auto appdata = appdata_folder()) {
        auto data = *appdata / "Postman";
        if (path_exists(data / "storage" / "userPartitionData.json") || path_exists(data))
            return detection(std::string(kPostmanDataNote));
    }
    if (auto local = localappdata_folder(); local && path_exists(*local / "Postman"))
        return detection(std::string(kPostmanInstallNote));
    return detection(locate_app(kPostmanSearch));
}

void scan_postman_backups(std::vector<PostmanItem>& items) {
    auto appdata = appdata_folder();
    if (!appdata || !is_folder(*appdata / "Postman")) return;
    std::vector<fs::path> backups;
    for (auto& file : text_named_files(*appdata / "Postman")) {
        auto const name = file.filename().native();
        if (name.starts_with("backup-") && name.ends_with(".json")) backups.push_back(std::move(file));
    }
    std::stable_sort(backups.begin(), backups.end(), [](fs::path const& a, fs::path const& b) {
        return a.filename().native() > b.filename().native();
    });
    std::unordered_set<std::string> env_names;
    for (auto const& file : backups) {
        if (auto item = read_postman_file(file); item && item->count != 0) items.push_back(std::move(*item));
        // Read again without the size cap: a backup too large to list whole
        // still lists its environments and history.
        auto text = platform::fs::read_file(file, {});
        if (!text) continue;
        auto document = platform::json::parse_bytes(*text);
        if (!document || !document->is_object()) continue;
        add_backup_parts(file, *document, env_names, items);
    }
}

void scan_user_exports(std::vector<PostmanItem>& items) {
    auto profile = userprofile_folder();
    if (!profile) return;
    for (auto name : {"Downloads", "Documents", "Desktop"})
        if (auto folder = *profile / name; is_folder(folder)) scan_user_folder(folder, items);
}

PostmanScan find_postman_data() {
    PostmanScan scan;
    auto found = detect_postman();
    scan.detected = found.detected;
    scan.note = std::move(found.note);
    scan_postman_backups(scan.items);
    scan_user_exports(scan.items);
    extract_store_history(scan.items);
    return scan;
}

}  // namespace domain::onboarding::postman
