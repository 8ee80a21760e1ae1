/*
 * Signs a request with OAuth 1.0a. sign() collects the oauth_* values, derives a key from the two
 * secrets and, unless the method is PLAINTEXT, has base_string() merge those values with the query
 * and form pairs into the text that HMAC or RSA signs. The list it returns holds raw values;
 * authorization_header() and encode_pairs() percent-encode them while writing, so encoding them
 * earlier would encode them twice. The two lookups at the end turn outside names into enum values.
 */
#include "domain/auth/oauth1/oauth1.h"

#include <algorithm>

#include "domain/auth/auth_text.h"
#include "platform/ascii.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/hmac.h"
#include "platform/crypto/rsa.h"
#include "platform/encoding/base64.h"
#include "platform/text/white_space.h"
#include "platform/url/form.h"
#include "platform/url/url.h"

namespace domain::auth::oauth1 {
namespace {

using platform::fail;
using platform::crypto::Hash;
using platform::encoding::base64_encode;
using platform::text::trim;

// Indexed by the enum's integer value in method_name() and searched back to it in
// signature_method_from_name(), so the order must match the declaration of OAuth1SignatureMethod.
// Entries stay upper case with hyphens, the form the search converts its input to.
constexpr std::string_view kMethodNames[] = {"HMAC-SHA1",  "HMAC-SHA256", "HMAC-SHA512", "RSA-SHA1",
                                             "RSA-SHA256", "RSA-SHA512",  "PLAINTEXT"};

// PLAINTEXT falls to the default too. That matters only for oauth_body_hash, which is then a SHA-1
// digest.
Hash method_hash(OAuth1SignatureMethod m) {
    switch (m) {
        case OAuth1SignatureMethod::hmac_sha256:
        case OAuth1SignatureMethod::rsa_sha256: return Hash::sha256;
        case OAuth1SignatureMethod::hmac_sha512:
        case OAuth1SignatureMethod::rsa_sha512: return Hash::sha512;
        default: return Hash::sha1;
    }
}

bool is_rsa(OAuth1SignatureMethod m) {
    return m == OAuth1SignatureMethod::rsa_sha1 || m == OAuth1SignatureMethod::rsa_sha256 ||
           m == OAuth1SignatureMethod::rsa_sha512;
}

// Translates between two enums of the platform layer; the default matches the one in
// method_hash().
platform::crypto::HmacHash hmac_hash(Hash h) {
    switch (h) {
        case Hash::sha256: return platform::crypto::HmacHash::sha256;
        case Hash::sha512: return platform::crypto::HmacHash::sha512;
        default: return platform::crypto::HmacHash::sha1;
    }
}

// A key pasted on one line with its line breaks written as "\n" reads too.
std::string unescape_key(std::string_view key) {
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Only a backslash followed by n is replaced, and both characters are consumed. A lone
        // backslash at the end is copied, because the bound check keeps key[i + 1] inside the
        // view.
        if (key[i] == '\\' && i + 1 < key.size() && key[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += key[i];
        }
    }
    return out;
}

platform::Result<std::string> rsa_signature(OAuth1SignatureMethod method, std::string_view private_key,
                                            std::string_view base) {
    std::string pem = unescape_key(trim(private_key));
    // Reads for example "RSA-SHA256 needs a private key"; a key of white space alone ends here
    // too.
    if (pem.empty()) return fail(std::string(method_name(method)) + std::string(kNeedsKey));
    auto key = platform::crypto::read_pkcs8_private_key(pem);
    // The PEM may be in either container. When both readers refuse it, the message comes from this
    // second one, since its result replaces the first.
    if (!key) key = platform::crypto::read_pkcs1_private_key(pem);
    if (!key) return fail(std::string(kBadKey) + key.error().message);
    auto sig = platform::crypto::rsa_pkcs1v15_sign(*key, method_hash(method), base);
    if (!sig) return fail("OAuth 1.0a " + std::string(method_name(method)) + ": " + sig.error().message);
    return base64_encode(*sig);
}

}  // namespace

std::string_view method_name(OAuth1SignatureMethod method) { return kMethodNames[static_cast<int>(method)]; }

// The signing key, base string, header and form pairs all encode through here, so both ends of the
// signature see the same bytes.
std::string percent_encode(std::string_view text) { return uri_encode(text); }

std::string signing_key(std::string_view consumer_secret, std::string_view token_secret) {
    // The '&' stays even when a secret is empty: "a b" with no token secret gives "a%20b&".
    return percent_encode(consumer_secret) + "&" + percent_encode(token_secret);
}

platform::Result<std::string> base_string(OAuth1Request const& request, ParamList const& protocol_params) {
    auto url = platform::url::parse(trim(request.url));
    if (!url) return fail(std::string(kBadUrl) + url.error().message);

    ParamList params;
    // Pairs are decoded first and encoded again below, so different spellings of one value sign
    // alike: "a=1+2" and "a=1%202" both become a=1%202.
    if (url->query) {
        for (auto& pair : platform::url::form_urlencoded_parse(*url->query))
            params.push_back(std::move(pair));
    }
    if (request.body_is_form) {
        for (auto& pair : platform::url::form_urlencoded_parse(request.body))
            params.push_back(std::move(pair));
    }
    // sign() calls this before it adds oauth_signature, which must not be part of the text it
    // signs.
    params.insert(params.end(), protocol_params.begin(), protocol_params.end());
    for (auto& [name, value] : params) {
        name = percent_encode(name);
        value = percent_encode(value);
    }
    // Sorting has to follow the encoding, because the order is defined on the encoded bytes. Pairs
    // compare by name, then value, so a=2 and a=1 come out as a=1&a=2.
    std::sort(params.begin(), params.end());
    std::string normalized;
    for (auto const& [name, value] : params) {
        if (!normalized.empty()) normalized += '&';
        normalized += name + "=" + value;
    }

    // The parser already lower-cases scheme and host and drops a default port.
    std::string base_url = url->scheme + "://" + platform::url::host(*url) + platform::url::pathname(*url);

    // The normalized pairs are encoded a second time: a=1&b=2 becomes a%3D1%26b%3D2, and a space
    // already written as %20 becomes %2520. Bare '&' signs then separate the three parts.
    return ascii_upper(trim(request.method)) + "&" + percent_encode(base_url) + "&" +
           percent_encode(normalized);
}

// settings.oauth1 must hold a value, as it is dereferenced without a check. Nonce and timestamp
// come from the caller, so equal input gives an equal signature. private_key is read only for the
// RSA methods.
platform::Result<ParamList> sign(OAuth1Request const& request, AuthState const& settings,
                                 std::string_view nonce, std::string_view timestamp,
                                 std::string_view private_key) {
    std::string consumer_key = trimmed(settings.oauth1->consumer_key);
    if (consumer_key.empty()) return fail(std::string(kNoConsumerKey));
    OAuth1SignatureMethod method = settings.oauth1->signature_method;

    ParamList params;
    params.emplace_back("oauth_consumer_key", consumer_key);
    params.emplace_back("oauth_nonce", std::string(nonce));
    params.emplace_back("oauth_signature_method", std::string(method_name(method)));
    params.emplace_back("oauth_timestamp", std::string(timestamp));
    std::string version = trimmed(settings.oauth1->version);
    params.emplace_back("oauth_version", version.empty() ? "1.0" : version);
    // Blank optional values are left out entirely, so they appear neither in the base string nor
    // in the result.
    auto add_if_set = [&](char const* name, std::string const& value) {
        if (std::string v = trimmed(value); !v.empty()) params.emplace_back(name, std::move(v));
    };
    add_if_set("oauth_token", settings.oauth1->token);
    add_if_set("oauth_callback", settings.oauth1->callback_url);
    add_if_set("oauth_verifier", settings.oauth1->verifier);
    // Must come before signing so that the signature covers the hash. A form body is skipped
    // because base_string() signs its pairs directly.
    if (settings.oauth1->include_body_hash && !request.body_is_form) {
        params.emplace_back("oauth_body_hash",
                            base64_encode(platform::crypto::digest(method_hash(method), request.body)));
    }

    std::string key =
        signing_key(trimmed(settings.oauth1->consumer_secret), trimmed(settings.oauth1->token_secret));
    std::string signature;
    // PLAINTEXT sends the key itself and needs no base string, so a URL that does not parse is no
    // error here.
    if (method == OAuth1SignatureMethod::plaintext) {
        signature = key;
    } else {
        std::string base = TRY(base_string(request, params));
        if (is_rsa(method))
            signature = TRY(rsa_signature(method, private_key, base));
        else
            signature = base64_encode(platform::crypto::hmac(hmac_hash(method_hash(method)), key, base));
    }
    params.emplace_back("oauth_signature", std::move(signature));
    return params;
}

std::string authorization_header(ParamList const& params, std::string_view realm) {
    std::string out = "OAuth ";
    bool first = true;
    // Names are written as they are and only values are encoded, so names must already be plain
    // tokens.
    auto entry = [&](std::string_view name, std::string_view value) {
        if (!first) out += ", ";
        first = false;
        out += name;
        out += "=\"";
        out += percent_encode(value);
        out += '"';
    };
    // The realm is added only here and therefore never takes part in the signature.
    if (std::string_view r = trim(realm); !r.empty()) entry("realm", r);
    for (auto const& [name, value] : params) entry(name, value);
    return out;
}

std::string encode_pairs(ParamList const& params) {
    std::string out;
    for (auto const& [name, value] : params) {
        if (!out.empty()) out += '&';
        out += percent_encode(name) + "=" + percent_encode(value);
    }
    return out;
}

// Anything unknown or blank means the header, so unlike the signature method lookup this cannot
// report a bad name.
OAuth1Placement placement_from_name(std::string_view name) {
    std::string n = platform::ascii::lowered(trim(name));
    if (n == "url" || n == "query" || n == "queryparams") return OAuth1Placement::query;
    if (n == "body") return OAuth1Placement::body;
    return OAuth1Placement::header;
}

std::optional<OAuth1SignatureMethod> signature_method_from_name(std::string_view name) {
    std::string_view t = trim(name);
    // A blank name selects HMAC-SHA1, while an unknown one gives nullopt, so the caller can tell
    // them apart.
    if (t.empty()) return OAuth1SignatureMethod::hmac_sha1;
    std::string n = ascii_upper(t);
    // Accepts underscore spellings: "hmac_sha256" becomes "HMAC-SHA256".
    std::replace(n.begin(), n.end(), '_', '-');
    for (std::size_t i = 0; i < std::size(kMethodNames); ++i) {
        if (n == kMethodNames[i]) return static_cast<OAuth1SignatureMethod>(i);
    }
    return std::nullopt;
}

}  // namespace domain::auth::oauth1
