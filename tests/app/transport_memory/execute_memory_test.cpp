#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/send/send_flow.h"
#include "app/transport/transfer_thread.h"
#include "child_peak.h"

namespace app::transport {
namespace {

using testing::kMiB;

constexpr std::uint64_t kBodyBytes = 100 * kMiB;
// What a body may cost beyond its own size: one block of the reader and the
// small buffers of the exchange. Holding it twice would be 100 MiB more.
constexpr std::uint64_t kAllowedOverBody = 48 * kMiB;

TEST(ExecuteMemory, ABodyIsHeldOnceWithOrWithoutADeclaredLength) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed blocks resident, so peaks say nothing here";
#endif
    struct Case {
        char const* name;
        bool chunked;
    } const cases[] = {{"declared length", false}, {"chunked", true}};
    for (auto const& c : cases) {
        std::unique_ptr<testing::ScriptedPeer> peer;
        testing::ChildFigures const f = testing::measure_in_child([&] {
            peer = testing::large_body_peer(kBodyBytes, c.chunked);
            return peer->url("/big");
        });
        ASSERT_TRUE(f.ran) << c.name;
        EXPECT_FALSE(f.failed) << c.name;
        EXPECT_EQ(f.size, kBodyBytes) << c.name;
        EXPECT_TRUE(f.held_once) << c.name;
        EXPECT_LE(f.peak_growth, kBodyBytes + kAllowedOverBody)
            << c.name << ": peak grew by " << f.peak_growth / kMiB << " MiB";
        EXPECT_GE(f.peak_growth, kBodyBytes) << c.name << ": the measure sees the body";
    }
}

constexpr std::uint64_t kStreamedBytes = 256 * kMiB;
// The transfer may run this far ahead of a slow reader; queueing the whole
// body would be 256 MiB.
constexpr std::uint64_t kAllowedAhead = 48 * kMiB;

// A streamed transfer whose reader is slower than the loopback peer and
// drops what it reads: the transfer waits for it instead of queueing.
testing::ChildFigures stream_to_a_slow_reader(std::string const& url) {
    testing::ChildFigures f;
    auto [tx, rx] = platform::thread::make_channel<TransferEvent>();
    std::thread reader([&f, rx = std::move(rx)]() mutable {
        while (auto e = rx.recv()) {
            if (auto* chunk = std::get_if<TransferEvent::Chunk>(&e->value)) {
                f.size += chunk->bytes.size();
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            if (std::holds_alternative<TransferEvent::Failed>(e->value)) f.failed = true;
        }
    });
    transfer_thread(testing::get(url), std::nullopt, domain::script::new_script_run_state(), std::move(tx),
                    send::CancelFlag{});
    reader.join();
    return f;
}

TEST(StreamMemory, ATransferWaitsForASlowReaderInsteadOfQueueingTheBody) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed blocks resident, so peaks say nothing here";
#endif
    std::unique_ptr<testing::ScriptedPeer> peer;
    testing::ChildFigures const f = testing::measure_in_child(
        [&] {
            peer = testing::large_body_peer(kStreamedBytes, false);
            return peer->url("/big");
        },
        stream_to_a_slow_reader);
    ASSERT_TRUE(f.ran);
    EXPECT_FALSE(f.failed);
    EXPECT_EQ(f.size, kStreamedBytes);
    EXPECT_LE(f.peak_growth, kAllowedAhead) << "peak grew by " << f.peak_growth / kMiB << " MiB";
}

constexpr std::uint64_t kNotUtf8Bytes = 256 * kMiB;

// A streamed send as the tab's finish builds it: every byte collected as it
// comes, then the record made from them.
testing::ChildFigures stream_and_finish(std::string const& url) {
    testing::ChildFigures f;
    auto [tx, rx] = platform::thread::make_channel<TransferEvent>();
    std::optional<TransferEvent::Head> head;
    std::optional<TransferEvent::Done> done;
    std::string bytes;
    bytes.reserve(kNotUtf8Bytes);
    std::thread reader([&, rx = std::move(rx)]() mutable {
        while (auto e = rx.recv()) {
            if (auto* h = std::get_if<TransferEvent::Head>(&e->value)) head = std::move(*h);
            if (auto* chunk = std::get_if<TransferEvent::Chunk>(&e->value)) bytes += chunk->bytes;
            if (auto* d = std::get_if<TransferEvent::Done>(&e->value)) done = std::move(*d);
            if (std::holds_alternative<TransferEvent::Failed>(e->value)) f.failed = true;
        }
    });
    transfer_thread(testing::get(url), std::nullopt, domain::script::new_script_run_state(), std::move(tx),
                    send::CancelFlag{});
    reader.join();
    if (!done) {
        f.failed = true;
        return f;
    }
    auto const record = send::finish_streamed_record(head, std::move(bytes), *done, false);
    f.failed = f.failed || record.error.has_value();
    f.size = record.size;
    f.held_once = record.view.raw.is_body() && record.view.body.size() == record.size;
    return f;
}

TEST(NotUtf8Memory, ABodyThatIsNotUtf8IsHeldOnceOnBothPaths) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed blocks resident, so peaks say nothing here";
#endif
    // Decoded with U+FFFD for every byte, the text alone would be three
    // times the body: 768 MiB beside it.
    struct Case {
        char const* name;
        std::function<testing::ChildFigures(std::string const&)> run;
    } const cases[] = {{"buffered", testing::execute_once}, {"streamed", stream_and_finish}};
    for (auto const& c : cases) {
        std::unique_ptr<testing::ScriptedPeer> peer;
        testing::ChildFigures const f = testing::measure_in_child(
            [&] {
                peer = testing::large_body_peer(kNotUtf8Bytes, false, '\xFF');
                return peer->url("/bytes");
            },
            c.run);
        ASSERT_TRUE(f.ran) << c.name;
        EXPECT_FALSE(f.failed) << c.name;
        EXPECT_EQ(f.size, kNotUtf8Bytes) << c.name;
        EXPECT_TRUE(f.held_once) << c.name << ": the bytes are the body, not beside a decoded text";
        EXPECT_LE(f.peak_growth, kNotUtf8Bytes + kAllowedOverBody)
            << c.name << ": peak grew by " << f.peak_growth / kMiB << " MiB";
        EXPECT_GE(f.peak_growth, kNotUtf8Bytes) << c.name << ": the measure sees the body";
    }
}

}  // namespace
}  // namespace app::transport
