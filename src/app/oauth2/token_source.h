// Which holders share one OAuth 2.0 token (`TokenTakers`). Requests that take
// their auth from one folder or from the collection share that level's token,
// so one sign-in or refresh serves them all; a request with auth of its own
// keeps its own. Anything else that holds the very token a new one replaces
// takes the new one too: a provider takes each refresh token once. Pure
// functions over a collection, for the UI thread and for runs in the
// background alike.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "domain/auth/auth_state.h"
#include "domain/collection/model.h"
#include "domain/request/request_state.h"

namespace app::oauth2 {

// Whether two tokens are one: the same access, refresh and ID token. Their
// type, scope and expiry are what a store may have lost or an answer restated.
bool same_token(domain::auth::OAuth2Token const& a, domain::auth::OAuth2Token const& b);

enum class TokenLevel : std::uint8_t { request, folder, collection };

struct TokenSource {
    TokenLevel level = TokenLevel::request;
    // The request's or the folder's id; empty for the collection.
    std::string id;

    bool operator==(TokenSource const&) const = default;
};

// Where the token of the collection's request `request_id`, sent with `auth`,
// comes from: the nearest folder above it that gives OAuth 2.0 auth, else the
// collection when it gives it, as long as `auth` is that auth but for the
// token (a level that gives no auth passes on the one above it); otherwise the
// request itself, also when it is not found.
TokenSource token_source(domain::collection::RequestCollection const& collection, std::string_view request_id,
                         domain::auth::AuthState const& auth);

// Who takes a token obtained for one request in place of the one it held.
class TokenTakers {
public:
    TokenTakers() = default;
    // `collection` is the one the request is saved in (none for a tab of its
    // own), `request_id` its saved request and `used` the auth the token was
    // obtained with.
    TokenTakers(domain::collection::RequestCollection const* collection,
                std::optional<std::string_view> request_id, domain::auth::AuthState const& used,
                domain::auth::OAuth2Token replaced, domain::auth::OAuth2Token obtained);

    // Whether a holder of `request` (saved as `saved_id` in `collection_id`,
    // when it is) takes it: a request of the level the token came from that
    // still has that level's auth; the request it was obtained for when it
    // holds the replaced token, even an empty one; anything else of OAuth 2.0
    // auth that holds the replaced token when that one is not empty. Never a
    // holder of the obtained token already.
    bool takes(domain::request::RequestState const& request, std::optional<std::string_view> collection_id,
               std::optional<std::string_view> saved_id) const;
    // Gives it where `takes` says so; whether it did.
    bool give(domain::request::RequestState& request, std::optional<std::string_view> collection_id,
              std::optional<std::string_view> saved_id) const;
    // The same for the auth a folder (`folder_id`) or the collection (none)
    // gives its requests: the level the token came from takes it.
    bool takes_level(domain::auth::AuthState const& auth, std::string_view collection_id,
                     std::optional<std::string_view> folder_id) const;
    bool give_level(domain::auth::AuthState& auth, std::string_view collection_id,
                    std::optional<std::string_view> folder_id) const;

    TokenSource const& source() const { return source_; }

private:
    bool takes_auth(domain::auth::AuthState const& auth, bool shares) const;

    std::string collection_id_;
    std::string request_id_;
    TokenSource source_;
    // The requests whose token comes from the source level, by id.
    std::set<std::string, std::less<>> sharers_;
    std::optional<domain::auth::AuthState> level_auth_;
    domain::auth::OAuth2Token replaced_;
    domain::auth::OAuth2Token obtained_;
};

}  // namespace app::oauth2
