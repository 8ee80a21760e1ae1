/*
 * Copies the members of a Yaak authentication into an `ImportAuth`, converting the templates in
 * its texts. Two tables pair member names with fields, and `convert_auth` runs through them around
 * the one member that needs a condition. The shared context collects what the conversions meet, so
 * the order of the tables is part of the behaviour.
 */
#include "domain/import/yaak/auth.h"

namespace domain::import::yaak {

namespace {

// Pairs a JSON member name with the `ImportAuth` string that receives it; a new plain text needs
// just a new row.
struct TextMember {
    std::string_view key;
    std::string ImportAuth::*field;
};

// In this order, so that unresolved names and decryptions are met as listed.
constexpr TextMember kBeforeCredentials[] = {
    {"username", &ImportAuth::username},
    {"password", &ImportAuth::password},
    {"token", &ImportAuth::token},
    {"key", &ImportAuth::api_key_name},
    {"value", &ImportAuth::api_key_value},
    {"location", &ImportAuth::api_key_location},
    {"grantType", &ImportAuth::grant_type},
    {"authorizationUrl", &ImportAuth::authorize_url},
    {"accessTokenUrl", &ImportAuth::access_token_url},
    {"redirectUri", &ImportAuth::redirect_uri},
    {"clientId", &ImportAuth::client_id},
    {"clientSecret", &ImportAuth::client_secret},
    {"scope", &ImportAuth::scope},
    {"state", &ImportAuth::state},
};

// Kept apart from the first table because "credentials" is converted between the two.
constexpr TextMember kAfterCredentials[] = {
    {"accessKeyId", &ImportAuth::aws_access_key},
    {"secretAccessKey", &ImportAuth::aws_secret_key},
    {"sessionToken", &ImportAuth::aws_session_token},
    {"region", &ImportAuth::aws_region},
    {"service", &ImportAuth::aws_service},
    {"consumerKey", &ImportAuth::oauth1_consumer_key},
    {"consumerSecret", &ImportAuth::oauth1_consumer_secret},
    {"tokenKey", &ImportAuth::oauth1_token},
    {"tokenSecret", &ImportAuth::oauth1_token_secret},
    {"signatureMethod", &ImportAuth::oauth1_signature_method},
    {"realm", &ImportAuth::oauth1_realm},
};

}  // namespace

ImportAuth convert_auth(std::string_view type, JsonValue const* authentication,
                        YaakTemplateContext& context) {
    auto out = ImportAuth::make(type);
    // Without an object to read, the result still carries the type and whatever `make` sets.
    if (!authentication || !authentication->is_object()) return out;
    out.pkce = flag_field(*authentication, "usePkce");
    for (auto const& m : kBeforeCredentials) out.*m.field = converted_member(authentication, m.key, context);
    // Unlike the table members, which overwrite their fields in any case, this one replaces
    // `client_auth` only when it is filled, so a missing or blank member leaves the value from
    // `make`.
    if (auto credentials = converted_member(authentication, "credentials", context); is_filled(credentials))
        out.client_auth = std::move(credentials);
    for (auto const& m : kAfterCredentials) out.*m.field = converted_member(authentication, m.key, context);
    return out;
}

}  // namespace domain::import::yaak
