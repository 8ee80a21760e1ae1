/*
 * Downloads one picture over HTTPS and sorts whatever goes wrong into three kinds of failure. The
 * work runs in a fixed order: address, client, status, headers, then body, so a refusal comes
 * before the body is read wherever possible. The size limit is applied twice, to the announced
 * length and to the bytes that arrive, because the header may be absent or wrong. The shared
 * client is built once, and an error in building it reaches the caller as an ordinary failure.
 */
#include "app/avatar/avatar_fetch.h"

#include <charconv>
#include <vector>

#include "app/transport/client_factory.h"
#include "platform/ascii.h"
#include "platform/url/url.h"

namespace app::avatar {

namespace {

using platform::unexpected;

// A header value as text only when every byte is a tab or visible ASCII.
std::string content_type_of(platform::http::HeaderMap const& headers) {
    auto v = headers.first("content-type");
    if (!v) return {};
    for (char c : *v)
        if (c != '\t' && (c < ' ' || c > '~')) return {};
    std::string_view t = *v;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    std::string out(t);
    for (char& c : out) c = static_cast<char>(platform::ascii::to_lower(c));
    return out;
}

std::optional<std::uint64_t> announced_length(platform::http::HeaderMap const& headers) {
    auto v = headers.first("content-length");
    if (!v) return std::nullopt;
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
    // The whole value must be one decimal number: "2097152" parses, "2097152 " or "1, 1" does not.
    // No number is no refusal, since the read loop enforces the limit anyway.
    if (ec != std::errc() || end != v->data() + v->size()) return std::nullopt;
    return n;
}

}  // namespace

platform::Result<std::shared_ptr<platform::http::Client>> const& avatar_http_client() {
    static platform::Result<std::shared_ptr<platform::http::Client>> const client = [] {
        domain::request::RequestSettings settings;
        // A redirect then comes back as its 3xx status and ends as unusable. Following it would
        // fetch an address that never passed the scheme check.
        settings.follow_redirects = false;
        return transport::build_http_client(settings, std::nullopt);
    }();
    return client;
}

AvatarFetchResult avatar_fetch(std::string_view url, std::uint64_t max_bytes, bool image_required) {
    auto const& client = avatar_http_client();
    return avatar_fetch_with(client ? client->get() : nullptr, url, max_bytes, image_required);
}

AvatarFetchResult avatar_fetch_with(platform::http::Client const* client, std::string_view url,
                                    std::uint64_t max_bytes, bool image_required,
                                    std::chrono::milliseconds timeout) {
    // Avatars never travel in the clear: an address of any other scheme can
    // never give a picture here.
    auto parsed = platform::url::parse(url);
    // Tested before the client, so another scheme is a permanent miss even when no client could be
    // built.
    if (parsed && parsed->scheme != "https") return unexpected(AvatarFailure::unusable);
    if (!client) return unexpected(AvatarFailure::failed);
    if (!parsed) return unexpected(AvatarFailure::failed);

    platform::http::Request request;
    request.url = std::string(url);
    request.headers.push_back({"User-Agent", std::string(kAvatarUserAgent)});
    request.timeout = timeout;
    auto response = client->send(request);
    if (!response) return unexpected(AvatarFailure::failed);

    auto const status = response->status();
    if (status == 429) return unexpected(AvatarFailure::rate_limited);
    if (status >= 500 && status <= 599) return unexpected(AvatarFailure::failed);
    if (status < 200 || status > 299) return unexpected(AvatarFailure::unusable);
    if (image_required && !content_type_of(response->headers()).starts_with("image/"))
        return unexpected(AvatarFailure::unusable);
    if (auto n = announced_length(response->headers()); n && *n > max_bytes)
        return unexpected(AvatarFailure::unusable);

    std::string body;
    std::vector<char> buffer(64 * 1024);
    while (body.size() <= max_bytes) {
        // Asks for at most one byte beyond the limit, which is enough to tell a full body from an
        // oversized one. With a limit of 2097152, 32 full reads of 65536 reach it exactly; the
        // next read wants 1 byte, and getting it means the picture is too large.
        auto want = std::min<std::uint64_t>(buffer.size(), max_bytes + 1 - body.size());
        auto got = response->read(std::span<char>(buffer.data(), static_cast<std::size_t>(want)));
        if (!got) return unexpected(AvatarFailure::failed);
        if (*got == 0) break;
        body.append(buffer.data(), *got);
    }
    if (body.size() > max_bytes) return unexpected(AvatarFailure::unusable);
    return body;
}

}  // namespace app::avatar
