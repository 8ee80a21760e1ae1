#include "app/send/streamed_progress.h"

#include <charconv>

#include "platform/ascii.h"

namespace app::send {

using transport::TransferEvent;

void drain_events(platform::thread::Receiver<TransferEvent>& events, StreamProgress& progress,
                  std::size_t byte_budget) {
    std::size_t taken = 0;
    auto const began = std::chrono::steady_clock::now();
    // What was shown goes before more is taken, so the buffer stays small.
    if (progress.unshown_from > 0) {
        progress.bytes.erase(0, progress.unshown_from);
        progress.unshown_from = 0;
    }
    while (!progress.final_event && taken < byte_budget && progress.unshown() < kDrainBytesPerTick &&
           std::chrono::steady_clock::now() - began < kDrainTimePerTick) {
        auto event = events.try_recv();
        if (!event) return;
        if (auto* head = std::get_if<TransferEvent::Head>(&event->value)) {
            progress.pending_head = *head;
            progress.head = std::move(*head);
        } else if (auto* chunk = std::get_if<TransferEvent::Chunk>(&event->value)) {
            progress.bytes += chunk->bytes;
            taken += chunk->bytes.size();
        } else if (auto* failed = std::get_if<TransferEvent::Failed>(&event->value)) {
            progress.final_event = std::move(*failed);
        } else {
            progress.final_event = std::move(std::get<TransferEvent::Done>(event->value));
        }
    }
}

std::size_t complete_utf8_length(std::string_view bytes) {
    auto const size = bytes.size();
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        auto const b = static_cast<unsigned char>(bytes[size - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        std::size_t const need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
        return need > back ? size - back : size;
    }
    return size;
}

std::optional<std::size_t> announced_length(std::span<domain::response::HeaderPair const> headers) {
    constexpr std::size_t kLargestReserve = std::size_t{1} << 30;
    for (auto const& [name, value] : headers) {
        if (!platform::ascii::equals_ignoring_case(name, "content-length")) continue;
        std::size_t length = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
        if (error != std::errc() || end != value.data() + value.size() || length > kLargestReserve)
            return std::nullopt;
        return length;
    }
    return std::nullopt;
}

std::string_view bytes_to_show(StreamProgress const& progress, std::size_t budget) {
    auto rest = std::string_view(progress.bytes).substr(progress.unshown_from);
    rest = rest.substr(0, budget);
    // After the last byte no character's rest can come.
    if (progress.final_event && rest.size() == progress.unshown()) return rest;
    return rest.substr(0, complete_utf8_length(rest));
}

}  // namespace app::send
