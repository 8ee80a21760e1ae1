#include "domain/opencollection_write/foreign_keys.h"

#include <algorithm>
#include <string>

namespace domain::opencollection_write {

namespace {

namespace yaml = platform::yaml;

// Every key the writer writes somewhere in a request or folder document: one
// of these missing from the new value was taken out by the edit.
constexpr std::string_view kWrittenKeys[] = {
    "accessKeyId",
    "accessToken",
    "accessTokenRequest",
    "accessTokenSecret",
    "accessTokenUrl",
    "actions",
    "additionalParameters",
    "assertions",
    "authorizationRequest",
    "authorizationUrl",
    "autoFetchToken",
    "autoRefreshToken",
    "baseURL",
    "body",
    "callbackUrl",
    "clientId",
    "clientSecret",
    "clientToken",
    "code",
    "consumerKey",
    "consumerSecret",
    "contentType",
    "credentials",
    "data",
    "description",
    "disabled",
    "domain",
    "enabled",
    "expression",
    "fileName",
    "filePath",
    "flow",
    "header",
    "headers",
    "headersToSign",
    "includeBodyHash",
    "key",
    "maxBodySize",
    "name",
    "nonce",
    "operator",
    "password",
    "phase",
    "pkce",
    "placement",
    "privateKey",
    "profileName",
    "query",
    "realm",
    "refreshTokenRequest",
    "refreshTokenUrl",
    "region",
    "resourceOwner",
    "scope",
    "scripts",
    "secret",
    "secretAccessKey",
    "selected",
    "selector",
    "service",
    "sessionToken",
    "settings",
    "signatureMethod",
    "skipInherited",
    "source",
    "state",
    "syntax",
    "timestamp",
    "token",
    "tokenConfig",
    "type",
    "username",
    "value",
    "variable",
    "variables",
    "verifier",
    "version",
};

bool written_key(yaml::Value const& key) {
    return key.is_string() &&
           std::ranges::find(kWrittenKeys, key.as_string()) != std::ranges::end(kWrittenKeys);
}

// What tells one row from another: its name, else its expression, else its type.
std::string_view identity(yaml::Value const& row) {
    if (!row.is_mapping()) return {};
    for (char const* key : {"name", "expression", "type"})
        if (auto const* v = row.as_mapping().find(key); v && v->is_string()) return v->as_string();
    return {};
}

void merge(yaml::Value const& old, yaml::Value& now);

void merge_mapping(yaml::Mapping const& old, yaml::Mapping& now) {
    yaml::Mapping out;
    for (auto const& e : old.entries()) {
        if (auto* v = now.find(e.key)) {
            merge(e.value, *v);
            out.set(e.key, std::move(*v));
        } else if (!written_key(e.key)) {
            out.set(e.key, e.value);
        }
    }
    for (auto& e : now.entries())
        if (!out.find(e.key)) out.set(e.key, std::move(e.value));
    now = std::move(out);
}

void merge_sequence(yaml::Sequence const& old, yaml::Sequence& now) {
    std::size_t next = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (old.size() == now.size()) {
            merge(old[i], now[i]);
            continue;
        }
        for (std::size_t j = next; j < old.size(); ++j)
            if (identity(old[j]) == identity(now[i])) {
                merge(old[j], now[i]);
                next = j + 1;
                break;
            }
    }
}

void merge(yaml::Value const& old, yaml::Value& now) {
    if (old.is_mapping() && now.is_mapping())
        merge_mapping(old.as_mapping(), now.as_mapping());
    else if (old.is_sequence() && now.is_sequence())
        merge_sequence(old.as_sequence(), now.as_sequence());
}

}  // namespace

std::optional<yaml::Value> value_before(yaml::Mapping const& mapping, std::string_view key) {
    auto const* v = mapping.find(key);
    return v ? std::optional<yaml::Value>(*v) : std::nullopt;
}

void keep_foreign_keys(std::optional<yaml::Value> const& old, yaml::Mapping& mapping, std::string_view key) {
    auto* now = mapping.find(key);
    if (old && now) merge(*old, *now);
}

}  // namespace domain::opencollection_write
