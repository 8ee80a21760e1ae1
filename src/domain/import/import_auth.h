// The authentication description that every importer and the collection-file
// reader fill from their own formats (`ImportAuth`, `ImportOAuth2Param`):
// the foreign mode name and the texts, flags and extra parameters as the
// source wrote them. `import::map_auth` turns it into an `AuthState`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/auth/oauth2.h"

namespace domain::import {

// One extra OAuth 2.0 parameter before its stage and placement are read.
struct ImportOAuth2Param {
    std::string stage;
    std::string name;
    std::string value;
    std::string placement;
    bool enabled = true;

    bool operator==(ImportOAuth2Param const&) const = default;
};

// Apart from `mode`, `params` and `client_auth`, each field feeds the field
// of `AuthState` or `OAuth2State` of the same name.
struct ImportAuth {
    std::string mode;
    std::string username;
    std::string password;
    std::string token;
    std::string api_key_name;
    std::string api_key_value;
    std::string api_key_location;
    std::string grant_type;
    std::string authorize_url;
    std::string access_token_url;
    std::string redirect_uri;
    std::string client_id;
    std::string client_secret;
    std::string scope;
    std::string state;
    std::string aws_access_key;
    std::string aws_secret_key;
    std::string aws_session_token;
    std::string aws_region;
    std::string aws_service;
    std::string oauth1_consumer_key;
    std::string oauth1_consumer_secret;
    std::string oauth1_token;
    std::string oauth1_token_secret;
    std::string oauth1_signature_method;
    std::string oauth1_realm;
    std::string oauth1_private_key;
    std::string oauth1_callback_url;
    std::string oauth1_verifier;
    std::string oauth1_timestamp;
    std::string oauth1_nonce;
    std::string oauth1_version;
    std::string oauth1_placement;
    std::string aws_profile_name;
    std::string ntlm_domain;
    std::string edgegrid_access_token;
    std::string edgegrid_client_token;
    std::string edgegrid_client_secret;
    std::string edgegrid_base_url;
    std::string edgegrid_headers_to_sign;
    std::string edgegrid_max_body_size;
    std::string edgegrid_nonce;
    std::string edgegrid_timestamp;
    std::string token_placement;
    std::string token_query_key;
    std::string token_source;
    std::string pkce_method;  // "S256" or "plain"; anything else is S256
    std::string refresh_token_url;
    std::vector<ImportOAuth2Param> params;
    // Absent: the source did not say; the mapping applies its default.
    std::optional<std::string> client_auth;
    std::optional<std::string> token_header_prefix;
    bool oauth1_private_key_is_file = false;
    bool oauth1_include_body_hash = false;
    std::optional<bool> pkce;
    std::optional<bool> auto_fetch;
    std::optional<bool> auto_refresh;

    // Only the mode set; everything else empty, false or absent.
    static ImportAuth make(std::string_view mode) {
        ImportAuth a;
        a.mode = std::string(mode);
        return a;
    }

    bool operator==(ImportAuth const&) const = default;
};

// Absent when the name is blank. The stage is lower-cased but not trimmed:
// "authorization"/"authorizationrequest", "refresh"/"refreshtokenrequest",
// else token. The placement: "url"/"query"/"queryparams" query,
// "header"/"headers" header, else body (trimmed, any case).
std::optional<auth::OAuth2Param> convert_oauth2_param(ImportOAuth2Param const& param);

}  // namespace domain::import
