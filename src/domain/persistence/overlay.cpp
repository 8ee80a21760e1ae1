/*
 * Takes secrets and machine-bound paths out of requests and variable lists into maps keyed by
 * field path, and puts them back. Each split function has a merge function that uses the same
 * keys. List keys hold the row's index, so the stored list must keep its rows and their order
 * between the two. Merging mostly fills fields that are empty, so a value in the stored form wins;
 * the proxy has its own rule. The second namespace builds the owner prefixes that let many owners
 * share one sorted map, and finds, copies or erases the entries of one owner.
 */
#include "domain/persistence/overlay.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <utility>

#include "domain/auth/text_access.h"
#include "domain/sync/sensitive_header.h"
#include "platform/text/white_space.h"
#include "platform/url/url.h"

namespace domain::persistence::secret_overlay {

namespace {

using auth::AuthState;
using request::MultipartKind;
using request::RequestState;

// Pairs an overlay key with the accessor that reads and writes its text in an `AuthState`. The
// path is the stored key itself, so a changed path no longer finds entries written before.
struct AuthField {
    std::string_view path;
    auth::AuthText text;
};

// Both `split_request` and `merge_request` walk this table, so one new row covers both directions.
constexpr AuthField kAuthFields[] = {
    {"auth.password", auth::auth_text([](auto& a) -> auto& { return a.password; })},
    {"auth.token", auth::auth_text([](auto& a) -> auto& { return a.token; })},
    {"auth.api_key_value", auth::auth_text([](auto& a) -> auto& { return a.api_key_value; })},
    {"auth.oauth2.client_secret", auth::auth_text([](auto& a) -> auto& { return a.oauth2->client_secret; })},
    {"auth.oauth2.token.access_token",
     auth::auth_text([](auto& a) -> auto& { return a.oauth2->token.access_token; })},
    {"auth.oauth2.token.refresh_token",
     auth::auth_text([](auto& a) -> auto& { return a.oauth2->token.refresh_token; })},
    {"auth.oauth2.token.id_token",
     auth::auth_text([](auto& a) -> auto& { return a.oauth2->token.id_token; })},
    // Not secret, but the shared file holds no token: the token is sent as
    // its type says, and it stays whole with its texts.
    {"auth.oauth2.token.token_type",
     auth::auth_text([](auto& a) -> auto& { return a.oauth2->token.token_type; })},
    {"auth.oauth2.token.scope", auth::auth_text([](auto& a) -> auto& { return a.oauth2->token.scope; })},
    {"auth.aws_secret_key", auth::auth_text([](auto& a) -> auto& { return a.aws->secret_key; })},
    {"auth.aws_session_token", auth::auth_text([](auto& a) -> auto& { return a.aws->session_token; })},
    {"auth.oauth1_consumer_secret",
     auth::auth_text([](auto& a) -> auto& { return a.oauth1->consumer_secret; })},
    {"auth.oauth1_token_secret", auth::auth_text([](auto& a) -> auto& { return a.oauth1->token_secret; })},
    {"auth.oauth1_private_key", auth::auth_text([](auto& a) -> auto& { return a.oauth1->private_key; })},
    {"auth.edgegrid_client_secret",
     auth::auth_text([](auto& a) -> auto& { return a.edgegrid->client_secret; })},
};

// Kept with the token so a restart still knows when it runs out.
constexpr std::string_view kTokenExpiryPath = "auth.oauth2.token.expires_at";
// Kept out of the table because the split does not empty this field: it leaves the URL without its
// credentials.
constexpr std::string_view kProxyPath = "settings.proxy_url";
// This path and the multipart rows go into the device path map; the other paths here go into the
// secrets map.
constexpr std::string_view kBinaryFilePath = "binary_file";
constexpr std::string_view kHeaders = "headers";
constexpr std::string_view kRequestVars = "vars.pre_request";
constexpr std::string_view kMultipart = "multipart_params";

// `indexed_path("headers", 2)` gives "headers[2].value", the form `parse_indexed` reads back.
std::string indexed_path(std::string_view list, std::size_t i) {
    return fmt::format("{}[{}].value", list, i);
}

// The index of "<list>[<n>].value": digits with an optional leading '+'.
// None when the key is not of that list; a number too large for any list
// reads as the largest index.
struct Indexed {
    // True once the list name and "[" fit, even if the rest does not read. `matches` without an
    // `index` is therefore a malformed key of this list, which `merge_request` refuses among the
    // secrets and skips among the device paths.
    bool matches = false;
    std::optional<std::size_t> index;
};

Indexed parse_indexed(std::string_view key, std::string_view list) {
    // The length is tested first, so that reading the character after the list name stays in
    // range.
    if (key.size() < list.size() + 1 || key.substr(0, list.size()) != list || key[list.size()] != '[')
        return {};
    constexpr std::string_view kTail = "].value";
    auto rest = key.substr(list.size() + 1);
    // A key such as "headers[2].key" belongs to the list but has no readable index.
    if (rest.size() < kTail.size() || rest.substr(rest.size() - kTail.size()) != kTail) return {true, {}};
    auto digits = rest.substr(0, rest.size() - kTail.size());
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return {true, {}};
    std::size_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return {true, {}};
        auto d = static_cast<std::size_t>(c - '0');
        // The test comes before the multiplication, so the number sticks at the largest value
        // instead of wrapping round to a small index that would hit a real row. Reading "12" goes
        // from 0 to 1 to 12.
        n = n > (SIZE_MAX - d) / 10 ? SIZE_MAX : n * 10 + d;
    }
    return {true, n};
}

// The whole text must be one number in range: "-5" reads, while "12s", "+5" and an empty text give
// none.
std::optional<std::int64_t> signed_seconds(std::string_view text) {
    std::int64_t out = 0;
    auto const* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, out);
    if (ec != std::errc{} || at != end) return std::nullopt;
    return out;
}

platform::unexpected<platform::Error> invalid_field(std::string_view key) {
    return platform::fail(fmt::format("{}{}", kInvalidOverlayField, key));
}

}  // namespace

// None when the text does not parse as a URL or has no credentials. The result is serialised from
// the parsed URL, so it can differ from the typed text in more than the credentials; the split and
// the merge both use this function and so compare like with like.
std::optional<std::string> proxy_without_credentials(std::string_view typed) {
    auto url = platform::url::parse(typed);
    if (!url || !url->has_credentials()) return std::nullopt;
    url->username.clear();
    url->password.clear();
    return platform::url::serialize(*url);
}

// True for "/tmp/a", a leading backslash and "C:\a"; false for "files/a" and for blank text. Any
// character before a colon in second place counts as a drive.
bool is_machine_local_path(std::string_view path) {
    auto p = platform::text::trim(path);
    if (p.empty()) return false;
    return p.front() == '/' || p.front() == '\\' || (p.size() >= 2 && p[1] == ':');
}

// Works on a copy, so the caller's request keeps its values. A row that gives up its value stays
// in its list, which keeps the indexes of the rows after it right.
SplitRequest split_request(RequestState const& request) {
    SplitRequest out{request, {}, {}};
    auto& stored = out.stored;
    for (std::size_t i = 0; i < stored.headers.size(); ++i) {
        auto& row = stored.headers[i];
        // An empty value makes no entry, so the maps hold only what was really taken out.
        if (!sync::is_sensitive_header(row.key) || row.value.empty()) continue;
        out.secrets.emplace(indexed_path(kHeaders, i), std::move(row.value));
        // A moved-from string has an unspecified content, so it must be cleared to be surely empty
        // in the stored form. The other moves in this function are followed by a `clear` for the
        // same reason.
        row.value.clear();
    }
    // Request variables marked secret are secrets like any other.
    for (std::size_t i = 0; i < stored.vars.pre_request.size(); ++i) {
        auto& var = stored.vars.pre_request[i];
        if (!var.secret || var.value.empty()) continue;
        out.secrets.emplace(indexed_path(kRequestVars, i), std::move(var.value));
        var.value.clear();
    }
    for (auto const& f : kAuthFields) {
        // Read access is enough for the test; write access is taken only for a field that holds
        // text.
        if (f.text.read(stored.auth).empty()) continue;
        auto& value = f.text.write(stored.auth);
        out.secrets.emplace(std::string(f.path), std::move(value));
        value.clear();
    }
    // `std::as_const` keeps the test on read-only access. The writable one is used only when there
    // is an expiry to reset.
    if (auto const expires_at = std::as_const(stored.auth).oauth2->token.expires_at) {
        // Written as decimal text, the form `signed_seconds` reads back.
        out.secrets.emplace(std::string(kTokenExpiryPath), std::to_string(*expires_at));
        stored.auth.oauth2->token.expires_at.reset();
    }
    if (auto bare = proxy_without_credentials(stored.settings.proxy_url);
        bare && *bare != stored.settings.proxy_url) {
        // The whole typed URL goes into the secrets, not just the credentials, so the merge can
        // restore it exactly as typed.
        out.secrets.emplace(std::string(kProxyPath), stored.settings.proxy_url);
        stored.settings.proxy_url = std::move(*bare);
    }
    // A relative path stays in the stored form.
    if (is_machine_local_path(stored.binary_file)) {
        out.device_paths.emplace(std::string(kBinaryFilePath), std::move(stored.binary_file));
        stored.binary_file.clear();
    }
    for (std::size_t i = 0; i < stored.multipart_params.size(); ++i) {
        auto& row = stored.multipart_params[i];
        // A text part is left alone even when its value looks like a path, since there the value
        // is content.
        if (row.kind != MultipartKind::file || !is_machine_local_path(row.value)) continue;
        out.device_paths.emplace(indexed_path(kMultipart, i), std::move(row.value));
        row.value.clear();
    }
    return out;
}

// A secret key that is unknown or malformed fails the whole merge, while a well-formed one for a
// row that does not exist is skipped. The work is done on a copy, so a failure leaves no
// half-merged request.
platform::Result<RequestState> merge_request(RequestState const& stored, FieldMap const& secrets,
                                             FieldMap const& device_paths) {
    RequestState out = stored;
    for (auto const& [key, value] : secrets) {
        bool known = false;
        for (auto const& f : kAuthFields) {
            if (key != f.path) continue;
            // The split leaves the field empty; a value there is the shared file's own.
            if (f.text.read(out.auth).empty()) f.text.write(out.auth) = value;
            // Set even when the field already had a value and the overlay's was not used; the key
            // is still a valid one and must not reach the error at the end.
            known = true;
            break;
        }
        if (known) continue;
        if (key == kTokenExpiryPath) {
            // A value that does not read leaves the token without an expiry.
            if (auto at = signed_seconds(value); at && !std::as_const(out.auth).oauth2->token.expires_at)
                out.auth.oauth2->token.expires_at = *at;
            continue;
        }
        // The typed URL is reduced again and compared with the stored one. If the stored proxy now
        // names another host the credentials stay out, and a text that gives none equals no stored
        // URL, so it changes nothing.
        if (key == kProxyPath) {
            // Only over the very URL the credentials were taken from.
            if (proxy_without_credentials(value) == out.settings.proxy_url) out.settings.proxy_url = value;
            continue;
        }
        if (auto h = parse_indexed(key, kHeaders); h.matches) {
            if (!h.index) return invalid_field(key);
            // An index past the end, such as 5 in a list of three headers, is ignored and is no
            // error.
            if (*h.index < out.headers.size()) {
                auto& row = out.headers[*h.index];
                // The row at this index may have become another header since the split, so its
                // name is tested again. A secret goes only into an empty sensitive header.
                if (sync::is_sensitive_header(row.key) && row.value.empty()) row.value = value;
            }
            continue;
        }
        if (auto v = parse_indexed(key, kRequestVars); v.matches) {
            if (!v.index) return invalid_field(key);
            auto& vars = out.vars.pre_request;
            // The secret flag is tested again for the same reason: a value must not land in a
            // variable that is no longer marked secret.
            if (*v.index < vars.size() && vars[*v.index].secret && vars[*v.index].value.empty())
                vars[*v.index].value = value;
            continue;
        }
        return invalid_field(key);
    }
    // Fills the path only when the stored request has none of its own.
    if (auto it = device_paths.find(std::string(kBinaryFilePath));
        it != device_paths.end() && out.binary_file.empty())
        out.binary_file = it->second;
    // Unlike the secrets, keys that do not fit are skipped without an error. The binary file's key
    // passes through here too and matches no multipart row.
    for (auto const& [key, value] : device_paths) {
        auto m = parse_indexed(key, kMultipart);
        if (!m.matches || !m.index || *m.index >= out.multipart_params.size()) continue;
        auto& row = out.multipart_params[*m.index];
        // A path goes only into a row that is still a file part and still empty.
        if (row.kind == MultipartKind::file && row.value.empty()) row.value = value;
    }
    return out;
}

// With the scope "environment/e1", the secret at index 2 gets the key
// "environment/e1.variables[2].value". The input is left unchanged.
SplitVars split_env_vars(std::string_view scope, std::vector<request::EnvVar> const& vars) {
    SplitVars out;
    out.stored.reserve(vars.size());
    for (std::size_t i = 0; i < vars.size(); ++i) {
        auto const& v = vars[i];
        StoredVar s{v.key, v.value, v.enabled, v.secret, v.local};
        // A secret with an empty value makes no entry but keeps its flag in the stored row.
        if (v.secret && !v.value.empty()) {
            out.secrets.emplace(fmt::format("{}.variables[{}].value", scope, i), v.value);
            s.value.clear();
        }
        // Each variable is stored, secret or not, so an index means the same row here and in
        // `merge_env_vars`.
        out.stored.push_back(std::move(s));
    }
    return out;
}

// Looks up the one key each empty secret would have, so overlay entries that fit no row are passed
// over. The scope must be the one used for the split. A secret without an entry stays empty.
std::vector<request::EnvVar> merge_env_vars(std::string_view scope, std::vector<StoredVar> const& stored,
                                            FieldMap const& overlay) {
    std::vector<request::EnvVar> out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        auto const& s = stored[i];
        request::EnvVar v{s.key, s.value, s.enabled, s.secret, s.local, std::nullopt};
        // As for requests: a value the file holds itself is the file's own.
        if (s.secret && s.value.empty()) {
            if (auto it = overlay.find(fmt::format("{}.variables[{}].value", scope, i)); it != overlay.end())
                v.value = it->second;
        }
        out.push_back(std::move(v));
    }
    return out;
}

}  // namespace domain::persistence::secret_overlay

namespace domain::persistence::overlay_keys {

// "request/r1" and "auth.token" give "request/r1.auth.token". Without an owner the path stands
// alone, with no leading dot.
std::string overlay_key(std::string_view owner, std::string_view field_path) {
    if (owner.empty()) return std::string(field_path);
    return fmt::format("{}.{}", owner, field_path);
}

// The same request has different owners inside and outside a linked collection:
// "collection/c1/request/r1" and "request/r1". Entries stored under one are not found under the
// other.
std::string request_owner(std::optional<std::string_view> linked_collection_id, std::string_view request_id) {
    if (linked_collection_id)
        return fmt::format("collection/{}/request/{}", *linked_collection_id, request_id);
    return fmt::format("request/{}", request_id);
}

std::string folder_owner(std::optional<std::string_view> linked_collection_id, std::string_view folder_id) {
    if (linked_collection_id) return fmt::format("collection/{}/folder/{}", *linked_collection_id, folder_id);
    return fmt::format("folder/{}", folder_id);
}

std::string collection_owner(std::string_view collection_id) {
    return fmt::format("collection/{}", collection_id);
}

std::string collection_environment_owner(std::string_view collection_id, std::string_view environment_id) {
    return fmt::format("collection/{}/environment/{}", collection_id, environment_id);
}

std::string environment_owner(std::string_view environment_id) {
    return fmt::format("environment/{}", environment_id);
}

// The fixed segment stands where an environment id would, and the workspace id tells the globals
// of one workspace from those of another.
std::string globals_owner(std::string_view workspace_id) {
    return fmt::format("workspace/{}/environment/__globals__", workspace_id);
}

std::string history_owner(std::string_view workspace_id, std::string_view entry_id) {
    return fmt::format("workspace/{}/history/{}", workspace_id, entry_id);
}

std::string favorite_owner(std::string_view workspace_id, std::string_view entry_id) {
    return fmt::format("workspace/{}/favorite/{}", workspace_id, entry_id);
}

std::string session_tab_owner(std::string_view workspace_id, std::string_view tab_id) {
    return fmt::format("session/{}/tab/{}", workspace_id, tab_id);
}

// An owner of its own, not part of the tab's: its keys go on with "/base" where the tab's go on
// with ".", so erasing the tab's entries leaves these in place.
std::string session_tab_base_owner(std::string_view workspace_id, std::string_view tab_id) {
    return fmt::format("session/{}/tab/{}/base", workspace_id, tab_id);
}

// Gives the first key not less than the prefix. If the owner has no entries, that is the end or an
// entry of another owner, so the caller must check the key before using it.
FieldMap::const_iterator overlay_range_start(FieldMap const& overlay, std::string_view owner) {
    return overlay.lower_bound(fmt::format("{}.", owner));
}

// The prefix is cut off, which leaves the bare field paths that `merge_request` expects. Cutting
// the same prefix from sorted keys keeps their order, so the end is the right hint for each
// insert.
FieldMap overlay_entries_under(FieldMap const& overlay, std::string_view owner) {
    FieldMap out;
    auto const prefix = fmt::format("{}.", owner);
    for (auto it = overlay.lower_bound(prefix); it != overlay.end() && it->first.starts_with(prefix); ++it)
        out.emplace_hint(out.end(), it->first.substr(prefix.size()), it->second);
    return out;
}

// Keys with the same prefix lie side by side in the sorted map, so the loop can stop at the first
// that differs. The dot in the prefix matters: erasing "collection/c1" leaves both
// "collection/c10.x" and "collection/c1/request/r1.auth.token".
void erase_owner_entries(FieldMap& overlay, std::string_view owner) {
    auto const prefix = fmt::format("{}.", owner);
    auto it = overlay.lower_bound(prefix);
    while (it != overlay.end() && it->first.starts_with(prefix)) it = overlay.erase(it);
}

}  // namespace domain::persistence::overlay_keys
