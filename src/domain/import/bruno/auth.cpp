/*
 * Flattens one auth object into a single `ImportAuth`. The mode selects one sub-object, and all
 * fields are then read from that one alone, so settings of two schemes can't mix. A field name
 * that several schemes use, such as `placement`, fills a member for each of them. No mode is
 * refused here; one without its sub-object returns early with just what `make` built from it.
 */
#include "domain/import/bruno/auth.h"

#include "platform/text/white_space.h"

namespace domain::import::bruno {

namespace {

// Turns a text that isn't filled into an absent value, so the optional members set through it hold
// either a filled text or nothing.
std::optional<std::string> filled_or_absent(JsonValue const& fields, std::string_view key) {
    auto text = text_field(fields, key);
    if (!is_filled(text)) return std::nullopt;
    return text;
}

// The fallback is returned unchecked, so the result can still be empty when neither field is
// filled.
std::string first_filled(JsonValue const& fields, std::string_view key, std::string_view fallback) {
    auto text = text_field(fields, key);
    return is_filled(text) ? text : text_field(fields, fallback);
}

// Joins the three stage lists into one, in the order authorization, token, refresh. The `stage` of
// an entry is then the only trace of the list it came from. Entries without a name are kept as
// well.
void read_params(JsonValue const& fields, ImportAuth& out) {
    auto const* extra = object_member(&fields, "additionalParameters");
    if (!extra) return;
    for (std::string_view stage : {"authorization", "token", "refresh"}) {
        for (auto const& e : array_field(*extra, stage)) {
            ImportOAuth2Param p;
            p.stage = std::string(stage);
            p.name = text_field(e, "name");
            p.value = text_field(e, "value");
            p.placement = text_field(e, "sendIn");
            p.enabled = parse_flag(member(e, "enabled")).value_or(true);
            out.params.push_back(std::move(p));
        }
    }
}

}  // namespace

ImportAuth convert_auth(JsonValue const& auth) {
    auto out = ImportAuth::make(text_field(auth, "mode"));
    // Only the lookup key is trimmed and respelled; `out.mode` stays as `make` set it.
    std::string key(platform::text::trim(out.mode));
    if (key == "akamai-edgegrid") key = "akamaiEdgegrid";
    auto const* fields = object_member(&auth, key);
    if (!fields) return out;
    auto const& f = *fields;

    out.username = text_field(f, "username");
    out.password = text_field(f, "password");
    out.token = text_field(f, "token");
    out.api_key_name = text_field(f, "key");
    out.api_key_value = text_field(f, "value");
    out.api_key_location = text_field(f, "placement");
    // API keys and OAuth 1 both keep their location in `placement`, so one read serves both
    // members. The callback URL, client secret, timestamp and nonce are shared between schemes in
    // the same way below.
    out.oauth1_placement = out.api_key_location;
    out.grant_type = text_field(f, "grantType");
    out.authorize_url = text_field(f, "authorizationUrl");
    out.access_token_url = text_field(f, "accessTokenUrl");
    out.redirect_uri = text_field(f, "callbackUrl");
    out.oauth1_callback_url = out.redirect_uri;
    out.client_id = text_field(f, "clientId");
    out.client_secret = text_field(f, "clientSecret");
    out.edgegrid_client_secret = out.client_secret;
    out.scope = text_field(f, "scope");
    out.state = text_field(f, "state");
    // Stays optional, so an absent or unreadable flag can be told from an explicit false. The two
    // automatic token flags below do the same, while the body hash flag falls back to false.
    out.pkce = parse_flag(member(f, "pkce"));
    out.client_auth = filled_or_absent(f, "credentialsPlacement");
    out.aws_access_key = text_field(f, "accessKeyId");
    out.aws_secret_key = text_field(f, "secretAccessKey");
    out.aws_session_token = text_field(f, "sessionToken");
    out.aws_region = text_field(f, "region");
    out.aws_service = text_field(f, "service");
    out.aws_profile_name = text_field(f, "profileName");
    out.oauth1_consumer_key = text_field(f, "consumerKey");
    out.oauth1_consumer_secret = text_field(f, "consumerSecret");
    // The longer names come first: with `accessToken` "a" and `token` "b", `oauth1_token` is "a"
    // while `out.token` above holds "b".
    out.oauth1_token = first_filled(f, "accessToken", "token");
    out.oauth1_token_secret = first_filled(f, "accessTokenSecret", "tokenSecret");
    out.oauth1_signature_method = text_field(f, "signatureMethod");
    out.oauth1_realm = text_field(f, "realm");
    out.oauth1_private_key = text_field(f, "privateKey");
    // Only the exact text "file" makes the key a file path; any other type, or none, means the key
    // itself is given.
    out.oauth1_private_key_is_file = text_field(f, "privateKeyType") == "file";
    out.oauth1_verifier = text_field(f, "verifier");
    out.oauth1_timestamp = text_field(f, "timestamp");
    out.edgegrid_timestamp = out.oauth1_timestamp;
    out.oauth1_nonce = text_field(f, "nonce");
    out.edgegrid_nonce = out.oauth1_nonce;
    out.oauth1_version = text_field(f, "version");
    out.oauth1_include_body_hash = parse_flag(member(f, "includeBodyHash")).value_or(false);
    out.ntlm_domain = text_field(f, "domain");
    out.edgegrid_access_token = text_field(f, "accessToken");
    out.edgegrid_client_token = text_field(f, "clientToken");
    out.edgegrid_base_url = text_field(f, "baseURL");
    out.edgegrid_headers_to_sign = text_field(f, "headersToSign");
    out.edgegrid_max_body_size = text_field(f, "maxBodySize");
    out.token_placement = text_field(f, "tokenPlacement");
    out.token_header_prefix = filled_or_absent(f, "tokenHeaderPrefix");
    out.token_query_key = text_field(f, "tokenQueryKey");
    out.token_source = text_field(f, "tokenSource");
    out.refresh_token_url = text_field(f, "refreshTokenUrl");
    out.auto_fetch = parse_flag(member(f, "autoFetchToken"));
    out.auto_refresh = parse_flag(member(f, "autoRefreshToken"));
    read_params(f, out);
    return out;
}

}  // namespace domain::import::bruno
