/*
 * Turns one YAML file of a collection tree, a request or a folder document, into its domain value.
 * The file is parsed, its `extensions.velmor` block is read, and the id found there forms the
 * owner key under which overlay secrets are looked up, so the block has to be read before any
 * merge. A request that says `inherit` also sends the reader up its parent directories to build
 * the auth it takes over. An unreadable file or a missing block fails the whole read, while a
 * folder's name, variables, runtime and auth fall back to a default or to nothing.
 */
#include "app/storage/tree_read/collection_tree_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "app/storage/root/file_read.h"
#include "app/storage/tree_read/read_errors.h"
#include "domain/opencollection/auth_state.h"
#include "domain/opencollection/request_file.h"
#include "domain/opencollection/runtime_section.h"
#include "domain/opencollection/to_request.h"
#include "domain/opencollection/variables.h"
#include "domain/persistence/header.h"
#include "domain/persistence/overlay.h"
#include "platform/ascii.h"
#include "platform/records/read.h"
#include "platform/text/white_space.h"
#include "platform/yaml/parse.h"

namespace app::storage::tree_read {

namespace fs = std::filesystem;
namespace yaml = platform::yaml;
namespace oc = domain::opencollection;
using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestRuntime;
using domain::collection::SavedRequest;
using domain::request::EnvVar;

namespace {

// The value under a text key of a mapping, tags looked through on both.
yaml::Value const* member(yaml::Value const& value, std::string_view key) {
    // The result points into `value`, so it is valid only while the document lives. Null covers
    // both a value that is no mapping and a missing key, which lets callers chain lookups with one
    // null check per step.
    auto const& plain = value.untagged();
    if (!plain.is_mapping()) return nullptr;
    auto const* found = plain.as_mapping().find(key);
    return found ? &found->untagged() : nullptr;
}

// A failure to read the file is passed on as it came; a failure to parse is rebuilt with the path,
// since the parser sees only the text.
root::IoResult<yaml::Value> read_yaml_file(fs::path const& path) {
    auto text = TRY(root::read_collection_folder_file(path));
    auto document = yaml::parse(text);
    if (!document) return platform::unexpected(yaml_read_error(path, std::move(document).error()));
    return std::move(*document);
}

// The saved time that the writer keeps in a request file's block. Dropping
// it would make the next save write every request again with no time (and
// the sidebar lose its ages); a value of the wrong shape counts as absent.
void read_saved_time(yaml::Value const& document, SavedRequest& saved) {
    auto const* extensions = member(document, "extensions");
    auto const* block = extensions ? member(*extensions, "velmor") : nullptr;
    auto const* time = block ? member(*block, "saved_at_ms") : nullptr;
    if (!time) return;
    // An integer may arrive as unsigned or signed, so both are tried: a signed 1500 becomes 1500,
    // while -1 or a quoted "1500" leaves the timestamp as it was.
    if (time->is_uint())
        saved.timestamp = time->as_uint();
    else if (time->is_int() && time->as_int() >= 0)
        saved.timestamp = static_cast<std::uint64_t>(time->as_int());
}

// A missing, blank or non-text name gives "Folder". Blankness is only tested, so "  Api " keeps
// its spaces.
std::string folder_name(yaml::Value const& document) {
    auto const* info = member(document, "info");
    auto const* name = info ? member(*info, "name") : nullptr;
    if (name && name->is_string() && !platform::text::is_blank(name->as_string())) return name->as_string();
    return std::string(kDefaultFolderName);
}

// The merge reports the field path after the fixed text; the document error
// carries it on its own.
domain::persistence::DocumentError overlay_error(platform::Error const& error) {
    std::string_view text = error.message;
    namespace so = domain::persistence::secret_overlay;
    // With the fixed text in front, only the rest of the message is handed over as the field path.
    // Any other message is kept whole below under the same error kind, so nothing of it is lost.
    if (text.starts_with(so::kInvalidOverlayField))
        return domain::persistence::DocumentError::invalid_overlay_field(
            text.substr(so::kInvalidOverlayField.size()));
    domain::persistence::DocumentError out;
    out.kind = domain::persistence::DocumentError::Kind::InvalidOverlayField;
    out.message = error.message;
    return out;
}

// Whether a request document's auth is `inherit`, in the text or the mapping form.
bool says_inherit(yaml::Value const& document) {
    // Looks at the raw document, because the answer decides which conversion the parsed file goes
    // through. Case does not matter: `auth: Inherit` and `auth: {type: INHERIT}` both count.
    auto const* http = member(document, "http");
    auto const* auth = http ? member(*http, "auth") : nullptr;
    if (auth && auth->is_string()) return platform::ascii::equals_ignoring_case(auth->as_string(), "inherit");
    auto const* type = auth ? member(*auth, "type") : nullptr;
    return type && type->is_string() &&
           platform::ascii::equals_ignoring_case(platform::text::trim(type->as_string()), "inherit");
}

}  // namespace

// An empty result means that this level says nothing about auth, which is different from a level
// that sets one: the caller then keeps what it has from above.
std::optional<domain::auth::AuthState> tree_files::level_auth(yaml::Value const& document,
                                                              domain::auth::AuthState const& above,
                                                              std::string const& owner,
                                                              OverlayMap const* request_secrets) {
    auto const* request = member(document, "request");
    if (!request) return std::nullopt;
    auto defaults = platform::records::from_yaml_value<oc::OcRequestDefaults>(*request);
    if (!defaults || !defaults->auth) return std::nullopt;
    // The overlay merge works on a whole request, so the auth travels in an otherwise empty one
    // and is taken out again at the end. If the merge fails, `holder` stays as it was and the auth
    // is returned without its overlay secrets.
    domain::request::RequestState holder;
    holder.auth = oc::auth_from_config(defaults->auth, above);
    if (request_secrets) {
        namespace keys = domain::persistence::overlay_keys;
        if (auto merged = domain::persistence::secret_overlay::merge_request(
                holder, keys::overlay_entries_under(*request_secrets, owner), {}))
            holder = std::move(*merged);
    }
    return std::move(holder.auth);
}

namespace {

// What `auth: inherit` in a profile request file stands for: the collection
// file's auth, then each folder file's on the way down, which replaces it.
domain::auth::AuthState inherited_auth(fs::path const& request_path, OverlayMap const* request_secrets) {
    namespace keys = domain::persistence::overlay_keys;
    std::vector<fs::path> folders;  // innermost first
    std::optional<fs::path> collection_file;
    auto dir = request_path.parent_path();
    // The climb ends at the collection file, at the root, at the empty parent of a relative path,
    // or after 1024 levels.
    for (int depth = 0; depth < 1024 && !dir.empty(); ++depth) {
        std::error_code ec;
        // Tested before "folder.yml", so a folder document lying beside the collection file is not
        // part of the chain.
        if (fs::is_regular_file(dir / kCollectionFileName, ec)) {
            collection_file = dir / kCollectionFileName;
            break;
        }
        if (fs::is_regular_file(dir / kFolderDocumentName, ec)) folders.push_back(dir / kFolderDocumentName);
        // The root directory is its own parent; without this test the loop would look at it again
        // until the depth limit.
        if (dir.parent_path() == dir) break;
        dir = dir.parent_path();
    }
    domain::auth::AuthState current;
    // A file that does not read, has no block or gives no auth leaves `current` untouched, and the
    // chain goes on. `current` is also passed in as the auth above, so a level that itself says
    // `inherit` takes what the outer levels have built up.
    auto apply = [&](fs::path const& file, bool collection) {
        auto document = read_yaml_file(file);
        if (!document) return;
        auto extension = read_entity_extension(*document, file);
        if (!extension) return;
        auto const owner = collection ? keys::collection_owner(extension->id)
                                      : keys::folder_owner(std::nullopt, extension->id);
        if (auto auth = tree_files::level_auth(*document, current, owner, request_secrets))
            current = std::move(*auth);
    };
    if (collection_file) apply(*collection_file, true);
    // Reversed because the climb collected the innermost first. For "c/a/b/r.yml" with the
    // collection file in "c", `folders` holds b, a, and the files apply as c, a, b, so the nearest
    // folder wins.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) apply(*it, false);
    return current;
}

}  // namespace

root::IoResult<EntityExtension> read_entity_extension(yaml::Value const& document, fs::path const& path) {
    auto const* extensions = member(document, "extensions");
    // The presence check guards the dereference of `find` below. A `velmor` key with no value
    // passes it and goes on to the record reader.
    if (!extensions || !extensions->is_mapping() || !extensions->as_mapping().contains("velmor"))
        return platform::unexpected(invalid_data_error(path, kMissingExtensionBlock));
    // The raw value: the record reader looks through tags and reads a null
    // as the empty mapping itself.
    auto extension = EntityExtension::from_yaml_value(*extensions->as_mapping().find("velmor"));
    if (!extension) return platform::unexpected(yaml_read_error(path, std::move(extension).error()));
    return std::move(*extension);
}

std::vector<EnvVar> read_folder_variables(yaml::Value const& document) {
    auto const* rows = member(document, "variables");
    if (!rows || !rows->is_sequence()) return {};
    std::vector<EnvVar> out;
    out.reserve(rows->as_sequence().size());
    for (auto const& row : rows->as_sequence()) {
        auto var = oc::OpenCollectionVar::from_yaml_value(row);
        // One bad row drops the whole list: of three rows with a broken second, not even the first
        // is kept.
        if (!var) return {};
        out.push_back(EnvVar{std::move(var->name), std::move(var->value), var->enabled, var->secret, false,
                             std::nullopt});
    }
    return out;
}

RequestRuntime read_folder_runtime(yaml::Value const& document) {
    auto const* value = member(document, "runtime");
    if (!value) return {};
    // The shape the profile writes its folder files in, as its collection
    // file's; a folder file in the collection files' own shape reads too.
    if (auto own = platform::records::from_yaml_value<RequestRuntime>(*value)) return std::move(*own);
    auto runtime = oc::parse_runtime_value(*value);
    if (!runtime) return {};
    return oc::runtime_from_file(std::move(*runtime));
}

namespace tree_files {

bool has_yml_extension(fs::path const& path) { return path.extension() == ".yml"; }

// "opencollection.yml" is refused only at the top; the same name in a subfolder counts as a
// request.
bool is_request_file_name(fs::path const& path, bool top_level) {
    auto const name = path.filename();
    return has_yml_extension(path) && name != kFolderDocumentName &&
           !(top_level && name == kCollectionFileName);
}

root::IoResult<SavedRequest> read_request_file(fs::path const& path, OverlayMap const* request_secrets,
                                               OverlayMap const* device_paths) {
    auto document = TRY(read_yaml_file(path));
    auto extension = TRY(read_entity_extension(document, path));
    auto file = oc::parse_request_value(document);
    if (!file) return platform::unexpected(yaml_read_error(path, std::move(file).error()));
    // A reference into `file`, so the name has to be copied out before `file` is moved into the
    // conversion below.
    auto const& written_name = file->info.name;
    std::string name = written_name && !platform::text::is_blank(*written_name)
                           ? *written_name
                           : std::string(kDefaultRequestName);
    // The parent files are read only for a request that inherits. They get the same secrets map,
    // so inherited secrets are in place before the request's own entries are merged; with a null
    // map the inherited auth stays as the files state it.
    auto request = says_inherit(document)
                       ? oc::request_state_from_file(std::move(*file), inherited_auth(path, request_secrets))
                       : oc::request_from_file(std::move(*file));
    if (!request) return platform::unexpected(invalid_data_error(path, kNotAnHttpRequest));
    oc::show_query_both_ways(*request);
    // One map is enough to merge; the empty `none` stands in for the other.
    if (request_secrets || device_paths) {
        namespace keys = domain::persistence::overlay_keys;
        auto const owner = keys::request_owner(std::nullopt, extension.id);
        OverlayMap const none;
        auto merged = domain::persistence::secret_overlay::merge_request(
            *request, keys::overlay_entries_under(request_secrets ? *request_secrets : none, owner),
            keys::overlay_entries_under(device_paths ? *device_paths : none, owner));
        // Unlike in `level_auth`, a failed merge fails the file.
        if (!merged) return platform::unexpected(document_read_error(path, overlay_error(merged.error())));
        request = std::move(*merged);
    }
    // The id is moved away here, so the owner key above had to be built first. `order` is a
    // separate member and can still be read.
    auto saved = SavedRequest::make(std::move(extension.id), std::move(name), std::move(*request), 0);
    saved.seq = extension.order;
    read_saved_time(document, saved);
    return saved;
}

root::IoResult<FolderDocument> read_folder_document(fs::path const& path, OverlayMap const* request_secrets) {
    auto document = TRY(read_yaml_file(path));
    FolderDocument out;
    out.extension = TRY(read_entity_extension(document, path));
    // The auth above is a default one, as this reader does not look at parent folders; the chain
    // of levels is followed only in `inherited_auth`.
    out.auth = tree_files::level_auth(
        document, {}, domain::persistence::overlay_keys::folder_owner(std::nullopt, out.extension.id),
        request_secrets);
    out.name = folder_name(document);
    out.variables = read_folder_variables(document);
    out.runtime = read_folder_runtime(document);
    return out;
}

CollectionFolder folder_item(FolderDocument document, std::vector<CollectionItem> children) {
    CollectionFolder folder;
    folder.id = std::move(document.extension.id);
    folder.name = std::move(document.name);
    folder.children = std::move(children);
    folder.variables = std::move(document.variables);
    folder.runtime = std::move(document.runtime);
    folder.auth = std::move(document.auth);
    folder.seq = document.extension.order;
    return folder;
}

bool VisitedFolders::enter(fs::path const& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return true;
    // `stat` follows links, so a link and its target give the same pair: with "a/loop" linking to
    // "a", the second insert finds the pair present and returns false. The device is part of the
    // key because inode numbers repeat across file systems.
    return seen_.emplace(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)).second;
}

}  // namespace tree_files

}  // namespace app::storage::tree_read
