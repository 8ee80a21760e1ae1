#include "domain/auth/digest/digest.h"

#include <fmt/format.h>

#include <map>
#include <vector>

#include "platform/crypto/digest.h"
#include "platform/text/white_space.h"

namespace domain::auth::digest {
namespace {

using platform::text::trim;

// Splits at commas outside double quotes; the quotes stay in the pieces.
std::vector<std::string_view> split_params(std::string_view text) {
    std::vector<std::string_view> pieces;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (text[i] == ',' && !quoted) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string_view strip_quotes(std::string_view v) {
    while (!v.empty() && v.front() == '"') v.remove_prefix(1);
    while (!v.empty() && v.back() == '"') v.remove_suffix(1);
    return v;
}

}  // namespace

std::string md5_hex(std::string_view text) {
    return platform::crypto::digest_hex(platform::crypto::Hash::md5, text);
}

std::optional<DigestChallenge> parse_challenge(std::string_view value) {
    value = trim(value);
    if (value.size() < 6) return std::nullopt;
    std::string_view scheme = value.substr(0, 6);
    if (scheme != "Digest" && scheme != "digest") return std::nullopt;

    std::map<std::string_view, std::string_view> params;
    for (std::string_view piece : split_params(value.substr(6))) {
        piece = trim(piece);
        std::size_t eq = piece.find('=');
        if (eq == std::string_view::npos) continue;
        params[trim(piece.substr(0, eq))] = strip_quotes(trim(piece.substr(eq + 1)));
    }
    auto realm = params.find("realm");
    auto nonce = params.find("nonce");
    if (realm == params.end() || nonce == params.end()) return std::nullopt;

    DigestChallenge c;
    c.realm = std::string(realm->second);
    c.nonce = std::string(nonce->second);
    if (auto qop = params.find("qop"); qop != params.end()) {
        std::string_view items = qop->second;
        while (true) {
            std::size_t comma = items.find(',');
            if (trim(items.substr(0, comma)) == "auth") c.qop = "auth";
            if (comma == std::string_view::npos) break;
            items.remove_prefix(comma + 1);
        }
    }
    if (auto opaque = params.find("opaque"); opaque != params.end()) c.opaque = std::string(opaque->second);
    return c;
}

std::optional<DigestChallenge> pick_challenge(std::span<std::string const> values) {
    for (auto const& value : values) {
        if (auto c = parse_challenge(value)) return c;
    }
    return std::nullopt;
}

namespace {

// A quoted-string of the header: a backslash or a double quote in the
// user's own text would end it or be read away, and the server would hash
// another name. The challenge's texts come back as the server wrote them.
std::string quoted_text(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::string authorization_header(DigestChallenge const& challenge, std::string_view user,
                                 std::string_view password, std::string_view method,
                                 std::string_view digest_uri, std::string_view cnonce,
                                 std::uint32_t nonce_count) {
    std::string ha1 = md5_hex(fmt::format("{}:{}:{}", user, challenge.realm, password));
    std::string ha2 = md5_hex(fmt::format("{}:{}", method, digest_uri));
    std::string nc = fmt::format("{:08x}", nonce_count);
    std::string response =
        challenge.qop
            ? md5_hex(fmt::format("{}:{}:{}:{}:{}:{}", ha1, challenge.nonce, nc, cnonce, *challenge.qop, ha2))
            : md5_hex(fmt::format("{}:{}:{}", ha1, challenge.nonce, ha2));
    std::string out = fmt::format(R"(Digest username="{}", realm="{}", nonce="{}", uri="{}", response="{}")",
                                  quoted_text(user), challenge.realm, challenge.nonce, digest_uri, response);
    if (challenge.opaque) out += fmt::format(R"(, opaque="{}")", *challenge.opaque);
    if (challenge.qop) out += fmt::format(R"(, qop={}, nc={}, cnonce="{}")", *challenge.qop, nc, cnonce);
    return out;
}

}  // namespace domain::auth::digest
