/*
 * Turns a parsed OpenAPI 3 document into one collection, plus an environment for each server after
 * the first. `import_spec` settles what operations share (base URL, security schemes, document
 * auth) and then converts them one by one through a `Context` of references to its own locals.
 * Each operation lands in a `Tree`, at the root or in the folder of its first tag. Folders are
 * attached to the root only after all paths are done. The notes are gathered throughout, and
 * repeated alternative-security notes are merged at the very end.
 */
#include "domain/import/openapi/import.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <unordered_map>

#include "domain/import/notes.h"
#include "domain/import/openapi/body.h"
#include "domain/import/openapi/parameters.h"
#include "domain/import/openapi/security.h"
#include "domain/import/tree.h"
#include "domain/import/url.h"
#include "domain/request_url/split.h"
#include "platform/text/white_space.h"
#include "platform/url/url.h"

namespace domain::import::openapi {

namespace {

using collection::CollectionFolder;
using collection::CollectionItem;
using request::RequestState;

// Also fixes the order of requests within one path, whatever order the document uses. Other
// members of a path item, such as "parameters" or "servers", are not looked up as operations.
constexpr std::string_view kMethods[] = {"get", "put", "post", "delete", "options", "head", "patch", "trace"};

// `names` holds the request names already taken in this folder, so equal names in different
// folders do not clash.
struct Folder {
    std::string name;
    std::vector<CollectionItem> requests;
    NameSet names;
};

// The tree as operations are visited: untagged requests, then the folders in
// the order they were created.
struct Tree {
    std::vector<CollectionItem> root;
    NameSet root_names;
    std::vector<Folder> folders;
    // Maps a tag to an index into `folders`, not a pointer, because the vector may move its
    // elements as it grows.
    std::unordered_map<std::string, std::size_t> folder_at;
};

// Longest server URL that substitution builds. Defaults may name further
// variables, so each substitution could multiply the length of the last.
constexpr std::size_t kMaxServerUrlLength = 64 * 1024;

// Every `from` replaced by `to`; the text as it was when the result would
// pass the URL length limit.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // An empty `from` would match at every position and the loops below would never advance.
    if (from.empty()) return text;
    if (to.size() > from.size()) {
        std::size_t count = 0;
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + from.size()))
            ++count;
        // Dividing the room left by the growth per match avoids an overflowing product. With 10
        // characters left and a growth of 4, two matches are allowed and a third leaves the text
        // unchanged. The `min` keeps the subtraction from wrapping when the text is already over
        // the limit.
        if (count >
            (kMaxServerUrlLength - std::min(text.size(), kMaxServerUrlLength)) / (to.size() - from.size()))
            return text;
    }
    std::string out;
    std::size_t pos = 0;
    // The search resumes in the original text after each match, so a `to` that contains `from` is
    // not expanded again.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, pos)) {
        out.append(text, pos, at - pos);
        out.append(to);
        pos = at + from.size();
    }
    out.append(text, pos);
    return out;
}

// "{petId}" becomes ":petId"; an unclosed "{" takes the rest of the key.
std::string converted_path(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] != '{') {
            out.push_back(key[i]);
            continue;
        }
        out.push_back(':');
        auto close = key.find('}', i + 1);
        auto end = close == std::string_view::npos ? key.size() : close;
        out.append(key.substr(i + 1, end - i - 1));
        // Lands on the closing brace, which the loop's increment then skips: "/pets/{petId}/toys"
        // gives "/pets/:petId/toys". For an unclosed brace it is the key's length and ends the
        // loop.
        i = end;
    }
    return out;
}

// Prefers the description, then the host name, then the URL as written. A relative server such as
// "/v1" has no host and is named "/v1". The URL is read before variable substitution, so braces
// can show up in the name.
std::string environment_name(JsonValue const& server) {
    if (auto description = text_field(server, "description"); is_filled(description)) return description;
    auto url = text_field(server, "url");
    if (auto parsed = platform::url::parse(url); parsed && parsed->has_host()) {
        if (auto host = platform::url::hostname(*parsed); !host.empty()) return host;
    }
    return url;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Paths start with "/", so a server URL's own trailing slashes would double it.
std::string without_trailing_slashes(std::string url) {
    while (url.ends_with('/')) url.pop_back();
    // A server of just "/" becomes empty, leaving the path to stand alone.
    return url;
}

// A summary written over several lines names the request by its first given
// line, trimmed; a one-line summary is used as written.
std::string first_given_line(std::string_view text) {
    if (text.find('\n') == std::string_view::npos) return std::string(text);
    while (!text.empty()) {
        auto end = text.find('\n');
        // "\n  List pets \nMore" skips the blank first line and gives "List pets". On the last
        // line `end` is npos and the rest of the text is taken.
        auto line = platform::text::trim(text.substr(0, end));
        if (!line.empty()) return std::string(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return {};
}

// Names past this many characters are cut and end in "…".
constexpr std::size_t kMaxRequestNameChars = 120;

std::string within_name_limit(std::string name) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // UTF-8 continuation bytes are not counted, so the limit is in code points and a cut never
        // falls inside one.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
        if (++chars == kMaxRequestNameChars) {
            // Room for the ellipsis only when more follows.
            auto end = i;
            // Moves past the remaining bytes of the 120th character to see whether anything
            // follows it. A name of exactly 120 is returned whole.
            while (++end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {}
            if (end == name.size()) return name;
            // Drops the 120th character and everything after it, so 119 characters and the
            // ellipsis make 120 at most. Spaces left at the cut are removed first.
            name.erase(i);
            while (name.ends_with(' ')) name.pop_back();
            return name + "\u2026";
        }
    }
    return name;
}

// Summary, then operation id, then method and path. The last keeps the document's spelling, as in
// "GET /pets/{petId}", not the colon form used in the URL.
std::string request_name(JsonValue const& operation, std::string const& method, std::string_view path_key) {
    if (auto summary = text_field(operation, "summary"); is_filled(summary))
        return within_name_limit(first_given_line(summary));
    if (auto id = text_field(operation, "operationId"); is_filled(id)) return within_name_limit(id);
    return within_name_limit(fmt::format("{} {}", method, path_key));
}

// Only the first tag counts: ["pets", "admin"] files the request under "pets" alone. No tags, or a
// blank first one, puts it at the root.
std::optional<std::string> folder_of(JsonValue const& operation) {
    auto tags = elements_of(array_member(&operation, "tags"));
    if (tags.empty()) return std::nullopt;
    auto tag = value_to_string(tags.front());
    if (!is_filled(tag)) return std::nullopt;
    return tag;
}

// One note per distinct alternative-security text, counted over operations.
void collapse_alternative_notes(std::vector<ImportNote>& notes) {
    // Counts first, because the first note of a group is kept in place and must already know how
    // many share its text.
    std::unordered_map<std::string, std::size_t> counts;
    for (auto const& n : notes)
        if (n.message.starts_with(kAlternativesPrefix)) ++counts[n.message];
    std::vector<ImportNote> kept;
    kept.reserve(notes.size());
    for (auto& n : notes) {
        if (!n.message.starts_with(kAlternativesPrefix)) {
            kept.push_back(std::move(n));
            continue;
        }
        auto it = counts.find(n.message);
        // Zero marks a text whose note was already kept, so later copies are dropped. The lookup
        // always succeeds, since the first pass counted each of these messages.
        if (it->second == 0) continue;
        auto count = it->second;
        it->second = 0;
        // Changes the message only after the lookup by its original text. Three equal notes become
        // one with a count of 3, at the location of the first; a single note stays as it was.
        if (count >= 2) n.message += fmt::format(kAffectedSuffix, count);
        kept.push_back(std::move(n));
    }
    notes = std::move(kept);
}

// Everything but the flag is a reference to something owned by `import_spec`, so a `Context` must
// not outlive that call.
struct Context {
    JsonValue const& document;
    std::string const& collection_name;
    bool has_servers = false;
    std::string const& base_url;  // the document's first server, as the baseUrl variable holds it
    JsonValue const& schemes;
    auth::AuthState const& document_auth;
    IdCounter& ids;
    ImportResult& result;
    Tree& tree;
};

std::string override_server_url(JsonValue const& server, std::string const& collection_name,
                                ImportResult& result) {
    // The substitution note is the document's business once, however many
    // operations name the same server.
    ImportResult scratch(ImportFormat::openapi);
    auto url = substitute_server_variables(text_field(server, "url"), server, collection_name, scratch);
    // Substitution writes its note into whatever result it is given, so it writes to a scratch one
    // and only notes with a new location and text pair move on.
    for (auto& note : scratch.notes) {
        bool const seen = std::any_of(result.notes.begin(), result.notes.end(), [&](ImportNote const& n) {
            return n.location == note.location && n.message == note.message;
        });
        if (!seen) result.notes.push_back(std::move(note));
    }
    return without_trailing_slashes(std::move(url));
}

// Builds one request and files it in the tree. The steps depend on each other: the URL must be
// final before the path parameters are matched to it, the headers must be in place before the body
// may add to them, and the upper-case method is needed for a fallback name.
void convert_operation(Context& c, std::string const& path_key, JsonValue const& path_item,
                       std::string_view method_key, JsonValue const& operation) {
    auto location = fmt::format("{} / paths / {} / {}", c.collection_name, path_key, method_key);
    if (flag_field(operation, "deprecated") == true)
        c.result.add_note(location, std::string(kDeprecatedNote));

    RequestState state;
    // A key may carry a fixed query ("/things?beta=true") that every call sends.
    auto question = path_key.find('?');
    auto path = converted_path(std::string_view(path_key).substr(0, question));
    // Servers of the operation, else of its path item, replace the document's.
    auto overrides = elements_of(array_member(&operation, "servers"));
    if (overrides.empty()) overrides = elements_of(array_member(&path_item, "servers"));
    // Only the first override is used. It goes through the same substitution and slash trimming as
    // the document's server, so "/v1" and "/v1/" compare equal and the request keeps
    // "{{baseUrl}}".
    auto server = overrides.empty() ? std::string()
                                    : override_server_url(overrides.front(), c.collection_name, c.result);
    // An override that repeats the document's server keeps the variable, so
    // environments still switch it.
    if (overrides.empty() || (c.has_servers && server == c.base_url))
        state.url = c.has_servers ? "{{baseUrl}}" + path : path;
    else
        state.url = server + path;
    auto rows = assemble_parameters(path_item, operation, c.document, location, c.result);
    // The key's fixed query comes first, and the documented query parameters are appended after
    // it. A plain assignment here would lose rows if it ran later.
    if (question != std::string::npos)
        state.params = request_url::parse_query_rows(std::string_view(path_key).substr(question + 1));
    for (auto& row : rows.query) state.params.push_back(std::move(row));
    state.path_params = sync_path_params(state.url, rows.path);
    state.headers = std::move(rows.headers);
    // Passes the headers already stored in `state`, so a Content-Type the body needs is ensured
    // among the documented ones.
    auto body = request_body(operation, c.document, state.headers, location, c.result);
    state.body_mode = body.body_mode;
    state.raw_format = body.raw_format;
    state.body = std::move(body.body);
    state.form_params = std::move(body.form_params);
    state.multipart_params = std::move(body.multipart_params);

    // Three cases: a filled list gives the operation its own auth, an absent one takes the
    // document's, and an empty list, which in OpenAPI switches security off, leaves the default
    // auth in place.
    auto const* security = array_member(&operation, "security");
    if (security && !security->as_array().empty())
        state.auth = security_auth(elements_of(security), c.schemes, c.document, location, c.result.notes);
    else if (!security)
        state.auth = c.document_auth;

    state.method = upper(method_key);
    auto name = request_name(operation, state.method, path_key);
    auto folder_name = folder_of(operation);
    auto& tree = c.tree;
    Folder* folder = nullptr;
    if (folder_name) {
        // The current size is the index a new folder will get, so the third distinct tag maps to
        // 2. For a known tag the existing index is kept.
        auto [it, fresh] = tree.folder_at.try_emplace(*folder_name, tree.folders.size());
        if (fresh) tree.folders.push_back(Folder{*folder_name, {}, {}});
        // Taken after the push, which may have moved the folders; none is added again before the
        // pointer's last use.
        folder = &tree.folders[it->second];
    }
    auto unique = unique_name(folder ? folder->names : tree.root_names, name);
    // `state` is moved away here, so everything read from it has to come earlier.
    auto node = saved_request_from_import(c.ids.next("request"), std::move(unique), std::move(state));
    (folder ? folder->requests : tree.root).push_back(std::move(node));
    ++c.result.request_count;
}

}  // namespace

std::string substitute_server_variables(std::string_view url, JsonValue const& server,
                                        std::string_view collection_name, ImportResult& result) {
    // Without variables the URL is returned as is and no note is added.
    auto const* variables = object_member(&server, "variables");
    if (!variables || variables->as_object().empty()) return std::string(url);
    std::string out(url);
    std::vector<std::string> entries;
    for (auto const& [name, variable] : variables->as_object()) {
        // Variables are applied in document order, each to the result of the last: "/{area}/v{n}"
        // with defaults "eu" and "2" gives "/eu/v2". A default that names a later variable is
        // expanded in turn; one that names an earlier variable is not.
        out = replace_all(std::move(out), "{" + name + "}", value_to_string(member(variable, "default")));
        std::vector<std::string> choices;
        for (auto const& e : elements_of(array_member(&variable, "enum")))
            choices.push_back(value_to_string(e));
        // An entry reads "region (choices: eu, us)", or just the name when no enum is given, so
        // the alternatives to the chosen default stay visible in the report.
        entries.push_back(choices.empty() ? name
                                          : fmt::format("{} (choices: {})", name, fmt::join(choices, ", ")));
    }
    result.add_note(std::string(collection_name),
                    fmt::format(kServerVariablesNote, fmt::join(entries, ", ")));
    return out;
}

platform::Result<ImportResult> import_spec(JsonValue const& document) {
    if (!document.is_object()) return platform::fail(std::string(kNotOpenApi));
    auto const* version = member(document, "openapi");
    // The version must be a string: a bare number 3.1 is refused as not OpenAPI. A document with
    // "swagger" instead gets its own message.
    if (!version || !version->is_string())
        return platform::fail(std::string(member(document, "swagger") ? kSwagger : kNotOpenApi));
    auto const& v = version->as_string();
    // "3.0.3" and "3.1.0" pass, while "3" and "31.0" do not, because the dot is part of the test.
    if (v.size() < 2 || !v.starts_with("3.")) return platform::fail(fmt::format(kUnsupportedVersion, v));

    ImportResult result(ImportFormat::openapi);
    IdCounter ids;
    // The title doubles as the location of document-wide notes and the start of each operation's
    // location, so it is settled before anything can add one.
    auto name = value_to_string(member(object_member(&document, "info"), "title"));
    if (!is_filled(name)) name = std::string(kDefaultName);

    collection::RequestCollection collection;
    auto servers = elements_of(array_member(&document, "servers"));
    bool has_servers = !servers.empty();
    std::string base_url;
    if (has_servers) {
        base_url = without_trailing_slashes(
            substitute_server_variables(text_field(servers.front(), "url"), servers.front(), name, result));
        collection.variables.push_back({"baseUrl", base_url, true, false, false, std::nullopt});
        // Each further server becomes an environment that defines the same `baseUrl`, so the
        // request URLs need not differ between servers.
        for (auto const& server : servers.subspan(1)) {
            variables::Environment env;
            auto url = substitute_server_variables(text_field(server, "url"), server, name, result);
            env.id = ids.next("env");
            env.name = environment_name(server);
            env.variables.push_back(
                {"baseUrl", without_trailing_slashes(std::move(url)), true, false, false, std::nullopt});
            result.environments.push_back(std::move(env));
        }
        // The collection's baseUrl is the first server; the others wait to be chosen.
        result.environments_are_choices = true;
    } else {
        // Request URLs then consist of the path alone, unless an operation or path item names its
        // own server.
        result.add_note(name, std::string(kNoServersNote));
    }

    // Stays an empty object when the document defines no schemes, so the security code always has
    // an object to look in.
    JsonValue schemes{platform::json::Object{}};
    if (auto const* given = object_member(object_member(&document, "components"), "securitySchemes"))
        schemes = *given;
    // Keeps its default value when the document has no security, and that default is then copied
    // to operations without their own.
    auth::AuthState document_auth;
    if (auto const* security = array_member(&document, "security");
        security && !security->as_array().empty()) {
        document_auth = security_auth(elements_of(security), schemes, document, name, result.notes);
        // The operations that do not name their own keep following it.
        collection.auth = document_auth;
    }

    Tree tree;
    Context context{document, name, has_servers, base_url, schemes, document_auth, ids, result, tree};
    if (auto const* paths = object_member(&document, "paths")) {
        for (auto const& [path_key, path_item] : paths->as_object()) {
            if (!path_item.is_object()) {
                // A path item that is not an object costs only that path; the import goes on with
                // the next one.
                result.add_note(fmt::format("{} / {}", name, path_key), std::string(kSkippedPathItemNote),
                                true);
                continue;
            }
            for (auto method : kMethods) {
                auto const* operation = object_member(&path_item, method);
                if (operation) convert_operation(context, path_key, path_item, method, *operation);
            }
        }
    }

    // Folders follow the untagged requests, in the order their tags first appeared. Their ids are
    // drawn here, after those of all requests.
    for (auto& folder : tree.folders) {
        CollectionFolder node;
        node.id = ids.next("folder");
        node.name = std::move(folder.name);
        node.children = std::move(folder.requests);
        tree.root.emplace_back(std::move(node));
    }
    // Must run while the tree is still whole: the items are moved into the collection just below.
    // The folders are attached by now, so tagged requests are scanned too.
    note_dynamic_variables(tree.root, name, result);
    collection.id = ids.next("collection");
    collection.name = name;
    collection.items = std::move(tree.root);
    result.collections.push_back(std::move(collection));
    // Comes after the last step that adds notes, since it counts equal texts across the entire
    // import.
    collapse_alternative_notes(result.notes);
    return result;
}

}  // namespace domain::import::openapi
