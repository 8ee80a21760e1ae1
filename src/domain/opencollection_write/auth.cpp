/*
 * Builds the YAML auth block for an `AuthState`. `write_auth` chooses by kind, opens a `Block`
 * with the scheme's type name, fills it directly or through `oauth1`, `edgegrid` or `oauth2`, and
 * takes the finished mapping out. Some keys are written even when their text is empty, others are
 * left out then, so an absent key and an empty one are different results. The last two functions
 * serve callers that must tell "no auth" from an unsupported scheme, or compare states apart from
 * their token.
 */
#include "domain/opencollection_write/auth.h"

#include <charconv>

#include "platform/text/white_space.h"

namespace domain::opencollection_write {

namespace {

namespace yaml = platform::yaml;
using auth::AuthKind;
using auth::AuthState;
using auth::OAuth2GrantType;

// Gathers the keys of one auth block. The constructor sets `type`, so no block can lack it.
class Block {
public:
    explicit Block(std::string_view type) { set("type", yaml::Value(type)); }
    void set(std::string_view key, yaml::Value value) { m_.set(yaml::Value(key), std::move(value)); }
    // Keeps an empty text as an empty string value; `when_set` drops the key instead.
    void always(std::string_view key, std::string const& text) { set(key, yaml::Value(text)); }
    void when_set(std::string_view key, std::string const& text) {
        if (!text.empty()) always(key, text);
    }
    // Moves the mapping out, so this must be the last call on a block.
    yaml::Value take() { return yaml::Value(std::move(m_)); }

private:
    yaml::Mapping m_;
};

// The entries of an initializer list are const, so the values are copied into the mapping, not
// moved.
yaml::Mapping mapping_of(std::initializer_list<std::pair<std::string_view, yaml::Value>> entries) {
    yaml::Mapping m;
    for (auto const& [k, v] : entries) m.set(yaml::Value(k), v);
    return m;
}

// The enum's numeric value is the index, so the names must stand in the order of the enumerators.
// A new method needs its name at the same position, or the lookup gives a wrong name or runs past
// the table.
std::string_view signature_method_name(auth::OAuth1SignatureMethod m) {
    static constexpr std::string_view kNames[] = {"HMAC-SHA1",  "HMAC-SHA256", "HMAC-SHA512", "RSA-SHA1",
                                                  "RSA-SHA256", "RSA-SHA512",  "PLAINTEXT"};
    return kNames[static_cast<std::size_t>(m)];
}

// An unsigned decimal text (a leading "+" allowed) is written as a number.
yaml::Value body_size_value(std::string_view trimmed) {
    // "+2048" and "2048" both become the number 2048. "12kB", a lone "+" and "++5" fail the digit
    // test and stay text.
    auto digits = trimmed;
    // `std::from_chars` accepts no leading plus sign, so it is removed before parsing.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::uint64_t n = 0;
    bool all_digits = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (all_digits) {
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // Digits too large for 64 bits, such as 18446744073709551616, give a range error and fall
        // through to the text form, so the size is kept as typed.
        if (ec == std::errc() && end == digits.data() + digits.size()) return yaml::Value(n);
    }
    return yaml::Value(trimmed);
}

void oauth1(Block& b, AuthState const& a) {
    b.always("consumerKey", a.oauth1->consumer_key);
    b.always("consumerSecret", a.oauth1->consumer_secret);
    b.when_set("accessToken", a.oauth1->token);
    b.when_set("accessTokenSecret", a.oauth1->token_secret);
    b.when_set("callbackUrl", a.oauth1->callback_url);
    b.when_set("verifier", a.oauth1->verifier);
    b.set("signatureMethod", yaml::Value(signature_method_name(a.oauth1->signature_method)));
    // One field holds the key in both cases; the `type` entry beside it carries the flag that says
    // how `value` is to be taken.
    if (!a.oauth1->private_key.empty())
        b.set("privateKey",
              yaml::Value(mapping_of({{"type", yaml::Value(a.oauth1->private_key_is_file ? "file" : "text")},
                                      {"value", yaml::Value(a.oauth1->private_key)}})));
    b.when_set("timestamp", a.oauth1->timestamp);
    b.when_set("nonce", a.oauth1->nonce);
    b.when_set("version", a.oauth1->version);
    b.when_set("realm", a.oauth1->realm);
    // The header placement writes no key, so a block without `placement` stands for it.
    switch (a.oauth1->placement) {
        case auth::OAuth1Placement::header: break;
        case auth::OAuth1Placement::query: b.set("placement", yaml::Value("query")); break;
        case auth::OAuth1Placement::body: b.set("placement", yaml::Value("body")); break;
    }
    if (a.oauth1->include_body_hash) b.set("includeBodyHash", yaml::Value(true));
}

void edgegrid(Block& b, AuthState const& a) {
    b.always("accessToken", a.edgegrid->access_token);
    b.always("clientToken", a.edgegrid->client_token);
    b.always("clientSecret", a.edgegrid->client_secret);
    b.when_set("baseURL", a.edgegrid->base_url);
    b.when_set("headersToSign", a.edgegrid->headers_to_sign);
    // Trimmed before the test, so a size of spaces alone writes no key.
    if (auto size = platform::text::trim(a.edgegrid->max_body_size); !size.empty())
        b.set("maxBodySize", body_size_value(size));
    b.when_set("nonce", a.edgegrid->nonce);
    b.when_set("timestamp", a.edgegrid->timestamp);
}

// The password grant has a longer name in the file than in the enum; the others keep theirs.
std::string_view flow_name(OAuth2GrantType g) {
    switch (g) {
        case OAuth2GrantType::authorization_code: return "authorization_code";
        case OAuth2GrantType::client_credentials: return "client_credentials";
        case OAuth2GrantType::password: return "resource_owner_password_credentials";
        case OAuth2GrantType::implicit: return "implicit";
    }
    return "authorization_code";
}

std::string_view param_placement_name(auth::OAuth2ParamPlacement p) {
    switch (p) {
        case auth::OAuth2ParamPlacement::header: return "header";
        case auth::OAuth2ParamPlacement::query: return "query";
        case auth::OAuth2ParamPlacement::body: return "body";
    }
    return "body";
}

// The grant type decides which keys appear. Client credentials, for example, get a token URL and
// credentials but no authorization URL, callback, state or `pkce`; the implicit grant gets the
// authorization URL and callback but no token URL.
void oauth2(Block& b, AuthState const& a) {
    auto const& o = *a.oauth2;
    bool const code = o.grant_type == OAuth2GrantType::authorization_code;
    bool const implicit = o.grant_type == OAuth2GrantType::implicit;
    bool const browser = code || implicit;
    b.set("flow", yaml::Value(flow_name(o.grant_type)));
    if (browser) b.always("authorizationUrl", o.authorize_url);
    if (!implicit) {
        b.always("accessTokenUrl", o.access_token_url);
        b.when_set("refreshTokenUrl", o.refresh_token_url);
    }
    if (browser) b.always("callbackUrl", o.redirect_uri);

    yaml::Mapping credentials;
    credentials.set(yaml::Value("clientId"), yaml::Value(o.client_id));
    // The implicit grant receives its token from the authorization endpoint and makes no token
    // request, so it has no client secret to send and no place to send it.
    if (!implicit) {
        if (!o.client_secret.empty())
            credentials.set(yaml::Value("clientSecret"), yaml::Value(o.client_secret));
        credentials.set(
            yaml::Value("placement"),
            yaml::Value(o.client_auth == auth::OAuth2ClientAuth::basic_header ? "basic_auth_header"
                                                                              : "body"));
    }
    b.set("credentials", yaml::Value(std::move(credentials)));

    // The resource owner's name and password come from the shared fields of the `AuthState`, the
    // same ones basic auth uses, not from the OAuth 2 part.
    if (o.grant_type == OAuth2GrantType::password)
        b.set("resourceOwner", yaml::Value(mapping_of({{"username", yaml::Value(a.username)},
                                                       {"password", yaml::Value(a.password)}})));
    b.when_set("scope", o.scope);
    if (browser) b.when_set("state", o.state);
    // Written for the code grant even when empty: an empty mapping means PKCE is on with a method
    // other than plain. With PKCE off and the plain method chosen, both keys are written, so the
    // choice of method is not lost.
    if (code) {
        yaml::Mapping pkce;
        if (!o.pkce) pkce.set(yaml::Value("disabled"), yaml::Value(true));
        if (o.pkce_method == auth::OAuth2PkceMethod::plain)
            pkce.set(yaml::Value("method"), yaml::Value("plain"));
        b.set("pkce", yaml::Value(std::move(pkce)));
    }

    // Holds exactly one key, `query` or `header`, and the key itself tells where the token goes.
    yaml::Mapping placement;
    if (o.token_placement == auth::OAuth2TokenPlacement::query) {
        placement.set(yaml::Value("query"), yaml::Value(o.token_query_key));
    } else {
        // "Bearer " is written as "Bearer", and a blank prefix also becomes "Bearer", so the
        // header entry is never empty.
        auto prefix = platform::text::trim(o.token_header_prefix);
        placement.set(yaml::Value("header"),
                      yaml::Value(prefix.empty() ? std::string_view("Bearer") : prefix));
    }
    b.set("tokenConfig",
          yaml::Value(mapping_of({{"placement", yaml::Value(std::move(placement))},
                                  {"source", yaml::Value(o.token_source == auth::OAuth2TokenSource::id_token
                                                             ? "id_token"
                                                             : "access_token")}})));
    b.set("settings", yaml::Value(mapping_of({{"autoFetchToken", yaml::Value(o.auto_fetch)},
                                              {"autoRefreshToken", yaml::Value(o.auto_refresh)}})));

    static constexpr std::pair<auth::OAuth2ParamStage, std::string_view> kStages[] = {
        {auth::OAuth2ParamStage::authorization, "authorizationRequest"},
        {auth::OAuth2ParamStage::token, "accessTokenRequest"},
        {auth::OAuth2ParamStage::refresh, "refreshTokenRequest"},
    };
    // Sorts the flat parameter list into one list per stage, keeping the order of rows within a
    // stage. One authorization row and two token rows, one of them nameless, give one row each
    // under `authorizationRequest` and `accessTokenRequest`, and no `refreshTokenRequest` key.
    yaml::Mapping extra;
    for (auto const& [stage, key] : kStages) {
        yaml::Sequence rows;
        for (auto const& p : o.params) {
            // A row with a blank name is dropped even if it has a value.
            if (p.stage != stage || platform::text::is_blank(p.name)) continue;
            auto row = mapping_of({{"name", yaml::Value(p.name)},
                                   {"value", yaml::Value(p.value)},
                                   {"placement", yaml::Value(param_placement_name(p.placement))}});
            // Only a switched-off row carries the flag; a row without it is enabled.
            if (!p.enabled) row.set(yaml::Value("disabled"), yaml::Value(true));
            rows.emplace_back(std::move(row));
        }
        if (!rows.empty()) extra.set(yaml::Value(key), yaml::Value(std::move(rows)));
    }
    if (!extra.empty()) b.set("additionalParameters", yaml::Value(std::move(extra)));
}

}  // namespace

// `write_auth` gives nullopt for kind `none` whether or not a scheme name is kept in
// `unsupported_scheme`. This test tells the two apart: it is true only when there is no such name.
bool gives_no_auth(AuthState const& auth) {
    return auth.kind == AuthKind::none && auth.unsupported_scheme.empty();
}

std::optional<yaml::Value> write_auth(AuthState const& a) {
    // Returns the block still open, so that NTLM can add its domain before `take`; the other three
    // schemes take it at once.
    auto user_and_password = [&](std::string_view type) {
        Block b(type);
        b.always("username", a.username);
        b.always("password", a.password);
        return b;
    };
    switch (a.kind) {
        case AuthKind::none: return std::nullopt;
        case AuthKind::basic: return user_and_password("basic").take();
        case AuthKind::digest: return user_and_password("digest").take();
        case AuthKind::wsse: return user_and_password("wsse").take();
        case AuthKind::ntlm: {
            auto b = user_and_password("ntlm");
            b.when_set("domain", a.ntlm_domain);
            return b.take();
        }
        case AuthKind::bearer: {
            Block b("bearer");
            b.always("token", a.token);
            return b.take();
        }
        case AuthKind::api_key: {
            Block b("apikey");
            b.always("key", a.api_key_name);
            b.always("value", a.api_key_value);
            // Unlike OAuth 1, the header placement is written out here too.
            b.set("placement",
                  yaml::Value(a.api_key_location == auth::ApiKeyLocation::query ? "query" : "header"));
            return b.take();
        }
        case AuthKind::aws_sig_v4: {
            Block b("awsv4");
            b.always("accessKeyId", a.aws->access_key);
            b.always("secretAccessKey", a.aws->secret_key);
            b.when_set("sessionToken", a.aws->session_token);
            b.always("service", a.aws->service);
            b.always("region", a.aws->region);
            b.when_set("profileName", a.aws->profile_name);
            return b.take();
        }
        case AuthKind::oauth1: {
            Block b("oauth1");
            oauth1(b, a);
            return b.take();
        }
        case AuthKind::oauth2: {
            Block b("oauth2");
            oauth2(b, a);
            return b.take();
        }
        case AuthKind::akamai_edgegrid: {
            Block b("akamai-edgegrid");
            edgegrid(b, a);
            return b.take();
        }
    }
    // Reached only for a kind that no case names; it gives no block, as `none` does.
    return std::nullopt;
}

// `oauth2` never writes the token, so two states that differ only there give the same block.
// Clearing it in a copy lets them compare equal, and the caller's state keeps its token.
AuthState auth_for_comparison(AuthState const& a) {
    AuthState out = a;
    if (!(a.oauth2->token == auth::OAuth2Token{})) out.oauth2->token = {};
    return out;
}

}  // namespace domain::opencollection_write
