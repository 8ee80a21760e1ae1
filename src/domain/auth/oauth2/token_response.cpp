#include "domain/auth/oauth2/token_response.h"

#include <charconv>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"
#include "platform/url/form.h"

namespace domain::auth::oauth2 {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs answer_pairs(std::string_view body) {
    Pairs pairs;
    if (auto doc = platform::json::parse(body); doc && doc->is_object()) {
        // The object keeps a repeated member at its first place with its last
        // value, which is how the answer is read.
        for (auto const& member : doc->as_object()) {
            std::string text;
            if (member.value.is_string())
                text = member.value.as_string();
            else if (!member.value.is_null())
                text = platform::json::write_compact(member.value);
            pairs.emplace_back(member.key, std::move(text));
        }
        return pairs;
    }
    for (auto& pair : platform::url::form_urlencoded_parse(body)) pairs.push_back(std::move(pair));
    return pairs;
}

std::string const* first(Pairs const& pairs, std::string_view name) {
    for (auto const& [n, v] : pairs) {
        if (n == name) return &v;
    }
    return nullptr;
}

std::string value_of(Pairs const& pairs, std::string_view name) {
    auto const* v = first(pairs, name);
    return v != nullptr ? *v : std::string();
}

std::optional<std::uint64_t> unsigned_decimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

}  // namespace

platform::Result<OAuth2Token> parse_token_response(std::string_view body, std::int64_t now) {
    Pairs pairs = answer_pairs(body);
    if (auto const* error = first(pairs, "error"); error != nullptr && !error->empty()) {
        std::string message = *error;
        if (auto const* description = first(pairs, "error_description"); description && !description->empty())
            message += ": " + *description;
        return platform::fail(std::move(message));
    }
    auto const* access = first(pairs, "access_token");
    if (access == nullptr || platform::text::is_blank(*access))
        return platform::fail(std::string(kNoAccessToken));

    OAuth2Token token;
    token.access_token = *access;
    if (auto const* expires = first(pairs, "expires_in")) {
        std::string_view text = platform::text::trim(*expires);
        // from_chars takes a leading '-' for unsigned types too; only digits count.
        if (!text.empty() && text.front() != '-' && text.front() != '+') {
            if (auto seconds = unsigned_decimal(text)) {
                // A huge lifetime saturates instead of wrapping round into the past.
                constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
                __int128 at = static_cast<__int128>(now) + static_cast<__int128>(*seconds);
                token.expires_at = at > kMax ? kMax : static_cast<std::int64_t>(at);
            }
        }
    }
    token.token_type = value_of(pairs, "token_type");
    token.refresh_token = value_of(pairs, "refresh_token");
    token.scope = value_of(pairs, "scope");
    token.id_token = value_of(pairs, "id_token");
    return token;
}

}  // namespace domain::auth::oauth2
