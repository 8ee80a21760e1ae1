#include "platform/thread/channel.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace platform::thread {
namespace {

struct Message {
    int producer;
    int seq;
};

// Each producer owns a copy of the sender and drops it when done; the receiver
// sees every message once, each producer's in order, and then the end.
TEST(Channel, ManyProducersOneConsumer) {
    constexpr int kProducers = 8;
    constexpr int kEach = 5000;
    auto [tx, rx] = make_channel<Message>();
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([p, tx = tx] mutable {
            for (int i = 0; i < kEach; ++i) ASSERT_TRUE(tx.send({p, i}).has_value());
        });
    { auto gone = std::move(tx); }  // only the producers' copies are left

    std::vector<int> next(kProducers, 0);
    int total = 0;
    while (auto m = rx.recv()) {
        ASSERT_EQ(m->seq, next[m->producer]) << "producer " << m->producer;
        ++next[m->producer];
        ++total;
    }
    for (auto& t : producers) t.join();
    EXPECT_EQ(total, kProducers * kEach);
    EXPECT_TRUE(rx.closed());
    EXPECT_FALSE(rx.try_recv().has_value());
}

TEST(Channel, LastSenderGoneWakesABlockedReceiverAfterTheQueueDrains) {
    auto [tx, rx] = make_channel<int>();
    ASSERT_TRUE(tx.send(1).has_value());
    Sender<int> copy = tx;
    Sender<int> assigned;
    assigned = copy;
    { auto gone = std::move(tx); }
    { auto gone = std::move(copy); }
    EXPECT_FALSE(rx.closed());  // one sender and one value left
    std::thread last([s = std::move(assigned)] mutable {
        ASSERT_TRUE(s.send(2).has_value());
        Sender<int> dropped = std::move(s);
    });
    EXPECT_EQ(rx.recv(), 1);
    EXPECT_EQ(rx.recv(), 2);
    EXPECT_EQ(rx.recv(), std::nullopt);  // blocks until the thread's sender is gone
    last.join();
    EXPECT_TRUE(rx.closed());
    EXPECT_EQ(rx.recv_timeout(std::chrono::hours(1)), std::nullopt);  // closed: returns at once
}

TEST(Channel, TryRecvAndRecvTimeoutDoNotWaitForever) {
    auto [tx, rx] = make_channel<int>();
    EXPECT_EQ(rx.try_recv(), std::nullopt);
    EXPECT_EQ(rx.recv_timeout(std::chrono::milliseconds(5)), std::nullopt);
    EXPECT_FALSE(rx.closed());  // a time-out is not the end
    ASSERT_TRUE(tx.send(7).has_value());
    ASSERT_TRUE(tx.send(8).has_value());
    EXPECT_EQ(rx.try_recv(), 7);
    EXPECT_EQ(rx.recv_timeout(std::chrono::milliseconds(5)), 8);
    std::thread later([s = tx] mutable { ASSERT_TRUE(s.send(9).has_value()); });
    EXPECT_EQ(rx.recv_timeout(std::chrono::hours(1)), 9);
    later.join();
}

// A flush-style job holds the sender of a reply channel; when the receiver of
// the job channel goes away with the job still queued, the waiting side must
// see its reply channel close instead of hanging.
TEST(Channel, ReceiverGoneFailsSendsAndReleasesQueuedValues) {
    auto [reply_tx, reply_rx] = make_channel<int>();
    auto [tx, rx] = make_channel<Sender<int>>();
    ASSERT_TRUE(tx.send(std::move(reply_tx)).has_value());
    auto counted = std::make_shared<int>(0);
    auto [tx2, rx2] = make_channel<std::shared_ptr<int>>();
    ASSERT_TRUE(tx2.send(counted).has_value());

    std::thread waiter([&reply_rx] { EXPECT_EQ(reply_rx.recv(), std::nullopt); });
    { auto gone = std::move(rx); }
    waiter.join();
    { auto gone = std::move(rx2); }
    EXPECT_EQ(counted.use_count(), 1);

    auto r = tx.send(Sender<int>());
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message, kReceiverGone);
    EXPECT_FALSE(tx2.send(counted).has_value());
    EXPECT_EQ(counted.use_count(), 1);  // a refused value is not kept
    EXPECT_EQ(Sender<int>().send(1).error().message, kReceiverGone);
}

}  // namespace
}  // namespace platform::thread
