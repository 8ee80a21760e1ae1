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
    auto& o = a.oauth2;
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
                       &a.aws_access_key,
                       &a.aws_secret_key,
                       &a.aws_session_token,
                       &a.aws_region,
                       &a.aws_service,
                       &a.aws_profile_name,
                       &a.oauth1_consumer_key,
                       &a.oauth1_consumer_secret,
                       &a.oauth1_token,
                       &a.oauth1_token_secret,
                       &a.oauth1_realm,
                       &a.oauth1_private_key,
                       &a.oauth1_callback_url,
                       &a.oauth1_verifier,
                       &a.oauth1_timestamp,
                       &a.oauth1_nonce,
                       &a.oauth1_version,
                       &a.ntlm_domain,
                       &a.edgegrid_access_token,
                       &a.edgegrid_client_token,
                       &a.edgegrid_client_secret,
                       &a.edgegrid_base_url,
                       &a.edgegrid_headers_to_sign,
                       &a.edgegrid_max_body_size,
                       &a.edgegrid_nonce,
                       &a.edgegrid_timestamp})
        f(*text);
    for (auto& param : o.params) {
        f(param.name);
        f(param.value);
    }
}

}  // namespace domain::auth
