// The auth description that collection files and importers gather from their
// own formats (`ImportedAuth`): texts as the source wrote them, and three-way
// switches where a source may leave a choice open. `import::map_auth` turns it
// into an `AuthState`, so the same content gives the same auth whatever the
// source.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace domain::import {

// One extra OAuth 2.0 parameter before its stage and placement are known.
struct ImportedOAuth2Param {
    std::string stage;
    std::string name;
    std::string value;
    std::string placement;
    bool enabled = true;

    bool operator==(ImportedOAuth2Param const&) const = default;
};

struct ImportedAuth {
    std::string kind;
    std::string username;
    std::string password;
    std::string token;
    std::string key;
    std::string value;
    std::string placement;
    std::string grant;
    std::string authorization_url;
    std::string token_url;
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
    std::string aws_profile_name;
    std::string consumer_key;
    std::string consumer_secret;
    std::string oauth1_token;
    std::string token_secret;
    std::string signature_method;
    std::string realm;
    std::string private_key;
    bool private_key_is_file = false;
    std::string oauth1_callback_url;
    std::string verifier;
    std::string timestamp;
    std::string nonce;
    std::string version;
    std::string oauth1_placement;
    bool include_body_hash = false;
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
    std::string refresh_token_url;
    std::vector<ImportedOAuth2Param> oauth2_params;
    // None: the source did not say; the mapper applies its default.
    std::optional<std::string> client_auth_placement;
    std::string token_header_prefix;
    std::optional<bool> pkce;
    std::optional<bool> auto_fetch;
    std::optional<bool> auto_refresh;

    bool operator==(ImportedAuth const&) const = default;
};

}  // namespace domain::import
