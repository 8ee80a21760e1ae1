// What bounds the lowering on hostile input: the deepest tree the parser
// accepts lowers on a worker's stack, a thread with little stack still gets
// an answer, and constructs that repeat their operands stop growing.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>

#include "domain/script/translate/lower.h"
#include "platform/js/parse.h"
#include "platform/thread/scoped_workers.h"

namespace domain::script::translate {
namespace {

std::string repeat(std::string const& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Runs `body` on a thread whose stack is exactly `bytes`.
void on_stack(std::size_t bytes, std::function<void()> body) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, &body), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// The deepest nesting of `open`/`close` around `core` that still parses.
std::string deepest(std::string const& open, std::string const& core, std::string const& close) {
    int lo = 1, hi = 1200;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (platform::js::parse_module(repeat(open, mid) + core + repeat(close, mid)).ok())
            lo = mid;
        else
            hi = mid - 1;
    }
    return repeat(open, lo) + core + repeat(close, lo);
}

struct Deep {
    char const* name;
    std::string script;
};

std::vector<Deep> deep_scripts() {
    return {
        {"parentheses", deepest("x = (", "1", ")")},
        {"arrays", deepest("x = [", "1", "]")},
        {"calls", deepest("f(", "1", ")")},
        {"member chains", deepest("x = a", "", ".b")},
        {"arrows", deepest("x = () => ", "1", "")},
        {"blocks", deepest("{", "x;", "}")},
        {"ifs", deepest("if (a) ", "x;", "")},
        {"functions", deepest("function f() { ", "x;", " }")},
        {"logical operators", deepest("x = a || ", "b", "")},
        {"objects", deepest("x = { a: ", "1", " }")},
        {"classes", deepest("class A { m() { ", "x;", " } }")},
    };
}

// Sanitizer builds have frames several times larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kFrameScale = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kFrameScale = 4;
#else
constexpr std::size_t kFrameScale = 1;
#endif
#else
constexpr std::size_t kFrameScale = 1;
#endif

// Script runs translate on worker threads (at least the system's default
// stack, never below the worker minimum), editors on the UI thread.
TEST(TranslateLimits, DeepestTreesFitAWorkersStack) {
    for (auto const& d : deep_scripts()) {
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(platform::js::parse_module(d.script).ok());
        for (auto dialect : {LowerDialect::bruno, LowerDialect::postman}) {
            // On a stack far larger than needed the guard never acts; a
            // worker's stack must give the same answer.
            LowerOutput roomy, worker;
            on_stack(std::size_t{256} * 1024 * 1024, [&] { roomy = lower_script(d.script, dialect); });
            on_stack(platform::thread::worker_stack_bytes() * kFrameScale,
                     [&] { worker = lower_script(d.script, dialect); });
            EXPECT_FALSE(worker.text.empty());
            EXPECT_EQ(worker.text, roomy.text);
            EXPECT_EQ(worker.warnings, roomy.warnings);
        }
    }
}

// The parser needs most of a small stack for a deep member chain; the
// lowering then gives up on what it cannot reach instead of overflowing.
TEST(TranslateLimits, LittleStackStillGivesAnAnswer) {
    auto script = deepest("x = a", "", ".b");
    for (std::size_t kb : {1024, 900, 800}) {
        LowerOutput out;
        on_stack(kb * 1024 * kFrameScale, [&] { out = lower_script(script, LowerDialect::bruno); });
        EXPECT_FALSE(out.text.empty()) << kb;
    }
}

TEST(TranslateLimits, RepeatedOperandsAreCapped) {
    struct Case {
        char const* name;
        std::string script;
    } const cases[] = {
        {"nested updates of computed members", "x = " + repeat("o[", 40) + "i" + repeat("]++", 40) + ";"},
        {"nested logical assignments", "x = " + repeat("o[", 40) + "i" + repeat("] ||= 1", 40) + ";"},
        {"nested destructuring defaults",
         "const " + repeat("{ a: ", 40) + "z = 1" + repeat(" } = {}", 40) + " = o;"},
        {"labels around many statements",
         repeat("L", 1) + ": " + repeat("M: ", 30) + "{ " + repeat("x++; ", 2000) + "}"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto out = lower_script(c.script, LowerDialect::bruno);
        EXPECT_LT(out.text.size(), 200 * c.script.size() + 4096);
        EXPECT_FALSE(out.warnings.empty());
    }
}

}  // namespace
}  // namespace domain::script::translate
