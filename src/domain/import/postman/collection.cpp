#include "domain/import/postman/collection.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "domain/import/map_auth.h"
#include "domain/import/notes.h"
#include "domain/import/postman/auth.h"
#include "domain/import/postman/examples.h"
#include "domain/import/postman/request.h"
#include "domain/import/postman/scripts.h"
#include "domain/import/tree.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::import::postman {

using collection::CollectionFolder;
using collection::CollectionItem;

namespace {

// Where the collection schemas are published, the older host first.
constexpr std::string_view kSchemaHosts[] = {"schema.getpostman.com", "schema.postman.com"};

bool accepted_schema(std::string_view schema) {
    if (platform::text::is_blank(schema)) return true;
    bool host = std::any_of(std::begin(kSchemaHosts), std::end(kSchemaHosts),
                            [&](std::string_view h) { return schema.find(h) != std::string_view::npos; });
    // v2.0 and v2.1 read alike; the version is written in several forms.
    constexpr std::string_view kVersions[] = {"/v2/", "/v2.0/", "/v2.0.0/", "/v2.1/", "/v2.1.0/"};
    return host && std::any_of(std::begin(kVersions), std::end(kVersions),
                               [&](std::string_view v) { return schema.find(v) != std::string_view::npos; });
}

// Postman's pruning of a body is off for an item, or a folder above it,
// that says so.
bool body_pruning_off(JsonValue const& item, bool inherited) {
    auto const* profile = member(item, "protocolProfileBehavior");
    if (!profile) return inherited;
    return flag_field(*profile, "disableBodyPruning").value_or(inherited);
}

// One folder level being filled; the collection root is the bottom frame.
struct Level {
    JsonElements elements;
    std::size_t next = 0;
    std::vector<CollectionItem> children;
    NameSet names;
    auth::AuthState auth;
    request::RequestSettings settings;
    std::string name;
    opencollection::RequestRuntime runtime;
    bool keep_bodies = false;
    // The folder names its own auth, which its requests inherit.
    bool own_auth = false;
};

class Walk {
public:
    Walk(std::string collection_name, IdCounter& ids, ImportResult& result)
        : path_{std::move(collection_name)}, ids_(ids), result_(result) {}

    std::vector<CollectionItem> run(JsonElements items, auth::AuthState const& auth,
                                    request::RequestSettings const& settings, bool keep_bodies) {
        levels_.push_back(Level{items, 0, {}, {}, auth, settings, {}, {}, keep_bodies, false});
        while (true) {
            auto& level = levels_.back();
            if (level.next < level.elements.size()) {
                visit(level.elements[level.next++]);
                continue;
            }
            if (levels_.size() == 1) break;
            close_folder();
        }
        return std::move(levels_.back().children);
    }

private:
    std::string location() const { return join_path(path_); }

    void visit(JsonValue const& element) {
        if (!element.is_object()) {
            result_.add_note(location(), std::string(kSkippedNotObject), true);
            return;
        }
        auto& level = levels_.back();
        auto name = unique_name(level.names, text_field(element, "name"));
        path_.push_back(name);
        auto auth = level.auth;
        auto const* own_auth = object_member(&element, "auth");
        if (own_auth) auth = map_auth(convert_auth(*own_auth), level.auth, true);
        auto settings = apply_protocol_profile(element, level.settings);
        bool const keep_bodies = body_pruning_off(element, level.keep_bodies);

        if (auto const* block = member(element, "request")) {
            add_request(element, *block, std::move(name), auth, settings, keep_bodies);
            path_.pop_back();
            return;
        }
        if (levels_.size() > kMaxNestingDepth) {
            result_.add_note(location(), std::string(kNestingLimitNote), true);
            path_.pop_back();
            return;
        }
        auto scripts = import_postman_events(read_events(element));
        note_scripts(path_, scripts, result_);
        // The name stays on the path until the folder closes.
        levels_.push_back(Level{array_field(element, "item"),
                                0,
                                {},
                                {},
                                std::move(auth),
                                settings,
                                std::move(name),
                                std::move(scripts.runtime),
                                keep_bodies,
                                own_auth != nullptr});
    }

    void add_request(JsonValue const& element, JsonValue const& block, std::string name,
                     auth::AuthState const& auth, request::RequestSettings const& settings,
                     bool keep_bodies) {
        auto request = convert_request(block, auth, settings, keep_bodies);
        if (!request) {
            result_.add_note(location(), std::string(kSkippedRequestBlock), true);
            return;
        }
        if (auto const* body = object_member(&block, "body"); body && !keep_bodies &&
                                                              prunes_body(request->method) &&
                                                              !flag_field(*body, "disabled").value_or(false))
            result_.add_note(location(), std::string(kPrunedBodyNote) + request->method);
        auto scripts = import_postman_events(read_events(element));
        request->runtime = std::move(scripts.runtime);
        note_scripts(path_, scripts, result_);
        if (auto const* responses = array_member(&element, "response"))
            request->examples = response_example(responses->as_array());
        levels_.back().children.push_back(
            saved_request_from_import(ids_.next("request"), std::move(name), std::move(*request)));
        ++result_.request_count;
    }

    void close_folder() {
        auto done = std::move(levels_.back());
        levels_.pop_back();
        CollectionFolder folder;
        folder.id = ids_.next("folder");
        folder.name = std::move(done.name);
        folder.children = std::move(done.children);
        folder.runtime = std::move(done.runtime);
        if (done.own_auth) folder.auth = std::move(done.auth);
        levels_.back().children.emplace_back(std::move(folder));
        path_.pop_back();
    }

    std::vector<std::string> path_;
    std::vector<Level> levels_;
    IdCounter& ids_;
    ImportResult& result_;
};

}  // namespace

platform::Result<ImportResult> import_collection(JsonValue const& document) {
    auto const* collection = &document;
    if (auto const* inner = member(document, "collection")) collection = inner;
    auto const* info = object_member(collection, "info");
    auto schema = info ? text_field(*info, "schema") : std::string();
    if (!accepted_schema(schema))
        return platform::fail("Unsupported Postman schema: " + schema +
                              ". Velmor reads Collection v2.0 and v2.1 — re-export from Postman as v2.1.");

    ImportResult result(ImportFormat::postman_collection);
    auto name = info ? text_field(*info, "name") : std::string();
    if (platform::text::is_blank(name)) name = "Imported Collection";

    auth::AuthState auth;
    auto const* own_auth = object_member(collection, "auth");
    if (own_auth) auth = map_auth(convert_auth(*own_auth), auth::AuthState{}, true);
    // Postman sends the query rows as typed and escapes only what a URL cannot
    // hold, which is what a request without URL encoding does here.
    request::RequestSettings base;
    base.encode_url = false;
    auto settings = apply_protocol_profile(*collection, base);

    auto scripts = import_postman_events(read_events(*collection));
    std::vector<std::string> const root_path = {name};
    note_scripts(root_path, scripts, result);

    IdCounter ids;
    collection::RequestCollection out;
    out.name = name;
    out.items =
        Walk(name, ids, result)
            .run(array_field(*collection, "item"), auth, settings, body_pruning_off(*collection, false));
    out.variables = as_postman_reads(read_variables(array_field(*collection, "variable")));
    out.runtime = std::move(scripts.runtime);
    // Its requests keep following it: they are written as inheriting it.
    if (own_auth) out.auth = std::move(auth);
    note_dynamic_variables(out.items, name, result);
    out.id = ids.next("collection");
    result.collections.push_back(std::move(out));
    return result;
}

request::RequestSettings apply_protocol_profile(JsonValue const& item, request::RequestSettings const& base) {
    auto settings = base;
    auto const* profile = member(item, "protocolProfileBehavior");
    if (!profile) return settings;
    if (auto follow = flag_field(*profile, "followRedirects")) settings.follow_redirects = *follow;
    // A count past the 32-bit range means "no limit" more than it means 0.
    if (auto max = uint_field(*profile, "maxRedirects"))
        settings.max_redirects = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(*max, std::numeric_limits<std::uint32_t>::max()));
    if (auto strict = flag_field(*profile, "strictSSL")) settings.verify_ssl = *strict;
    return settings;
}

std::optional<request::EnvVar> variable_row(JsonValue const& element) {
    if (!element.is_object()) return std::nullopt;
    auto key = text_field(element, "key");
    if (platform::text::is_blank(key)) return std::nullopt;
    request::EnvVar v;
    v.key = std::move(key);
    v.value = text_field(element, "value");
    // Older exports mark a switched-off value with "disabled" instead.
    v.enabled =
        flag_field(element, "enabled").value_or(true) && !flag_field(element, "disabled").value_or(false);
    v.secret = platform::ascii::equals_ignoring_case(text_field(element, "type"), "secret");
    return v;
}

std::vector<request::EnvVar> read_variables(JsonElements elements) {
    std::vector<request::EnvVar> out;
    for (auto const& e : elements)
        if (auto v = variable_row(e)) out.push_back(std::move(*v));
    return out;
}

std::vector<request::EnvVar> as_postman_reads(std::vector<request::EnvVar> variables) {
    // Postman takes the last enabled entry of a key, and the enabled entries
    // it passes over go. A switched-off one stays, to be switched on again,
    // after the enabled one: lookups and merges here take the first.
    std::unordered_map<std::string_view, std::vector<std::size_t>> by_key;
    std::vector<std::string_view> keys;
    for (std::size_t i = 0; i < variables.size(); ++i) {
        auto& entries = by_key[variables[i].key];
        if (entries.empty()) keys.push_back(variables[i].key);
        entries.push_back(i);
    }
    std::vector<request::EnvVar> out;
    out.reserve(variables.size());
    for (auto key : keys) {
        auto const& entries = by_key[key];
        auto read = std::find_if(entries.rbegin(), entries.rend(),
                                 [&](std::size_t i) { return variables[i].enabled; });
        if (read != entries.rend()) out.push_back(variables[*read]);
        for (auto i : entries)
            if (!variables[i].enabled) out.push_back(variables[i]);
    }
    return out;
}

bool is_legacy_globals(JsonValue const& document) {
    if (!document.is_array() || document.as_array().empty()) return false;
    return std::all_of(document.as_array().begin(), document.as_array().end(),
                       [](JsonValue const& e) { return e.is_object() && member(e, "key"); });
}

ImportResult import_environment(JsonValue const& document) {
    ImportResult result(ImportFormat::postman_environment);
    if (is_legacy_globals(document)) {
        variables::Environment globals;
        globals.id = "import-env-1";
        globals.name = "Globals";
        globals.variables = as_postman_reads(read_variables(elements_of(&document)));
        result.globals = std::move(globals);
        return result;
    }
    auto scope = text_field(document, "_postman_variable_scope");
    auto name = text_field(document, "name");
    if (platform::text::is_blank(name)) name = "Imported";
    variables::Environment env;
    env.id = "import-env-1";
    env.name = std::move(name);
    env.variables = as_postman_reads(read_variables(array_field(document, "values")));
    if (platform::ascii::equals_ignoring_case(scope, "globals"))
        result.globals = std::move(env);
    else
        result.environments.push_back(std::move(env));
    return result;
}

}  // namespace domain::import::postman
