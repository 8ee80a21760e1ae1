#include "platform/thread/named_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <memory>

namespace platform::thread {
namespace {

std::string current_name() {
    char buf[64] = {};
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    return buf;
}

TEST(NamedThread, RunsTheBodyUnderTheOsName) {
    struct Case {
        char const* given;
        char const* seen;
    } const cases[] = {
        {"velmor-storage", "velmor-storage"},
        {"velmor-storage-writer", "velmor-storage-"},  // cut to 15 bytes
        {"velmor-x\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         "velmor-x\xc3\xa9\xc3\xa9\xc3\xa9"},  // not inside a character
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.given);
        std::string seen;
        auto t = start_named_thread(c.given, [&seen] { seen = current_name(); });
        ASSERT_TRUE(t.has_value()) << t.error().message;
        t->join();
        EXPECT_EQ(seen, c.seen);
    }
    // Move-only bodies are accepted.
    auto owned = std::make_unique<int>(5);
    int got = 0;
    auto t = start_named_thread("velmor-test", [p = std::move(owned), &got] { got = *p; });
    ASSERT_TRUE(t.has_value());
    t->join();
    EXPECT_EQ(got, 5);
}

#if !defined(__SANITIZE_ADDRESS__)  // ASan reserves more address space than any limit here allows
// With no address space left for a stack the thread cannot start; that must be
// an error value, not an exception. Done in a child so the limit stays there.
TEST(NamedThreadDeathTest, ReportsAThreadThatCannotStart) {
    EXPECT_EXIT(
        {
            rlimit lim{};
            getrlimit(RLIMIT_AS, &lim);
            long pages = 0;
            if (FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
                std::fclose(f);
            }
            lim.rlim_cur = static_cast<rlim_t>(pages) * 4096 + (1 << 20);
            setrlimit(RLIMIT_AS, &lim);
            auto t = start_named_thread("velmor-nostack", [] {});
            if (t.has_value()) {
                t->join();
                std::_Exit(1);
            }
            std::fprintf(stderr, "error: %s\n", t.error().message.c_str());
            std::_Exit(t.error().message.empty() ? 2 : 0);
        },
        ::testing::ExitedWithCode(0), "error: ");
}
#endif

}  // namespace
}  // namespace platform::thread
