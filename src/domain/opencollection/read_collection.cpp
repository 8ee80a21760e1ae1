#include "domain/opencollection/read_collection.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>

#include "domain/opencollection/auth_state.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_environments.h"
#include "domain/opencollection/single_document.h"
#include "domain/opencollection/to_request.h"
#include "platform/ascii.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"

namespace domain::opencollection {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kParseThreadName = "collection-read";

// One file the walk meets, in the order a plain recursive walk meets it, so
// that results and messages come out as if the files were read one by one.
struct WalkItem {
    // A folder named as a request file, without a folder file of its own:
    // told to the user, as the request it replaced is gone from view.
    enum class Kind { folder_document, request_file, folder_in_place };
    Kind kind;
    fs::path path;
    std::string key;

    WalkItem(Kind k, fs::path p, std::string key_text)
        : kind(k), path(std::move(p)), key(std::move(key_text)) {}
};

// What reading and parsing one walk item gave.
struct ParsedItem {
    std::optional<std::string> read_error;
    std::optional<std::string> parse_error;
    std::optional<FolderFile> folder;
    std::optional<OcRequestFile> request;
};

bool is_request_candidate(fs::path const& name) {
    auto text = name.string();
    if (text == kFolderFileName || text == kRootFileName) return false;
    return files::has_yml_extension(name);
}

std::string child_key(std::string const& parent, fs::path const& name) {
    return parent.empty() ? name.string() : parent + "/" + name.string();
}

// Lists the tree below `folder` into `items`; a listing error ends the plan
// and is returned after the items met before it have been dealt with.
platform::Result<> plan_walk(fs::path const& folder, std::string const& key, bool is_root,
                             files::VisitedFolders& visited, std::vector<WalkItem>& items) {
    std::error_code ec;
    if (!is_root) {
        auto doc = folder / kFolderFileName;
        if (fs::is_regular_file(doc, ec)) items.emplace_back(WalkItem::Kind::folder_document, doc, key);
    }
    fs::directory_iterator it(folder, ec);
    if (ec)
        return platform::fail(
            fmt::format("Can't read {}: {}", folder.string(), files::system_error_text(ec)));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        auto const& entry = *it;
        std::error_code type_ec;
        auto status = entry.symlink_status(type_ec);
        if (type_ec)
            return platform::fail(fmt::format("Can't read entry: {}", files::system_error_text(type_ec)));
        if (fs::is_symlink(status)) continue;
        auto name = entry.path().filename();
        if (fs::is_directory(status)) {
            if (is_skipped_folder_name(name.string())) continue;
            if (is_request_candidate(name) && !fs::exists(entry.path() / kFolderFileName, type_ec)) {
                items.emplace_back(WalkItem::Kind::folder_in_place, entry.path(), key);
                continue;
            }
            if (!visited.enter(entry.path())) continue;
            TRY(plan_walk(entry.path(), child_key(key, name), false, visited, items));
        } else if (fs::is_regular_file(status) && is_request_candidate(name)) {
            items.emplace_back(WalkItem::Kind::request_file, entry.path(), key.empty() ? "." : key);
        }
    }
    if (ec) return platform::fail(fmt::format("Can't read entry: {}", files::system_error_text(ec)));
    return {};
}

ParsedItem parse_item(WalkItem const& item, RequestFileReader const& read_request) {
    ParsedItem out;
    if (item.kind == WalkItem::Kind::folder_in_place) return out;
    bool const own_read = static_cast<bool>(read_request);
    auto text = own_read ? read_request(item.path) : files::read_text(item.path);
    if (!text) {
        out.read_error = text.error().message;
        return out;
    }
    if (item.kind == WalkItem::Kind::folder_document) {
        auto doc = read_folder_yaml(*text);
        if (doc)
            out.folder = std::move(*doc);
        else
            out.parse_error = doc.error().message;
        return out;
    }
    auto doc = read_request_yaml(*text);
    if (doc)
        out.request = std::move(*doc);
    else
        out.parse_error = doc.error().message;
    return out;
}

bool is_http_request(OcRequestFile const& doc) {
    if (!doc.http) return false;
    return !doc.info.type || platform::ascii::lowered(*doc.info.type) == "http";
}

// The folder's path below the root with "/" separators; "" for the root.
std::string relative_key(fs::path const& root, fs::path const& folder) {
    std::string key;
    for (auto const& part : folder.lexically_relative(root)) {
        if (part.empty() || part == ".") continue;
        if (!key.empty()) key += '/';
        key += part.string();
    }
    return key;
}

std::vector<std::string_view> key_prefixes(std::string_view key) {
    std::vector<std::string_view> out;
    if (key == ".") return out;
    for (std::size_t slash = key.find('/'); slash != std::string_view::npos; slash = key.find('/', slash + 1))
        out.push_back(key.substr(0, slash));
    out.push_back(key);
    return out;
}

std::string_view last_segment(std::string_view prefix) {
    auto slash = prefix.rfind('/');
    return slash == std::string_view::npos ? prefix : prefix.substr(slash + 1);
}

bool has_text(std::optional<std::string> const& name) { return name && !platform::text::is_blank(*name); }

std::vector<variables::EnvVar> document_variables(std::vector<OcEnvVar> const& top,
                                                  std::optional<OcRequestDefaults> const& request) {
    if (!top.empty()) return variables_from_file(top);
    if (request) return variables_from_file(request->variables);
    return {};
}

bool runtime_is_empty(RequestRuntime const& runtime) {
    return runtime.scripts.empty() && runtime.assertions.empty() && runtime.skip_inherited.empty();
}

collection::CollectionFolder& folder_in(std::vector<collection::CollectionItem>& list,
                                        std::string_view prefix, FolderFile const* doc) {
    auto id = fmt::format("{}{}", kFolderIdPrefix, prefix);
    for (auto& item : list) {
        if (auto* folder = item.folder(); folder && folder->id == id) return *folder;
    }
    collection::CollectionFolder folder;
    folder.id = std::move(id);
    folder.name = doc && has_text(doc->info.name) ? *doc->info.name : std::string(last_segment(prefix));
    list.push_back(std::move(folder));
    return *list.back().folder();
}

std::string collection_name(CollectionRoot const& root, fs::path const& folder) {
    if (root.info && has_text(root.info->name)) return *root.info->name;
    if (auto name = files::file_name_text(folder); name && !name->empty()) return *name;
    return "Collection";
}

auth::AuthState inherited_auth(std::string_view key, FolderDocuments const& folders,
                               auth::AuthState const& collection_auth) {
    auto inherited = collection_auth;
    for (auto prefix : key_prefixes(key)) {
        auto found = folders.find(std::string(prefix));
        if (found != folders.end() && found->second.request && found->second.request->auth)
            inherited = auth_from_config(found->second.request->auth, inherited);
    }
    return inherited;
}

// The folders of each list in their stored order, each where a folder
// stood: folders appear in the order their paths sort, and their files say
// the order the user gave them.
void sort_folders(std::vector<collection::CollectionItem>& items, FolderDocuments const& docs) {
    std::vector<std::size_t> at;
    std::vector<collection::CollectionItem> folders;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (auto* f = items[i].folder()) {
            auto doc = docs.find(f->id.substr(kFolderIdPrefix.size()));
            if (doc != docs.end() && doc->second.info.seq) f->seq = *doc->second.info.seq;
            sort_folders(f->children, docs);
            at.push_back(i);
            folders.push_back(std::move(items[i]));
        }
    // Folders without a stored place come after those with one.
    std::ranges::stable_sort(folders, {}, [](auto const& item) {
        auto const seq = item.folder()->seq;
        return seq == 0 ? std::numeric_limits<std::int64_t>::max() : seq;
    });
    for (std::size_t k = 0; k < at.size(); ++k) items[at[k]] = std::move(folders[k]);
}

// The folder chain of a key, made where missing; gives the list its
// requests go to.
std::vector<collection::CollectionItem>& target_for(std::vector<collection::CollectionItem>& items,
                                                    std::string_view key, FolderDocuments const& folders) {
    auto* target = &items;
    for (auto prefix : key_prefixes(key)) {
        auto found = folders.find(std::string(prefix));
        FolderFile const* doc = found == folders.end() ? nullptr : &found->second;
        auto& folder = folder_in(*target, prefix, doc);
        if (doc) {
            if (folder.variables.empty()) folder.variables = document_variables(doc->variables, doc->request);
            if (runtime_is_empty(folder.runtime)) folder.runtime = folder_runtime(*doc);
        }
        target = &folder.children;
    }
    return *target;
}

std::optional<collection::SavedRequest> saved_request(RequestFileEntry& entry, fs::path const& walk_root,
                                                      auth::AuthState const& inherited,
                                                      DerivedTexts derived) {
    std::string name;
    if (has_text(entry.document.info.name))
        name = *entry.document.info.name;
    else
        name = files::file_stem_text(entry.path).value_or("request");
    auto tags = entry.document.info.tags;
    auto state = request_state_from_file(std::move(entry.document), inherited);
    if (!state) return std::nullopt;
    collection::SavedRequest saved;
    if (derived == DerivedTexts::computed) {
        saved = collection::SavedRequest::make(request_id_at(walk_root, entry.path), std::move(name),
                                               std::move(*state), 0);
    } else {
        saved.id = request_id_at(walk_root, entry.path);
        saved.name = std::move(name);
        saved.request = std::move(*state);
    }
    saved.tags = std::move(tags);
    return saved;
}

// A request item is 2.6 KB, so the room a list grew into while it was
// filled is given back once the tree is built.
void trim_lists(std::vector<collection::CollectionItem>& items) {
    for (auto& item : items)
        if (auto* f = item.folder()) trim_lists(f->children);
    if (items.capacity() > items.size()) items.shrink_to_fit();
}

// Builds the item tree key by key, so folders appear as the first key that
// passes through them is met. The requests are converted beforehand, in
// parallel, with the auth their key inherits.
std::size_t assemble_tree(collection::RequestCollection& out, FolderDocuments const& folders,
                          RequestFiles& requests, fs::path const& walk_root,
                          auth::AuthState const& collection_auth, FolderPlaces places, DerivedTexts derived,
                          files::ParsePool* pool) {
    struct Job {
        RequestFileEntry* entry;
        auth::AuthState const* inherited;
    };
    if (places == FolderPlaces::as_stored)
        for (auto const& folder : folders) requests.try_emplace(folder.first);
    std::vector<auth::AuthState> auths;
    auths.reserve(requests.size());
    std::vector<Job> jobs;
    for (auto& [key, entries] : requests) {
        std::ranges::stable_sort(entries, [](RequestFileEntry const& a, RequestFileEntry const& b) {
            if (a.sort != b.sort) return a.sort < b.sort;
            return files::path_less(a.path, b.path);
        });
        auths.push_back(inherited_auth(key, folders, collection_auth));
        for (auto& entry : entries) jobs.push_back({&entry, &auths.back()});
    }

    std::vector<std::optional<collection::SavedRequest>> converted(jobs.size());
    files::run_parallel(
        jobs.size(), kParseThreadName,
        [&](std::size_t i) {
            converted[i] = saved_request(*jobs[i].entry, walk_root, *jobs[i].inherited, derived);
        },
        pool);

    std::size_t count = 0;
    std::size_t next = 0;
    for (auto& [key, entries] : requests) {
        auto& target = target_for(out.items, key, folders);
        for (std::size_t i = 0; i < entries.size(); ++i, ++next) {
            if (!converted[next]) continue;
            // Kept requests keep their places as their folders do, so that a
            // save gives each the place its file already holds.
            if (places == FolderPlaces::as_stored &&
                entries[i].sort != std::numeric_limits<std::int64_t>::max())
                converted[next]->seq = entries[i].sort;
            target.push_back(std::move(*converted[next]));
            ++count;
        }
    }
    if (places == FolderPlaces::as_stored) sort_folders(out.items, folders);
    trim_lists(out.items);
    return count;
}

}  // namespace

std::string request_id_at(fs::path const& walk_root, fs::path const& file) {
    return std::string(kRequestIdPrefix) + relative_key(walk_root, file);
}

std::string folder_id_at(fs::path const& walk_root, fs::path const& folder) {
    return std::string(kFolderIdPrefix) + relative_key(walk_root, folder);
}

bool is_skipped_folder_name(std::string_view name) {
    // A name that is not valid text matches none of them.
    if (!platform::json::valid_utf8(name)) return false;
    return name == ".git" || name == kEnvironmentsFolderName || name == "node_modules" ||
           name.starts_with('.');
}

void report_skipped(std::string_view line) {
    static std::mutex stderr_lines;
    std::lock_guard lock(stderr_lines);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

platform::Result<> walk_folder(fs::path const& root, fs::path const& folder, FolderDocuments& folders,
                               RequestFiles& requests, std::vector<SkippedFile>* skipped,
                               RequestFileReader const& read_request, files::ParsePool* pool) {
    auto skip = [&](fs::path const& path, std::string message, std::string line) {
        report_skipped(line);
        if (skipped) skipped->push_back({path, std::move(message)});
    };
    std::vector<WalkItem> items;
    files::VisitedFolders visited;
    visited.enter(folder);
    auto planned = plan_walk(folder, relative_key(root, folder), folder == root, visited, items);

    std::vector<ParsedItem> parsed(items.size());
    files::run_parallel(
        items.size(), kParseThreadName,
        [&](std::size_t i) { parsed[i] = parse_item(items[i], read_request); }, pool);

    for (std::size_t i = 0; i < items.size(); ++i) {
        auto& item = items[i];
        auto& got = parsed[i];
        if (item.kind == WalkItem::Kind::folder_in_place) {
            skip(item.path, std::string(kFolderInPlaceOfRequest),
                 fmt::format("Skipping folder {}: it stands where a request file belongs",
                             item.path.string()));
            continue;
        }
        if (item.kind == WalkItem::Kind::folder_document) {
            if (got.folder)
                folders.insert_or_assign(item.key, std::move(*got.folder));
            else
                skip(item.path, "not a valid folder file",
                     fmt::format("Skipping invalid {}", item.path.string()));
            continue;
        }
        // A file that cannot be read (too large, no right, not text) is
        // left out as one that does not parse is: the rest stay reachable.
        if (got.read_error) {
            skip(item.path, *got.read_error,
                 fmt::format("Skipping {}: {}", item.path.string(), *got.read_error));
            continue;
        }
        if (got.parse_error) {
            skip(item.path, *got.parse_error,
                 fmt::format("Skipping {}: {}", item.path.string(), *got.parse_error));
            continue;
        }
        if (!is_http_request(*got.request)) continue;
        auto sort = got.request->info.seq.value_or(std::numeric_limits<std::int64_t>::max());
        requests[item.key].push_back({std::move(item.path), sort, std::move(*got.request)});
    }
    return planned;
}

platform::Result<CollectionReadResult> read_collection(fs::path const& folder, EmptyCollection empty,
                                                       FolderPlaces places,
                                                       RequestFileReader const& read_request,
                                                       DerivedTexts derived, files::ParsePool* pool) {
    std::error_code ec;
    auto resolved = fs::canonical(folder, ec);
    if (ec) return platform::fail(fmt::format("{}{}", kCantOpenFolder, files::system_error_text(ec)));
    if (!fs::is_directory(resolved, ec)) return platform::fail(std::string(kNotAFolder));

    auto walk_root = resolved;
    if (fs::is_directory(resolved / kAppFolderName, ec)) walk_root = resolved / kAppFolderName;

    auto root_path = resolved / kRootFileName;
    if (!fs::is_regular_file(root_path, ec)) return platform::fail(std::string(kMissingRootFile));
    auto root_text = read_request ? read_request(root_path) : files::read_text(root_path);
    if (!root_text)
        return platform::fail(fmt::format("Can't read {}: {}", kRootFileName, root_text.error().message));
    auto root = read_single_document<CollectionRoot>(*root_text);
    if (!root) return platform::fail(fmt::format("Invalid {}: {}", kRootFileName, root.error().message));

    auth::AuthState collection_auth;
    if (root->request && root->request->auth)
        collection_auth = auth_from_config(root->request->auth, auth::AuthState{});

    FolderDocuments folders;
    RequestFiles requests;
    std::vector<SkippedFile> skipped;
    TRY(walk_folder(walk_root, walk_root, folders, requests, &skipped, read_request, pool));
    bool const may_be_empty = empty == EmptyCollection::allowed;
    if (requests.empty() && !may_be_empty) return platform::fail(std::string(kNoRequestFiles));

    collection::RequestCollection collection;
    collection.name = collection_name(*root, resolved);
    collection.id = "project-" + collection::id_slug(collection.name);
    collection.variables = document_variables(root->variables, root->request);
    collection.runtime = folder_runtime(*root);
    collection.environments = read_environments(resolved, read_request);

    auto count =
        assemble_tree(collection, folders, requests, walk_root, collection_auth, places, derived, pool);
    if (count == 0 && !may_be_empty) return platform::fail(std::string(kNoRequestFiles));

    CollectionReadResult result;
    result.folder_path = resolved;
    result.skipped = std::move(skipped);
    result.collections.push_back(std::move(collection));
    result.request_count = count;
    return result;
}

}  // namespace domain::opencollection
