/*
 * Builds an `AuthState` from an imported auth description by normalising its mode and handing it
 * to the builder for that scheme. Names are compared after lower-casing and mostly after trimming,
 * since importers pass them on as their source spelled them. An unknown mode, OAuth 2.0 grant or
 * OAuth 1.0 signature method ends as an unsupported state that quotes the name, while unknown
 * placements, stages and token sources fall back to a default. Credential values are copied
 * without trimming.
 */
#include "domain/import/map_auth.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "domain/auth/oauth1/oauth1.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::import {

using namespace domain::auth;
using platform::ascii::equals_ignoring_case;

namespace {

std::string trimmed(std::string_view text) { return std::string(platform::text::trim(text)); }

std::string trimmed_lower(std::string_view text) {
    return platform::ascii::lowered(platform::text::trim(text));
}

// Exact comparison: callers lower-case the text first, and the names listed have to be in lower
// case.
bool is_one_of(std::string_view text, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return text == n; });
}

AuthState oauth1(ImportAuth const& in) {
    // Checked before anything is copied: a request signed with a different method would not be
    // what was imported, so the whole auth becomes unsupported, as in "oauth1 (<name>)".
    auto method = oauth1::signature_method_from_name(in.oauth1_signature_method);
    if (!method) return AuthState::with_unsupported("oauth1 (" + trimmed(in.oauth1_signature_method) + ")");
    AuthState out;
    out.kind = AuthKind::oauth1;
    out.oauth1->consumer_key = in.oauth1_consumer_key;
    out.oauth1->consumer_secret = in.oauth1_consumer_secret;
    out.oauth1->token = in.oauth1_token;
    out.oauth1->token_secret = in.oauth1_token_secret;
    out.oauth1->signature_method = *method;
    out.oauth1->realm = in.oauth1_realm;
    out.oauth1->private_key = in.oauth1_private_key;
    out.oauth1->private_key_is_file = in.oauth1_private_key_is_file;
    out.oauth1->callback_url = in.oauth1_callback_url;
    out.oauth1->verifier = in.oauth1_verifier;
    out.oauth1->timestamp = in.oauth1_timestamp;
    out.oauth1->nonce = in.oauth1_nonce;
    out.oauth1->include_body_hash = in.oauth1_include_body_hash;
    auto version = trimmed(in.oauth1_version);
    // "1.0" is stored as an empty version; any other text is kept trimmed.
    out.oauth1->version = version == "1.0" ? std::string() : version;
    out.oauth1->placement = oauth1::placement_from_name(in.oauth1_placement);
    return out;
}

// `forces_pkce` is set for the one grant name that itself asks for PKCE, and then outweighs the
// separate PKCE setting.
struct Grant {
    OAuth2GrantType type;
    bool forces_pkce = false;
};

// Separators are unified first, so " Client-Credentials " becomes "client_credentials" and
// "Authorization Code" becomes "authorization_code". An empty name means authorization code; an
// unknown one gives nullopt, which the caller reports as unsupported.
std::optional<Grant> grant(std::string_view text) {
    auto g = trimmed_lower(text);
    for (char& c : g)
        if (c == '-' || c == ' ' || c == '\t') c = '_';
    if (g.empty() || g == "authorization_code") return Grant{OAuth2GrantType::authorization_code};
    if (g == "authorization_code_with_pkce") return Grant{OAuth2GrantType::authorization_code, true};
    if (g == "client_credentials") return Grant{OAuth2GrantType::client_credentials};
    if (g == "password" || g == "password_credentials") return Grant{OAuth2GrantType::password};
    if (g == "implicit") return Grant{OAuth2GrantType::implicit};
    return std::nullopt;
}

// Both a missing text and an unknown one give the importer's default; only a recognised name
// overrides it.
OAuth2ClientAuth client_auth(std::optional<std::string> const& text, bool basic_default) {
    auto start = basic_default ? OAuth2ClientAuth::basic_header : OAuth2ClientAuth::body;
    if (!text) return start;
    auto t = platform::text::trim(*text);
    if (equals_ignoring_case(t, "body")) return OAuth2ClientAuth::body;
    for (std::string_view name : {"basic", "header", "basic_auth_header"})
        if (equals_ignoring_case(t, name)) return OAuth2ClientAuth::basic_header;
    return start;
}

AuthState oauth2(ImportAuth const& in, bool client_auth_basic_default) {
    auto g = grant(in.grant_type);
    if (!g) return AuthState::with_unsupported("oauth2 (" + trimmed(in.grant_type) + ")");
    AuthState out;
    out.kind = AuthKind::oauth2;
    // Filled for every grant, not just the password grant.
    out.username = in.username;
    out.password = in.password;
    auto& o = out.oauth2.mut();
    o.grant_type = g->type;
    o.authorize_url = in.authorize_url;
    o.access_token_url = in.access_token_url;
    o.client_id = in.client_id;
    o.client_secret = in.client_secret;
    o.scope = in.scope;
    o.state = in.state;
    o.refresh_token_url = in.refresh_token_url;
    auto redirect = trimmed(in.redirect_uri);
    // A blank redirect address is replaced by the loopback callback, so the field is never left
    // empty.
    o.redirect_uri = redirect.empty() ? std::string(kLoopbackCallbackUrl) : redirect;
    o.client_auth = client_auth(in.client_auth, client_auth_basic_default);
    o.token_placement = is_one_of(trimmed_lower(in.token_placement), {"url", "query", "queryparams"})
                            ? OAuth2TokenPlacement::query
                            : OAuth2TokenPlacement::header;
    // A missing prefix leaves the state's default, while a present one is normalised: "bearer" in
    // any case is stored as empty.
    if (in.token_header_prefix) {
        auto prefix = trimmed(*in.token_header_prefix);
        // The scheme sends "Bearer" when the prefix is empty.
        o.token_header_prefix = equals_ignoring_case(prefix, "bearer") ? std::string() : prefix;
    }
    auto query_key = trimmed(in.token_query_key);
    o.token_query_key = query_key.empty() ? "access_token" : query_key;
    o.token_source = equals_ignoring_case(platform::text::trim(in.token_source), "id_token")
                         ? OAuth2TokenSource::id_token
                         : OAuth2TokenSource::access_token;
    // The PKCE grant wins over an explicit false: `forces_pkce` true with `pkce` false gives true.
    // With neither given, PKCE is on.
    o.pkce = g->forces_pkce || in.pkce.value_or(true);
    if (equals_ignoring_case(platform::text::trim(in.pkce_method), "plain"))
        o.pkce_method = OAuth2PkceMethod::plain;
    // Defaults differ when the source is silent: fetching a token is on, refreshing it is off.
    o.auto_fetch = in.auto_fetch.value_or(true);
    o.auto_refresh = in.auto_refresh.value_or(false);
    // Parameters with a blank name come back as nullopt and are left out; the others keep their
    // order.
    for (auto const& p : in.params)
        if (auto param = convert_oauth2_param(p)) o.params.push_back(std::move(*param));
    return out;
}

AuthState edgegrid(ImportAuth const& in) {
    AuthState out;
    out.kind = AuthKind::akamai_edgegrid;
    out.edgegrid->access_token = in.edgegrid_access_token;
    out.edgegrid->client_token = in.edgegrid_client_token;
    out.edgegrid->client_secret = in.edgegrid_client_secret;
    out.edgegrid->base_url = in.edgegrid_base_url;
    out.edgegrid->headers_to_sign = in.edgegrid_headers_to_sign;
    out.edgegrid->max_body_size = in.edgegrid_max_body_size;
    out.edgegrid->nonce = in.edgegrid_nonce;
    out.edgegrid->timestamp = in.edgegrid_timestamp;
    return out;
}

// Shared by the basic, digest, wsse and ntlm modes, which differ here only in kind; ntlm adds its
// domain afterwards.
AuthState user_and_password(AuthKind kind, ImportAuth const& in) {
    AuthState out;
    out.kind = kind;
    out.username = in.username;
    out.password = in.password;
    return out;
}

}  // namespace

// Gives nullopt only for a blank name. Each stage and placement is known under several spellings,
// for instance "authorizationRequest" and "authorization"; an unknown stage becomes the token
// request and an unknown placement the body.
std::optional<OAuth2Param> convert_oauth2_param(ImportOAuth2Param const& in) {
    if (platform::text::is_blank(in.name)) return std::nullopt;
    OAuth2Param p;
    // Lower-cased because the names compared below are all in lower case.
    auto stage = platform::ascii::lowered(in.stage);
    if (is_one_of(stage, {"authorization", "authorizationrequest"}))
        p.stage = OAuth2ParamStage::authorization;
    else if (is_one_of(stage, {"refresh", "refreshtokenrequest"}))
        p.stage = OAuth2ParamStage::refresh;
    else
        p.stage = OAuth2ParamStage::token;
    auto placement = trimmed_lower(in.placement);
    if (is_one_of(placement, {"url", "query", "queryparams"}))
        p.placement = OAuth2ParamPlacement::query;
    else if (is_one_of(placement, {"header", "headers"}))
        p.placement = OAuth2ParamPlacement::header;
    else
        p.placement = OAuth2ParamPlacement::body;
    p.name = in.name;
    p.value = in.value;
    p.enabled = in.enabled;
    return p;
}

AuthState map_auth(ImportAuth const& in, AuthState const& inherited, bool client_auth_basic_default) {
    // " OAuth2 " is matched as "oauth2"; the original spelling stays in `in.mode` for the
    // unsupported case at the end.
    auto mode = trimmed_lower(in.mode);
    // An empty mode means no auth, not inheritance: only the word "inherit" takes over the
    // parent's state.
    if (is_one_of(mode, {"", "none", "noauth"})) return AuthState{};
    // Returned as it is, including an unsupported scheme the parent may carry.
    if (mode == "inherit") return inherited;
    if (mode == "basic") return user_and_password(AuthKind::basic, in);
    if (mode == "digest") return user_and_password(AuthKind::digest, in);
    if (mode == "wsse") return user_and_password(AuthKind::wsse, in);
    if (mode == "ntlm") {
        auto out = user_and_password(AuthKind::ntlm, in);
        out.ntlm_domain = in.ntlm_domain;
        return out;
    }
    if (mode == "bearer") {
        AuthState out;
        out.kind = AuthKind::bearer;
        out.token = in.token;
        return out;
    }
    if (mode == "apikey") {
        AuthState out;
        out.kind = AuthKind::api_key;
        out.api_key_name = in.api_key_name;
        out.api_key_value = in.api_key_value;
        // Every other location, an empty one included, puts the key in a header.
        bool query = equals_ignoring_case(in.api_key_location, "query") ||
                     equals_ignoring_case(in.api_key_location, "queryparams");
        out.api_key_location = query ? ApiKeyLocation::query : ApiKeyLocation::header;
        return out;
    }
    if (mode == "awsv4") {
        AuthState out;
        out.kind = AuthKind::aws_sig_v4;
        out.aws->access_key = in.aws_access_key;
        out.aws->secret_key = in.aws_secret_key;
        out.aws->session_token = in.aws_session_token;
        out.aws->region = in.aws_region;
        out.aws->service = in.aws_service;
        out.aws->profile_name = in.aws_profile_name;
        return out;
    }
    if (mode == "oauth1" || mode == "oauth1a") return oauth1(in);
    if (mode == "oauth2") return oauth2(in, client_auth_basic_default);
    if (is_one_of(mode, {"edgegrid", "akamaiedgegrid", "akamai-edgegrid", "akamai_edgegrid"}))
        return edgegrid(in);
    // Trimmed but not lower-cased, so the user sees the scheme as the source wrote it.
    return AuthState::with_unsupported(trimmed(in.mode));
}

}  // namespace domain::import
