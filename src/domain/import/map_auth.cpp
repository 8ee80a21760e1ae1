#include "domain/import/map_auth.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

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

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return text == n; });
}

// Trimmed, compared without regard to ASCII case.
bool names_one_of(std::string_view text, std::initializer_list<std::string_view> names) {
    auto t = platform::text::trim(text);
    return std::any_of(names.begin(), names.end(),
                       [&](std::string_view n) { return equals_ignoring_case(t, n); });
}

std::optional<OAuth1SignatureMethod> signature_method(std::string_view text) {
    std::string m(platform::text::trim(text));
    for (char& c : m) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '_') c = '-';
    }
    if (m.empty() || m == "HMAC-SHA1") return OAuth1SignatureMethod::hmac_sha1;
    if (m == "HMAC-SHA256") return OAuth1SignatureMethod::hmac_sha256;
    if (m == "HMAC-SHA512") return OAuth1SignatureMethod::hmac_sha512;
    if (m == "RSA-SHA1") return OAuth1SignatureMethod::rsa_sha1;
    if (m == "RSA-SHA256") return OAuth1SignatureMethod::rsa_sha256;
    if (m == "RSA-SHA512") return OAuth1SignatureMethod::rsa_sha512;
    if (m == "PLAINTEXT") return OAuth1SignatureMethod::plaintext;
    return std::nullopt;
}

OAuth1Placement oauth1_placement(std::string_view text) {
    auto p = trimmed_lower(text);
    if (is_one_of(p, {"url", "query", "queryparams"})) return OAuth1Placement::query;
    if (p == "body") return OAuth1Placement::body;
    return OAuth1Placement::header;
}

AuthState oauth1(ImportedAuth const& in) {
    auto method = signature_method(in.signature_method);
    if (!method) return AuthState::with_unsupported("oauth1 (" + trimmed(in.signature_method) + ")");
    AuthState out;
    out.kind = AuthKind::oauth1;
    out.oauth1_consumer_key = in.consumer_key;
    out.oauth1_consumer_secret = in.consumer_secret;
    out.oauth1_token = in.oauth1_token;
    out.oauth1_token_secret = in.token_secret;
    out.oauth1_signature_method = *method;
    out.oauth1_realm = in.realm;
    out.oauth1_private_key = in.private_key;
    out.oauth1_private_key_is_file = in.private_key_is_file;
    out.oauth1_callback_url = in.oauth1_callback_url;
    out.oauth1_verifier = in.verifier;
    out.oauth1_timestamp = in.timestamp;
    out.oauth1_nonce = in.nonce;
    auto version = trimmed(in.version);
    out.oauth1_version = version == "1.0" ? std::string() : version;
    out.oauth1_placement = oauth1_placement(in.oauth1_placement);
    out.oauth1_include_body_hash = in.include_body_hash;
    return out;
}

struct Grant {
    OAuth2GrantType type;
    bool forces_pkce = false;
};

std::optional<Grant> grant(std::string_view text) {
    auto g = trimmed_lower(text);
    std::replace(g.begin(), g.end(), ' ', '_');
    std::replace(g.begin(), g.end(), '-', '_');
    if (g.empty() || g == "authorization_code") return Grant{OAuth2GrantType::authorization_code};
    if (g == "authorization_code_with_pkce") return Grant{OAuth2GrantType::authorization_code, true};
    if (g == "client_credentials") return Grant{OAuth2GrantType::client_credentials};
    if (g == "password" || g == "password_credentials") return Grant{OAuth2GrantType::password};
    if (g == "implicit") return Grant{OAuth2GrantType::implicit};
    return std::nullopt;
}

OAuth2Param oauth2_param(ImportedOAuth2Param const& in) {
    OAuth2Param p;
    auto stage = trimmed_lower(in.stage);
    if (is_one_of(stage, {"authorization", "authorizationrequest"}))
        p.stage = OAuth2ParamStage::authorization;
    else if (is_one_of(stage, {"refresh", "refreshtokenrequest"}))
        p.stage = OAuth2ParamStage::refresh;
    else
        p.stage = OAuth2ParamStage::token;
    if (names_one_of(in.placement, {"header", "headers"}))
        p.placement = OAuth2ParamPlacement::header;
    else if (names_one_of(in.placement, {"url", "query", "queryparams"}))
        p.placement = OAuth2ParamPlacement::query;
    else
        p.placement = OAuth2ParamPlacement::body;
    p.name = in.name;
    p.value = in.value;
    p.enabled = in.enabled;
    return p;
}

AuthState oauth2(ImportedAuth const& in, OAuth2ClientAuth default_client_auth) {
    auto g = grant(in.grant);
    if (!g) return AuthState::with_unsupported("oauth2 (" + trimmed(in.grant) + ")");
    AuthState out;
    out.kind = AuthKind::oauth2;
    out.username = in.username;
    out.password = in.password;
    auto& o = out.oauth2;
    o.grant_type = g->type;
    o.authorize_url = in.authorization_url;
    o.access_token_url = in.token_url;
    o.refresh_token_url = in.refresh_token_url;
    o.client_id = in.client_id;
    o.client_secret = in.client_secret;
    o.scope = in.scope;
    o.state = in.state;
    auto redirect = trimmed(in.redirect_uri);
    o.redirect_uri = redirect.empty() ? std::string(kLoopbackCallbackUrl) : redirect;
    o.pkce = g->forces_pkce || in.pkce.value_or(true);
    o.client_auth = default_client_auth;
    if (in.client_auth_placement) {
        if (names_one_of(*in.client_auth_placement, {"basic", "header", "basic_auth_header"}))
            o.client_auth = OAuth2ClientAuth::basic_header;
        else if (names_one_of(*in.client_auth_placement, {"body"}))
            o.client_auth = OAuth2ClientAuth::body;
    }
    o.token_placement = names_one_of(in.token_placement, {"url", "query", "queryparams"})
                            ? OAuth2TokenPlacement::query
                            : OAuth2TokenPlacement::header;
    auto query_key = trimmed(in.token_query_key);
    o.token_query_key = query_key.empty() ? "access_token" : query_key;
    auto prefix = trimmed(in.token_header_prefix);
    // The scheme sends "Bearer" when the prefix is empty.
    o.token_header_prefix = equals_ignoring_case(prefix, "bearer") ? std::string() : prefix;
    o.token_source = names_one_of(in.token_source, {"id_token"}) ? OAuth2TokenSource::id_token
                                                                 : OAuth2TokenSource::access_token;
    o.auto_fetch = in.auto_fetch.value_or(true);
    o.auto_refresh = in.auto_refresh.value_or(false);
    for (auto const& p : in.oauth2_params)
        if (!platform::text::is_blank(p.name)) o.params.push_back(oauth2_param(p));
    return out;
}

AuthState edgegrid(ImportedAuth const& in) {
    AuthState out;
    out.kind = AuthKind::akamai_edgegrid;
    out.edgegrid_access_token = in.edgegrid_access_token;
    out.edgegrid_client_token = in.edgegrid_client_token;
    out.edgegrid_client_secret = in.edgegrid_client_secret;
    out.edgegrid_base_url = in.edgegrid_base_url;
    out.edgegrid_headers_to_sign = in.edgegrid_headers_to_sign;
    out.edgegrid_max_body_size = in.edgegrid_max_body_size;
    out.edgegrid_nonce = in.edgegrid_nonce;
    out.edgegrid_timestamp = in.edgegrid_timestamp;
    return out;
}

AuthState user_and_password(AuthKind kind, ImportedAuth const& in) {
    AuthState out;
    out.kind = kind;
    out.username = in.username;
    out.password = in.password;
    return out;
}

}  // namespace

AuthState map_auth(ImportedAuth const& in, AuthState const& inherited, OAuth2ClientAuth default_client_auth) {
    auto kind = trimmed_lower(in.kind);
    if (is_one_of(kind, {"", "none", "noauth"})) return AuthState{};
    if (kind == "inherit") return inherited;
    if (kind == "basic") return user_and_password(AuthKind::basic, in);
    if (kind == "digest") return user_and_password(AuthKind::digest, in);
    if (kind == "wsse") return user_and_password(AuthKind::wsse, in);
    if (kind == "ntlm") {
        auto out = user_and_password(AuthKind::ntlm, in);
        out.ntlm_domain = in.ntlm_domain;
        return out;
    }
    if (kind == "bearer") {
        AuthState out;
        out.kind = AuthKind::bearer;
        out.token = in.token;
        return out;
    }
    if (kind == "apikey") {
        AuthState out;
        out.kind = AuthKind::api_key;
        out.api_key_name = in.key;
        out.api_key_value = in.value;
        bool query =
            equals_ignoring_case(in.placement, "query") || equals_ignoring_case(in.placement, "queryparams");
        out.api_key_location = query ? ApiKeyLocation::query : ApiKeyLocation::header;
        return out;
    }
    if (kind == "awsv4") {
        AuthState out;
        out.kind = AuthKind::aws_sig_v4;
        out.aws_access_key = in.aws_access_key;
        out.aws_secret_key = in.aws_secret_key;
        out.aws_session_token = in.aws_session_token;
        out.aws_region = in.aws_region;
        out.aws_service = in.aws_service;
        out.aws_profile_name = in.aws_profile_name;
        return out;
    }
    if (kind == "oauth1" || kind == "oauth1a") return oauth1(in);
    if (kind == "oauth2") return oauth2(in, default_client_auth);
    if (is_one_of(kind, {"edgegrid", "akamaiedgegrid", "akamai-edgegrid", "akamai_edgegrid"}))
        return edgegrid(in);
    return AuthState::with_unsupported(trimmed(in.kind));
}

}  // namespace domain::import
