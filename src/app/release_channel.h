// The build's release channel (`ReleaseChannel`: dev, preview or stable),
// read once from the text the build embeds, and the application id of the
// main window that it chooses. Used by start-up and the update checks.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace app {

enum class ReleaseChannel { dev, preview, stable };

inline constexpr std::string_view kInvalidReleaseChannel = "invalid release channel ";
// The reverse-domain name of the product; the channel adds its suffix.
inline constexpr std::string_view kApplicationIdBase = "dev.velmor.Velmor";

// The channel text compiled into this build (`RELEASE_CHANNEL_TEXT`).
std::string_view release_channel_text();

// Whitespace (line ends included) around the text is ignored; anything but
// "dev", "preview" or "stable" fails with "invalid release channel <text>".
platform::Result<ReleaseChannel> parse_release_channel(std::string_view text);

// The build's channel, parsed on first use; an invalid build text ends the
// program.
ReleaseChannel current_release_channel();

// "-Dev" for dev, "-Preview" for preview, nothing for stable.
std::string application_id(ReleaseChannel channel);

}  // namespace app
