/*
 * Translates one authentication mapping into an `AuthState` by filling an `ImportAuth` and passing
 * it to the shared `map_auth`. Early exits settle inheritance and the disabled switch before a
 * field is converted. The flags and a few special texts are read directly, while the bulk of the
 * texts goes through a table and the template context.
 */
#include "domain/import/insomnia/auth.h"

#include <utility>

#include "domain/import/fields.h"
#include "domain/import/insomnia/request.h"
#include "domain/import/map_auth.h"
#include "domain/import/tree.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::import::insomnia {
namespace {

using platform::json::Value;

// Pairs a source key with the `ImportAuth` member that receives its text, so one loop can fill
// them all.
struct TextMember {
    std::string_view key;
    std::string ImportAuth::*field;
};

// In this order, which is the order unresolved tags are recorded in.
constexpr TextMember kTextMembers[] = {
    {"username", &ImportAuth::username},
    {"password", &ImportAuth::password},
    {"token", &ImportAuth::token},
    {"key", &ImportAuth::api_key_name},
    {"value", &ImportAuth::api_key_value},
    {"addTo", &ImportAuth::api_key_location},
    {"grantType", &ImportAuth::grant_type},
    {"authorizationUrl", &ImportAuth::authorize_url},
    {"accessTokenUrl", &ImportAuth::access_token_url},
    {"redirectUrl", &ImportAuth::redirect_uri},
    {"clientId", &ImportAuth::client_id},
    {"clientSecret", &ImportAuth::client_secret},
    {"scope", &ImportAuth::scope},
    {"state", &ImportAuth::state},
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

void note_bearer_prefix(Value const& authentication, std::vector<std::string> const& path,
                        std::vector<ImportNote>& notes) {
    auto prefix = text_field(authentication, "prefix");
    // A blank prefix or "bearer" in any case loses nothing and gives no note; a prefix such as
    // "Token" does.
    if (platform::text::is_blank(prefix) || platform::ascii::equals_ignoring_case(prefix, "bearer")) return;
    notes.push_back(ImportNote{
        join_path(path), "Bearer prefix \"" + prefix + "\" dropped — Velmor always sends \"Bearer <token>\"",
        false});
}

}  // namespace

auth::AuthState convert_auth(Value const* authentication, auth::AuthState const& inherited,
                             InsomniaTemplateContext& context, std::vector<std::string> const& path,
                             std::vector<ImportNote>& notes) {
    if (!authentication || !authentication->is_object()) return inherited;
    auto const& a = *authentication;
    auto type = text_field(a, "type");
    // Checked before `disabled`, so a mapping that has only {"disabled": true} and no type still
    // inherits.
    if (platform::text::is_blank(type)) return inherited;
    // A default state rather than `inherited`: switching auth off on a request also cuts off what
    // its folder would pass down.
    if (flag_field(a, "disabled").value_or(false)) return auth::AuthState{};
    if (type == "bearer") note_bearer_prefix(a, path, notes);

    auto imported = ImportAuth::make(type == "iam" ? std::string("awsv4") : type);
    // Three outcomes: true gives "body", false gives "basic", and a missing or unreadable flag
    // leaves `client_auth` absent for the mapping's default.
    if (auto in_body = flag_field(a, "credentialsInBody")) imported.client_auth = *in_body ? "body" : "basic";
    imported.pkce = flag_field(a, "usePkce");
    imported.pkce_method = text_field(a, "pkceMethod");
    // An implicit grant answered with an ID token uses that token.
    if (platform::text::trim(text_field(a, "responseType")) == "id_token") imported.token_source = "id_token";
    // Each field in the table is overwritten, with empty text as well. Values set before this loop
    // last only because their fields are not in the table.
    for (auto const& member : kTextMembers) imported.*member.field = converted_member(a, member.key, context);
    // Has to follow the loop, which would otherwise replace the default with whatever the source
    // holds, even nothing.
    if (imported.oauth1_signature_method.empty()) imported.oauth1_signature_method = "HMAC-SHA1";
    return map_auth(imported, inherited, true);
}

}  // namespace domain::import::insomnia
