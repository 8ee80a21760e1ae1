/*
 * Builds the auth object from tables instead of code for each mode. auth_object finds the row for
 * the mode, and put_setting then reads each setting of that row from the "auth:<mode>" block and
 * converts it as its Form says. Only OAuth 2 needs a further step, which gathers extra parameters
 * from blocks of their own. An unknown mode yields an object with nothing but "mode".
 */
#include "domain/import/bru/auth.h"

#include <array>
#include <span>
#include <string>

#include "domain/import/bru/convert.h"
#include "platform/text/white_space.h"

namespace domain::import::bru {

namespace {

using platform::text::trim;

// How the text of a setting becomes its exported value. A missing setting is read as empty text,
// so its key is still written, except with text_if_filled.
enum class Form {
    text,
    // True only for "true".
    true_only,
    // False only for "false", so a missing setting is true.
    false_only,
    // A "@file(...)" reference unwrapped; the next setting tells its type.
    private_key,
    private_key_type,
    // Left out when blank.
    text_if_filled,
};

// One row: the key to write, the key to look up in the block, and the conversion between them.
// Rows that name no form are copied as text.
struct Setting {
    std::string_view export_key;
    std::string_view bru_key;
    Form form = Form::text;
};

constexpr std::array<Setting, 2> kUserPassword = {{{"username", "username"}, {"password", "password"}}};
constexpr std::array<Setting, 3> kNtlm = {
    {{"username", "username"}, {"password", "password"}, {"domain", "domain"}}};
constexpr std::array<Setting, 1> kBearer = {{{"token", "token"}}};
constexpr std::array<Setting, 3> kApiKey = {{{"key", "key"}, {"value", "value"}, {"placement", "placement"}}};
constexpr std::array<Setting, 6> kAwsV4 = {{
    {"accessKeyId", "accessKeyId"},
    {"secretAccessKey", "secretAccessKey"},
    {"sessionToken", "sessionToken"},
    {"service", "service"},
    {"region", "region"},
    {"profileName", "profileName"},
}};
// private_key is read twice, once for the key or its file path and once to tell which of the two
// it is.
constexpr std::array<Setting, 15> kOAuth1 = {{
    {"consumerKey", "consumer_key"},
    {"consumerSecret", "consumer_secret"},
    {"accessToken", "access_token"},
    {"accessTokenSecret", "token_secret"},
    {"callbackUrl", "callback_url"},
    {"verifier", "verifier"},
    {"signatureMethod", "signature_method"},
    {"privateKey", "private_key", Form::private_key},
    {"privateKeyType", "private_key", Form::private_key_type},
    {"timestamp", "timestamp"},
    {"nonce", "nonce"},
    {"version", "version"},
    {"realm", "realm"},
    {"placement", "placement"},
    {"includeBodyHash", "include_body_hash", Form::true_only},
}};
constexpr std::array<Setting, 19> kOAuth2 = {{
    {"grantType", "grant_type"},
    {"callbackUrl", "callback_url"},
    {"authorizationUrl", "authorization_url"},
    {"accessTokenUrl", "access_token_url"},
    {"refreshTokenUrl", "refresh_token_url"},
    {"clientId", "client_id"},
    {"clientSecret", "client_secret"},
    {"scope", "scope"},
    {"state", "state"},
    {"username", "username"},
    {"password", "password"},
    {"pkce", "pkce", Form::true_only},
    {"autoRefreshToken", "auto_refresh_token", Form::true_only},
    {"autoFetchToken", "auto_fetch_token", Form::false_only},
    {"tokenPlacement", "token_placement"},
    {"tokenHeaderPrefix", "token_header_prefix"},
    {"tokenQueryKey", "token_query_key"},
    {"tokenSource", "token_source"},
    {"credentialsPlacement", "credentials_placement", Form::text_if_filled},
}};
constexpr std::array<Setting, 8> kAkamai = {{
    {"accessToken", "accessToken"},
    {"clientToken", "clientToken"},
    {"clientSecret", "clientSecret"},
    {"nonce", "nonce"},
    {"timestamp", "timestamp"},
    {"baseURL", "baseURL"},
    {"headersToSign", "headersToSign"},
    {"maxBodySize", "maxBodySize"},
}};

// `name` is compared with the mode, and `settings_key` is where the settings go in the output. The
// span only points at a table, which must therefore live as long as the program, as the constants
// above do.
struct Mode {
    std::string_view name;
    std::string_view settings_key;
    std::span<Setting const> settings;
};

// The two names differ only for "akamai-edgegrid": its block is "auth:akamai-edgegrid", but its
// settings are exported under "akamaiEdgegrid".
constexpr std::array<Mode, 10> kModes = {{
    {"basic", "basic", kUserPassword},
    {"wsse", "wsse", kUserPassword},
    {"digest", "digest", kUserPassword},
    {"ntlm", "ntlm", kNtlm},
    {"bearer", "bearer", kBearer},
    {"apikey", "apikey", kApiKey},
    {"awsv4", "awsv4", kAwsV4},
    {"oauth1", "oauth1", kOAuth1},
    {"oauth2", "oauth2", kOAuth2},
    {"akamai-edgegrid", "akamaiEdgegrid", kAkamai},
}};

constexpr std::string_view kAdditionalParamsPrefix = "auth:oauth2:additional_params:";

// Gives empty text for a missing block as well as a missing key, since first_entry accepts null.
// Only keys are compared, so an entry switched off with "~" is used like any other.
std::string setting_text(BruDictionary const* settings, std::string_view key) {
    auto const* e = first_entry(settings, key);
    return e ? e->value : std::string();
}

// When the block is missing, text settings come out empty, true_only ones false, false_only ones
// true, and the private key type is "text".
void put_setting(Object& out, Setting const& s, BruDictionary const* settings) {
    auto value = setting_text(settings, s.bru_key);
    switch (s.form) {
        case Form::text: out.set(std::string(s.export_key), std::move(value)); break;
        case Form::true_only: out.set(std::string(s.export_key), trim(value) == "true"); break;
        case Form::false_only: out.set(std::string(s.export_key), trim(value) != "false"); break;
        case Form::private_key: {
            auto file = file_reference(value);
            out.set(std::string(s.export_key), file ? std::string(*file) : value);
            break;
        }
        case Form::private_key_type:
            out.set(std::string(s.export_key), file_reference(value) ? "file" : "text");
            break;
        case Form::text_if_filled:
            if (!platform::text::is_blank(value)) out.set(std::string(s.export_key), std::move(value));
            break;
    }
}

// These are the stage names as block names spell them; a block with any other stage is skipped.
std::optional<std::string_view> stage_key(std::string_view piece) {
    if (piece == "auth_req") return "authorization";
    if (piece == "access_token_req") return "token";
    if (piece == "refresh_token_req") return "refresh";
    return std::nullopt;
}

// Whether any additional-parameter block was taken; their entries go into
// `params` by stage, stages in the order first met.
bool additional_parameters(BruBlocks const& blocks, Object& params) {
    bool taken = false;
    for (auto const& block : blocks) {
        std::string_view name = block.name;
        if (!name.starts_with(kAdditionalParamsPrefix)) continue;
        auto rest = name.substr(kAdditionalParamsPrefix.size());
        auto colon = rest.find(':');
        // "auth:oauth2:additional_params:access_token_req:headers" leaves
        // "access_token_req:headers", which is split into the stage "token" and the place
        // "headers". Without a colon, substr takes the whole rest and the place stays "body".
        auto stage = stage_key(rest.substr(0, colon));
        auto const* entries = block.dictionary();
        if (!stage || !entries) continue;
        std::string send_in = "body";
        if (colon != std::string_view::npos) {
            auto place = rest.substr(colon + 1);
            send_in = std::string(place.substr(0, place.find(':')));
        }
        // Set even when the block has no entries, so the stage then appears with an empty list.
        taken = true;
        // Two blocks may share a stage, for example one for headers and one for the body. Creating
        // the list only once keeps the entries of the first.
        if (!params.contains(*stage)) params.set(std::string(*stage), Array{});
        auto& list = params.find(*stage)->as_array();
        for (auto const& e : *entries) {
            auto o = entry_object(e);
            o.set("sendIn", send_in);
            list.emplace_back(std::move(o));
        }
    }
    return taken;
}

}  // namespace

Object auth_object(BruBlocks const& blocks, std::string_view mode) {
    Object out;
    out.set("mode", std::string(mode));
    for (auto const& m : kModes) {
        if (m.name != mode) continue;
        // Null when the file has no such block; the settings are then written with their defaults.
        auto const* settings = first_dictionary(blocks, "auth:" + std::string(mode));
        Object o;
        for (auto const& s : m.settings) put_setting(o, s, settings);
        if (mode == "oauth2") {
            Object params;
            // The key appears only if a block was taken, so a file without such blocks exports no
            // empty object.
            if (additional_parameters(blocks, params)) o.set("additionalParameters", std::move(params));
        }
        out.set(std::string(m.settings_key), std::move(o));
        break;
    }
    return out;
}

}  // namespace domain::import::bru
