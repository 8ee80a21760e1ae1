/*
 * Converts a parsed collection export into one request collection, with a note for much of what
 * can't be carried over. The document's root and settings give the starting defaults; a walk with
 * its own stack of levels merges each folder's headers and auth into a copy of them and passes the
 * result to the requests below. Environments, collection scripts and variables follow once the
 * walk is done. One id counter serves the whole import, so the order of conversion decides the
 * ids. A lone environment goes through the same environment conversion with a counter of its own.
 */
#include "domain/import/bruno/collection.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "domain/collection/names.h"
#include "domain/import/bruno/auth.h"
#include "domain/import/headers.h"
#include "domain/import/map_auth.h"
#include "domain/import/notes.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::import::bruno {

using collection::CollectionFolder;
using collection::CollectionItem;

namespace {

constexpr std::string_view kSkippedNotObject = "Skipped an item that is not an object";
constexpr std::string_view kSkippedNoBlock = "Skipped a request with no `request` block";
constexpr std::string_view kHeadersCopied =
    "Collection and folder headers were copied onto each request underneath — Velmor resolves nothing above "
    "a "
    "request, and a request's own header of the same name still wins";

JsonValue const* request_block(JsonValue const* root) { return member(root, "request"); }

JsonElements root_variables(JsonValue const* root) {
    return elements_of(member(object_member(object_member(root, "request"), "vars"), "req"));
}

// One folder level being filled; the collection root is the bottom frame.
struct Level {
    // Sorted pointers into the parsed document, which must outlive the walk.
    std::vector<JsonValue const*> elements;
    // Index of the next element to visit; it lets a level go on where it stopped once a subfolder
    // has closed.
    std::size_t next = 0;
    std::vector<CollectionItem> children;
    // Names taken on this level only, so two different folders can each hold an item of the same
    // name.
    NameSet names;
    // What requests on this level inherit, with this folder's own headers and auth already merged
    // in.
    LevelDefaults defaults;
    std::string name;
    // The folder's own `root`, kept because its variables, scripts and auth are needed only at
    // closing; null for the bottom frame.
    JsonValue const* root = nullptr;
};

// What `item_order` compares, read once per element rather than once per
// comparison.
struct OrderKey {
    bool folder = false;
    std::string name;
    std::optional<std::uint64_t> seq;
    JsonValue const* element = nullptr;
};

OrderKey order_key(JsonValue const& element) {
    OrderKey key;
    // The object test has to come first: `item_kind` gives a non-object the same default value as
    // a folder. Names are lower-cased so that folders sort without regard to case, and other items
    // leave theirs empty because the comparison doesn't look at it.
    key.folder = element.is_object() && item_kind(element).kind == ItemKind::folder;
    if (key.folder) key.name = collection::unicode_lower(text_field(element, "name"));
    key.seq = uint_field(element, "seq");
    key.element = &element;
    return key;
}

// Folders come first, by name and then by seq; the rest go by seq alone, and an item without one
// follows those that have it. Folder "b", a request with seq 2, a request without seq and folder
// "A" end up as "A", "b", seq 2, no seq.
bool key_order(OrderKey const& a, OrderKey const& b) {
    if (a.folder != b.folder) return a.folder;
    if (a.folder && a.name != b.name) return a.name < b.name;
    if (a.seq && b.seq) return *a.seq < *b.seq;
    return a.seq.has_value() && !b.seq.has_value();
}

std::vector<JsonValue const*> ordered(JsonElements elements) {
    std::vector<OrderKey> keys;
    keys.reserve(elements.size());
    for (auto const& e : elements) keys.push_back(order_key(e));
    // Must be a stable sort: items that compare equal, such as requests without a seq, keep their
    // document order.
    std::stable_sort(keys.begin(), keys.end(), key_order);
    std::vector<JsonValue const*> out;
    out.reserve(keys.size());
    for (auto const& k : keys) out.push_back(k.element);
    return out;
}

// Goes depth first with an explicit stack, so deep nesting in a document doesn't deepen the call
// stack here. `path_` and `levels_` move together: between visits the path holds the collection
// name and one name for each open folder, and during a visit the current item's name as well. Both
// references must outlive the walk.
class Walk {
public:
    Walk(std::string collection_name, IdCounter& ids, ImportResult& result)
        : path_{std::move(collection_name)}, ids_(ids), result_(result) {}

    // Meant to run once per object: it moves the children out of the bottom level and leaves that
    // level on the stack.
    std::vector<CollectionItem> run(JsonElements items, LevelDefaults const& defaults) {
        levels_.push_back(Level{ordered(items), 0, {}, {}, defaults, {}, nullptr});
        while (true) {
            // Fetched anew on each pass, because visiting can push a level and move the others in
            // memory, and closing pops one.
            auto& level = levels_.back();
            if (level.next < level.elements.size()) {
                // `next` is advanced before the visit starts; afterwards `level` may refer to
                // memory that the stack has given up.
                visit(*level.elements[level.next++]);
                continue;
            }
            // The bottom level has no parent to be closed into, so running out of elements there
            // ends the walk.
            if (levels_.size() == 1) break;
            close_folder();
        }
        return std::move(levels_.back().children);
    }

    bool headers_copied() const { return headers_copied_; }

private:
    std::string location() const { return join_path(path_); }

    void visit(JsonValue const& element) {
        if (!element.is_object()) {
            result_.add_note(location(), std::string(kSkippedNotObject), true);
            return;
        }
        auto& level = levels_.back();
        // The name is drawn before the kind is looked at, so an item that is skipped further on
        // still takes part in keeping names unique.
        auto name = unique_name(level.names, text_field(element, "name"));
        path_.push_back(name);
        auto type = item_kind(element);
        switch (type.kind) {
            case ItemKind::other:
                result_.add_note(
                    location(),
                    "Skipped a `" + type.type + "` item — Velmor sends HTTP and GraphQL requests only", true);
                break;
            case ItemKind::request: add_request(element, std::move(name)); break;
            // Returns without the pop below: an opened folder keeps its name on the path until
            // `close_folder` removes it, and a refused one has already removed it in
            // `open_folder`.
            case ItemKind::folder: open_folder(element, std::move(name)); return;
        }
        path_.pop_back();
    }

    void add_request(JsonValue const& element, std::string name) {
        auto const* block = object_member(&element, "request");
        if (!block) {
            result_.add_note(location(), std::string(kSkippedNoBlock), true);
            return;
        }
        // A reference into the level stack, valid here because this method adds children to a
        // level but doesn't push or pop levels.
        auto const& defaults = levels_.back().defaults;
        if (!defaults.headers.empty()) headers_copied_ = true;
        auto settings = read_settings(element, defaults.settings);
        auto request = convert_request(*block, defaults, settings);
        auto scripts = convert_scripts(*block);
        request.runtime = std::move(scripts.runtime);
        request.examples = convert_example(array_field(element, "examples"));
        note_scripts(path_, scripts, result_);
        if (auto docs = count_filled(member(*block, "docs")); docs != 0)
            result_.add_note(location(), std::to_string(docs) + " documentation not imported");
        // The request is moved into the item here, so the tags are added through `item.request()`
        // and no longer through the local variable.
        auto item = saved_request_from_import(ids_.next("request"), std::move(name), std::move(request));
        for (auto const& tag : array_field(element, "tags"))
            if (tag.is_string() && !platform::text::is_blank(tag.as_string()))
                item.request()->tags.push_back(tag.as_string());
        levels_.back().children.push_back(std::move(item));
        // Counts only requests that reached the collection; one without a usable `request` object
        // has returned before this.
        ++result_.request_count;
    }

    void open_folder(JsonValue const& element, std::string name) {
        // The bottom level counts too: the size is 1 with no folder open, so exactly
        // kMaxNestingDepth folders can be open inside one another. One more is dropped with all it
        // contains, under a single note.
        if (levels_.size() > kMaxNestingDepth) {
            result_.add_note(location(), std::string(kNestingLimitNote), true);
            path_.pop_back();
            return;
        }
        auto const* root = member(element, "root");
        note_root_extras(root, location(), result_);
        // Worked out before the push, while the top of the stack is still the parent whose
        // defaults are inherited.
        auto defaults = level_defaults(root, levels_.back().defaults);
        // The name stays on the path until the folder closes.
        levels_.push_back(Level{
            ordered(array_field(element, "items")), 0, {}, {}, std::move(defaults), std::move(name), root});
    }

    // Counterpart of `open_folder`. The finished level is moved out and popped first, so that the
    // top of the stack is the parent receiving the folder. The path keeps the folder's name until
    // the end, because the script notes are placed by it.
    void close_folder() {
        auto done = std::move(levels_.back());
        auto const own_auth = names_own_auth(done.root);
        levels_.pop_back();
        CollectionFolder folder;
        // Drawn at closing, so a folder's id comes after the ids of the requests and folders
        // inside it.
        folder.id = ids_.next("folder");
        folder.name = std::move(done.name);
        folder.children = std::move(done.children);
        folder.variables = read_variables(root_variables(done.root));
        if (auto const* block = request_block(done.root)) {
            auto scripts = convert_scripts(*block);
            folder.runtime = std::move(scripts.runtime);
            note_scripts(path_, scripts, result_);
        }
        // `defaults.auth` also holds auth taken over from above, so it is stored only when the
        // folder names its own; otherwise an inherited auth would look like the folder's choice.
        if (own_auth) folder.auth = done.defaults.auth;
        levels_.back().children.emplace_back(std::move(folder));
        path_.pop_back();
    }

    std::vector<std::string> path_;
    std::vector<Level> levels_;
    IdCounter& ids_;
    ImportResult& result_;
    bool headers_copied_ = false;
};

}  // namespace

platform::Result<ImportResult> import_collection(JsonValue const& document) {
    auto version = text_field(document, "version");
    // A blank or missing version is accepted. The check precedes any conversion, so an unsupported
    // document fails without partial results.
    if (!platform::text::is_blank(version) && platform::text::trim(version) != "1")
        return platform::fail("Unsupported Bruno collection version: " + version +
                              ". Velmor reads version 1 exports.");

    ImportResult result(ImportFormat::bruno_collection);
    auto name = text_field(document, "name");
    if (platform::text::is_blank(name)) name = "Imported Collection";
    // Bruno leaves the URL as written unless a request asks for encoding;
    // its older files carry no such setting at all.
    request::RequestSettings base;
    base.encode_url = false;
    auto settings = read_settings(document, base);
    auto const* root = object_member(&document, "root");
    auto defaults = level_defaults(root, LevelDefaults{});
    // Set once at the top: `level_defaults` changes only headers and auth, so these settings reach
    // each folder level as plain copies.
    defaults.settings = settings;
    note_root_extras(root, name, result);

    // These two features are reported only when switched on; a configuration that is present but
    // disabled gives no note.
    if (auto const* config = object_member(&document, "brunoConfig")) {
        if (flag_value(member(member(*config, "proxy"), "enabled")).value_or(false))
            result.add_note(
                name,
                "Proxy configuration not imported — Velmor has no proxy settings yet, so these requests "
                "will go direct");
        if (flag_value(member(member(*config, "clientCertificates"), "enabled")).value_or(false))
            result.add_note(
                name,
                "Client certificates (mTLS) not imported — Velmor has no client-certificate support yet");
    }
    if (auto const* runtime = object_member(&document, "runtimeVariables");
        runtime && !runtime->as_object().empty())
        result.add_note(name,
                        std::to_string(runtime->as_object().size()) +
                            " runtime variable(s) not imported — Velmor has no tier above environments; add "
                            "them to an environment to keep them resolving");

    IdCounter ids;
    collection::RequestCollection out;
    out.name = name;
    Walk walk(name, ids, result);
    out.items = walk.run(array_field(document, "items"), defaults);
    // One note for the whole collection instead of one for each request that received headers.
    if (walk.headers_copied()) result.add_note(name, std::string(kHeadersCopied));

    // The environment the export was made with stays the chosen one.
    auto const active_uid = text_field(document, "activeEnvironmentUid");
    for (auto const& e : array_field(document, "environments")) {
        out.environments.push_back(convert_environment(e, ids, result.notes));
        // Compares the document's own uid, since the converted environment has been given a new
        // id. The test for a filled uid keeps an export without an active environment from
        // matching environments that have no uid either. Should several share the uid, the last
        // one wins.
        if (is_filled(active_uid) && text_field(e, "uid") == active_uid)
            out.active_environment_id = out.environments.back().id;
    }

    note_dynamic_variables(out.items, name, result);
    if (auto const* block = request_block(root)) {
        auto scripts = convert_scripts(*block);
        out.runtime = std::move(scripts.runtime);
        std::vector<std::string> const path = {name};
        note_scripts(path, scripts, result);
    }
    // Its requests keep following it: they are written as inheriting it.
    if (names_own_auth(root)) out.auth = defaults.auth;
    out.id = ids.next("collection");
    out.variables = read_variables(root_variables(root));
    result.collections.push_back(std::move(out));
    return result;
}

// A root without an auth object counts as inheriting, and so does the mode "inherit" in any ASCII
// case with spaces around it. The mode "none" counts as a choice of its own, so switching auth off
// isn't mistaken for inheriting.
bool names_own_auth(JsonValue const* root) {
    auto const* a = object_member(request_block(root), "auth");
    if (!a) return false;
    return platform::ascii::lowered(platform::text::trim(convert_auth(*a).mode)) != "inherit";
}

// Works on a copy of the parent's defaults, so sibling folders don't see each other's headers,
// while a nested folder builds on what its ancestors have merged. A root without a `request` block
// returns the parent's defaults unchanged.
LevelDefaults level_defaults(JsonValue const* root, LevelDefaults const& parent) {
    auto out = parent;
    auto const* block = request_block(root);
    if (!block) return out;
    merge_headers(out.headers, read_rows(array_field(*block, "headers")));
    if (auto const* a = object_member(block, "auth"))
        out.auth = map_auth(convert_auth(*a), parent.auth, false);
    return out;
}

void note_root_extras(JsonValue const* root, std::string const& location, ImportResult& result) {
    if (!root || !root->is_object()) return;
    if (is_filled(text_field(*root, "docs")))
        result.add_note(location, "Documentation not imported — Velmor has no docs pane yet");
    // Only the `res` variables are reported as left out; those under `req` are imported through
    // `root_variables`.
    auto const* vars = object_member(object_member(root, "request"), "vars");
    if (count_filled(member(vars, "res")) != 0)
        result.add_note(location, "Collection/folder-level post-response variable(s) not imported");
}

// A text in `type` decides by itself, and an unknown one is passed back for the note. Without such
// a text, a `request` member makes a request and anything else a folder, so an object with only a
// name becomes an empty folder. The default value stands for a folder, so callers have to rule out
// non-objects themselves.
ItemType item_kind(JsonValue const& item) {
    if (!item.is_object()) return {};
    auto const* type = member(item, "type");
    if (type && type->is_string()) {
        auto const& t = type->as_string();
        if (t == "http" || t == "graphql" || t == "http-request" || t == "graphql-request")
            return {ItemKind::request, {}};
        if (t == "folder") return {};
        return {ItemKind::other, t};
    }
    return {member(item, "request") ? ItemKind::request : ItemKind::folder, {}};
}

// Gives the same order as the walk for a single pair, but reads both keys anew on each call, so it
// is the costlier choice for sorting a list.
bool item_order(JsonValue const& a, JsonValue const& b) { return key_order(order_key(a), order_key(b)); }

// What is counted depends on the JSON type: a filled string is 1, an array its length whatever it
// holds, an object its members that carry something; a bare number or boolean is 0. For {"a": "",
// "b": [], "c": false, "d": "x"} the result is 2, since false is a value and counts along with
// "x".
std::size_t count_filled(JsonValue const* value) {
    if (!value) return 0;
    if (value->is_string()) return is_filled(value->as_string()) ? 1 : 0;
    if (value->is_array()) return value->as_array().size();
    if (!value->is_object()) return 0;
    std::size_t n = 0;
    for (auto const& m : value->as_object()) {
        auto const& v = m.value;
        if (v.is_null() || (v.is_string() && !is_filled(v.as_string())) ||
            (v.is_array() && v.as_array().empty()))
            continue;
        ++n;
    }
    return n;
}

variables::Environment convert_environment(JsonValue const& environment, IdCounter& ids,
                                           std::vector<ImportNote>& notes) {
    variables::Environment env;
    env.name = text_field(environment, "name");
    if (!is_filled(env.name)) env.name = "Imported";
    for (auto const& e : array_field(environment, "variables")) {
        auto key = text_field(e, "name");
        // A variable without a name is dropped without a note, as nothing could refer to it.
        if (!is_filled(key)) continue;
        request::EnvVar v;
        v.key = std::move(key);
        v.value = text_field(e, "value");
        v.secret = flag_field(e, "secret").value_or(false);
        // The variable is kept with its empty value, so only the value has to be entered again.
        // The note goes under the environment's name.
        if (v.secret && v.value.empty())
            notes.push_back(
                {env.name,
                 "Secret variable \"" + v.key +
                     "\" arrived without a value — Bruno keeps secrets out of the export, so re-enter "
                     "it here",
                 false});
        v.enabled = flag_field(e, "enabled").value_or(true);
        v.local = flag_field(e, "local").value_or(false);
        apply_data_type(e, v);
        env.variables.push_back(std::move(v));
    }
    // External secrets are only counted for the note; no variables are created for them.
    auto const* secrets = array_member(object_member(&environment, "externalSecrets"), "variables");
    if (secrets && !secrets->as_array().empty())
        notes.push_back(
            {env.name,
             std::to_string(secrets->as_array().size()) +
                 " externally-managed secret(s) not imported — Velmor reads no secret vault, so enter "
                 "these here",
             false});
    env.id = ids.next("env");
    return env;
}

// The environment stands on its own in the result, outside any collection. The counter starts
// afresh, so its id is distinct only within this result.
ImportResult import_environment(JsonValue const& document) {
    ImportResult result(ImportFormat::bruno_environment);
    IdCounter ids;
    result.environments.push_back(convert_environment(document, ids, result.notes));
    return result;
}

}  // namespace domain::import::bruno
