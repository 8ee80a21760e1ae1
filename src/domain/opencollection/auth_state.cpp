/*
 * Flattens the keys of an auth mapping into one `ImportAuth`, then lets `import::map_auth` turn
 * that into the final `AuthState`. The helpers settle keys that have several spellings or shapes:
 * nested against top-level credentials, flow against grant type, and a PKCE entry or private key
 * that may be a mapping or a plain value. Fields for different auth kinds are filled side by side,
 * and one key may feed several of them. The EdgeGrid check decides where the access token and
 * client secret go.
 */
#include "domain/opencollection/auth_state.h"

#include "domain/import/map_auth.h"
#include "domain/opencollection/values.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::opencollection {

namespace yaml = platform::yaml;

namespace {

// Absent and empty become the same text here; use it only where that difference has no meaning.
std::string text_or_empty(std::optional<std::string> const& text) { return text.value_or(std::string()); }

// The first of the texts that is present, even when empty.
std::string first_present(std::optional<std::string> const& a, std::optional<std::string> const* b) {
    if (a) return *a;
    if (b && *b) return **b;
    return {};
}

// Matches anywhere in the trimmed, lowercased type, so both "EdgeGrid" and " my-edgegrid " count.
bool is_edgegrid_type(std::string_view type) {
    return platform::ascii::lowered(platform::text::trim(type)).find("edgegrid") != std::string::npos;
}

// `flow` wins over `grant_type`, and one flow name is translated:
// "resource_owner_password_credentials" gives "password". Other texts pass through unchanged, and
// with neither key the result is "authorization_code".
std::string grant_text(OcAuthConfig const& c) {
    if (c.flow) return *c.flow == "resource_owner_password_credentials" ? std::string("password") : *c.flow;
    if (c.grant_type) return *c.grant_type;
    return "authorization_code";
}

// Three results: on, off, or empty when the block doesn't settle the question.
std::optional<bool> pkce_switch(OcAuthConfig const& c) {
    if (!c.pkce) {
        // An explicit authorization-code flow without the switch is the plain flow.
        if (c.flow && platform::text::trim(*c.flow) == "authorization_code") return false;
        return std::nullopt;
    }
    // The mapping form states `disabled`, so its truth is inverted; the plain form states the
    // switch itself.
    if (c.pkce->is_mapping()) return !value_truthy(c.pkce->as_mapping().find("disabled"));
    return value_truthy(&*c.pkce);
}

// Accepts a bare string as the key text, or a mapping with `value` and `type`. A null pointer or
// any other kind of value leaves `out` as it was.
void read_private_key(yaml::Value const* key, import::ImportAuth& out) {
    if (!key) return;
    if (key->is_string()) {
        out.oauth1_private_key = key->as_string();
        return;
    }
    if (!key->is_mapping()) return;
    auto const& m = key->as_mapping();
    auto const* value = m.find("value");
    if (value && value->is_string()) out.oauth1_private_key = value->as_string();
    auto const* type = m.find("type");
    // Only the exact text "file" sets the flag; a missing or non-string `type` clears it.
    out.oauth1_private_key_is_file = type && type->is_string() && type->as_string() == "file";
}

// Appends, so rows of earlier stages stay in front. The row's `disabled` is stored inverted, as an
// enabled flag.
void add_params(std::vector<OcOAuth2Param> const& rows, char const* stage, import::ImportAuth& out) {
    for (auto const& p : rows)
        out.params.push_back(
            {stage, text_or_empty(p.name), text_or_empty(p.value), text_or_empty(p.placement), !p.disabled});
}

}  // namespace

domain::import::ImportAuth imported_auth(OcAuthConfig const& c) {
    domain::import::ImportAuth out;
    bool edgegrid = is_edgegrid_type(c.type);
    // Both pointers look into `c`; null means the nested block is absent and only top-level keys
    // count.
    auto const* owner = c.resource_owner ? &*c.resource_owner : nullptr;
    auto const* credentials = c.credentials ? &*c.credentials : nullptr;

    out.mode = c.type;
    // A top-level key wins even when empty: `username` "" beside a resource owner named "bob"
    // gives "".
    out.username = first_present(c.username, owner ? &owner->username : nullptr);
    out.password = first_present(c.password, owner ? &owner->password : nullptr);
    out.token = text_or_empty(c.token);
    out.api_key_name = text_or_empty(c.key);
    out.api_key_value = text_or_empty(c.value);
    out.api_key_location = text_or_empty(c.placement);
    out.grant_type = grant_text(c);
    out.authorize_url = text_or_empty(c.authorization_url);
    out.access_token_url = text_or_empty(c.access_token_url);
    out.refresh_token_url = text_or_empty(c.refresh_token_url);
    out.redirect_uri = text_or_empty(c.callback_url);
    out.oauth1_callback_url = text_or_empty(c.callback_url);
    out.client_id = first_present(c.client_id, credentials ? &credentials->client_id : nullptr);
    // For EdgeGrid the same key goes to `edgegrid_client_secret` further down, so the OAuth field
    // is left alone.
    if (!edgegrid)
        out.client_secret =
            first_present(c.client_secret, credentials ? &credentials->client_secret : nullptr);
    out.scope = text_or_empty(c.scope);
    out.state = text_or_empty(c.state);
    // The top-level placement goes first, then the nested one; with neither, `client_auth` keeps
    // its initial value.
    if (c.credentials_placement)
        out.client_auth = c.credentials_placement;
    else if (credentials && credentials->placement)
        out.client_auth = credentials->placement;
    out.pkce = pkce_switch(c);
    // A method can only come from the mapping form, and is read even when that mapping is
    // disabled.
    if (c.pkce && c.pkce->is_mapping()) {
        auto const* method = c.pkce->as_mapping().find("method");
        if (method && method->is_string()) out.pkce_method = method->as_string();
    }

    out.aws_access_key = text_or_empty(c.aws_access_key);
    out.aws_secret_key = text_or_empty(c.aws_secret_key);
    out.aws_session_token = text_or_empty(c.aws_session_token);
    out.aws_region = text_or_empty(c.aws_region);
    out.aws_service = text_or_empty(c.aws_service);
    out.aws_profile_name = text_or_empty(c.profile_name);

    out.oauth1_consumer_key = text_or_empty(c.consumer_key);
    out.oauth1_consumer_secret = text_or_empty(c.consumer_secret);
    out.oauth1_token_secret = text_or_empty(c.token_secret);
    out.oauth1_signature_method = text_or_empty(c.signature_method);
    out.oauth1_realm = text_or_empty(c.realm);
    out.oauth1_verifier = text_or_empty(c.verifier);
    out.oauth1_version = text_or_empty(c.version);
    // `access_token` has two readings: the OAuth 1 token here, or the EdgeGrid access token when
    // the type says so.
    if (!edgegrid) out.oauth1_token = text_or_empty(c.access_token);
    out.oauth1_timestamp = text_or_empty(c.timestamp);
    out.oauth1_nonce = text_or_empty(c.nonce);
    // The same `placement` key also filled `api_key_location` above; the mode tells which one
    // matters.
    out.oauth1_placement = text_or_empty(c.placement);
    read_private_key(c.private_key ? &*c.private_key : nullptr, out);
    out.oauth1_include_body_hash = value_truthy(c.include_body_hash);

    out.ntlm_domain = text_or_empty(c.domain);

    if (edgegrid) {
        out.edgegrid_access_token = text_or_empty(c.access_token);
        out.edgegrid_client_secret = text_or_empty(c.client_secret);
    }
    out.edgegrid_client_token = text_or_empty(c.client_token);
    out.edgegrid_base_url = text_or_empty(c.base_url);
    out.edgegrid_headers_to_sign = text_or_empty(c.headers_to_sign);
    out.edgegrid_max_body_size = value_display_text(c.max_body_size);
    out.edgegrid_nonce = text_or_empty(c.nonce);
    out.edgegrid_timestamp = text_or_empty(c.timestamp);

    OcOAuth2TokenPlacement const* placement = nullptr;
    if (c.token_config && c.token_config->placement) placement = &*c.token_config->placement;
    // The presence of `query` decides, not its text: an empty `query` still selects "query", with
    // an empty key name.
    bool query = placement && placement->query;
    out.token_placement = query ? "query" : "header";
    if (query) out.token_query_key = *placement->query;
    if (placement) out.token_header_prefix = text_or_empty(placement->header);
    if (c.token_config) out.token_source = text_or_empty(c.token_config->source);

    if (c.additional_parameters) {
        add_params(c.additional_parameters->authorization_request, "authorization", out);
        add_params(c.additional_parameters->access_token_request, "token", out);
        add_params(c.additional_parameters->refresh_token_request, "refresh", out);
    }
    // Without a settings block both switches keep the initial values of `ImportAuth`.
    if (c.settings) {
        out.auto_fetch = c.settings->auto_fetch_token;
        out.auto_refresh = c.settings->auto_refresh_token;
    }
    return out;
}

auth::AuthState auth_from_config(std::optional<OcAuth> const& auth, auth::AuthState const& inherited) {
    if (!auth) return {};
    // Only the text form can hand back `inherited` directly; the mapping form passes it on to
    // `map_auth`.
    if (auth->is_text())
        return platform::ascii::equals_ignoring_case(auth->text(), "inherit") ? inherited : auth::AuthState{};
    return import::map_auth(imported_auth(auth->config()), inherited, false);
}

}  // namespace domain::opencollection
