#include "app/transport/transfer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>

#include "app/transport/outgoing.h"
#include "platform/ascii.h"
#include "platform/debug_text.h"
#include "platform/text/white_space.h"
#include "platform/thread/release_apart.h"

namespace app::transport {

namespace {

using domain::response::HeaderPair;
using domain::response::ResponseRecord;

bool is_printable_header_value(std::string_view value) {
    return std::all_of(value.begin(), value.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return c == '\t' || (c >= 0x20 && c <= 0x7E);
    });
}

}  // namespace

std::size_t first_body_capacity(platform::http::HeaderMap const& headers, std::uint64_t limit) {
    auto declared = headers.first("content-length");
    std::uint64_t length = 0;
    if (!declared || declared->empty()) return kReadChunkBytes;
    for (char c : *declared) {
        // A body declared past the limit fails on the way; it reserves nothing.
        if (c < '0' || c > '9' || length > limit) return kReadChunkBytes;
        length = length * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (length > limit) return kReadChunkBytes;
    return static_cast<std::size_t>(std::max<std::uint64_t>(kReadChunkBytes, length));
}

platform::Result<void> check_declared_length(platform::http::Response const& response,
                                             std::string_view method, std::uint64_t limit) {
    auto const status = response.status();
    if (platform::ascii::equals_ignoring_case(platform::text::trim(method), "HEAD") || status < 200 ||
        status == 204 || status == 304)
        return {};
    if (response.headers().find("transfer-encoding")) return {};
    auto const* values = response.headers().find("content-length");
    if (!values) return {};
    std::optional<std::uint64_t> length;
    for (auto const& value : *values) {
        auto unreadable = [&] {
            return platform::fail(std::string(kUnreadableLength) + platform::debug_quoted(value));
        };
        // A list of equal lengths ("12, 12") is one length said twice.
        std::string_view rest = value;
        do {
            std::size_t const comma = rest.find(',');
            std::string_view item = platform::text::trim(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            if (item.empty() || item.size() > 19) return unreadable();
            std::uint64_t n = 0;
            for (char c : item) {
                if (c < '0' || c > '9') return unreadable();
                n = n * 10 + static_cast<std::uint64_t>(c - '0');
            }
            if (length && *length != n) return unreadable();
            length = n;
        } while (!rest.empty());
    }
    if (length && *length > limit) return platform::fail(std::string(kBodyTooLarge));
    return {};
}

namespace {

// Growing one buffer holds the old and the new copy at once, up to three
// times the body at the last step. Past the first block, bytes go to blocks
// of their own, joined once at the end with each block freed as soon as it
// is copied, so a body costs its size and about one block. Blocks this large
// are mapped and unmapped whole, so a freed one leaves the memory at once.
constexpr std::size_t kBodyBlockBytes = std::size_t{32} << 20;

class BodyBlocks {
public:
    BodyBlocks(BodyBlocks const&) = delete;
    BodyBlocks& operator=(BodyBlocks const&) = delete;

    // Handing a large body back to the system takes a while (every page
    // goes): a read that failed or was stopped leaves that to a thread of
    // its own, so that a stop is not held up by how much had come.
    ~BodyBlocks() {
        std::size_t held = 0;
        for (auto const& block : blocks_) held += block.capacity();
        if (held >= kBodyBlockBytes) platform::thread::release_apart(std::move(blocks_));
    }

    BodyBlocks(std::size_t first_capacity, std::uint64_t limit) : limit_(limit) {
        auto& first = blocks_.emplace_back();
        // The length is the server's word; a system that will not set that
        // much aside gets the body in blocks as they come.
        try {
            first.reserve(first_capacity);
        } catch (std::bad_alloc const&) {
            first.reserve(kReadChunkBytes);
        }
    }

    // The current block while it has room for another read.
    std::string* block_with_room() {
        std::string& last = blocks_.back();
        return last.size() < last.capacity() ? &last : nullptr;
    }

    // Makes room by growing the first block while it is small, else by a
    // block of its own, never reserving more than one read past the limit,
    // and appends. Only bytes that arrived make room, so the read that
    // finds the end reserves nothing.
    void append(std::string_view bytes) {
        std::string& last = blocks_.back();
        std::uint64_t const allowed = limit_ - std::min(limit_, total_) + kReadChunkBytes;
        if (blocks_.size() == 1 && last.capacity() < kBodyBlockBytes) {
            last.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(
                {std::uint64_t{last.capacity()} * 2, kBodyBlockBytes, last.size() + allowed})));
            last.append(bytes);
            return;
        }
        std::string& next = blocks_.emplace_back();
        next.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(kBodyBlockBytes, allowed)));
        next.append(bytes);
    }

    void counted(std::size_t n) { total_ += n; }
    std::uint64_t total() const { return total_; }

    std::string join() && {
        if (blocks_.size() == 1) {
            std::string body = std::move(blocks_.front());
            // A declared length that the body fell far short of (a HEAD
            // answer, a lie) must not stay reserved for as long as the record
            // lives.
            if (body.capacity() - body.size() > std::max(body.size(), kReadChunkBytes)) body.shrink_to_fit();
            return body;
        }
        std::string body;
        body.resize_and_overwrite(static_cast<std::size_t>(total_), [&](char* out, std::size_t) {
            std::size_t at = 0;
            for (std::string& block : blocks_) {
                std::memcpy(out + at, block.data(), block.size());
                at += block.size();
                std::string().swap(block);
            }
            return at;
        });
        return body;
    }

private:
    std::vector<std::string> blocks_;
    std::uint64_t total_ = 0;
    std::uint64_t limit_;
};

}  // namespace

platform::Result<std::string> read_whole_body(platform::http::Response& response, std::uint64_t limit) {
    BodyBlocks blocks(first_body_capacity(response.headers(), limit), limit);
    std::array<char, kReadChunkBytes> spare;
    for (;;) {
        platform::Result<std::size_t> n = std::size_t{0};
        if (std::string* block = blocks.block_with_room()) {
            // Straight into the block, so each byte is copied once on the way in:
            // all its room is offered, so what libcurl hands over in one go
            // seldom waits in the client's own buffer.
            std::size_t const had = block->size();
            std::size_t const room = block->capacity() - had;
            block->resize_and_overwrite(had + room, [&](char* data, std::size_t) {
                n = response.read(std::span<char>(data + had, room));
                return had + (n ? *n : 0);
            });
        } else {
            n = response.read(spare);
            if (n && *n > 0) blocks.append(std::string_view(spare.data(), *n));
        }
        if (!n) return platform::fail(client_error_text(n.error()));
        if (*n == 0) break;
        blocks.counted(*n);
        if (blocks.total() > limit) return platform::fail(std::string(kBodyTooLarge));
    }
    return std::move(blocks).join();
}

std::uint64_t elapsed_ms(MonotonicClock::time_point start) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(MonotonicClock::now() - start).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::vector<HeaderPair> response_header_pairs(platform::http::HeaderMap const& headers) {
    std::vector<HeaderPair> pairs;
    for (auto const& entry : headers.entries())
        for (auto const& value : entry.values)
            pairs.emplace_back(entry.name,
                               is_printable_header_value(value) ? value : std::string(kBinaryHeaderValue));
    return pairs;
}

std::vector<HeaderPair> response_header_pairs(platform::http::Response const& response) {
    return response_header_pairs(response.headers());
}

ResponseRecord failed_record(std::string error, std::uint64_t duration_ms) {
    ResponseRecord record;
    record.error = std::move(error);
    record.view.display = std::make_shared<std::string const>(domain::response::kEmptyBodyText);
    record.duration_ms = duration_ms;
    return record;
}

ResponseRecord received_record(std::uint16_t status, std::vector<HeaderPair> headers, std::string body) {
    ResponseRecord record;
    record.status = status;
    record.status_text = std::string(status_reason_phrase(status));
    record.ok = status >= 200 && status <= 299;
    record.headers = std::move(headers);
    record.size = body.size();
    // The bytes are held once: they are the text, or, when they are not
    // valid UTF-8, the text is made from them when asked for.
    record.view.body = std::move(body);
    record.view.raw = domain::response::RawBytes::same_as_body();
    return record;
}

ResponseRecord perform_transfer(domain::request::RequestState const& request,
                                std::optional<CookieLines> const& cookie_lines,
                                platform::http::StopFlag stop) {
    auto start = MonotonicClock::now();
    std::optional<domain::cookies::SharedCookieJar> jar;
    if (cookie_lines) jar = transfer_jar_from_lines(*cookie_lines);

    auto response = send_outgoing_request(request, jar, std::move(stop));
    if (!response) return failed_record(std::move(response.error().message), elapsed_ms(start));
    if (auto declared = check_declared_length(*response, request.method, kMaxBufferedBodyBytes); !declared)
        return failed_record(std::move(declared.error().message), elapsed_ms(start));
    auto headers = response_header_pairs(*response);
    auto status = response->status();

    auto body = read_whole_body(*response, kMaxBufferedBodyBytes);
    if (!body) return failed_record(std::move(body.error().message), elapsed_ms(start));
    auto const end = MonotonicClock::now();  // to the end of the body
    auto duration = elapsed_ms(start);

    ResponseRecord record = received_record(status, std::move(headers), std::move(*body));
    // The size figure is what crossed the wire; a decoded body is longer.
    record.size = response->wire_bytes();
    record.duration_ms = duration;
    record.precise_duration_ms = std::chrono::duration<double, std::milli>(end - start).count();
    record.final_url = response->url();
    record.sent_body_bytes = response->sent_body_bytes();
    if (jar) record.cookie_lines_after = cookie_jar_snapshot(*jar);
    return record;
}

ResponseRecord send_request_for_script(domain::request::RequestState request, platform::http::StopFlag stop) {
    request.runtime.scripts.clear();
    request.runtime.assertions.clear();
    request.runtime.skip_inherited.clear();
    auto record = perform_transfer(request, std::nullopt, std::move(stop));
    record.cookie_lines_after.reset();
    return record;
}

}  // namespace app::transport
