/*
 * Checks a storage writer that runs posted jobs on a thread of its own, together with the
 * pending-save counts and generation numbers that go with saves. Most tests replace the writer's
 * actions with ones that record strings, post jobs from the test thread, wait with a flush and
 * compare the recorded order. Where the result depends on jobs piling up, a task that blocks the
 * writer is posted first and released once the rest is queued. The stress test uses real
 * generation numbers and pending counts from several threads at once.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/snapshot.h"

namespace app::storage::coordinator {
namespace {

namespace fs = std::filesystem;

// Records what the writer did, in order.
struct Recorder {
    // Guards both lists, which the writer thread fills while a test thread may be reading events.
    std::mutex events_mutex;
    std::vector<std::string> events;
    std::vector<std::string> reports;
    // Read on the writer thread without the lock, so set it before posting the first write.
    bool fail_writes = false;

    void add(std::string e) {
        std::lock_guard lock(events_mutex);
        events.push_back(std::move(e));
    }
    // Returns a copy and clears nothing, so a second call in one test gives the earlier events
    // again, followed by the new ones.
    std::vector<std::string> take() {
        std::lock_guard lock(events_mutex);
        return events;
    }

    // The callbacks keep a pointer to this recorder, so it has to outlive the writer they are
    // handed to.
    WriterActions actions() {
        WriterActions a;
        a.save = [this](fs::path const& root, ProfileSnapshot const& s) -> platform::Result<void> {
            add("save " + root.string() + " " + s.active_workspace.value_or("-"));
            return {};
        };
        a.write_file = [this](fs::path const& p, std::string_view bytes,
                              root::FileAccess) -> platform::Result<void> {
            // Recorded before the failure is decided, so a failed write still shows up among the
            // events.
            add("write " + p.string() + " " + std::string(bytes));
            if (fail_writes) return platform::fail("Is a directory");
            return {};
        };
        a.finish_save = [this](fs::path const& root) { add("finish " + root.string()); };
        a.report = [this](std::string_view line) {
            std::lock_guard lock(events_mutex);
            reports.emplace_back(line);
        };
        return a;
    }
};

// The tag travels in active_workspace, which is how a recorded save tells which snapshot reached
// the action.
std::shared_ptr<ProfileSnapshot const> snapshot(std::string tag) {
    auto s = std::make_shared<ProfileSnapshot>();
    s->active_workspace = std::move(tag);
    return s;
}

// Holds the writer on a task until released, so that what is posted
// meanwhile queues up behind it.
struct Latch {
    std::promise<void> release;
    // Built from release, so it must stay declared after it. A shared_future can be copied into
    // the task, which then doesn't depend on this member.
    std::shared_future<void> gate = release.get_future().share();

    void hold(StorageWriter& writer) {
        // The writer need not have reached the task when this returns. Jobs posted later are
        // behind it in the queue either way.
        ASSERT_TRUE(writer.post(RunJob{[g = gate] { g.wait(); }}));
    }
    // Call at most once, as a second set_value throws. If a test returns early without it,
    // destroying the promise also ends the wait, so the writer isn't left blocked.
    void open() { release.set_value(); }
};

class WriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto w = StorageWriter::start(rec.actions(), "velmor-test-w");
        ASSERT_TRUE(w) << w.error().message;
        writer = std::move(*w);
    }

    void post_save(std::string root, std::string tag, std::uint64_t generation) {
        ASSERT_TRUE(writer->post(SaveJob{root, snapshot(std::move(tag)), generation}));
    }
    void post_write(std::string path, std::string bytes, std::uint64_t generation) {
        ASSERT_TRUE(writer->post(WriteFileJob{path, std::move(bytes), generation}));
    }

    // Declared before writer so that it is destroyed after it: jobs still queued at teardown
    // record into it.
    Recorder rec;
    std::unique_ptr<StorageWriter> writer;
};

// Jobs posted while the writer is busy, then what it did with them.
TEST(WriterQueue, MergingAndGenerations) {
    struct Post {
        bool save;  // otherwise a file write
        std::string where, what;
        std::uint64_t generation;
        // A save's task to run after it, recorded as "after <what>".
        bool after = false;
    };
    struct Case {
        char const* name;
        std::vector<Post> posts;
        std::vector<std::string> events;
    };
    // Every posted save yields one finish, whether it was written, merged away or skipped. In the
    // first case s1 and s2 give way to s3, so two finishes come before the one save and its own
    // finish makes three. In the third, generation 5 comes after 6 and isn't saved, yet its root
    // is finished as it was spelled, "/r/".
    Case const cases[] = {
        {"three saves of one root: only the newest is written",
         {{true, "/r", "s1", 1}, {true, "/r", "s2", 2}, {true, "/r", "s3", 3}},
         {"finish /r", "finish /r", "save /r s3", "finish /r"}},
        {"a save of another root stops the merging",
         {{true, "/a", "s1", 1}, {true, "/b", "s2", 2}, {true, "/a", "s3", 3}},
         {"save /a s1", "finish /a", "save /b s2", "finish /b", "save /a s3", "finish /a"}},
        {"an older save of the same root, with a trailing separator, is skipped but released",
         {{true, "/r", "g6", 6}, {true, "/r/", "g5", 5}},
         {"save /r g6", "finish /r", "finish /r/"}},
        {"a file write between saves stops the merging",
         {{true, "/r", "s1", 1}, {false, "/f", "x", 2}, {true, "/r", "s2", 3}},
         {"save /r s1", "finish /r", "write /f x", "save /r s2", "finish /r"}},
        {"a save's task runs before its finish; a merged-away save's is dropped",
         {{true, "/r", "s1", 1, true}, {true, "/r", "s2", 2, true}},
         {"finish /r", "save /r s2", "after s2", "finish /r"}},
        {"a skipped older save still runs its task",
         {{true, "/r", "g6", 6, true}, {true, "/r", "g5", 5, true}},
         {"save /r g6", "after g6", "finish /r", "after g5", "finish /r"}},
        {"an older file write is dropped", {{false, "/f", "a", 7}, {false, "/f", "b", 4}}, {"write /f a"}},
        {"newer file writes are both written",
         {{false, "/f", "a", 4}, {false, "/f", "b", 7}},
         {"write /f a", "write /f b"}},
        {"a file write of the same generation is written",
         {{false, "/f", "a", 4}, {false, "/f", "b", 4}},
         {"write /f a", "write /f b"}},
    };
    for (auto const& c : cases) {
        // A new recorder and writer for each case, since cases reuse /r and /f with lower
        // generations: the first ends at 3 for /r and a later one starts again at 1. The expected
        // events hold only if no remembered generation carries over.
        Recorder local;
        auto w = StorageWriter::start(local.actions(), "velmor-test-q");
        ASSERT_TRUE(w);
        Latch latch;
        latch.hold(**w);
        for (auto const& p : c.posts) {
            std::move_only_function<void()> after;
            // The text is copied because the task runs later on the writer thread; local can be a
            // reference because it outlives the writer.
            if (p.after) after = [&local, what = p.what] { local.add("after " + what); };
            auto posted = p.save
                              ? (*w)->post(SaveJob{p.where, snapshot(p.what), p.generation, std::move(after)})
                              : (*w)->post(WriteFileJob{p.where, p.what, p.generation});
            EXPECT_TRUE(posted) << c.name;
        }
        // Opened only after the last post, so the writer finds the whole sequence waiting. The
        // flush then makes the events complete before they are compared.
        latch.open();
        (*w)->flush();
        EXPECT_EQ(local.take(), c.events) << c.name;
    }
}

TEST_F(WriterTest, AFlushBetweenSavesKeepsBothAndAnswersAfterTheFirst) {
    Latch latch;
    latch.hold(*writer);
    post_save("/r", "g1", 1);
    auto [tx, rx] = platform::thread::make_channel<Ack>();
    ASSERT_TRUE(writer->post(FlushJob{std::move(tx)}));
    // The writer blocks here until the test has looked at the first answer.
    Latch after_flush;
    // Without this second hold the writer could go on to g2 before the events are checked, and the
    // first comparison would depend on timing.
    after_flush.hold(*writer);
    post_save("/r", "g2", 2);
    latch.open();
    // A value means the flush was answered; a channel closed without an answer would give none.
    ASSERT_TRUE(rx.recv().has_value());
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"save /r g1", "finish /r"}));
    after_flush.open();
    writer->flush();
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"save /r g1", "finish /r", "save /r g2", "finish /r"}));
}

TEST_F(WriterTest, AFailedWriteIsReportedOnceAndTheNextJobRuns) {
    rec.fail_writes = true;
    post_write("/dir", "a", 1);
    post_write("/other", "b", 2);
    writer->flush();
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"write /dir a", "write /other b"}));
    // Read without the lock, which is fine here because the flush has returned and no job is left
    // to add a report.
    EXPECT_EQ(rec.reports,
              (std::vector<std::string>{"failed to write Velmor storage file /dir: Is a directory",
                                        "failed to write Velmor storage file /other: Is a directory"}));
}

TEST_F(WriterTest, AFailedSaveIsReportedWithItsMessage) {
    Recorder failing;
    auto actions = failing.actions();
    // Only save is replaced, so no save event is recorded, while finish and report still go to the
    // recorder.
    actions.save = [](fs::path const&, ProfileSnapshot const&) -> platform::Result<void> {
        return platform::fail("/r/profile/velmor.json: Is a directory");
    };
    auto w = StorageWriter::start(std::move(actions), "velmor-test-s");
    ASSERT_TRUE(w);
    ASSERT_TRUE((*w)->post(SaveJob{"/r", snapshot("x"), 1}));
    (*w)->flush();
    EXPECT_EQ(failing.reports,
              (std::vector<std::string>{
                  "failed to write Velmor profile tree: /r/profile/velmor.json: Is a directory"}));
    // A failed save is still finished, otherwise its root would stay pending.
    EXPECT_EQ(failing.take(), (std::vector<std::string>{"finish /r"}));
}

TEST_F(WriterTest, FlushFromATaskOnTheWriterThreadReturnsAtOnce) {
    ASSERT_TRUE(writer->post(RunJob{[this] {
        // Waiting here would never end: the writer would be waiting for an answer that only it can
        // give, after this very task.
        writer->flush();
        rec.add("task done");
    }}));
    writer->flush();
    // Shows that the writer still answers after the nested flush.
    writer->flush();
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"task done"}));
}

TEST_F(WriterTest, TasksRunOnTheNamedThreadInOrderWithWrites) {
    post_write("/f", "a", 1);
    ASSERT_TRUE(writer->post(RunJob{[this] {
        char name[32] = {};
        // Linux keeps at most 15 characters of a thread name. "velmor-test-w" has 13, so it comes
        // back whole.
        pthread_getname_np(pthread_self(), name, sizeof name);
        rec.add(std::string("run on ") + name);
    }}));
    post_write("/f", "b", 2);
    writer->flush();
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"write /f a", "run on velmor-test-w", "write /f b"}));
}

TEST_F(WriterTest, FlushWithNothingQueuedReturns) {
    writer->flush();
    writer->flush();
    EXPECT_TRUE(rec.take().empty());
}

TEST_F(WriterTest, DestroyingTheWriterPerformsWhatIsQueued) {
    post_write("/f", "a", 1);
    post_save("/r", "s", 2);
    // No flush is needed before reading the events, as destruction returns only after the queued
    // jobs have run.
    writer.reset();
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"write /f a", "save /r s", "finish /r"}));
}

TEST_F(WriterTest, AStoppedWriterRefusesPostsAndFlushReturnsAtOnce) {
    post_write("/f", "a", 1);
    writer->stop();
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"write /f a"}));
    EXPECT_FALSE(writer->post(WriteFileJob{"/f", "b", 2}));
    EXPECT_FALSE(writer->post(RunJob{[] {}}));
    // With the writer stopped nobody is left to answer, so this flush and the second stop must
    // return without waiting.
    writer->flush();
    writer->stop();
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"write /f a"}));
}

TEST_F(WriterTest, ATaskMayPostWhileTheWriterStops) {
    Latch latch;
    latch.hold(*writer);
    // Queued before the stop, it posts again while the stop waits for it.
    ASSERT_TRUE(
        writer->post(RunJob{[this] { rec.add(writer->post(RunJob{[] {}}) ? "posted" : "refused"); }}));
    // stop() waits for the held writer, so it needs a thread of its own while this one goes on to
    // open the latch.
    std::thread stopper([this] { writer->stop(); });
    // The channel closes before the stop waits, so the post is refused
    // whichever way the two threads meet.
    while (writer->post(RunJob{[] {}})) {}
    // The loop above ended on a refused post, which proves the channel is closed before the queued
    // task gets to try its own.
    latch.open();
    stopper.join();
    EXPECT_EQ(rec.take(), (std::vector<std::string>{"refused"}));
}

// Many threads post saves of two roots and flush: every flush covers the
// thread's own last save, the written generations of a root only grow, the
// newest save of each root is written and no pending count is left.
TEST(WriterStress, ConcurrentPostersAndFlushes) {
    std::mutex written_mutex;
    std::map<std::string, std::vector<std::uint64_t>> written;
    auto highest = [&](std::string const& root) -> std::uint64_t {
        std::lock_guard lock(written_mutex);
        // operator[] adds an empty list for a root not saved yet, so even this lookup changes the
        // map and needs the lock.
        auto const& list = written[root];
        return list.empty() ? 0 : list.back();
    };
    // finish_save is not replaced here, so the zero pending counts expected at the end rely on
    // what the writer does by default.
    WriterActions a;
    a.save = [&](fs::path const& root, ProfileSnapshot const& s) -> platform::Result<void> {
        std::lock_guard lock(written_mutex);
        written[root.string()].push_back(std::stoull(*s.active_workspace));
        return {};
    };
    a.write_file = [](fs::path const&, std::string_view, root::FileAccess) -> platform::Result<void> {
        return {};
    };
    auto started = StorageWriter::start(std::move(a), "velmor-test-x");
    ASSERT_TRUE(started);
    auto& writer = **started;
    std::string const roots[] = {"/stress-a", "/stress-b"};
    // That makes 160 saves, 80 for each root, and 8 flushes per thread.
    constexpr int kThreads = 4, kSaves = 40;
    std::mutex posted_mutex;
    std::map<std::string, std::uint64_t> newest;
    std::vector<std::string> misses;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kSaves; ++i) {
                auto const& root = roots[(t + i) % 2];
                // Taken before the post, so threads can post out of order: one may hold 7 while
                // another posts 8 first. The late 7 must then not be written over 8.
                auto const generation = next_generation();
                // Counted before the post, because the writer may finish the save before post even
                // returns.
                begin_pending_save(root);
                if (!writer.post(SaveJob{root, snapshot(std::to_string(generation)), generation})) return;
                {
                    std::lock_guard lock(posted_mutex);
                    newest[root] = std::max(newest[root], generation);
                }
                if (i % 5 == 4) {
                    writer.flush();
                    // A higher number is no miss: generation 7 is covered when another thread's 8
                    // was written for the same root.
                    if (highest(root) < generation) {
                        std::lock_guard lock(posted_mutex);
                        misses.push_back(root + " " + std::to_string(generation));
                    }
                }
            }
        });
    for (auto& t : threads) t.join();
    writer.flush();
    // front() is evaluated only when the expectation fails, so it is never called on an empty
    // list.
    EXPECT_TRUE(misses.empty()) << misses.front();
    for (auto const& root : roots) {
        auto const& list = written[root];
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << root;
        // is_sorted accepts equal neighbours; this rules them out, so the generations strictly
        // increase.
        EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end()) << root;
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.back(), newest[root]) << root;
        EXPECT_EQ(pending_save_count(root), 0u) << root;
    }
}

TEST(PendingSaves, CountsPerRootAndForgetsAtZero) {
    begin_pending_save("/p/root");
    begin_pending_save("/p/root/");
    EXPECT_TRUE(save_pending("/p/root"));
    // "/p/root", "/p/root/" and "/p/./root" share one count, so the two begins above add up to 2
    // and take two finishes to clear.
    EXPECT_EQ(pending_save_count("/p/./root"), 2u);
    finish_pending_save("/p/root");
    EXPECT_TRUE(save_pending("/p/root"));
    finish_pending_save("/p/root");
    EXPECT_FALSE(save_pending("/p/root"));
    finish_pending_save("/p/root");  // no entry: left alone
    EXPECT_EQ(pending_save_count("/p/root"), 0u);
    EXPECT_FALSE(save_pending("/p/other"));
}

TEST(Generation, CountsUpFromOne) {
    auto a = next_generation();
    auto b = next_generation();
    // Not compared with exactly 1, since the counter is shared by the process and other tests may
    // already have drawn from it.
    EXPECT_GE(a, 1u);
    // Holds because no other thread is taking numbers between the two calls.
    EXPECT_EQ(b, a + 1);
}

}  // namespace
}  // namespace app::storage::coordinator
