/*
 * Turns the channel text compiled into the program into a `ReleaseChannel` that is parsed once and
 * kept, and derives the main window's application id from a channel.
 */
#include "app/release_channel.h"

#include "platform/text/white_space.h"

#ifndef VELMOR_RELEASE_CHANNEL_TEXT
#define VELMOR_RELEASE_CHANNEL_TEXT "dev"
#endif

namespace app {

std::string_view release_channel_text() { return VELMOR_RELEASE_CHANNEL_TEXT; }

platform::Result<ReleaseChannel> parse_release_channel(std::string_view text) {
    auto trimmed = platform::text::trim(text);
    // Case counts: "stable" with spaces around it parses, "Stable" fails.
    if (trimmed == "dev") return ReleaseChannel::dev;
    if (trimmed == "preview") return ReleaseChannel::preview;
    if (trimmed == "stable") return ReleaseChannel::stable;
    return platform::fail(std::string(kInvalidReleaseChannel) + std::string(trimmed));
}

ReleaseChannel current_release_channel() {
    // A local static is initialised once even when several threads make the first call, so later
    // calls skip the parse.
    static ReleaseChannel const channel = [] {
        auto c = parse_release_channel(release_channel_text());
        if (!c) platform::fatal(c.error().message);
        return *c;
    }();
    return channel;
}

std::string application_id(ReleaseChannel channel) {
    std::string id(kApplicationIdBase);
    switch (channel) {
        case ReleaseChannel::dev: id += "-Dev"; break;
        case ReleaseChannel::preview: id += "-Preview"; break;
        case ReleaseChannel::stable: break;
    }
    return id;
}

}  // namespace app
