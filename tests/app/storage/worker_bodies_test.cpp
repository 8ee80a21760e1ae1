/*
 * Checks the work done by background threads by calling it directly, with the clock, the sleep and
 * the upload passed in, so no test waits or reaches a network. The first tests turn a time and a
 * clock into a short age label. The next ones run the watch that waits for a client and then reads
 * one shared flag to decide whether to set the other. The last ones check which folder and address
 * an upload is given and what a failure prints.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/storage/root/data_root.h"
#include "app/storage/root/paths.h"
#include "app/storage/worker_bodies.h"

namespace app::storage {
namespace {

using namespace std::chrono;

// `age_ms` is how long before the fixed clock the time lies, not the time itself.
struct AgeCase {
    char const* name;
    std::uint64_t age_ms;
    char const* label;
};

TEST(ShortAgeLabel, FollowsTheAgeTable) {
    // The limits are tried from both sides, and parts of a unit are cut off, not rounded: 42,500
    // ms gives "42s ago" and 59,999 ms "59s ago". One day up to just under two is "Yesterday",
    // counted in hours passed and not by the calendar.
    AgeCase const cases[] = {
        {"zero", 0, "Just now"},
        {"just under ten seconds", 9'999, "Just now"},
        {"ten seconds", 10'000, "10s ago"},
        {"forty-two seconds", 42'500, "42s ago"},
        {"just under a minute", 59'999, "59s ago"},
        {"a minute", 60'000, "1m ago"},
        {"just under an hour", 3'599'999, "59m ago"},
        {"an hour", 3'600'000, "1h ago"},
        {"just under a day", 86'399'999, "23h ago"},
        {"a day", 86'400'000, "Yesterday"},
        {"just under two days", 172'799'999, "Yesterday"},
        {"two days", 172'800'000, "2d ago"},
        {"a year", 365ull * 86'400'000, "365d ago"},
    };
    // A fixed clock keeps the labels the same on every run. It is far larger than the oldest age
    // in the table, so the unsigned subtraction below cannot wrap.
    std::uint64_t const now_ms = 1'700'000'000'000ull;
    system_clock::time_point const now{milliseconds(now_ms)};
    for (auto const& c : cases) EXPECT_EQ(short_age_label(now_ms - c.age_ms, now), c.label) << c.name;
}

TEST(ShortAgeLabel, FutureAndPreEpochClockAreJustNow) {
    system_clock::time_point const now{milliseconds(1'000'000)};
    // The time lies 4,000,000 ms after the clock. Subtracted as unsigned numbers this would wrap
    // to an enormous age, so the order of the two has to be looked at first.
    EXPECT_EQ(short_age_label(5'000'000, now), "Just now");
    // One millisecond before 1970 the clock is negative, and turned into an unsigned number it
    // would look like the far future.
    system_clock::time_point const before_1970{milliseconds(-1)};
    EXPECT_EQ(short_age_label(0, before_1970), "Just now");
    // The time 0 against the real clock is decades old.
    EXPECT_NE(short_age_label(0).find("d ago"), std::string::npos);
}

struct WatchCase {
    char const* name;
    bool connects_during_wait;
    bool server_stopped;
};

TEST(CrashSidecarConnectWatch, StopsTheServerOnlyWhenNoClientCame) {
    WatchCase const cases[] = {
        {"client connected within the wait", true, false},
        {"nobody connected", false, true},
    };
    for (auto const& c : cases) {
        // New flags for each case, so neither a stop nor a held reference carries over.
        auto connected = std::make_shared<std::atomic<bool>>(false);
        auto stop = std::make_shared<std::atomic<bool>>(false);
        milliseconds slept{0};
        // Takes the place of the real sleep and notes the length asked for. The client arrives
        // inside the wait, so the watch must read the flag after sleeping; a read before it would
        // stop a server that is in use.
        crash_sidecar_connect_watch(connected, stop, [&](milliseconds d) {
            slept = d;
            if (c.connects_during_wait) connected->store(true);
        });
        EXPECT_EQ(slept, milliseconds(10'000)) << c.name;
        EXPECT_EQ(stop->load(), c.server_stopped) << c.name;
        // The body let go of both flags.
        EXPECT_EQ(connected.use_count(), 1) << c.name;
        // Only the test's own pointer is left, so a finished watch does not keep the flags alive.
        EXPECT_EQ(stop.use_count(), 1) << c.name;
    }
}

TEST(CrashSidecarConnectWatch, RunsOnItsOwnThread) {
    auto connected = std::make_shared<std::atomic<bool>>(false);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // `std::thread` copies both pointers into the new thread, which therefore shares the flags and
    // does not depend on these locals. The sleep returns at once and nobody connects, so the stop
    // flag must be set by the time of the join.
    std::thread watch(crash_sidecar_connect_watch, connected, stop, [](milliseconds) {});
    watch.join();
    EXPECT_TRUE(stop->load());
}

TEST(CrashReportUpload, FailurePrintsOneLine) {
    std::filesystem::path seen_dir;
    std::string seen_endpoint;
    ::testing::internal::CaptureStderr();
    // The second argument does the upload. A text in its result is the reason for a failure, an
    // empty optional means success.
    crash_report_upload_body("https://crash.example/upload",
                             [&](std::filesystem::path const& dir, std::string_view endpoint) {
                                 // Both values are copied, since the view and the reference need
                                 // only hold during the call.
                                 seen_dir = dir;
                                 seen_endpoint = endpoint;
                                 return std::optional<std::string>("server said no");
                             });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "crash reports: server said no\n");
    // The folder is not passed in: the body works it out from the data root. The two checks after
    // this one pin its last parts to "local/crashes".
    EXPECT_EQ(seen_dir, root::crashes_dir(root::data_root()));
    EXPECT_EQ(seen_dir.filename(), "crashes");
    EXPECT_EQ(seen_dir.parent_path().filename(), "local");
    EXPECT_EQ(seen_endpoint, "https://crash.example/upload");
}

TEST(CrashReportUpload, SuccessPrintsNothing) {
    ::testing::internal::CaptureStderr();
    // The arguments do not matter here; the empty optional alone must keep stderr silent.
    crash_report_upload_body(
        "e", [](std::filesystem::path const&, std::string_view) { return std::optional<std::string>(); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace app::storage
