// Every free-text field of an auth setting, visited in one fixed order (the
// basic texts, OAuth 2.0, AWS, OAuth 1.0, NTLM, EdgeGrid, then the extra
// OAuth 2.0 parameters' names and values). Templates are filled in and
// template names collected over exactly these fields, so a new field is
// added here once.
#pragma once

#include <string>
#include <type_traits>

namespace domain::auth {

// `Auth` is `AuthState` or `AuthState const`; `f` takes the text by reference.
template <class Auth, class F>
void for_each_auth_text(Auth& a, F&& f) {
    // The const `->` for a const `Auth`, else the block made this value's own.
    auto& o = *a.oauth2.operator->();
    for (auto* text : {&a.username,
                       &a.password,
                       &a.token,
                       &a.api_key_name,
                       &a.api_key_value,
                       &o.authorize_url,
                       &o.access_token_url,
                       &o.refresh_token_url,
                       &o.client_id,
                       &o.client_secret,
                       &o.redirect_uri,
                       &o.scope,
                       &o.state,
                       &o.token_header_prefix,
                       &o.token_query_key,
                       &a.aws->access_key,
                       &a.aws->secret_key,
                       &a.aws->session_token,
                       &a.aws->region,
                       &a.aws->service,
                       &a.aws->profile_name,
                       &a.oauth1->consumer_key,
                       &a.oauth1->consumer_secret,
                       &a.oauth1->token,
                       &a.oauth1->token_secret,
                       &a.oauth1->realm,
                       &a.oauth1->private_key,
                       &a.oauth1->callback_url,
                       &a.oauth1->verifier,
                       &a.oauth1->timestamp,
                       &a.oauth1->nonce,
                       &a.oauth1->version,
                       &a.ntlm_domain,
                       &a.edgegrid->access_token,
                       &a.edgegrid->client_token,
                       &a.edgegrid->client_secret,
                       &a.edgegrid->base_url,
                       &a.edgegrid->headers_to_sign,
                       &a.edgegrid->max_body_size,
                       &a.edgegrid->nonce,
                       &a.edgegrid->timestamp})
        f(*text);
    for (auto& param : o.params) {
        f(param.name);
        f(param.value);
    }
}

}  // namespace domain::auth
