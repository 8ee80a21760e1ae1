/*
 * Checks the thread pool that collection reading can share. The first test counts how often each
 * index runs when several threads call `run` on one pool at once, the second shows that pool
 * threads really take part, and the last compares a pooled collection read with one made without
 * the pool. Together they pin the contract that `run` returns only after its own indexes are done,
 * and that pooling does not change results or their order.
 */
#include "domain/opencollection/parse_pool.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "domain/opencollection/folder_files.h"
#include "domain/opencollection/read_collection.h"
#include "temp_folder.h"

namespace domain::opencollection::files {
namespace {

using collection_test::TempFolder;
using collection_test::write_file;

TEST(ParsePool, EveryIndexOfEveryCallRunsOnceBeforeItsCallReturns) {
    // The cases cover a thread count of 0, more callers than threads (6 on 4), a count of 257 that
    // does not divide evenly among the threads, and a count of 0, where `run` has to return
    // without calling anything.
    struct Case {
        std::size_t threads, callers, count;
    };
    for (auto c : {Case{0, 1, 1000}, Case{0, 3, 1000}, Case{1, 1, 1}, Case{4, 1, 1000}, Case{4, 3, 1000},
                   Case{4, 6, 257}, Case{2, 4, 0}}) {
        SCOPED_TRACE(fmt::format("{} threads, {} callers, {} each", c.threads, c.callers, c.count));
        ParsePool pool(c.threads, "test-pool");
        std::vector<std::unique_ptr<std::atomic<int>[]>> runs;
        // The trailing parentheses set the counters to zero. One extra element keeps the array
        // from being empty when the count is 0.
        for (std::size_t k = 0; k < c.callers; ++k) runs.emplace_back(new std::atomic<int>[c.count + 1]());
        // Not vector<bool>: the callers write their own elements at once.
        std::vector<char> complete(c.callers, 0);
        std::vector<std::thread> callers;
        for (std::size_t k = 0; k < c.callers; ++k)
            callers.emplace_back([&, k] {
                pool.run(c.count, [&](std::size_t i) { runs[k][i].fetch_add(1); });
                bool all = true;
                // Checked by the caller right after `run` returns, because after the joins a late
                // index could no longer be told from one finished in time.
                for (std::size_t i = 0; i < c.count; ++i) all = all && runs[k][i].load() == 1;
                complete[k] = all;
            });
        for (auto& t : callers) t.join();
        for (std::size_t k = 0; k < c.callers; ++k) {
            EXPECT_TRUE(complete[k]) << "caller " << k;
            // Counting again after all callers have finished catches an index that ran a second
            // time after its call had returned.
            for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(runs[k][i].load(), 1) << k << "/" << i;
        }
    }
}

TEST(ParsePool, ItsThreadsTakeWorkTheCallerHasNotReached) {
    ParsePool pool(2, "test-pool");
    ASSERT_EQ(pool.threads(), 2u);
    auto const caller = std::this_thread::get_id();
    std::atomic<bool> elsewhere{false};
    // If the caller gets index 0, it waits there while a pool thread picks up another index and
    // sets the flag. If a pool thread gets it, the flag is already set and there is no wait. The
    // wait ends after 2000 sleeps of 1 ms, so a pool that never helps fails the test instead of
    // hanging it.
    pool.run(64, [&](std::size_t i) {
        if (std::this_thread::get_id() != caller) elsewhere = true;
        // The first index holds its thread until another thread has run one.
        if (i == 0)
            for (int n = 0; n < 2000 && !elsewhere; ++n)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    EXPECT_TRUE(elsewhere);
}

TEST(ParsePool, ACollectionReadOnItGivesWhatAReadOnItsOwnThreadsGives) {
    TempFolder tmp;
    auto const& t = tmp.path();
    write_file(t / "opencollection.yml", "info:\n  name: Big\n");
    // Enough files for the steps to go parallel, in folders with and without
    // a folder document, one that does not parse and one that is no request.
    for (int f = 0; f < 6; ++f) {
        // Folders 0, 2 and 4 get a document with seq 6, 4 and 2, so their stored order is the
        // reverse of their name order. Requests use `(r * 7) % 60`, which gives each of 0 to 59
        // once because 7 and 60 share no factor: r = 9 gets 63 % 60 = 3.
        if (f % 2 == 0)
            write_file(t / fmt::format("f{}/folder.yml", f),
                       fmt::format("info:\n  name: F{}\n  seq: {}\n", f, 6 - f));
        for (int r = 0; r < 60; ++r)
            write_file(
                t / fmt::format("f{}/r{}.yml", f, r),
                fmt::format(
                    "info:\n  name: R{}\n  seq: {}\nhttp:\n  method: POST\n  url: https://x.test/{}/{}\n"
                    "  headers:\n  - name: A\n    value: b{}\n",
                    r, (r * 7) % 60, f, r, r));
    }
    write_file(t / "f1/broken.yml", "info: [\n");
    write_file(t / "f3/other.yml", "info:\n  type: graphql\n");
    for (auto places : {FolderPlaces::by_requests, FolderPlaces::as_stored})
        for (auto derived : {DerivedTexts::computed, DerivedTexts::left_to_caller}) {
            auto alone = read_collection(t, EmptyCollection::fail, places, {}, derived);
            ParsePool pool(3, "test-pool");
            auto pooled = read_collection(t, EmptyCollection::fail, places, {}, derived, &pool);
            ASSERT_TRUE(alone && pooled);
            // Six folders of 60 requests make 360; the broken file and the graphql one are not
            // counted.
            EXPECT_EQ(pooled->request_count, 360u);
            EXPECT_EQ(pooled->request_count, alone->request_count);
            EXPECT_EQ(pooled->collections, alone->collections);
            // Equal sizes keep the index below in range for both lists. The paths are compared
            // position by position, so skipped files must be reported in the same order whichever
            // thread met them first.
            ASSERT_EQ(pooled->skipped.size(), alone->skipped.size());
            for (std::size_t i = 0; i < alone->skipped.size(); ++i)
                EXPECT_EQ(pooled->skipped[i].path, alone->skipped[i].path);
        }
}

}  // namespace
}  // namespace domain::opencollection::files
