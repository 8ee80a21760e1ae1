// The one download of a commit author's picture (`avatar_fetch`): an HTTPS
// GET with User-Agent "Velmor", 20 s for the whole exchange and no
// redirects, answering the bytes or why not, as a permanent miss
// (unusable), a rate limit or a transient failure, so the avatar cache can
// retry each differently. Blocking; the avatar look-up runs it off the UI
// thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/http/client.h"
#include "platform/result.h"

namespace app::avatar {

enum class AvatarFailure { unusable, rate_limited, failed };

using AvatarFetchResult = platform::expected<std::string, AvatarFailure>;

inline constexpr std::uint64_t kAvatarMaxBytes = 2097152;
inline constexpr std::chrono::milliseconds kAvatarTimeout{20000};
inline constexpr std::string_view kAvatarUserAgent = "Velmor";

// `AVATAR_HTTP_CLIENT`: no redirects, certificates checked, the system's
// proxy settings, no time limit of its own; built on first use, a failure kept.
platform::Result<std::shared_ptr<platform::http::Client>> const& avatar_http_client();

// Over the shared avatar client.
AvatarFetchResult avatar_fetch(std::string_view url, std::uint64_t max_bytes, bool image_required);

// Over a given client (none: failed) and time limit. Only https addresses
// are fetched; any other is unusable without a request.
AvatarFetchResult avatar_fetch_with(platform::http::Client const* client, std::string_view url,
                                    std::uint64_t max_bytes, bool image_required,
                                    std::chrono::milliseconds timeout = kAvatarTimeout);

}  // namespace app::avatar
