/*
 * Words the Auth tab's account of what a request will carry. The preview asks the auth state for a
 * finished header, then for a query parameter, and falls back to a fixed line per scheme when
 * neither exists. Masking is applied to the value as it is put into text, so the auth state itself
 * is not changed. The label, description and masking lookups are plain mappings from the auth kind
 * and keep no state.
 */
#include "ui/auth/sends_preview.h"

#include <fmt/format.h>

#include "domain/auth/oauth1/oauth1.h"
#include "platform/text/white_space.h"

namespace ui::auth {

using domain::auth::AuthKind;
using Tag = app::model::InputFieldTag;

namespace {

// One star per byte, so a character that takes two bytes in UTF-8 shows as two stars.
std::string stars(std::string_view text) { return std::string(text.size(), '*'); }

// The scheme word stays; what follows its space becomes stars.
std::string mask_after_scheme(std::string_view value) {
    // The first space splits the value: "Bearer abc123" becomes "Bearer ******". Later spaces are
    // starred with the rest, and a value without any space is starred whole.
    auto space = value.find(' ');
    if (space == std::string_view::npos) return stars(value);
    return std::string(value.substr(0, space)) + " " + stars(value.substr(space + 1));
}

}  // namespace

std::string_view auth_kind_label(AuthKind kind) {
    switch (kind) {
        case AuthKind::none: return "No Auth";
        case AuthKind::basic: return "Basic";
        case AuthKind::bearer: return "Bearer Token";
        case AuthKind::api_key: return "API Key";
        case AuthKind::oauth2: return "OAuth 2.0";
        case AuthKind::oauth1: return "OAuth 1.0a";
        case AuthKind::aws_sig_v4: return "AWS Signature";
        case AuthKind::digest: return "Digest";
        case AuthKind::ntlm: return "NTLM";
        case AuthKind::wsse: return "WSSE";
        case AuthKind::akamai_edgegrid: return "Akamai EdgeGrid";
    }
    // Reached for a value outside the enumerators, which then reads like `none`.
    return "No Auth";
}

std::string_view auth_kind_description(AuthKind kind) {
    switch (kind) {
        case AuthKind::none: return "This request sends no credentials beyond the headers you set.";
        case AuthKind::basic: return "Sends Authorization: Basic base64(username:password).";
        case AuthKind::bearer: return "Sends Authorization: Bearer <token>.";
        case AuthKind::api_key: return "Sends the key as a header or a query param.";
        case AuthKind::oauth2: return "Fetch a token with the selected grant, then send it as Authorization.";
        case AuthKind::oauth1:
            return "Signs the request with the OAuth 1.0a consumer and token pair at send time.";
        case AuthKind::aws_sig_v4: return "Signs the request with AWS Signature Version 4 at send time.";
        case AuthKind::digest:
            return "Answers the server's 401 challenge with a computed Authorization: Digest \u2014 a second "
                   "round "
                   "trip, only when the server asks for it.";
        case AuthKind::ntlm:
            return "Runs the NTLM handshake (NTLMv2) on one connection: negotiate, the server's challenge, "
                   "then "
                   "the signed answer.";
        case AuthKind::wsse:
            return "Sends X-WSSE: UsernameToken with a password digest over a fresh nonce and timestamp.";
        case AuthKind::akamai_edgegrid: return "Signs the request with Akamai EG1-HMAC-SHA256 at send time.";
    }
    return "";
}

// Kinds that fall to the default have no field to reveal. A kind added to the enum lands there
// too, and its preview would stay unmasked until it gets a case here.
std::optional<Tag> masking_field(AuthKind kind) {
    switch (kind) {
        case AuthKind::basic:
        case AuthKind::digest: return Tag::AuthPassword;
        case AuthKind::bearer: return Tag::AuthToken;
        case AuthKind::api_key: return Tag::AuthApiKeyValue;
        case AuthKind::oauth2: return Tag::AuthOAuthAccessToken;
        default: return std::nullopt;
    }
}

std::string sends_preview(domain::auth::AuthState const& auth, bool masked) {
    // A request to mask counts only for kinds with a masking field; for the others the value is
    // shown as it is.
    masked = masked && masking_field(auth.kind).has_value();
    if (auto h = auth.header()) {
        std::string value = h->value;
        // An API key has no scheme word, so it is starred whole. Treated like the others, a key
        // such as "my key" would keep "my" readable.
        if (masked) value = auth.kind == AuthKind::api_key ? stars(value) : mask_after_scheme(value);
        return h->key + ": " + value;
    }
    // The key and value are joined as they stand, with no percent-encoding at this point.
    if (auto q = auth.query_param()) return "?" + q->key + "=" + (masked ? stars(q->value) : q->value);
    // This comes after the header and query parameter, so it decides only for kinds that produced
    // neither. The OAuth 1.0a case below dereferences `auth.oauth1` and relies on this test having
    // passed.
    if (!auth.is_configured()) return std::string(kNothing);
    switch (auth.kind) {
        case AuthKind::aws_sig_v4: return "Authorization: AWS4-HMAC-SHA256 ... (signed at send time)";
        case AuthKind::digest: return "Authorization: Digest ... (answered after a 401 challenge)";
        case AuthKind::oauth1:
            // A token that is empty or only white space after trimming reads "two-legged"; other
            // text reads "three-legged".
            return fmt::format(
                "Authorization: OAuth ... ({} {}, signed at send time)",
                domain::auth::oauth1::method_name(auth.oauth1->signature_method),
                platform::text::trim(auth.oauth1->token).empty() ? "two-legged" : "three-legged");
        case AuthKind::ntlm: return "Authorization: NTLM ... (negotiated on the connection)";
        case AuthKind::wsse: return "X-WSSE: UsernameToken ... (digested at send time)";
        case AuthKind::akamai_edgegrid: return "Authorization: EG1-HMAC-SHA256 ... (signed at send time)";
        // Kinds without a fixed line end here when they are configured but gave neither a header
        // nor a query parameter.
        default: return std::string(kNothing);
    }
}

}  // namespace ui::auth
