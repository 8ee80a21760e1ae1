// The state a streamed send keeps between its UI ticks (`StreamProgress`):
// the newest head not yet shown, the body text shown so far (the one buffer
// the tab and its view share), the reads received and not shown yet, and the
// final event once it came; with the steps that drain the transfer's channel
// and cut the bytes shown per tick at a character border.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/transport/transfer_thread.h"
#include "domain/response/shared_body.h"
#include "platform/thread/channel.h"

namespace app::send {

// What one tick takes at most, so that a fast stream never holds the UI
// thread long; the rest waits for the next tick. Bytes not shown yet are
// held up to kDrainBytesPerTick; the transfer waits while its own bound of
// bytes is held, queued or not, so a body is held once, as the shown text.
inline constexpr std::size_t kDrainBytesPerTick = std::size_t{4} << 20;
inline constexpr std::chrono::milliseconds kDrainTimePerTick{3};
inline constexpr std::size_t kShowBytesPerTick = std::size_t{4} << 20;
inline constexpr std::size_t kShowSlice = std::size_t{256} << 10;
inline constexpr std::chrono::milliseconds kShowTimePerTick{4};

using FinalEvent = std::variant<transport::TransferEvent::Failed, transport::TransferEvent::Done>;

struct StreamProgress {
    // Received and not shown yet; a later head replaces it.
    std::optional<transport::TransferEvent::Head> pending_head;
    // The head that the final record takes.
    std::optional<transport::TransferEvent::Head> head;
    bool head_applied = false;
    // Every byte shown so far; the tab's body and its view share it, and the
    // final record takes it.
    domain::response::SharedBody body;
    // The transfer's reads received and not shown yet, kept as they came
    // rather than copied together, the first from `unshown_from` on; the
    // transfer waits while they and those queued reach its bound. Only the
    // last can end inside a character: a later read takes its rest.
    std::deque<transport::TransferEvent::Chunk> reads;
    std::size_t unshown_from = 0;
    std::size_t unshown_bytes = 0;
    std::size_t shown = 0;
    std::optional<FinalEvent> final_event;

    std::size_t unshown() const { return unshown_bytes; }
};

// Takes what the channel holds without waiting, up to the tick's byte and
// time budgets and while fewer than kDrainBytesPerTick bytes wait to be
// shown; stops at the final event.
void drain_events(platform::thread::Receiver<transport::TransferEvent>& events, StreamProgress& progress,
                  std::size_t byte_budget = kDrainBytesPerTick);

// The length of the longest start of `bytes` that does not end inside an
// announced UTF-8 sequence (lead byte 110xxxxx, 1110xxxx or 11110xxx with too
// few continuation bytes after it); at most four bytes are held back.
std::size_t complete_utf8_length(std::string_view bytes);

// The Content-Length of a head, when it gives one up to 1 GiB and the body
// arrives as long as that (no content coding that the client decodes): room
// for the body can then be made once.
std::optional<std::size_t> announced_length(std::span<domain::response::HeaderPair const> headers);

// Past this the shown text is not copied to grow.
inline constexpr std::size_t kGrowByCopyBytes = std::size_t{32} << 20;

// Makes room for `more` bytes after the text's end: by doubling while the
// text is small, and past kGrowByCopyBytes once for the largest body a
// transfer takes, so that a large body is never copied whole to grow, which
// would hold it twice for a moment. Room not written to costs address space,
// not memory.
void make_room(std::string& text, std::size_t more);

// The next bytes to show, from one read, at most `budget` of them and never
// the start of a character whose rest has not come, unless the transfer has
// ended.
std::string_view bytes_to_show(StreamProgress const& progress, std::size_t budget = kShowBytesPerTick);

// The first `n` bytes that `bytes_to_show` gave are shown; a read shown
// whole goes.
void mark_shown(StreamProgress& progress, std::size_t n);

}  // namespace app::send
