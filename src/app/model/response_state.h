// What the shell keeps about the response side of the window
// (`ResponseViewerState`): the response viewer's collapsed blocks and the
// generation that keys its cached line map, both reset by focus changes, and
// the background body formats and row indexes queued per request tab, and
// shown views waiting to be freed off the UI thread. And the sends in
// flight per tab (`SendsInFlight`), which the send flow fills and empties.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/send/cancel_flag.h"
#include "domain/response/body_view.h"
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
    // A large body shown as it is gets its rows off the UI thread; by tab id,
    // with a generation per tab so only the newest index lands.
    std::map<std::string, BodyFormatJob> body_index_jobs;
    std::map<std::string, std::uint64_t> body_index_generations;
    // Views replaced on the UI thread; a large one is freed in the background.
    std::vector<domain::response::ResponseBodyView> retired_views;
};

struct SendsInFlight {
    // By request tab id: the send's number, its start on the dispatcher's
    // clock and its cancel flag.
    std::map<std::string, std::uint64_t> in_flight;
    std::map<std::string, platform::ui::Duration> started_at;
    std::map<std::string, send::CancelFlag> cancel_flags;
    // Tabs whose last send the user cancelled, until they send again.
    std::set<std::string> cancelled;
};

}  // namespace app::model
