/*
 * Works out which requests, folders and collections should receive a newly obtained token.
 * token_source walks from the collection down to a request to find the level its token comes from.
 * A TokenTakers is built from that answer and keeps its own copies of the level's auth, the ids of
 * the sharing requests and both tokens, so it no longer needs the collection afterwards. Callers
 * then offer it holders one at a time: takes and takes_level decide, give and give_level also
 * write the token.
 */
#include "app/oauth2/token_source.h"

#include <utility>
#include <vector>

#include "domain/collection/tree.h"

namespace app::oauth2 {

namespace {

using domain::auth::AuthKind;
using domain::auth::AuthState;
using domain::auth::OAuth2State;
using domain::auth::OAuth2Token;
using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;

// Type, scope and expiry are ignored, so a token with nothing but an expiry set is still empty.
bool is_empty(OAuth2Token const& t) {
    return t.access_token.empty() && t.refresh_token.empty() && t.id_token.empty();
}

// The settings a token request is made from. The secrets are left out: a
// level's file and its requests' local values may hold them apart.
OAuth2State request_settings(OAuth2State settings) {
    // Clearing the token matters most: it is the part that differs between sharers after a
    // refresh, and comparing it would make them look unrelated.
    settings.token = {};
    settings.client_secret.clear();
    return settings;
}

// Whether `auth` is the level's OAuth 2.0 auth but for the token.
bool same_settings(AuthState const& auth, AuthState const& level) {
    if (auth.kind != AuthKind::oauth2 || level.kind != AuthKind::oauth2) return false;
    if (auth.username != level.username) return false;
    OAuth2State const& a = auth.oauth2;
    OAuth2State const& b = level.oauth2;
    // The address check spares two copies of the settings when both sides refer to the same
    // object.
    return &a == &b || request_settings(a) == request_settings(b);
}

// The auth pointer refers into the collection being walked, so a Level must not outlive it or
// survive a change to it.
struct Level {
    TokenSource source;
    AuthState const* auth = nullptr;
};

// What a folder's or the collection's auth makes of the level its requests
// take their token from: itself for OAuth 2.0, nothing for another scheme,
// and the level above when it gives none (an `inherit` read as none too).
std::optional<Level> level_below(std::optional<AuthState> const& given, TokenSource source,
                                 std::optional<Level> above) {
    if (!given) return above;
    if (given->kind == AuthKind::oauth2) return Level{std::move(source), &*given};
    // A none auth with an unsupported scheme recorded falls through to nullopt: the folder does
    // give auth, so its requests must not pick up a token from further up.
    if (given->kind == AuthKind::none && given->unsupported_scheme.empty()) return above;
    return std::nullopt;
}

std::optional<Level> collection_level(RequestCollection const& collection) {
    return level_below(collection.auth, {TokenLevel::collection, {}}, std::nullopt);
}

// Recurses with the level each folder hands down. A folder with OAuth 2.0 auth of its own becomes
// a new source, so requests below it no longer match an outer one, even with equal settings.
void collect_sharers(std::vector<CollectionItem> const& items, std::optional<Level> const& level,
                     TokenSource const& source, std::set<std::string, std::less<>>& out) {
    for (auto const& item : items) {
        if (auto const* folder = item.folder()) {
            collect_sharers(folder->children,
                            level_below(folder->auth, {TokenLevel::folder, folder->id}, level), source, out);
        } else if (level && level->source == source &&
                   same_settings(item.request()->request.auth, *level->auth)) {
            out.insert(item.request()->id);
        }
    }
}

// The auth of the source level, when the collection still has it.
AuthState const* find_level_auth(RequestCollection const& collection, TokenSource const& source) {
    if (source.level == TokenLevel::collection) return collection.auth ? &*collection.auth : nullptr;
    auto const* folder = domain::collection::find_folder(collection.items, source.id);
    return folder && folder->auth ? &*folder->auth : nullptr;
}

}  // namespace

bool same_token(OAuth2Token const& a, OAuth2Token const& b) {
    return a.access_token == b.access_token && a.refresh_token == b.refresh_token && a.id_token == b.id_token;
}

// The path has to run from the outermost folder inwards, since each step replaces the level so
// far. With OAuth 2.0 on the collection and on an inner folder, the inner folder ends up as the
// source.
TokenSource token_source(RequestCollection const& collection, std::string_view request_id,
                         AuthState const& auth) {
    TokenSource own{TokenLevel::request, std::string(request_id)};
    std::vector<CollectionFolder const*> path;
    if (!domain::collection::find_request_path(collection.items, request_id, path)) return own;
    auto level = collection_level(collection);
    for (auto const* folder : path)
        level = level_below(folder->auth, {TokenLevel::folder, folder->id}, level);
    if (level && same_settings(auth, *level->auth)) return level->source;
    return own;
}

// Stopping early leaves the source at request level and the sharers empty. Without a collection,
// the new token can then reach just the holders of a non-empty replaced token.
TokenTakers::TokenTakers(RequestCollection const* collection, std::optional<std::string_view> request_id,
                         AuthState const& used, OAuth2Token replaced, OAuth2Token obtained)
    : replaced_(std::move(replaced)), obtained_(std::move(obtained)) {
    if (!collection) return;
    collection_id_ = collection->id;
    if (!request_id) return;
    request_id_ = std::string(*request_id);
    source_ = token_source(*collection, *request_id, used);
    if (source_.level == TokenLevel::request) return;
    // Copied rather than pointed to, so later checks compare against the settings the level had
    // when the token was obtained.
    if (auto const* level = find_level_auth(*collection, source_)) level_auth_ = *level;
    collect_sharers(collection->items, collection_level(*collection), source_, sharers_);
}

bool TokenTakers::takes_auth(AuthState const& auth, bool shares) const {
    OAuth2Token const& held = auth.oauth2->token;
    // Compares whole tokens, unlike same_token: a holder with the same three strings but another
    // expiry still takes the new one.
    if (held == obtained_) return false;
    if (shares) return true;
    // An empty replaced token would match every OAuth 2.0 holder that has not signed in yet, hence
    // the is_empty check.
    return auth.kind == AuthKind::oauth2 && !is_empty(replaced_) && same_token(held, replaced_);
}

bool TokenTakers::takes(domain::request::RequestState const& request,
                        std::optional<std::string_view> collection_id,
                        std::optional<std::string_view> saved_id) const {
    bool const here =
        !collection_id_.empty() && collection_id && *collection_id == collection_id_ && saved_id;
    // The request's own first sign-in ends here: it holds an empty token, the replaced one is
    // empty too, and they match. If its token has changed in the meantime, the newer one is kept.
    if (here && *saved_id == request_id_ && source_.level == TokenLevel::request) {
        OAuth2Token const& held = request.auth.oauth2->token;
        return held != obtained_ && same_token(held, replaced_);
    }
    // The settings are compared again because the request may have been edited since the sharers
    // were collected. One that changed its client id, say, is no longer served as a sharer.
    bool const shares =
        here && level_auth_ && sharers_.contains(*saved_id) && same_settings(request.auth, *level_auth_);
    return takes_auth(request.auth, shares);
}

bool TokenTakers::give(domain::request::RequestState& request, std::optional<std::string_view> collection_id,
                       std::optional<std::string_view> saved_id) const {
    // Decides through a const view first, so a holder that does not take the token is never
    // accessed for writing.
    if (!takes(std::as_const(request), collection_id, saved_id)) return false;
    request.auth.oauth2->token = obtained_;
    return true;
}

bool TokenTakers::takes_level(AuthState const& auth, std::string_view collection_id,
                              std::optional<std::string_view> folder_id) const {
    // A folder must match by id and the collection by having no folder id. Other levels are not
    // refused outright: takes_auth still accepts them when they hold the replaced token.
    bool const source = source_.level != TokenLevel::request && collection_id == collection_id_ &&
                        (folder_id ? source_.level == TokenLevel::folder && source_.id == *folder_id
                                   : source_.level == TokenLevel::collection);
    return takes_auth(auth, source);
}

bool TokenTakers::give_level(AuthState& auth, std::string_view collection_id,
                             std::optional<std::string_view> folder_id) const {
    if (!takes_level(std::as_const(auth), collection_id, folder_id)) return false;
    auth.oauth2->token = obtained_;
    return true;
}

}  // namespace app::oauth2
