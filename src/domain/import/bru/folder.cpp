/*
 * Imports a Bruno collection folder by first building the same kind of JSON document as a
 * collection export and then handing it to the export importer. `read_folder_document` reads the
 * settings, walks the folder tree and adds the environments; `import_folder` converts the
 * document, then makes file paths absolute to the folder and adds the `.env` variables.
 * `WalkState` is shared by the whole recursive walk and carries the ignore list, the folders
 * already entered, the display path for notes and a pointer to the caller's notes. Problems with
 * single items become notes, while a missing folder or an unreadable settings file fails the
 * import.
 */
#include "domain/import/bru/folder.h"

#include <algorithm>
#include <system_error>

#include "domain/import/bru/environment.h"
#include "domain/import/bru/folder_file.h"
#include "domain/import/bru/request_file.h"
#include "domain/import/bruno/collection.h"
#include "domain/import/tree.h"
#include "domain/opencollection/read_collection.h"
#include "platform/json/parse.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"
#include "platform/url/percent.h"

namespace domain::import::bru {

namespace {

namespace fs = std::filesystem;
namespace json = platform::json;

std::string lossy_path_text(fs::path const& p) { return platform::url::utf8_decode_lossy(p.string()); }

// Present and not a folder (links followed).
bool is_file_entry(fs::path const& p) {
    std::error_code ec;
    auto s = fs::status(p, ec);
    return !ec && fs::exists(s) && !fs::is_directory(s);
}

bool is_folder(fs::path const& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The trimmed text of a member when it is a text that is not blank.
std::optional<std::string> filled_text(json::Value const* v) {
    if (!v || !v->is_string()) return std::nullopt;
    auto t = platform::text::trim(v->as_string());
    if (t.empty()) return std::nullopt;
    return std::string(t);
}

// The result points into `root`, so it must be used before `root` is moved from or destroyed.
json::Value const* meta_member(std::optional<json::Object> const& root, std::string_view key) {
    if (!root) return nullptr;
    auto const* meta = root->find("meta");
    return meta ? meta->find(key) : nullptr;
}

// Resolving the path first gives `.` or a path with a trailing slash the folder's real name. If
// that fails, the last part of the path as given is used, and the name is empty when that part is
// empty, `.` or `..`.
std::string fallback_name(fs::path const& folder) {
    std::error_code ec;
    auto canonical = fs::canonical(folder, ec);
    if (!ec && canonical.has_filename()) return lossy_path_text(canonical.filename());
    auto name = folder.filename();
    if (name.empty() || name == "." || name == "..") return {};
    return lossy_path_text(name);
}

// The defaults apply only when the settings hold no `ignore` array. An array replaces them
// entirely, even an empty one, and its entries that are not texts are dropped.
std::vector<std::string> ignore_list(json::Value const* config) {
    auto const* ignore = config ? config->find("ignore") : nullptr;
    if (!ignore || !ignore->is_array()) return {"node_modules", ".git"};
    std::vector<std::string> out;
    for (auto const& e : ignore->as_array())
        if (e.is_string()) out.push_back(e.as_string());
    return out;
}

// Checked apart from the ignore list, so a custom list can't bring these folders back in.
bool always_skipped(std::string_view name) {
    return name == "node_modules" || name == ".velmor" || name == ".git";
}

std::string joined(std::vector<std::string> const& path) { return join_path(path); }

constexpr std::string_view kDotEnvFileName = ".env";

// Bruno reads the files a request sends relative to the collection folder.
void anchor_file_paths(std::vector<collection::CollectionItem>& items, fs::path const& folder) {
    // With the folder `/work/api`, `img/a.png` becomes `/work/api/img/a.png` and `../a.png`
    // becomes `/work/a.png`. Empty and absolute paths stay as they are.
    auto anchored = [&](std::string& path) {
        if (path.empty() || fs::path(path).is_absolute()) return;
        path = lossy_path_text((folder / fs::path(path)).lexically_normal());
    };
    for (auto& item : items) {
        if (auto* f = item.folder()) {
            // The same `folder` is passed down at each depth, since paths are relative to the
            // collection and not to the subfolder holding the request.
            anchor_file_paths(f->children, folder);
        } else if (auto* r = item.request()) {
            anchored(r->request.binary_file);
            for (auto& part : r->request.multipart_params)
                if (part.kind == request::MultipartKind::file) anchored(part.value);
        }
    }
}

}  // namespace

// Gives the key and value pairs of a dotenv text. Lines without `=`, comment lines and lines with
// an empty key are skipped; an empty value is kept.
std::vector<std::pair<std::string, std::string>> read_dotenv(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        auto line = platform::text::trim(text.substr(start, end - start));
        // Moved on before the `continue` statements below, so a skipped line can't stall the loop.
        start = end + 1;
        if (line.starts_with("export ")) line = platform::text::trim(line.substr(7));
        auto eq = line.find('=');
        if (line.empty() || line.front() == '#' || eq == std::string_view::npos) continue;
        auto key = platform::text::trim(line.substr(0, eq));
        auto value = platform::text::trim(line.substr(eq + 1));
        if (key.empty()) continue;
        std::string read;
        // The length check keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            auto inner = value.substr(1, value.size() - 2);
            // Double quotes read \n as a line break, as dotenv does.
            for (std::size_t i = 0; i < inner.size(); ++i) {
                if (value.front() == '"' && inner[i] == '\\' && i + 1 < inner.size() && inner[i + 1] == 'n') {
                    read += '\n';
                    ++i;
                } else {
                    read += inner[i];
                }
            }
        } else {
            // An unquoted value ends where a comment starts.
            if (auto hash = value.find(" #"); hash != std::string_view::npos) value = value.substr(0, hash);
            // `a#b  # note` is cut at the first blank followed by `#`, leaving `a#b` and one
            // blank, which this second trim removes.
            read = std::string(platform::text::trim(value));
        }
        // The last assignment of a key wins and takes the later position: `A=1`, `B=2`, `A=3`
        // gives `B=2`, `A=3`.
        std::erase_if(out, [&](auto const& e) { return e.first == key; });
        out.emplace_back(std::string(key), std::move(read));
    }
    return out;
}

// Climbs from the given folder, or from the folder of the given file, to the nearest one holding
// the settings file. From `/w/api/users` it looks in `users`, `api`, `w` and `/`.
std::optional<fs::path> find_collection_root(fs::path const& path) {
    fs::path start;
    if (is_folder(path)) {
        start = path;
    } else {
        auto name = path.filename();
        auto text = name.string();
        if (!json::valid_utf8(text)) return std::nullopt;
        if (text != kConfigFileName && !has_bru_extension(name)) return std::nullopt;
        start = path.parent_path();
    }
    for (auto folder = start;;) {
        auto here = path_or_dot(folder);
        if (is_file_entry(here / kConfigFileName)) {
            // The nearest settings file decides: if the other format's root file lies beside it,
            // the answer is none and the climb does not go on.
            if (is_file_entry(here / opencollection::kRootFileName)) return std::nullopt;
            return here;
        }
        // An absolute path ends where the parent equals the folder itself. A relative one ends at
        // the empty path, which is still looked at once through `path_or_dot` before the loop
        // stops.
        auto parent = folder.parent_path();
        if (folder.empty() || parent == folder) return std::nullopt;
        folder = parent;
    }
}

// Turns one folder into its list of items, calling itself for subfolders. `state.item_path` names
// the folder being read, so pushes and pops must stay balanced for notes to show the right place.
json::Array walk_folder(fs::path const& folder, std::size_t depth, WalkState& state) {
    json::Array items;
    // The caller still lists a folder beyond the limit, but with no children.
    if (depth > kMaxWalkDepth) return items;
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) {
        state.notes->emplace_back(
            joined(state.item_path),
            "Skipped folder: can't read directory: " + opencollection::files::system_error_text(ec), true);
        return items;
    }
    // Entries are collected before sorting because directory order is undefined. Folders and
    // requests end up mixed in one order by file name.
    for (; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    std::sort(entries.begin(), entries.end(), [](fs::directory_entry const& a, fs::directory_entry const& b) {
        return a.path().filename().native() < b.path().filename().native();
    });

    for (auto const& entry : entries) {
        auto const& p = entry.path();
        auto name = lossy_path_text(p.filename());
        std::error_code kind_error;
        if (entry.is_directory(kind_error)) {
            if (always_skipped(name) ||
                std::find(state.ignore.begin(), state.ignore.end(), name) != state.ignore.end())
                continue;
            // Only the top-level environments folder is special, as `read_environments` handles
            // it. A deeper folder of that name is walked like any other.
            if (depth == 0 && name == opencollection::kEnvironmentsFolderName) continue;
            // A link to a folder already being read would repeat it (and a
            // link to an ancestor would repeat everything above).
            if (!state.visited.enter(p)) continue;
            // Read before the children, because the display name found here goes into the path of
            // the notes made below this folder.
            auto root = read_folder_file(p / "folder.bru", *state.notes);
            auto display = filled_text(meta_member(root, "name")).value_or(name);
            state.item_path.push_back(display);
            auto children = walk_folder(p, depth + 1, state);
            state.item_path.pop_back();
            json::Object item;
            item.set("type", "folder");
            item.set("name", display);
            item.set("items", std::move(children));
            // `seq` points into `root`, so it has to be copied before `root` is moved on the next
            // line.
            if (auto const* seq = meta_member(root, "seq")) item.set("seq", *seq);
            if (root) item.set("root", std::move(*root));
            items.emplace_back(std::move(item));
            continue;
        }
        // `kind_error` is tested twice on purpose: first for the result of `is_directory` above,
        // then for that of `is_regular_file`, which overwrites it.
        if (kind_error || !entry.is_regular_file(kind_error) || kind_error || !has_bru_extension(p)) continue;
        // These hold settings, not requests. A `collection.bru` below the top level is read as a
        // request.
        if (name == "folder.bru" || (depth == 0 && name == "collection.bru")) continue;
        auto text = opencollection::files::read_text(p);
        if (!text) {
            state.item_path.push_back(name);
            state.notes->emplace_back(joined(state.item_path),
                                      "Skipped: can't read file: " + text.error().message, true);
            state.item_path.pop_back();
            continue;
        }
        items.emplace_back(read_request_file(lossy_path_text(p.stem()), *text));
    }
    return items;
}

// Fails when there is no usable folder or settings file to read. Settings text that isn't valid
// JSON only leaves a note, and the import goes on with default ignores and another source for the
// name.
platform::Result<FolderDocument> read_folder_document(fs::path const& folder) {
    if (!is_folder(folder)) return platform::fail(std::string(kNotAFolder));
    auto config_path = folder / kConfigFileName;
    if (!is_file_entry(config_path)) return platform::fail(std::string(kNotABrunoFolder));
    auto config_text = opencollection::files::read_text(config_path);
    if (!config_text)
        return platform::fail("can't read " + std::string(kConfigFileName) + ": " +
                              config_text.error().message);

    FolderDocument out;
    std::optional<json::Value> config;
    if (auto parsed = json::parse(*config_text)) {
        if (parsed->is_object()) config = std::move(*parsed);
    } else {
        out.notes.emplace_back(std::string(kConfigFileName),
                               std::string(kConfigFileName) + " is not valid JSON (" +
                                   parsed.error().message + ") — collection settings ignored");
    }
    // Points into `config`, so its last use must come before `config` is moved into the document
    // at the end.
    auto const* config_value = config ? &*config : nullptr;

    auto root = read_folder_file(folder / "collection.bru", out.notes);
    // The first name that isn't blank wins: the settings file, then the meta block of
    // `collection.bru`, then the folder's own name.
    auto name = filled_text(config_value ? config_value->find("name") : nullptr);
    if (!name) name = filled_text(meta_member(root, "name"));
    if (!name) name = fallback_name(folder);

    WalkState state;
    state.root = folder;
    state.ignore = ignore_list(config_value);
    state.item_path = {*name};
    state.notes = &out.notes;
    // Entered before the walk starts, so a link inside the collection that leads back to its top
    // folder is skipped.
    state.visited.enter(folder);
    auto items = walk_folder(folder, 0, state);
    auto environments = read_environments(folder, *name, out.notes);

    json::Object doc;
    doc.set("name", *name);
    doc.set("version", "1");
    doc.set("items", std::move(items));
    doc.set("environments", std::move(environments));
    if (root) doc.set("root", std::move(*root));
    if (config) doc.set("brunoConfig", std::move(*config));
    out.document = std::move(doc);
    return out;
}

platform::Result<ImportResult> import_folder(fs::path const& folder) {
    auto read = TRY(read_folder_document(folder));
    auto result = TRY(bruno::import_collection(read.document));
    result.format = ImportFormat::bruno_collection_folder;
    if (!result.collections.empty()) {
        // Done after the conversion, when the file fields are known, and before the result leaves,
        // since the folder is not part of the document.
        anchor_file_paths(result.collections.front().items, folder);
        // Secrets like the file they come from, which stays out of shared files.
        auto& variables = result.collections.front().variables;
        // A missing or unreadable file counts as an empty text, which adds no variables and no
        // note.
        auto dotenv = opencollection::files::read_text(folder / kDotEnvFileName);
        for (auto& [key, value] : read_dotenv(dotenv ? *dotenv : std::string())) {
            request::EnvVar v;
            v.key = std::string(variables::kProcessEnvPrefix) + key;
            v.value = std::move(value);
            v.secret = true;
            variables.push_back(std::move(v));
        }
    }
    // Notes from reading the folder come first, followed by those of the conversion. The joined
    // list then replaces `result.notes`, whose elements were moved from.
    read.notes.insert(read.notes.end(), std::make_move_iterator(result.notes.begin()),
                      std::make_move_iterator(result.notes.end()));
    result.notes = std::move(read.notes);
    return result;
}

}  // namespace domain::import::bru
