/*
 * Checks the startup trace against exact text: the two line formatters directly, then the marks
 * and memory probe by setting an environment variable and reading back the file or captured
 * stderr. The variables, working folder, start instant and first-frame flag belong to the whole
 * process, so tests put back what they can. The once-only state cannot be put back, so the last
 * test runs its cases in child processes and judges them by exit code.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/startup/trace.h"
#include "domain/opencollection/temp_folder.h"

namespace app::startup {
namespace {

// Returns the file's bytes unchanged, or an empty string when it cannot be opened, so a mark that
// was not written shows up as a failed prefix check in the caller.
std::string read_file(std::filesystem::path const& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[512];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return text;
}

// Sets the trace variable for one test and restores the unset state after.
class TraceVariable {
public:
    // The final 1 overwrites a value that is already set. An empty value still counts as set,
    // which the tests below tell apart from unset.
    explicit TraceVariable(char const* value) { ::setenv("VELMOR_STARTUP_TRACE", value, 1); }
    ~TraceVariable() { ::unsetenv("VELMOR_STARTUP_TRACE"); }
};

struct LineCase {
    char const* name;
    std::string label;
    double ms;
    std::string line;
};

TEST(startup_trace_line, PadsLabelAndNumber) {
    // The label is padded to 24 characters, then come one space and the number, right-aligned in
    // seven columns with one decimal. "themes ready" has 12 characters, so 12 fill spaces, the
    // separator and two more before 153.3 make 15. The accented label is five bytes but three
    // characters, so it gets 21 fill spaces. Neither a long label nor a large number is cut.
    LineCase const cases[] = {
        {"short label", "themes ready", 153.27, "[startup] themes ready               153.3 ms\n"},
        {"label of 24 gets one space", std::string(24, 'x'), 1.0,
         "[startup] " + std::string(24, 'x') + "     1.0 ms\n"},
        {"longer label written whole", std::string(30, 'y'), 0.0,
         "[startup] " + std::string(30, 'y') + "     0.0 ms\n"},
        {"number fills the field", "a", 12345.6, "[startup] a                        12345.6 ms\n"},
        {"number grows the field", "a", 100000.04, "[startup] a                        100000.0 ms\n"},
        {"width counts characters, not bytes", "\xC3\xA9t\xC3\xA9", 2.0,
         "[startup] \xC3\xA9t\xC3\xA9                          2.0 ms\n"},
    };
    for (auto const& c : cases) EXPECT_EQ(format_startup_trace_line(c.label, c.ms), c.line) << c.name;
}

TEST(startup_trace, TwoMarksAppendTwoLinesToTheNamedFile) {
    collection_test::TempFolder dir;
    auto file = dir.path() / "trace.log";
    collection_test::write_file(file, "earlier\n");
    TraceVariable var(file.c_str());
    record_start_instant();
    startup_trace("first mark");
    startup_trace("second mark");
    std::string text = read_file(file);
    // rfind with position 0 can match only at the start, so this is a prefix check. It also shows
    // that the earlier content was kept and not truncated.
    ASSERT_EQ(text.rfind("earlier\n[startup] first mark ", 0), 0u) << text;
    // The leading newline in the pattern proves that the second mark begins a line of its own.
    auto second = text.find("\n[startup] second mark ");
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    // One newline from the earlier content and one from each of the two marks.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_EQ(text.substr(text.size() - 4), " ms\n");
}

TEST(startup_trace, UnsetWritesNothing) {
    ::unsetenv("VELMOR_STARTUP_TRACE");
    ::testing::internal::CaptureStderr();
    startup_trace("nobody listens");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(startup_trace, EmptyAndOneGoToStandardError) {
    for (char const* value : {"", "1"}) {
        TraceVariable var(value);
        ::testing::internal::CaptureStderr();
        startup_trace("to stderr");
        std::string out = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.rfind("[startup] to stderr ", 0), 0u) << "value '" << value << "': " << out;
        EXPECT_EQ(out.substr(out.size() - 4), " ms\n");
    }
}

// "0" does not switch the trace off: it is taken as a relative file name, so stderr stays empty
// and the line lands in the working folder.
TEST(startup_trace, ZeroNamesAFileInTheWorkingFolder) {
    collection_test::TempFolder dir;
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    {
        TraceVariable var("0");
        ::testing::internal::CaptureStderr();
        startup_trace("zero");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
    // Put back before dir goes out of scope, so the process is not left standing in a temporary
    // folder, and later tests start where they expect.
    std::filesystem::current_path(old);
    EXPECT_EQ(read_file(dir.path() / "0").rfind("[startup] zero ", 0), 0u);
}

TEST(startup_trace, UnopenableFileDropsTheMarkQuietly) {
    collection_test::TempFolder dir;
    auto file = dir.path() / "missing-folder" / "trace.log";
    TraceVariable var(file.c_str());
    startup_trace("dropped");
    EXPECT_FALSE(std::filesystem::exists(file));
    std::filesystem::create_directories(file.parent_path());
    // The same path works once its folder exists, so an earlier failed open must not turn tracing
    // off for the rest of the process.
    startup_trace("kept");
    EXPECT_EQ(read_file(file).rfind("[startup] kept ", 0), 0u);
}

TEST(startup_trace, MarksFromManyThreadsStayWholeLines) {
    collection_test::TempFolder dir;
    auto file = dir.path() / "trace.log";
    TraceVariable var(file.c_str());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) startup_trace("collections parsed");
        });
    for (auto& t : threads) t.join();
    std::string text = read_file(file);
    // The label has 18 characters, so six fill spaces and the separator follow it.
    std::string const head = "[startup] collections parsed       ";
    std::size_t lines = 0;
    for (std::size_t at = 0; at < text.size(); ++lines) {
        auto end = text.find('\n', at);
        // Must stop the test here: npos + 1 wraps to 0, and the loop would start over from the top
        // of the text.
        ASSERT_NE(end, std::string::npos);
        std::string line = text.substr(at, end - at);
        EXPECT_EQ(line.rfind(head, 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - 3), " ms") << line;
        at = end + 1;
    }
    // Four threads with 50 marks each; a lost line changes the count, and a torn one fails the
    // checks above.
    EXPECT_EQ(lines, 200u);
}

TEST(startup_trace, StartInstantIsSetOnce) {
    record_start_instant();
    auto first = start_instant();
    record_start_instant();
    EXPECT_EQ(start_instant(), first);
}

}  // namespace
}  // namespace app::startup

namespace app::startup {
namespace {

// The probe's label column is 20 wide: "after storage" has 13 characters and gets seven fill
// spaces before the separator. A longer label is written whole with a single space after it.
TEST(startup_trace_line, ProbeLinePadsLabelAndMebibytes) {
    EXPECT_EQ(format_memory_probe_line("enter", 12.34), "  [new] enter                  12.3 MB\n");
    EXPECT_EQ(format_memory_probe_line("after storage", 0.0), "  [new] after storage           0.0 MB\n");
    EXPECT_EQ(format_memory_probe_line("a label longer than twenty", 123456.7),
              "  [new] a label longer than twenty 123456.7 MB\n");
}

TEST(startup_trace, ProbeGoesToStandardErrorOnlyWhenAsked) {
    // Runs one probe with the variable set to value, or unset for null, and returns what reached
    // stderr. The variable is cleared again before returning.
    auto probe = [](char const* value) {
        if (value)
            ::setenv("IDLE_PROBE", value, 1);
        else
            ::unsetenv("IDLE_PROBE");
        ::testing::internal::CaptureStderr();
        memory_probe("after themes");
        ::unsetenv("IDLE_PROBE");
        return ::testing::internal::GetCapturedStderr();
    };
    EXPECT_EQ(probe(nullptr), "");
    auto line = probe("");
    EXPECT_TRUE(line.starts_with("  [new] after themes         ")) << line;
    EXPECT_TRUE(line.ends_with(" MB\n")) << line;
    // A reading of zero would give exactly this line, so the probe has to report real memory use.
    EXPECT_NE(line, "  [new] after themes            0.0 MB\n");
    EXPECT_FALSE(probe("\xff").starts_with("  [new]"));
    ASSERT_TRUE(working_set_bytes());
    EXPECT_GT(*working_set_bytes(), 1024u * 1024u);
}

TEST(startup_trace, FirstFrameIsMarkedOnce) {
    TraceVariable on("");
    auto marks = [] {
        ::testing::internal::CaptureStderr();
        record_first_frame();
        return ::testing::internal::GetCapturedStderr();
    };
    // Another test of this program may have drawn a root view already.
    auto const first = marks();
    // Zero lines is also fine here, since the one mark may already be spent; the second call must
    // be silent either way.
    EXPECT_LE(std::count(first.begin(), first.end(), '\n'), 1) << first;
    if (!first.empty()) {
        EXPECT_TRUE(first.starts_with("[startup] first frame ")) << first;
    }
    EXPECT_EQ(marks(), "");
}

// The start instant is set once per process, so each case runs in a
// process of its own: the entry's instant stays; without one the first
// frame's becomes the start, traced or not.
TEST(startup_trace, TheFirstFrameStartsTheClockOnlyWhenTheEntryDidNot) {
    // The threadsafe style starts the test program afresh for each child instead of only forking,
    // so a start instant set by earlier tests is not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Clock = std::chrono::steady_clock;
    struct Case {
        char const* name;
        bool entry_recorded;
    } const cases[] = {
        {"the entry took the start instant", true},
        {"nobody took it before the first frame", false},
    };
    for (auto const& c : cases) {
        // The child reports through its exit code. With the entry recorded, start lies before the
        // frame, from_frame is false and the code is 0; without it, start must fall between before
        // and after.
        EXPECT_EXIT(
            {
                ::unsetenv("VELMOR_STARTUP_TRACE");
                // Each instant read below is later than the one before.
                auto const after_now = [](Clock::time_point t) {
                    // Spins until the clock has moved past t. Without the wait, equal readings
                    // could place the entry's instant inside the frame's window, or hide a start
                    // first taken when it is read at the end.
                    while (Clock::now() <= t) {}
                };
                if (c.entry_recorded) {
                    record_start_instant();
                    after_now(start_instant());
                }
                auto const before = Clock::now();
                record_first_frame();
                auto const after = Clock::now();
                after_now(after);
                auto const start = start_instant();
                bool const from_frame = start >= before && start <= after;
                std::_Exit(from_frame == !c.entry_recorded ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.name;
    }
}

}  // namespace
}  // namespace app::startup
