#include "domain/import/openapi/security.h"

#include <fmt/format.h>

#include "domain/import/map_auth.h"
#include "domain/import/openapi/schema.h"
#include "platform/ascii.h"

namespace domain::import::openapi {

namespace {

ImportAuth describe_scheme(JsonValue const& scheme, std::vector<std::string> const& scopes) {
    if (!scheme.is_object()) return ImportAuth::make("");
    auto type = text_field(scheme, "type");
    if (type == "http") {
        auto name = platform::ascii::lowered(text_field(scheme, "scheme"));
        if (name == "basic") {
            auto a = ImportAuth::make("basic");
            a.username = "{{username}}";
            a.password = "{{password}}";
            return a;
        }
        if (name == "bearer") {
            auto a = ImportAuth::make("bearer");
            a.token = "{{token}}";
            return a;
        }
        return ImportAuth::make(fmt::format("http ({})", name));
    }
    if (type == "apiKey") {
        auto in = text_field(scheme, "in");
        if (platform::ascii::equals_ignoring_case(in, "cookie")) return ImportAuth::make("apiKey (cookie)");
        auto a = ImportAuth::make("apikey");
        a.api_key_name = text_field(scheme, "name");
        a.api_key_value = "{{apiKey}}";
        a.api_key_location = std::move(in);
        return a;
    }
    if (type == "oauth2") {
        auto const* flows = object_member(&scheme, "flows");
        auto picked = flows ? pick_oauth2_flow(*flows) : std::nullopt;
        if (!picked) return ImportAuth::make("oauth2 (no flow)");
        auto a = ImportAuth::make("oauth2");
        a.grant_type = std::string(picked->grant);
        a.authorize_url = text_field(*picked->flow, "authorizationUrl");
        a.access_token_url = text_field(*picked->flow, "tokenUrl");
        a.client_id = "{{oauth_client_id}}";
        a.client_secret = "{{oauth_client_secret}}";
        a.scope = fmt::format("{}", fmt::join(scopes, " "));
        return a;
    }
    return ImportAuth::make(type);
}

}  // namespace

std::optional<OAuth2Flow> pick_oauth2_flow(JsonValue const& flows) {
    static constexpr std::pair<std::string_view, std::string_view> kFlows[] = {
        {"authorizationCode", "authorization_code"},
        {"clientCredentials", "client_credentials"},
        {"password", "password"},
        {"implicit", "implicit"},
    };
    for (auto const& [key, grant] : kFlows)
        if (auto const* flow = member(flows, key)) return OAuth2Flow{flow, grant};
    return std::nullopt;
}

auth::AuthState security_auth(JsonElements requirements, JsonValue const& schemes, JsonValue const& document,
                              std::string const& location, std::vector<ImportNote>& notes) {
    auto const& first = requirements.front();
    if (!first.is_object() || first.as_object().empty()) return {};
    auto const& chosen = *first.as_object().begin();
    std::vector<std::string> scopes;
    for (auto const& s : elements_of(&chosen.value))
        if (s.is_string()) scopes.push_back(s.as_string());

    std::vector<std::string_view> alternatives;
    for (auto const& r : requirements.subspan(1))
        if (r.is_object() && !r.as_object().empty()) alternatives.push_back(r.as_object().begin()->key);
    if (!alternatives.empty())
        notes.push_back(
            {location, fmt::format(kAlternativesNote, chosen.key, fmt::join(alternatives, ", ")), false});

    auto const* scheme = member(schemes, chosen.key);
    if (!scheme) {
        notes.push_back({location, fmt::format(kUndefinedSchemeNote, chosen.key), true});
        return {};
    }
    auto mapped = map_auth(describe_scheme(resolve_ref(*scheme, document), scopes), auth::AuthState{}, true);
    if (!mapped.unsupported_scheme.empty())
        notes.push_back(
            {location, fmt::format(kUnsupportedSchemeNote, chosen.key, mapped.unsupported_scheme), false});
    return mapped;
}

}  // namespace domain::import::openapi
