#include "app/send/streamed_progress.h"

#include <algorithm>
#include <charconv>
#include <new>

#include "app/transport/transfer.h"
#include "platform/ascii.h"
#include "platform/compress/content_decoder.h"

namespace app::send {

using transport::TransferEvent;

namespace {

void queue_read(StreamProgress& progress, TransferEvent::Chunk read) {
    std::string& bytes = read.bytes;
    if (bytes.empty()) return;
    progress.unshown_bytes += bytes.size();
    auto& reads = progress.reads;
    if (!reads.empty()) {
        // A character cut between two reads moves whole into the later one:
        // at most three bytes.
        std::string& last = reads.back().bytes;
        std::size_t const whole = complete_utf8_length(last);
        if (whole < last.size()) {
            bytes.insert(0, last, whole);
            last.resize(whole);
            std::size_t const shown_of_last = reads.size() == 1 ? progress.unshown_from : 0;
            if (last.size() == shown_of_last) {
                reads.pop_back();
                if (reads.empty()) progress.unshown_from = 0;
            }
        }
    }
    reads.push_back(std::move(read));
}

}  // namespace

void drain_events(platform::thread::Receiver<TransferEvent>& events, StreamProgress& progress,
                  std::size_t byte_budget) {
    std::size_t taken = 0;
    auto const began = std::chrono::steady_clock::now();
    while (!progress.final_event && taken < byte_budget && progress.unshown() < kDrainBytesPerTick &&
           std::chrono::steady_clock::now() - began < kDrainTimePerTick) {
        auto event = events.try_recv();
        if (!event) return;
        if (auto* head = std::get_if<TransferEvent::Head>(&event->value)) {
            progress.pending_head = *head;
            progress.head = std::move(*head);
        } else if (auto* chunk = std::get_if<TransferEvent::Chunk>(&event->value)) {
            taken += chunk->bytes.size();
            queue_read(progress, std::move(*chunk));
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
    // A decoded body's length is not the one sent; several codings, or one
    // not known, reach the body as sent (as the client decides).
    std::size_t codings = 0;
    bool decoded = false;
    for (auto const& [name, value] : headers) {
        if (!platform::ascii::equals_ignoring_case(name, "content-encoding")) continue;
        ++codings;
        decoded = platform::compress::decodable_coding(value).has_value();
    }
    if (codings == 1 && decoded) return std::nullopt;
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

void make_room(std::string& text, std::size_t more) {
    std::size_t const need = text.size() + more;
    if (need <= text.capacity()) return;
    std::size_t const doubled = std::max(need, 2 * text.capacity());
    if (doubled <= kGrowByCopyBytes) {
        text.reserve(doubled);
        return;
    }
    std::size_t const largest =
        static_cast<std::size_t>(transport::kMaxBufferedBodyBytes) + transport::kReadChunkBytes;
    try {
        text.reserve(std::max(need, largest));
    } catch (std::bad_alloc const&) {
        // A system that will not set that much aside: by half again.
        text.reserve(std::max(need, text.capacity() + text.capacity() / 2));
    }
}

std::string_view bytes_to_show(StreamProgress const& progress, std::size_t budget) {
    if (progress.reads.empty()) return {};
    auto const rest = std::string_view(progress.reads.front().bytes).substr(progress.unshown_from);
    auto const part = rest.substr(0, budget);
    // A read that another follows gave any cut character's rest to it, so
    // its end is shown as it is, also where bytes that are no UTF-8 look
    // like the start of a character; after the last byte no rest can come.
    bool const read_ends = progress.final_event || progress.reads.size() > 1;
    if (part.size() == rest.size() && read_ends) return part;
    return part.substr(0, complete_utf8_length(part));
}

void mark_shown(StreamProgress& progress, std::size_t n) {
    if (n == 0) return;
    progress.unshown_from += n;
    progress.unshown_bytes -= n;
    if (progress.unshown_from == progress.reads.front().bytes.size()) {
        progress.reads.pop_front();
        progress.unshown_from = 0;
    }
}

}  // namespace app::send
