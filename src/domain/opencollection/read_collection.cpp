#include "domain/opencollection/read_collection.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>
#include <set>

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
// A large collection has a million of them: each names its folder by place
// in the walk's folder list and holds only its own name.
struct WalkItem {
    // A folder named as a request file, without a folder file of its own:
    // told to the user, as the request it replaced is gone from view.
    enum class Kind { folder_document, request_file, folder_in_place };
    Kind kind;
    std::uint32_t folder;
    // The file's, or for a folder in place the folder's, name.
    std::string name;
};

// A folder the walk entered, with its key: its path below the walk root
// with "/" separators.
struct WalkFolder {
    fs::path path;
    std::string key;
};

struct WalkPlan {
    std::vector<WalkFolder> folders;
    std::vector<WalkItem> items;

    fs::path path_of(WalkItem const& item) const { return folders[item.folder].path / item.name; }
    std::string const& key_of(WalkItem const& item) const { return folders[item.folder].key; }
};

// What reading and parsing one folder file gave.
struct ParsedFolder {
    std::optional<std::string> error;
    std::optional<FolderFile> folder;
};

// What reading, parsing and converting one request file gave; the parsed
// document itself is not kept.
struct ConvertedRequest {
    std::optional<std::string> read_error;
    std::optional<std::string> parse_error;
    bool http = false;
    // The document's info seq, else the largest number, so those come last.
    std::int64_t sort = 0;
    // None when the document does not make a request; for a read of names
    // only, the request's id and name in its place.
    std::unique_ptr<collection::SavedRequest> request;
    std::unique_ptr<ItemName> named;
};

bool is_request_candidate(fs::path const& name) {
    auto text = name.string();
    if (text == kFolderFileName || text == kRootFileName) return false;
    return files::has_yml_extension(name);
}

std::string child_key(std::string const& parent, fs::path const& name) {
    return parent.empty() ? name.string() : parent + "/" + name.string();
}

// Lists the tree below `folder` into the plan; a listing error ends the plan
// and is returned after the items met before it have been dealt with.
platform::Result<> plan_walk(fs::path const& folder, std::string const& key, bool is_root,
                             files::VisitedFolders& visited, WalkPlan& plan) {
    std::error_code ec;
    auto const at = static_cast<std::uint32_t>(plan.folders.size());
    plan.folders.push_back({folder, key});
    if (!is_root) {
        if (fs::is_regular_file(folder / kFolderFileName, ec))
            plan.items.push_back({WalkItem::Kind::folder_document, at, std::string(kFolderFileName)});
    }
    fs::directory_iterator it(folder, ec);
    if (ec)
        return platform::fail(
            fmt::format("Can't read {}: {}", folder.string(), files::system_error_text(ec)));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        auto const& entry = *it;
        std::error_code type_ec;
        // The type the listing gives, where the file system gives one: a
        // folder of many files then takes no status call for each.
        bool const link = entry.is_symlink(type_ec);
        bool const folder = !type_ec && !link && entry.is_directory(type_ec);
        bool const file = !type_ec && !link && !folder && entry.is_regular_file(type_ec);
        if (type_ec)
            return platform::fail(fmt::format("Can't read entry: {}", files::system_error_text(type_ec)));
        if (link) continue;
        auto name = entry.path().filename();
        if (folder) {
            if (is_skipped_folder_name(name.string())) continue;
            if (is_request_candidate(name) && !fs::exists(entry.path() / kFolderFileName, type_ec)) {
                plan.items.push_back({WalkItem::Kind::folder_in_place, at, name.string()});
                continue;
            }
            if (!visited.enter(entry.path())) continue;
            TRY(plan_walk(entry.path(), child_key(key, name), false, visited, plan));
        } else if (file && is_request_candidate(name)) {
            plan.items.push_back({WalkItem::Kind::request_file, at, name.string()});
        }
    }
    if (ec) return platform::fail(fmt::format("Can't read entry: {}", files::system_error_text(ec)));
    return {};
}

ParsedFolder parse_folder(fs::path const& path, RequestFileReader const& read_request) {
    ParsedFolder out;
    auto text = read_request ? read_request(path) : files::read_text(path);
    if (!text) {
        out.error = text.error().message;
        return out;
    }
    auto doc = read_folder_yaml(*text);
    if (doc)
        out.folder = std::move(*doc);
    else
        out.error = doc.error().message;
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

std::string folder_name(std::string_view prefix, FolderFile const* doc) {
    return doc && has_text(doc->info.name) ? *doc->info.name : std::string(last_segment(prefix));
}

collection::CollectionFolder& folder_in(std::vector<collection::CollectionItem>& list,
                                        std::string_view prefix, FolderFile const* doc) {
    auto id = fmt::format("{}{}", kFolderIdPrefix, prefix);
    // Keys come in order, so the folder asked for is most often the one made
    // last: a list of many folders is searched from its end.
    for (auto item = list.rbegin(); item != list.rend(); ++item) {
        if (auto* folder = item->folder(); folder && folder->id == id) return *folder;
    }
    collection::CollectionFolder folder;
    folder.id = std::move(id);
    folder.name = folder_name(prefix, doc);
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
// requests go to. A folder whose file gives its requests an auth other than
// the one above it keeps that auth, as the requests that say `inherit` take it.
std::vector<collection::CollectionItem>& target_for(std::vector<collection::CollectionItem>& items,
                                                    std::string_view key, FolderDocuments const& folders,
                                                    auth::AuthState const& collection_auth) {
    auto* target = &items;
    auth::AuthState above = collection_auth;
    for (auto prefix : key_prefixes(key)) {
        auto found = folders.find(std::string(prefix));
        FolderFile const* doc = found == folders.end() ? nullptr : &found->second;
        auto& folder = folder_in(*target, prefix, doc);
        if (doc) {
            if (folder.variables.empty()) folder.variables = document_variables(doc->variables, doc->request);
            if (runtime_is_empty(folder.runtime)) folder.runtime = folder_runtime(*doc);
            if (doc->request && doc->request->auth) {
                auto below = auth_from_config(doc->request->auth, above);
                if (!folder.auth && below != above) folder.auth = below;
                above = std::move(below);
            }
        }
        target = &folder.children;
    }
    return *target;
}

// The request of a parsed document, with the auth its folder inherits.
std::unique_ptr<collection::SavedRequest> saved_request(OcRequestFile document, std::string id,
                                                        fs::path const& file,
                                                        auth::AuthState const& inherited,
                                                        DerivedTexts derived) {
    std::string name;
    if (has_text(document.info.name))
        name = *document.info.name;
    else
        name = files::file_stem_text(file).value_or("request");
    auto tags = std::move(document.info.tags);
    auto state = request_state_from_file(std::move(document), inherited);
    if (!state) return nullptr;
    show_query_both_ways(*state);
    auto saved = std::make_unique<collection::SavedRequest>();
    if (derived == DerivedTexts::computed) {
        *saved = collection::SavedRequest::make(std::move(id), std::move(name), std::move(*state), 0);
    } else {
        saved->id = std::move(id);
        saved->name = std::move(name);
        saved->request = std::move(*state);
    }
    saved->tags = std::move(tags);
    return saved;
}

// A request item is 2.6 KB, so the room a list grew into while it was
// filled is given back once the tree is built.
void trim_lists(std::vector<collection::CollectionItem>& items) {
    for (auto& item : items)
        if (auto* f = item.folder()) trim_lists(f->children);
    if (items.capacity() > items.size()) items.shrink_to_fit();
}

// The key a request file is filed under: its folder's, "." for the walk root.
std::string const& request_key(WalkPlan const& plan, WalkItem const& item) {
    static std::string const root_key = ".";
    auto const& key = plan.key_of(item);
    return key.empty() ? root_key : key;
}

// One request file of a folder, by its place in the walk.
struct FiledRequest {
    std::size_t item;
    std::int64_t sort;
};
// Keyed as `FolderDocuments` by the parent folder; "." for the walk root.
using FiledRequests = std::map<std::string, std::vector<FiledRequest>>;

// Builds the item tree key by key, so folders appear as the first key that
// passes through them is met. Each request is moved out of `converted` into
// its place, so the two are never both held whole.
std::size_t assemble_tree(collection::RequestCollection& out, FolderDocuments const& folders,
                          FiledRequests& requests, WalkPlan const& plan,
                          std::vector<ConvertedRequest>& converted, FolderPlaces places,
                          auth::AuthState const& collection_auth) {
    if (places == FolderPlaces::as_stored)
        for (auto const& folder : folders) requests.try_emplace(folder.first);
    std::size_t count = 0;
    for (auto& [key, entries] : requests) {
        std::ranges::stable_sort(entries, [&](FiledRequest const& a, FiledRequest const& b) {
            if (a.sort != b.sort) return a.sort < b.sort;
            return plan.items[a.item].name < plan.items[b.item].name;
        });
        auto& target = target_for(out.items, key, folders, collection_auth);
        target.reserve(target.size() + entries.size());
        for (auto const& entry : entries) {
            auto& request = converted[entry.item].request;
            if (!request) continue;
            // Kept requests keep their places as their folders do, so that a
            // save gives each the place its file already holds.
            if (places == FolderPlaces::as_stored && entry.sort != std::numeric_limits<std::int64_t>::max())
                request->seq = entry.sort;
            target.push_back(std::move(*request));
            request.reset();
            ++count;
        }
    }
    if (places == FolderPlaces::as_stored) sort_folders(out.items, folders);
    trim_lists(out.items);
    return count;
}

// Every folder file of the walk read and parsed, on a few threads; filed by
// key, or told as skipped in walk order later.
FolderDocuments parse_folders(WalkPlan const& plan, RequestFileReader const& read_request,
                              files::ParsePool* pool) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < plan.items.size(); ++i)
        if (plan.items[i].kind == WalkItem::Kind::folder_document) at.push_back(i);
    std::vector<ParsedFolder> parsed(at.size());
    files::run_parallel(
        at.size(), kParseThreadName,
        [&](std::size_t k) { parsed[k] = parse_folder(plan.path_of(plan.items[at[k]]), read_request); },
        pool);
    FolderDocuments out;
    for (std::size_t k = 0; k < at.size(); ++k)
        if (parsed[k].folder)
            out.insert_or_assign(plan.key_of(plan.items[at[k]]), std::move(*parsed[k].folder));
    return out;
}

// Every request file of the walk read, parsed and made a request with the
// auth its folder inherits, on a few threads; each parsed document is
// dropped as soon as its request is made.
std::vector<ConvertedRequest> convert_requests(WalkPlan const& plan, fs::path const& walk_root,
                                               FolderDocuments const& folders,
                                               auth::AuthState const& collection_auth,
                                               RequestFileReader const& read_request, DerivedTexts derived,
                                               bool names_only, files::ParsePool* pool) {
    std::map<std::string, auth::AuthState> auths;
    std::vector<auth::AuthState const*> auth_of(plan.items.size(), nullptr);
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
        if (plan.items[i].kind != WalkItem::Kind::request_file) continue;
        auto const& key = request_key(plan, plan.items[i]);
        auto it = auths.find(key);
        if (it == auths.end()) it = auths.emplace(key, inherited_auth(key, folders, collection_auth)).first;
        auth_of[i] = &it->second;
    }
    std::vector<ConvertedRequest> out(plan.items.size());
    files::run_parallel(
        plan.items.size(), kParseThreadName,
        [&](std::size_t i) {
            auto const& item = plan.items[i];
            if (item.kind != WalkItem::Kind::request_file) return;
            auto& got = out[i];
            auto const path = plan.path_of(item);
            auto text = read_request ? read_request(path) : files::read_text(path);
            if (!text) {
                got.read_error = text.error().message;
                return;
            }
            auto doc = read_request_yaml(*text);
            if (!doc) {
                got.parse_error = doc.error().message;
                return;
            }
            got.http = is_http_request(*doc);
            if (!got.http) return;
            got.sort = doc->info.seq.value_or(std::numeric_limits<std::int64_t>::max());
            got.request = saved_request(std::move(*doc), request_id_at(walk_root, path), path, *auth_of[i],
                                        names_only ? DerivedTexts::left_to_caller : derived);
            if (names_only && got.request) {
                got.named = std::make_unique<ItemName>(
                    ItemName{std::move(got.request->id), std::move(got.request->name)});
                got.request.reset();
            }
        },
        pool);
    return out;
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

namespace {

// What the files of a collection folder say, short of the item tree.
struct ReadParts {
    fs::path resolved;
    CollectionRoot root;
    WalkPlan plan;
    FolderDocuments folders;
    std::vector<ConvertedRequest> converted;
    FiledRequests requests;
    std::vector<SkippedFile> skipped;
    // What the root file gives the requests that say `inherit`.
    auth::AuthState collection_auth;
};

platform::Result<ReadParts> read_parts(fs::path const& folder, EmptyCollection empty,
                                       RequestFileReader const& read_request, DerivedTexts derived,
                                       bool names_only, files::ParsePool* pool) {
    ReadParts parts;
    std::error_code ec;
    parts.resolved = fs::canonical(folder, ec);
    auto const& resolved = parts.resolved;
    if (ec) return platform::fail(fmt::format("{}{}", kCantOpenFolder, files::system_error_text(ec)));
    if (!fs::is_directory(resolved, ec)) return platform::fail(std::string(kNotAFolder));

    auto walk_root = resolved;
    if (fs::is_directory(resolved / kAppFolderName, ec)) walk_root = resolved / kAppFolderName;

    auto root_path = resolved / kRootFileName;
    if (auto problem = root_file_problem(resolved)) return platform::fail(std::move(problem->message));
    auto root_text = read_request ? read_request(root_path) : files::read_text(root_path);
    if (!root_text)
        return platform::fail(
            fmt::format("Can't read {}: {}", root_path.string(), root_text.error().message));
    auto root = read_single_document<CollectionRoot>(*root_text);
    if (!root) return platform::fail(fmt::format("Invalid {}: {}", kRootFileName, root.error().message));
    parts.root = std::move(*root);

    auto& collection_auth = parts.collection_auth;
    if (parts.root.request && parts.root.request->auth)
        collection_auth = auth_from_config(parts.root.request->auth, auth::AuthState{});

    auto skip = [&](fs::path const& path, std::string message, std::string line) {
        report_skipped(line);
        parts.skipped.push_back({path, std::move(message)});
    };
    auto& plan = parts.plan;
    files::VisitedFolders visited;
    visited.enter(walk_root);
    auto planned = plan_walk(walk_root, "", true, visited, plan);

    // The folder files first: the requests below them inherit their auth.
    parts.folders = parse_folders(plan, read_request, pool);
    auto const& folders = parts.folders;
    parts.converted =
        convert_requests(plan, walk_root, folders, collection_auth, read_request, derived, names_only, pool);

    // What the files gave, told in walk order.
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
        auto const& item = plan.items[i];
        auto const& got = parts.converted[i];
        if (item.kind == WalkItem::Kind::folder_in_place) {
            auto const path = plan.path_of(item);
            skip(path, std::string(kFolderInPlaceOfRequest),
                 fmt::format("Skipping folder {}: it stands where a request file belongs", path.string()));
            continue;
        }
        if (item.kind == WalkItem::Kind::folder_document) {
            if (!folders.contains(plan.key_of(item))) {
                auto const path = plan.path_of(item);
                skip(path, "not a valid folder file", fmt::format("Skipping invalid {}", path.string()));
            }
            continue;
        }
        // A file that cannot be read (too large, no right, not text) is
        // left out as one that does not parse is: the rest stay reachable.
        if (got.read_error) {
            auto const path = plan.path_of(item);
            skip(path, *got.read_error, fmt::format("Skipping {}: {}", path.string(), *got.read_error));
            continue;
        }
        if (got.parse_error) {
            auto const path = plan.path_of(item);
            skip(path, *got.parse_error, fmt::format("Skipping {}: {}", path.string(), *got.parse_error));
            continue;
        }
        if (!got.http) continue;
        parts.requests[request_key(plan, item)].push_back({i, got.sort});
    }
    TRY(std::move(planned));
    if (parts.requests.empty() && empty == EmptyCollection::fail)
        return platform::fail(std::string(kNoRequestFiles));
    return parts;
}

}  // namespace

std::optional<RootFileProblem> root_file_problem(fs::path const& folder) {
    auto const path = folder / kRootFileName;
    std::error_code ec;
    auto const status = fs::status(path, ec);
    // A missing folder on the way is a missing file too; any other failure
    // is its own cause, not a missing file.
    if (status.type() == fs::file_type::not_found)
        return RootFileProblem{true, std::string(kMissingRootFile)};
    auto cant_read = [&](std::string_view why) {
        return RootFileProblem{false, fmt::format("Can't read {}: {}", path.string(), why)};
    };
    if (ec) return cant_read(files::system_error_text(ec));
    if (status.type() == fs::file_type::directory) return cant_read(kRootFileIsFolder);
    if (status.type() != fs::file_type::regular) return cant_read(kRootFileNotRegular);
    return std::nullopt;
}

platform::Result<CollectionReadResult> read_collection(fs::path const& folder, EmptyCollection empty,
                                                       FolderPlaces places,
                                                       RequestFileReader const& read_request,
                                                       DerivedTexts derived, files::ParsePool* pool) {
    auto parts = TRY(read_parts(folder, empty, read_request, derived, false, pool));
    collection::RequestCollection collection;
    collection.name = collection_name(parts.root, parts.resolved);
    collection.id = "project-" + collection::id_slug(collection.name);
    collection.variables = document_variables(parts.root.variables, parts.root.request);
    collection.runtime = folder_runtime(parts.root);
    collection.environments = read_environments(parts.resolved, read_request);

    if (parts.collection_auth != auth::AuthState{}) collection.auth = parts.collection_auth;
    auto count = assemble_tree(collection, parts.folders, parts.requests, parts.plan, parts.converted, places,
                               parts.collection_auth);
    if (count == 0 && empty == EmptyCollection::fail) return platform::fail(std::string(kNoRequestFiles));

    CollectionReadResult result;
    result.folder_path = parts.resolved;
    result.skipped = std::move(parts.skipped);
    result.collections.push_back(std::move(collection));
    result.request_count = count;
    return result;
}

platform::Result<std::vector<ItemName>> read_collection_item_names(fs::path const& folder,
                                                                   EmptyCollection empty, FolderPlaces places,
                                                                   files::ParsePool* pool) {
    auto parts = TRY(read_parts(folder, empty, {}, DerivedTexts::left_to_caller, true, pool));
    if (places == FolderPlaces::as_stored)
        for (auto const& f : parts.folders) parts.requests.try_emplace(f.first);
    std::vector<ItemName> out;
    std::set<std::string> folder_ids;
    std::size_t count = 0;
    // The folders each key passes through, as the tree is built.
    for (auto const& [key, entries] : parts.requests) {
        for (auto prefix : key_prefixes(key)) {
            auto id = fmt::format("{}{}", kFolderIdPrefix, prefix);
            if (!folder_ids.insert(id).second) continue;
            auto const doc = parts.folders.find(std::string(prefix));
            out.push_back(
                {std::move(id), folder_name(prefix, doc == parts.folders.end() ? nullptr : &doc->second)});
        }
        for (auto const& entry : entries) {
            auto& named = parts.converted[entry.item].named;
            if (!named) continue;
            out.push_back(std::move(*named));
            named.reset();
            ++count;
        }
    }
    if (count == 0 && empty == EmptyCollection::fail) return platform::fail(std::string(kNoRequestFiles));
    return out;
}

}  // namespace domain::opencollection
