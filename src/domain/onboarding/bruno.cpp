/*
 * Collects the folders that Bruno's preferences and workspace point to, drops repeats and
 * describes what is left for the user. `find_bruno_collections` drives this: it gathers candidates
 * from three sources in a fixed order, keeps the first one for each normalised path and passes it
 * to `describe_bruno_folder`, which looks at the disk to classify, name and count. The two
 * recursive walks each carry a depth and a set of visited folders. Read and parse errors turn into
 * empty values, so one bad file costs only what it would have contributed.
 */
#include "domain/onboarding/bruno.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "domain/onboarding/files.h"
#include "domain/onboarding/locate_app.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/scan.h"
#include "platform/ascii.h"
#include "platform/fs/read_file.h"
#include "platform/json/parse.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"

namespace domain::onboarding {

namespace fs = std::filesystem;
using platform::json::Value;
using VisitedFolders = opencollection::files::VisitedFolders;

namespace {

constexpr std::string_view kOpenCollectionFile = "opencollection.yml";
constexpr std::string_view kBrunoFile = "bruno.json";
constexpr std::string_view kWorkspaceFile = "workspace.yml";

// A path member: text that is not blank, trimmed.
std::optional<std::string> path_member(Value const* value) {
    // Null is accepted so that the result of a lookup can be passed in without a check of its own.
    if (!value || !value->is_string()) return std::nullopt;
    auto trimmed = platform::text::trim(value->as_string());
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

// Follows the keys one level at a time and stops with null at the first one missing. The result
// points into `root`, which must outlive it.
Value const* member_path(Value const& root, std::initializer_list<std::string_view> keys) {
    Value const* at = &root;
    for (auto key : keys) {
        at = at->find(key);
        if (!at) return nullptr;
    }
    return at;
}

std::optional<Value> read_json(fs::path const& file) {
    auto text = read_small_text_file(file);
    if (!text) return std::nullopt;
    auto value = platform::json::parse(*text);
    if (!value) return std::nullopt;
    return std::move(*value);
}

std::optional<Value> read_yaml(fs::path const& file) {
    auto text = read_small_text_file(file);
    if (!text) return std::nullopt;
    return parse_yaml_text(*text);
}

// A text that is not blank, kept as it is.
std::optional<std::string> name_member(Value const* value) {
    if (!value || !value->is_string() || platform::text::is_blank(value->as_string())) return std::nullopt;
    return value->as_string();
}

// A blank hint counts as no hint, so that naming goes on to the folder name instead of showing an
// empty label.
std::optional<std::string> hint_of(std::optional<std::string> const& hint) {
    if (!hint || platform::text::is_blank(*hint)) return std::nullopt;
    return hint;
}

void native_roots_in(fs::path const& folder, int depth, std::vector<fs::path>& roots,
                     VisitedFolders& visited) {
    if (depth > kMaxNativeRootDepth || is_skipped_folder(folder)) return;
    // This test comes before the one for bruno.json: a folder with both markers is not a native
    // root, and nothing below it is searched. `describe_bruno_folder` gives the same marker
    // precedence.
    if (is_file(folder / kOpenCollectionFile)) return;
    if (is_file(folder / kBrunoFile)) {
        roots.push_back(folder);
        // A root ends the descent, so a collection nested inside another one is not listed
        // separately.
        return;
    }
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // The error code forms keep an unreadable folder from throwing. An error ends the listing of
    // this folder only; roots already found stay, and the caller goes on with its next entry.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        // `is_directory` follows links, so a link can lead back to a folder already walked; the
        // visited set stops the walk from entering it again and listing its roots twice.
        if (!it->is_directory(type_ec) || !visited.enter(it->path())) continue;
        native_roots_in(it->path(), depth + 1, roots, visited);
    }
}

void count_in(fs::path const& folder, std::string_view extension, int depth, std::uint64_t& count,
              VisitedFolders& visited) {
    if (depth > kMaxCountDepth || is_skipped_folder(folder)) return;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_directory(type_ec)) {
            if (visited.enter(it->path())) count_in(it->path(), extension, depth + 1, count, visited);
            continue;
        }
        auto const name = it->path().filename().native();
        // The marker file shares the "yml" extension with request files, so it is left out by
        // name, at every level and not just at the top.
        if (file_extension(name) == extension && name != kOpenCollectionFile) ++count;
    }
}

// One file gives "1 request file · in Bruno workspace"; zero takes the plural, "0 request files".
std::string files_detail(std::uint64_t count, BrunoFolderOrigin origin) {
    return fmt::format("{} {} \u00b7 {}", count, count == 1 ? "request file" : "request files",
                       origin_label(origin));
}

// A configured folder wins if it holds workspace.yml. Otherwise the highest number wins: with
// "default-workspace", "default-workspace-1" and "default-workspace-2" all holding the file, the
// last is taken. The unnumbered folder is tried only after every number from 99 down to 1.
std::optional<fs::path> workspace_folder(fs::path const& data, std::optional<std::string> const& configured) {
    auto holds_workspace = [](fs::path const& folder) { return is_plain_file(folder / kWorkspaceFile); };
    if (configured && holds_workspace(*configured)) return fs::path(*configured);
    for (int n = kHighestNumberedWorkspace; n >= 1; --n)
        if (auto folder = data / fmt::format("default-workspace-{}", n); holds_workspace(folder))
            return folder;
    if (auto folder = data / "default-workspace"; holds_workspace(folder)) return folder;
    return std::nullopt;
}

// Builds the text by which two candidates count as the same folder. For an existing folder
// `display_path` has already resolved links; for a missing one the path stays as written, and the
// clean-up here makes "C:\Work\Api\" and "c:/work/api" equal.
std::string dedup_key(fs::path const& candidate) {
    auto key = path_text(display_path(candidate));
    std::replace(key.begin(), key.end(), '\\', '/');
    while (!key.empty() && key.back() == '/') key.pop_back();
    return platform::ascii::lowered(key);
}

// A folder as one source named it, before any look at the disk. Only workspace entries bring a
// hint; the other sources leave it empty.
struct Candidate {
    fs::path path;
    BrunoFolderOrigin origin;
    std::optional<std::string> hint;
};

}  // namespace

std::string_view origin_label(BrunoFolderOrigin origin) {
    switch (origin) {
        case BrunoFolderOrigin::RecentlyOpened: return "recently opened in Bruno";
        case BrunoFolderOrigin::InWorkspace: return "in Bruno workspace";
        case BrunoFolderOrigin::DefaultLocation: return "in Bruno's default folder";
    }
    return {};
}

// Goes from the strongest sign to the weakest and stops at the first hit: user data, then the
// usual install folder, then the general application search, whose result may be empty.
Detection find_bruno_install() {
    if (auto data = bruno_data_folder()) return detection("Found Bruno user data at " + path_text(*data));
    if (auto local = localappdata_folder(); local && is_folder(*local / "Programs" / "Bruno"))
        return detection(std::string(kBrunoInstallNote));
    return detection(locate_app(kBrunoSearch));
}

std::optional<fs::path> bruno_data_folder() {
    auto appdata = appdata_folder();
    if (!appdata) return std::nullopt;
    auto folder = *appdata / "bruno";
    if (!is_folder(folder)) return std::nullopt;
    return folder;
}

std::vector<BrunoFolderEntry> find_bruno_collections(fs::path const& data) {
    std::vector<std::string> recent;
    std::optional<std::string> workspace_path, default_location;
    // Missing or unreadable preferences do not end the search: the three values stay empty, and
    // the numbered and default workspace folders are still tried below.
    if (auto prefs = read_json(data / "preferences.json"); prefs && prefs->is_object()) {
        if (auto const* list = prefs->find("lastOpenedCollections"); list && list->is_array())
            for (auto const& element : list->as_array())
                if (auto path = path_member(&element)) recent.push_back(std::move(*path));
        workspace_path = path_member(member_path(*prefs, {"preferences", "general", "defaultWorkspacePath"}));
        default_location = path_member(member_path(*prefs, {"preferences", "general", "defaultLocation"}));
        // The second key is read only when the first is absent, blank or not text, so the first
        // wins when both are set.
        if (!default_location)
            default_location =
                path_member(member_path(*prefs, {"preferences", "general", "defaultCollectionLocation"}));
    }
    // The order of the three sources decides which origin and hint survive the duplicate check. A
    // folder that is both recently opened and in the workspace is shown as recently opened,
    // without the workspace's name for it.
    std::vector<Candidate> candidates;
    for (auto& path : recent) candidates.push_back({std::move(path), BrunoFolderOrigin::RecentlyOpened, {}});
    if (auto folder = workspace_folder(data, workspace_path))
        if (auto workspace = read_yaml(*folder / kWorkspaceFile))
            for (auto& [name, path] : workspace_collection_entries(*workspace, *folder))
                candidates.push_back({std::move(path), BrunoFolderOrigin::InWorkspace, std::move(name)});
    if (default_location && is_folder(*default_location)) {
        fs::path location = *default_location;
        std::vector<fs::path> roots;
        if (auto scan = opencollection::scan_collection_roots(location)) {
            for (auto& [path, name] : scan->named_roots) roots.push_back(std::move(path));
            for (auto& path : scan->unnamed_roots) roots.push_back(std::move(path));
            // Named and unnamed roots are merged and sorted by path. The scanned names are dropped
            // here, as `describe_bruno_folder` reads the name from the document itself.
            std::sort(roots.begin(), roots.end(), opencollection::files::path_less);
        }
        // Runs even when the scan above failed, and appends after the sort, so native roots follow
        // the OpenCollection ones.
        find_native_bruno_roots(location, 0, roots);
        for (auto& path : roots)
            candidates.push_back({std::move(path), BrunoFolderOrigin::DefaultLocation, {}});
    }
    std::vector<BrunoFolderEntry> out;
    std::vector<std::string> seen;
    for (auto const& c : candidates) {
        auto key = dedup_key(c.path);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(std::move(key));
        out.push_back(describe_bruno_folder(display_path(c.path), c.hint, c.origin));
    }
    return out;
}

// Tests from missing, through OpenCollection and native Bruno, to unrecognised, and returns at the
// first match. The name comes from the collection's own document if it has one, then from the
// hint, then from the folder.
BrunoFolderEntry describe_bruno_folder(fs::path const& candidate, std::optional<std::string> const& name_hint,
                                       BrunoFolderOrigin origin) {
    BrunoFolderEntry entry;
    entry.path = display_path(candidate);
    entry.origin = origin;
    auto hint = hint_of(name_hint);
    // Captures `entry` by reference and reads its path when called, so the path must be set before
    // the first use.
    auto fallback_name = [&] { return hint ? *hint : folder_display_name(entry.path); };
    std::error_code ec;
    auto status = fs::status(entry.path, ec);
    // A status that cannot be read is treated like a folder that is not there.
    if (ec || !fs::exists(status)) {
        entry.kind = BrunoFolderKind::Missing;
        entry.name = fallback_name();
        entry.detail = std::string(origin_label(origin));
        return entry;
    }
    if (fs::is_directory(status) && is_file(entry.path / kOpenCollectionFile)) {
        entry.kind = BrunoFolderKind::OpenCollection;
        count_files_with_extension(entry.path, "yml", 0, entry.file_count);
        auto doc = read_yaml(entry.path / kOpenCollectionFile);
        auto name = doc ? name_member(member_path(*doc, {"info", "name"})) : std::nullopt;
        entry.name = name ? *name : fallback_name();
        entry.detail = files_detail(entry.file_count, origin);
        return entry;
    }
    if (fs::is_directory(status) && is_file(entry.path / kBrunoFile)) {
        entry.kind = BrunoFolderKind::NativeBruno;
        auto text = platform::fs::read_file(entry.path / kBrunoFile, {});
        std::optional<std::string> name;
        // The marker alone decides the kind: if bruno.json cannot be read or parsed, the entry
        // stays native and only its name falls back.
        if (text)
            if (auto doc = platform::json::parse_bytes(*text)) name = name_member(doc->find("name"));
        entry.name = name ? *name : fallback_name();
        count_files_with_extension(entry.path, "bru", 0, entry.file_count);
        entry.detail = files_detail(entry.file_count, origin);
        return entry;
    }
    // Reached by a directory without a marker and by a path that is not a directory; the detail
    // tells them apart, and the file count stays 0.
    entry.kind = BrunoFolderKind::Unrecognized;
    entry.name = fallback_name();
    entry.detail = fs::is_directory(status)
                       ? "no collection marker \u00b7 " + std::string(origin_label(origin))
                       : std::string("not a directory");
    return entry;
}

void find_native_bruno_roots(fs::path const& folder, int depth, std::vector<fs::path>& roots) {
    VisitedFolders visited;
    // The start folder is entered by hand because the walk registers only the children it meets;
    // without this a link back to the start would be walked again.
    visited.enter(folder);
    native_roots_in(folder, depth, roots, visited);
}

// Adds to `count` without resetting it, so the caller sets the starting value.
void count_files_with_extension(fs::path const& folder, std::string_view extension, int depth,
                                std::uint64_t& count) {
    VisitedFolders visited;
    visited.enter(folder);
    count_in(folder, extension, depth, count, visited);
}

std::vector<std::pair<std::string, fs::path>> workspace_collection_entries(Value const& workspace,
                                                                           fs::path const& workspace_folder) {
    std::vector<std::pair<std::string, fs::path>> out;
    auto const* collections = workspace.find("collections");
    if (!collections || !collections->is_array()) return out;
    for (auto const& element : collections->as_array()) {
        auto name = path_member(element.find("name"));
        auto path = path_member(element.find("path"));
        // Both members are needed, so an entry lacking either is skipped and the rest still count.
        // With the workspace in "/w", the path "apis/shop" becomes "/w/apis/shop"; an absolute
        // path is kept.
        if (!name || !path) continue;
        fs::path folder = *path;
        out.emplace_back(std::move(*name), folder.is_absolute() ? folder : workspace_folder / folder);
    }
    return out;
}

fs::path display_path(fs::path const& path) {
    std::error_code ec;
    auto canonical = fs::canonical(path, ec);
    return ec ? path : canonical;
}

// Compares the last component exactly, including case. A path ending in a separator has an empty
// last component and is not skipped.
bool is_skipped_folder(fs::path const& path) {
    auto const name = path.filename().native();
    return name == "node_modules" || name == ".velmor" || name == ".git";
}

std::optional<std::string> read_small_text_file(fs::path const& path) {
    platform::fs::ReadLimits limits;
    limits.max_bytes = kMaxSmallFileBytes;
    auto text = platform::fs::read_file(path, limits);
    if (!text || !platform::json::valid_utf8(*text)) return std::nullopt;
    return std::move(*text);
}

std::string folder_display_name(fs::path const& path) {
    auto name = path.filename();
    // A root or a path with a trailing separator has no last component, so the whole path is
    // shown: "/home/api" gives "api", while "/" stays "/".
    if (name.empty()) return path_text(path);
    return path_text(name);
}

}  // namespace domain::onboarding
