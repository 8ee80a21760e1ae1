#include "domain/import/postman/auth.h"

#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::import::postman {

namespace {

class Params {
public:
    explicit Params(JsonValue const* holder) {
        if (!holder) return;
        if (holder->is_object()) {
            for (auto const& m : holder->as_object()) pairs_.emplace_back(m.key, value_to_string(m.value));
        } else if (holder->is_array()) {
            for (auto const& e : holder->as_array())
                pairs_.emplace_back(text_field(e, "key"), text_field(e, "value"));
        }
    }

    std::string get(std::string_view key) const {
        for (auto const& [k, v] : pairs_)
            if (k == key) return v;
        return {};
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace

ImportAuth convert_auth(JsonValue const& auth) {
    auto out = ImportAuth::make(text_field(auth, "type"));
    auto const* holder = member(auth, out.mode);
    Params p(holder && (holder->is_object() || holder->is_array()) ? holder : nullptr);

    out.username = p.get("username");
    out.password = p.get("password");
    out.token = p.get("token");
    out.oauth1_token = out.token;
    out.api_key_name = p.get("key");
    out.api_key_value = p.get("value");
    out.api_key_location = p.get("in");
    out.grant_type = p.get("grant_type");
    out.authorize_url = p.get("authUrl");
    out.access_token_url = p.get("accessTokenUrl");
    out.redirect_uri = p.get("redirect_uri");
    out.client_id = p.get("clientId");
    out.client_secret = p.get("clientSecret");
    out.scope = p.get("scope");
    out.state = p.get("state");
    if (auto placement = p.get("client_authentication"); is_filled(placement)) out.client_auth = placement;
    out.ntlm_domain = p.get("domain");
    out.edgegrid_access_token = p.get("accessToken");
    out.edgegrid_client_token = p.get("clientToken");
    out.edgegrid_client_secret = p.get("clientSecret");
    out.edgegrid_base_url = p.get("baseURL");
    out.edgegrid_headers_to_sign = p.get("headersToSign");
    out.edgegrid_nonce = p.get("nonce");
    out.edgegrid_timestamp = p.get("timestamp");
    out.token_placement = p.get("addTokenTo");
    if (auto prefix = p.get("headerPrefix"); is_filled(prefix)) out.token_header_prefix = prefix;
    out.aws_access_key = p.get("accessKey");
    out.aws_secret_key = p.get("secretKey");
    out.aws_session_token = p.get("sessionToken");
    out.aws_region = p.get("region");
    out.aws_service = p.get("service");
    out.oauth1_consumer_key = p.get("consumerKey");
    out.oauth1_consumer_secret = p.get("consumerSecret");
    out.oauth1_token_secret = p.get("tokenSecret");
    out.oauth1_signature_method = p.get("signatureMethod");
    out.oauth1_realm = p.get("realm");
    out.oauth1_private_key = p.get("privateKey");
    out.oauth1_callback_url = p.get("callback");
    out.oauth1_verifier = p.get("verifier");
    out.oauth1_timestamp = p.get("timestamp");
    out.oauth1_nonce = p.get("nonce");
    out.oauth1_version = p.get("version");
    // Postman's switch says where the OAuth 1.0 parameters do not go.
    if (platform::text::trim(p.get("addParamsToHeader")) == "false") out.oauth1_placement = "query";
    out.oauth1_include_body_hash = platform::text::trim(p.get("includeBodyHash")) == "true";
    out.pkce = platform::ascii::equals_ignoring_case(platform::text::trim(out.grant_type),
                                                     "authorization_code_with_pkce");
    return out;
}

}  // namespace domain::import::postman
