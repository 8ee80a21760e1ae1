// What the send flow keeps on `VelmorApp` beside the sends in flight
// (`SendFlowState`): the sequence counter that tells a tab's newest send from
// older ones, the mark of the last finished send that the response panel
// shows briefly, and the per-tab generations that keep stale background
// formatting out. Also the send flow's status texts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/ui/dispatcher.h"

namespace app::send {

inline constexpr std::string_view kEnterUrl = "Enter a URL before sending";
inline constexpr std::string_view kSendingRequest = "Sending request";
inline constexpr std::string_view kSendingPrefix = "Sending ";
inline constexpr std::string_view kCancelledRequest = "Cancelled request";
inline constexpr std::string_view kResponseReceived = "Response received: ";
inline constexpr std::string_view kHistorySent = "Sent";
inline constexpr std::string_view kHistoryFailed = "Failed";
// Between a send's outcome and why its token request failed.
inline constexpr std::string_view kTokenErrorJoin = " \u00B7 ";

// The last send that finished while it was in flight.
struct CompletedSendMark {
    // Whether body bytes had begun to arrive (a streamed send).
    bool body_started = false;
    std::uint64_t size = 0;
    std::string tab_id;
    platform::ui::Duration at{};
};

struct SendFlowState {
    // Only grows; the newest send of every tab has the largest number.
    std::uint64_t send_sequence = 0;
    std::optional<CompletedSendMark> completed_send;
    // Raised once per finished send of the tab.
    std::map<std::string, std::uint64_t> response_format_generations;
    // Tabs whose send waits for its token request; a press of Send meanwhile
    // starts no second one.
    std::set<std::string> waiting_for_token;
};

}  // namespace app::send
