// What the shell keeps about the response side of the window
// (`ResponseViewerState`): the response viewer's collapsed blocks and the
// generation that keys its cached line map, both reset by focus changes, and
// the background body formats queued per request tab. And the sends in
// flight per tab (`SendsInFlight`), which the send flow fills and empties.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>

#include "app/send/cancel_flag.h"
#include "platform/ui/dispatcher.h"

namespace app::model {

// A body that is too large to format on the UI thread, waiting for or under
// formatting in the background.
struct BodyFormatJob {
    bool started = false;
};

struct ResponseViewerState {
    // Line indices of the folded blocks.
    std::unordered_set<std::size_t> collapsed_blocks;
    std::uint64_t generation = 0;
    // By request tab id.
    std::map<std::string, BodyFormatJob> body_format_jobs;
};

struct SendsInFlight {
    // By request tab id: the send's number, its start on the dispatcher's
    // clock and its cancel flag.
    std::map<std::string, std::uint64_t> in_flight;
    std::map<std::string, platform::ui::Duration> started_at;
    std::map<std::string, send::CancelFlag> cancel_flags;
};

}  // namespace app::model
