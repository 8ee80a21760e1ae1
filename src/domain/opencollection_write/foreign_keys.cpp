/*
 * Merges an old YAML value into the one that replaced it, so that keys the edit did not take out
 * survive. The caller copies the old value before setting the key anew, then hands both over. The
 * merge walks the two values side by side, recursing through mappings and sequences and changing
 * the new one in place. Where both have a value the new one wins, and the path walked so far lets
 * the caller's predicate judge a missing key by its place.
 */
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

// A key that is not a string is never one of the writer's, so it is kept.
bool written_key(yaml::Value const& key) {
    return key.is_string() &&
           std::ranges::find(kWrittenKeys, key.as_string()) != std::ranges::end(kWrittenKeys);
}

// What tells one row from another: its name, else its expression, else its type.
std::string_view identity(yaml::Value const& row) {
    if (!row.is_mapping()) return {};
    for (char const* key : {"name", "expression", "type"})
        if (auto const* v = row.as_mapping().find(key); v && v->is_string()) return v->as_string();
    // Rows without any of these share the empty identity and so match one another, in order.
    return {};
}

// The old value's place while it is merged, for `reads`.
struct KeyMerge {
    // Held by reference, so the merge must not outlive the caller's predicate.
    ReadsKey const& reads;
    KeyPath path;

    // A key of the old mapping here that the new one lacks goes with it.
    bool taken_out(yaml::Value const& key) {
        if (!written_key(key)) return false;
        // Without a predicate, a missing key of the writer's counts as taken out wherever it
        // stands.
        return !reads || reads(path, key.as_string());
    }

    void mapping(yaml::Mapping const& old, yaml::Mapping& now) {
        // Built in the old key order, with new keys at the end: old {name, note, value} and new
        // {value, name, enabled} give {name, note, value, enabled}.
        yaml::Mapping out;
        for (auto const& e : old.entries()) {
            if (auto* v = now.find(e.key)) {
                // A path holds only strings and positions, so under any other key the new value is
                // taken whole, with nothing merged inside it.
                if (e.key.is_string()) {
                    path.emplace_back(e.key.as_string());
                    value(e.value, *v);
                    path.pop_back();
                }
                out.set(e.key, std::move(*v));
            } else if (!taken_out(e.key)) {
                out.set(e.key, e.value);
            }
        }
        // Values moved out above are still listed in `now`, but their keys are already in `out`,
        // so the emptied ones are skipped.
        for (auto& e : now.entries())
            if (!out.find(e.key)) out.set(e.key, std::move(e.value));
        now = std::move(out);
    }

    void row(yaml::Sequence const& old, std::size_t at, yaml::Value& now) {
        // The position is the one in the old sequence, since the predicate is asked about the old
        // value's places.
        path.emplace_back(at);
        value(old[at], now);
        path.pop_back();
    }

    void sequence(yaml::Sequence const& old, yaml::Sequence& now) {
        std::size_t next = 0;
        for (std::size_t i = 0; i < now.size(); ++i) {
            // An equal count pairs rows by position without looking at identity, so a renamed row
            // keeps its foreign keys.
            if (old.size() == now.size()) {
                row(old, i, now[i]);
                continue;
            }
            // Old rows a, b, c and new rows a, c: a takes 0 and the search goes on from 1, then c
            // passes over b and takes 2. A new row with no match leaves `next` alone, so the rows
            // after it can still find theirs.
            for (std::size_t j = next; j < old.size(); ++j)
                if (identity(old[j]) == identity(now[i])) {
                    row(old, j, now[i]);
                    next = j + 1;
                    break;
                }
        }
    }

    void value(yaml::Value const& old, yaml::Value& now) {
        if (old.is_mapping() && now.is_mapping())
            mapping(old.as_mapping(), now.as_mapping());
        else if (old.is_sequence() && now.is_sequence())
            sequence(old.as_sequence(), now.as_sequence());
    }
};

}  // namespace

std::optional<yaml::Value> value_before(yaml::Mapping const& mapping, std::string_view key) {
    auto const* v = mapping.find(key);
    return v ? std::optional<yaml::Value>(*v) : std::nullopt;
}

void keep_foreign_keys(std::optional<yaml::Value> const& old, yaml::Mapping& mapping, std::string_view key,
                       ReadsKey const& reads) {
    // When either side is missing nothing happens, so a value the edit removed is not brought
    // back.
    auto* now = mapping.find(key);
    if (old && now) KeyMerge{reads, {}}.value(*old, *now);
}

}  // namespace domain::opencollection_write
